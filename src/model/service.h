// Service: one kind of work the business offers. Services are made by the
// scenario reader, owned by the ServiceList and never change afterwards;
// requests and resources refer to them without owning them.
#ifndef ZUV_MODEL_SERVICE_H_
#define ZUV_MODEL_SERVICE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "model/fraction.h"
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
  // The same for the step rule's fraction k / kFractionSteps, in integer
  // arithmetic: the same value as QuantityFor(FractionOf(k)) for every k.
  std::uint16_t QuantityAt(std::uint16_t k) const {
    // The exact value low + span x k / 32767 has a fraction j / 32767, which
    // is never a half (2j = 32767 has no whole solution) and so lies at
    // least 1 / 65534 from one; the real arithmetic errs by less than
    // 1e-10. Rounding either gives the same whole number, which for a
    // value at or above 0 is floor(value + 1/2).
    static_assert(2ull * 65535 * (kFractionSteps - 1) + kFractionSteps <=
                  0xffffffffull);
    std::uint32_t span = Span();
    std::uint32_t twice = 2u * span * k + kFractionSteps;
    return static_cast<std::uint16_t>(lowQuantity_ + twice / (2u * kFractionSteps));
  }
  // The step rule's count of arrivals in a step of `stepLength` seconds for
  // the fraction k / kFractionSteps: round(stepLength / meanGap + fraction)
  // in 16 bits, as a threshold on k worked out once per step length. The
  // mean gap must be above 0.
  std::uint16_t CountAt(std::uint16_t stepLength, std::uint16_t k) const {
    if (stepLength != countStep_) LearnCounts(stepLength);
    return k < countThreshold_ ? countBelow_ : countFrom_;
  }
  // The smallest quantity that any of the possible fractions gives: the
  // kFractionSteps of the step rule's random source, or (`fine`) every
  // fraction in [0, 1), which the services' own streams draw.
  std::uint16_t SmallestQuantity(bool fine = false) const {
    return fine ? smallestFineQuantity_ : smallestQuantity_;
  }

  // In money units: (quantity / 10000) x the price, in that order. The
  // start line, the request line and the revenue all use this value.
  double PriceOf(std::uint16_t quantity) const {
    return static_cast<double>(quantity) / 10000.0 *
           static_cast<double>(price_);
  }

  // What the start line and the request line show of a request of
  // `quantity`: the quantity in units with the unit ("1.47dl") and the
  // price with two decimals ("17.64"). Each is made once per distinct
  // quantity and kept; the views last until the next call.
  struct QuantityTexts {
    std::string_view amount;
    std::string_view price;
  };
  QuantityTexts TextsFor(std::uint16_t quantity) const {
    auto place = static_cast<std::uint16_t>(quantity - lowQuantity_);
    std::uint32_t at = textPlaces_ != nullptr && place <= Span()
                           ? textPlaces_[place]
                           : 0;
    if (at == 0) return NewTexts(quantity);
    const char* text = texts_.data() + at - 1;
    auto amount = static_cast<unsigned char>(text[0]);
    auto price = static_cast<unsigned char>(text[1]);
    return {std::string_view(text + 2, amount),
            std::string_view(text + 2 + amount, price)};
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

  // (high - low) mod 65536: the drawn quantities lie within it from low.
  std::uint16_t Span() const {
    return static_cast<std::uint16_t>(highQuantity_ - lowQuantity_);
  }
  void LearnCounts(std::uint16_t stepLength) const;
  // TextsFor of a quantity whose texts are not kept yet.
  QuantityTexts NewTexts(std::uint16_t quantity) const;
  QuantityTexts MakeTexts(std::uint16_t quantity, std::uint32_t* place) const;

  // The texts of the quantities met so far, each as two lengths and the
  // bytes; textPlaces_, by quantity - low (the drawn quantities lie within
  // the span), holds 1 + where each begins, 0 for none yet. Zeroed memory
  // from calloc, so that a wide span costs only the pages it uses.
  struct FreeMemory {
    void operator()(std::uint32_t* at) const { std::free(at); }
  };
  mutable std::unique_ptr<std::uint32_t[], FreeMemory> textPlaces_;
  mutable std::string texts_;
  mutable std::string unkept_;
  // The count rule for the step length last asked for: countBelow_ for a
  // k below countThreshold_, countFrom_ from there on.
  // Above every step length until the first is learnt.
  mutable std::uint32_t countStep_ = 0x10000;
  mutable std::uint16_t countThreshold_ = 0;
  mutable std::uint16_t countBelow_ = 0;
  mutable std::uint16_t countFrom_ = 0;

  friend class ServiceList;
};

// The services in scenario file order; each learns its index on joining.
class ServiceList final : public ItemList {
 public:
  std::size_t count() const { return count_; }

  // The first service, in list order, with this code; none when there is
  // none. Constant time; the cursor stays where it is.
  Service* FindById(std::uint8_t code) const { return firstByCode_[code]; }

 protected:
  void Admit(ListItem& item) override;
  void Linked(ListNode& node) override;

 private:
  std::size_t count_ = 0;
  std::array<Service*, 256> firstByCode_{};  // by code, once linked
};

}  // namespace zuv

#endif  // ZUV_MODEL_SERVICE_H_
