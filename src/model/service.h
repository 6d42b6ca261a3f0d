// Service: one kind of work the business offers. Services are made by the
// scenario reader, owned by the ServiceList and never change afterwards;
// requests and resources refer to them without owning them.
#ifndef ZUV_MODEL_SERVICE_H_
#define ZUV_MODEL_SERVICE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/list.h"

namespace zuv {

class Service final : public ListItem {
 public:
  // `name` is cut to 20 characters and `unit` to 5; the numbers are kept as
  // they are.
  Service(std::uint8_t code, std::uint16_t lowQuantity,
          std::uint16_t highQuantity, std::uint16_t meanGap,
          std::uint16_t price, std::string_view name, std::string_view unit);

  std::uint8_t code() const { return code_; }
  const std::string& name() const { return name_; }
  const std::string& unit() const { return unit_; }
  // In hundredths of the unit.
  std::uint16_t lowQuantity() const { return lowQuantity_; }
  std::uint16_t highQuantity() const { return highQuantity_; }
  // Mean seconds between two arrivals; 0: no arrivals.
  std::uint16_t meanGap() const { return meanGap_; }
  // Hundredths of the money unit per whole unit.
  std::uint16_t price() const { return price_; }

  // The quantity of a request drawn with the random fraction `fraction`:
  // low + (high - low) x fraction, rounded, in 16 bits (high below low wraps).
  std::uint16_t QuantityFor(double fraction) const;
  // The smallest quantity that any of the possible fractions gives: the
  // kFractionSteps of the step rule's random source, or (`fine`) every
  // fraction in [0, 1), which the services' own streams draw.
  std::uint16_t SmallestQuantity(bool fine = false) const {
    return fine ? smallestFineQuantity_ : smallestQuantity_;
  }

  // The service's place in its ServiceList, 0 for the first: the key of
  // every per-service index. Set when the service joins the list.
  std::size_t index() const { return index_; }

  // "ID: " code(3), tab, "popis: " name, tab, "rozsah: " low "-" high, tab,
  // "priem. medzicas: " meanGap.
  void Print(TextOutput& out) const override;

 private:
  std::uint8_t code_;
  std::string name_;
  std::string unit_;
  std::uint16_t lowQuantity_;
  std::uint16_t highQuantity_;
  std::uint16_t meanGap_;
  std::uint16_t price_;
  std::uint16_t smallestQuantity_;
  std::uint16_t smallestFineQuantity_;
  std::size_t index_ = 0;

  friend class ServiceList;
};

// The services in scenario file order; each learns its index on joining.
class ServiceList final : public ItemList {
 public:
  std::size_t Count() const { return count_; }

  // The first service, in list order, with this code; none when there is
  // none. Walks the list (moves its cursor).
  Service* FindById(std::uint8_t code);

 protected:
  void Admit(ListItem& item) override;

 private:
  std::size_t count_ = 0;
};

}  // namespace zuv

#endif  // ZUV_MODEL_SERVICE_H_
