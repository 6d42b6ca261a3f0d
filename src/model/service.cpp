#include "model/service.h"

#include <new>

#include "model/fraction.h"
#include "model/rounding.h"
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
      price_(price) {
  // The rounded value low + span x fraction grows with the fraction; it
  // wraps below low once it reaches 65536, and the first fraction that gets
  // there gives the smallest wrapped quantity.
  std::uint16_t span = Span();
  auto rounded = [&](std::uint16_t k) {
    return *RoundHalfAway(static_cast<double>(span) * FractionOf(k) +
                          static_cast<double>(lowQuantity_));
  };
  smallestQuantity_ = lowQuantity_;
  // Fine fractions step by far less than one quantity over the span: once
  // the rounded value reaches 65536 somewhere below 1, it is 65536 exactly
  // for some fraction, whose wrapped quantity is 0.
  smallestFineQuantity_ =
      *RoundHalfAway(static_cast<double>(span) * (1.0 - 0x1p-53) +
                     static_cast<double>(lowQuantity_)) >= 65536
          ? 0
          : lowQuantity_;
  if (rounded(kFractionSteps - 1) < 65536) return;
  std::uint16_t low = 0;                   // rounded(low) < 65536
  std::uint16_t high = kFractionSteps - 1;  // rounded(high) >= 65536
  while (high - low > 1) {
    auto middle = static_cast<std::uint16_t>(low + (high - low) / 2);
    (rounded(middle) < 65536 ? low : high) = middle;
  }
  smallestQuantity_ = static_cast<std::uint16_t>(rounded(high) - 65536);
}

std::uint16_t Service::QuantityFor(double fraction) const {
  std::uint16_t span = Span();
  return RoundHalfAwayLow16(static_cast<double>(span) * fraction +
                            static_cast<double>(lowQuantity_));
}

void Service::LearnCounts(std::uint16_t stepLength) const {
  // x + fraction grows with k and rounding keeps that order, so the rounded
  // value is round(x) up to some k and round(x) + 1 (x + fraction < x + 1)
  // from there; the first k of the higher value is found by halving.
  double expected =
      static_cast<double>(stepLength) / static_cast<double>(meanGap_);
  auto rounded = [&](std::uint16_t k) {
    return RoundHalfAway(expected + FractionOf(k)).value_or(0);
  };
  std::int32_t least = rounded(0);
  std::int32_t most = rounded(kFractionSteps - 1);
  std::uint16_t threshold = 0;
  if (most != least) {
    std::uint16_t low = 0;                    // rounded(low) == least
    std::uint16_t high = kFractionSteps - 1;  // rounded(high) == most
    while (high - low > 1) {
      auto middle = static_cast<std::uint16_t>(low + (high - low) / 2);
      (rounded(middle) == least ? low : high) = middle;
    }
    threshold = high;
  }
  countStep_ = stepLength;
  countThreshold_ = threshold;
  countBelow_ = static_cast<std::uint16_t>(static_cast<std::uint32_t>(least));
  countFrom_ = static_cast<std::uint16_t>(static_cast<std::uint32_t>(most));
}

Service::QuantityTexts Service::NewTexts(std::uint16_t quantity) const {
  auto place = static_cast<std::uint16_t>(quantity - lowQuantity_);
  if (place > Span()) return MakeTexts(quantity, nullptr);
  if (textPlaces_ == nullptr) {
    textPlaces_.reset(static_cast<std::uint32_t*>(
        std::calloc(std::size_t{Span()} + 1, sizeof(std::uint32_t))));
    if (textPlaces_ == nullptr) throw std::bad_alloc();
  }
  return MakeTexts(quantity, &textPlaces_[place]);
}

Service::QuantityTexts Service::MakeTexts(std::uint16_t quantity,
                                          std::uint32_t* place) const {
  char number[16];
  auto numberSize = static_cast<std::size_t>(
      LineText(number).Hundredths(quantity).end() - number);
  std::size_t amountSize = numberSize + unit_.size();
  char price[kMaxRealText];
  std::size_t priceSize = FormatReal(PriceOf(quantity), price);
  // A quantity outside the span has no place: its texts are made at every
  // call, in a text of their own.
  std::string& texts = place != nullptr ? texts_ : unkept_;
  if (place == nullptr) unkept_.clear();
  std::size_t at = texts.size();
  texts.push_back(static_cast<char>(amountSize));
  texts.push_back(static_cast<char>(priceSize));
  texts.append(number, numberSize).append(unit_).append(price, priceSize);
  if (place != nullptr) *place = static_cast<std::uint32_t>(at + 1);
  const char* text = texts.data() + at;
  return {std::string_view(text + 2, amountSize),
          std::string_view(text + 2 + amountSize, priceSize)};
}

void Service::Print(TextOutput& out) const {
  out.Text("ID: ").Integer(code_, 3);
  out.Text("\tpopis: ").Text(name_);
  out.Text("\trozsah: ").Integer(lowQuantity_).Char('-').Integer(highQuantity_);
  out.Text("\tpriem. medzicas: ").Integer(meanGap_);
  out.EndLine();
}

void ServiceList::Admit(ListItem& item) {
  As<Service>(&item)->index_ = count_++;
}

void ServiceList::Linked(ListNode& node) {
  auto* service = As<Service>(node.item);
  Service*& first = firstByCode_[service->code()];
  if (first == nullptr) first = service;
}

}  // namespace zuv
