#include "model/service.h"

#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {

Service::Service(std::uint8_t code, std::uint16_t lowQuantity,
                 std::uint16_t highQuantity, std::uint16_t meanGap,
                 std::uint16_t price, std::string_view name,
                 std::string_view unit)
    : code_(code),
      name_(CutText(name, kMaxNameLength)),
      unit_(CutText(unit, kMaxUnitLength)),
      lowQuantity_(lowQuantity),
      highQuantity_(highQuantity),
      meanGap_(meanGap),
      price_(price) {}

void Service::Print(TextOutput& out) const {
  out.Text("ID: ").Integer(code_, 3);
  out.Text("\tpopis: ").Text(name_);
  out.Text("\trozsah: ").Integer(lowQuantity_).Char('-').Integer(highQuantity_);
  out.Text("\tpriem. medzicas: ").Integer(meanGap_);
  out.EndLine();
}

Service* ServiceList::FindById(std::uint8_t code) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* service = As<Service>(item);
    if (service->code() == code) return service;
  }
  return nullptr;
}

}  // namespace zuv
