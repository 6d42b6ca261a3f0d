// Services: the service line, the cutting of names and units, and the
// lookup by code.
#include "model/service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/fraction.h"
#include "model/rounding.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

std::string Line(const Service& service) {
  Captured c;
  service.Print(c.out);
  return c.Text();
}

TEST(ServiceTest, ServiceLine) {
  struct Case {
    Service service;
    const char* line;
  };
  const Case cases[] = {
      {{7, 100, 500, 0, 1200, "Strihanie", "kg"},
       "ID:   7\tpopis: Strihanie\trozsah: 100-500\tpriem. medzicas: 0\r\n"},
      {{255, 0, 65535, 65535, 65535, "", ""},
       "ID: 255\tpopis: \trozsah: 0-65535\tpriem. medzicas: 65535\r\n"},
      {{42, 500, 100, 30, 0, "Umyvanie okien", "m2"},
       "ID:  42\tpopis: Umyvanie okien\trozsah: 500-100\tpriem. medzicas: "
       "30\r\n"},
      {{0, 0, 0, 0, 0, "a:b c", "ks"},
       "ID:   0\tpopis: a:b c\trozsah: 0-0\tpriem. medzicas: 0\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.service), c.line);
}

TEST(ServiceTest, ConstructionKeepsNumbersAndCutsTexts) {
  Service service(9, 300, 200, 45, 1250, "ABCDEFGHIJKLMNOPQRSTUVWXY",
                  "kilogram");
  EXPECT_EQ(service.code(), 9);
  EXPECT_EQ(service.lowQuantity(), 300);
  EXPECT_EQ(service.highQuantity(), 200);
  EXPECT_EQ(service.meanGap(), 45);
  EXPECT_EQ(service.price(), 1250);
  EXPECT_EQ(service.name(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(service.unit(), "kilog");
  EXPECT_EQ(Line(service),
            "ID:   9\tpopis: ABCDEFGHIJKLMNOPQRST\trozsah: 300-200\t"
            "priem. medzicas: 45\r\n");

  Service exact(1, 0, 0, 0, 0, "12345678901234567890", "12345");
  EXPECT_EQ(exact.name(), "12345678901234567890");
  EXPECT_EQ(exact.unit(), "12345");
}

TEST(ServiceTest, FindByIdFindsTheFirstOfACode) {
  ServiceList services;
  EXPECT_EQ(services.FindById(7), nullptr);

  auto add = [&](std::uint8_t code, const char* name) {
    auto service = std::make_unique<Service>(code, 0, 0, 0, 0, name, "");
    Service* raw = service.get();
    services.Append(std::move(service));
    return raw;
  };
  Service* first7 = add(7, "prvy");
  Service* only3 = add(3, "treti");
  add(7, "druhy");
  Service* only0 = add(0, "nula");

  EXPECT_EQ(services.FindById(7), first7);
  EXPECT_EQ(services.FindById(3), only3);
  EXPECT_EQ(services.FindById(0), only0);
  EXPECT_EQ(services.FindById(9), nullptr);
  EXPECT_EQ(services.FindById(255), nullptr);
}

// The smallest quantity that a service's draws can give. The quantities
// grow with the fraction k / 32767 and wrap to small values once they reach
// 65536: the first k that gets there gives the smallest wrapped one.
TEST(ServiceTest, SmallestQuantity) {
  struct Case {
    std::uint16_t low;
    std::uint16_t high;
    std::uint16_t smallest;
    const char* why;
  };
  const Case cases[] = {
      {100, 100, 100, "a single quantity"},
      {0, 65535, 0, "the whole range, from 0"},
      // 300 + 65436 x 32667 / 32767 = 65536.30 rounds to 65536.
      {300, 200, 0, "high below low wraps at k = 32667, to 0"},
      // 1000 + 64536 x 32766 / 32767 = 65534.03: the last draw stays below.
      {1000, 0, 1000, "high below low, no draw wraps"},
      // 65535 + 1 x 16384 / 32767 = 65535.50002 rounds to 65536.
      {65535, 0, 0, "the span 1 wraps at k = 16384, to 0"},
      // 65000 + 1536 x 11424 / 32767 = 65535.52 rounds to 65536.
      {65000, 1000, 0, "wraps to 0 at k = 11424"},
      // 64999 + 65535 x 268 / 32767 = 65535.008 stays, 64999 + 65535 x 269
      // / 32767 = 65537.008 wraps to 1.
      {64999, 64998, 1, "steps of about 2 skip 65536: the smallest is 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Service service(1, c.low, c.high, 1, 100, "S", "u");
    EXPECT_EQ(service.SmallestQuantity(), c.smallest);
    // Every draw, one by one.
    std::uint16_t least = 65535;
    for (std::uint16_t k = 0; k < kFractionSteps; ++k) {
      std::uint16_t quantity = service.QuantityFor(FractionOf(k));
      if (quantity < least) least = quantity;
    }
    EXPECT_EQ(least, c.smallest);
  }
}

}  // namespace
}  // namespace zuv

namespace zuv {
namespace {

// The step rule's draws by integers and thresholds give, for every one of
// the 32767 fractions, the value of the real formula.
TEST(ServiceTest, QuantityAtIsQuantityForEveryFraction) {
  const std::uint16_t settings[][2] = {
      {100, 100}, {100, 300}, {50, 200}, {0, 65535}, {65535, 0},
      {300, 100}, {65535, 65535}, {1000, 0}, {65000, 1000}, {64999, 64998},
      {0, 1},     {0, 32767}, {0, 32768}, {1, 32768}, {7, 217},
  };
  for (const auto& [low, high] : settings) {
    SCOPED_TRACE(::testing::Message() << low << "-" << high);
    Service service(1, low, high, 1, 100, "S", "u");
    for (std::uint16_t k = 0; k < kFractionSteps; ++k) {
      ASSERT_EQ(service.QuantityAt(k), service.QuantityFor(FractionOf(k))) << k;
    }
  }
  // Every span, at the fractions next to the ends and a spread between.
  for (std::uint32_t span = 0; span <= 65535; ++span) {
    for (std::uint16_t low : {std::uint16_t{0}, std::uint16_t{65535}}) {
      Service service(1, low, static_cast<std::uint16_t>(low + span), 1, 100,
                      "S", "u");
      for (std::uint16_t k = 0; k < kFractionSteps; k += 4093) {
        ASSERT_EQ(service.QuantityAt(k), service.QuantityFor(FractionOf(k)))
            << span << " " << k;
      }
      ASSERT_EQ(service.QuantityAt(kFractionSteps - 1),
                service.QuantityFor(FractionOf(kFractionSteps - 1)))
          << span;
    }
  }
}

TEST(ServiceTest, CountAtIsTheRoundedCountForEveryFraction) {
  const std::uint16_t gaps[] = {1, 2, 3, 7, 10, 20, 40, 600, 900, 65535};
  // Step lengths in an order that changes them between calls, and back.
  const std::uint16_t steps[] = {10, 0, 1, 5, 20, 65535, 10, 32767};
  for (std::uint16_t gap : gaps) {
    Service service(1, 100, 300, gap, 100, "S", "u");
    for (std::uint16_t step : steps) {
      SCOPED_TRACE(::testing::Message() << "step " << step << " gap " << gap);
      double expected = static_cast<double>(step) / static_cast<double>(gap);
      for (std::uint16_t k = 0; k < kFractionSteps; ++k) {
        ASSERT_EQ(service.CountAt(step, k),
                  RoundHalfAwayLow16(expected + FractionOf(k)))
            << k;
      }
    }
  }
}

}  // namespace
}  // namespace zuv

namespace zuv {
namespace {

// The texts kept per quantity are those of formatting it afresh, whatever
// the order of the calls, also between quantities outside the span.
TEST(ServiceTest, TextsForAreTheFormattedQuantityAndPrice) {
  Service service(1, 65500, 100, 1, 1799, "S", "ks");  // the span wraps
  auto fresh = [&](std::uint16_t quantity) {
    Captured c;
    c.out.Hundredths(quantity).Text("ks").Char('|').Real(service.PriceOf(quantity));
    return c.Text();
  };
  auto kept = [&](std::uint16_t quantity) {
    Service::QuantityTexts texts = service.TextsFor(quantity);
    return std::string(texts.amount) + "|" + std::string(texts.price);
  };
  for (int round = 0; round < 2; ++round) {
    for (std::uint32_t step = 0; step <= 136; ++step) {
      // Forwards in the first round, backwards in the second.
      auto quantity = static_cast<std::uint16_t>(
          65500 + (round == 0 ? step : 136 - step));
      SCOPED_TRACE(quantity);
      EXPECT_EQ(kept(quantity), fresh(quantity));
      EXPECT_EQ(kept(1000), fresh(1000));  // outside the span
    }
  }
}

}  // namespace
}  // namespace zuv
