// The random arrivals of one step.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/arrivals.h"
#include "engine/random_source.h"
#include "model/request.h"
#include "model/service.h"

namespace zuv {
namespace {

// Checks how many requests a step brings and how large they are, by running GenerateArrivals from
// fixed seeds and comparing the queue with values worked out by hand. For a service with a mean
// gap, a step draws U, rounds x + U to a count, where x = step length / mean gap, and then draws
// once more for each request's quantity. The fixture holds the service list, queue and random
// source that such steps share. Comparing the final seed with SeedAfter catches a draw too many or
// too few even where the queue looks right.
class ArrivalsTest : public ::testing::Test {
 protected:
  Service* AddService(std::uint16_t meanGap, std::uint16_t low,
                      std::uint16_t high, const char* name = "A") {
    auto service = std::make_unique<Service>(1, low, high, meanGap, 100, name, "m");
    Service* raw = service.get();
    services.Append(std::move(service));
    return raw;
  }

  // The waiting requests as "name quantity", in queue order.
  std::vector<std::string> Queue() {
    std::vector<std::string> lines;
    queue.ForEach([&](const Request& request) {
      lines.push_back(request.service()->name() + " " +
                      std::to_string(request.quantity()));
    });
    return lines;
  }

  // Counts draws on a separate source, so the tests need no hook in the one under test.
  std::uint32_t SeedAfter(std::uint16_t seed, int draws) {
    RandomSource reference;
    reference.SetSeed(seed);
    for (int i = 0; i < draws; ++i) reference.NextSeed();
    return reference.seed();
  }

  ServiceList services;
  RequestQueue queue;
  RandomSource random;
};

using Lines = std::vector<std::string>;

// Here x = 1. Draw 0 gives one request, and 1028 its quantity: 100 + 200 * 1028 / 32767 = 106.27,
// that is 106. In the second step U = 28213 / 32767 = 0.861, and 1.861 rounds to 2.
TEST_F(ArrivalsTest, WorkedExampleOverThreeSteps) {
  AddService(10, 100, 300);
  random.SetSeed(0);
  GenerateArrivals(10, services, queue, random);
  EXPECT_EQ(Queue(), (Lines{"A 106"}));
  GenerateArrivals(10, services, queue, random);
  EXPECT_EQ(Queue(), (Lines{"A 106", "A 141", "A 155"}));
  GenerateArrivals(10, services, queue, random);
  EXPECT_EQ(Queue(), (Lines{"A 106", "A 141", "A 155", "A 164", "A 132"}));
  // Three counts and five quantities.
  EXPECT_EQ(random.seed(), SeedAfter(0, 8));
}

// X and Y stand on either side of A: a draw for either would shift the sequence and change A's
// quantities.
TEST_F(ArrivalsTest, ServiceWithoutMeanGapDrawsNothing) {
  AddService(0, 1, 2, "X");
  AddService(10, 100, 300);
  AddService(0, 1, 2, "Y");
  random.SetSeed(0);
  for (int i = 0; i < 3; ++i) GenerateArrivals(10, services, queue, random);
  EXPECT_EQ(Queue(), (Lines{"A 106", "A 141", "A 155", "A 164", "A 132"}));
  EXPECT_EQ(random.seed(), SeedAfter(0, 8));
}

TEST_F(ArrivalsTest, ServicesTakeTheirDrawsInListOrder) {
  // Each service draws its count, then its quantities, before the next one:
  // with x = 0.5 every step brings exactly one request per service.
  AddService(20, 100, 300, "A");
  AddService(20, 100, 300, "B");
  random.SetSeed(0);
  GenerateArrivals(10, services, queue, random);
  // Draws 0 (A's count), 1028 (A's quantity), 28213 (B's count), 6637.
  EXPECT_EQ(Queue(), (Lines{"A 106", "B 141"}));
}

TEST_F(ArrivalsTest, StepLengthZeroGivesOneRequestWhenTheDrawIsHalfOrMore) {
  AddService(10, 100, 300);
  random.SetSeed(0);
  GenerateArrivals(0, services, queue, random);  // U = 0
  GenerateArrivals(0, services, queue, random);  // U = 0.031
  EXPECT_TRUE(Queue().empty());
  GenerateArrivals(0, services, queue, random);  // U = 0.861, then 6637
  EXPECT_EQ(Queue(), (Lines{"A 141"}));
  // Three counts and one quantity.
  EXPECT_EQ(random.seed(), SeedAfter(0, 4));
}

TEST_F(ArrivalsTest, EqualBoundsStillDrawForEachRequest) {
  AddService(10, 250, 250);
  random.SetSeed(0);
  GenerateArrivals(10, services, queue, random);
  GenerateArrivals(10, services, queue, random);
  EXPECT_EQ(Queue(), (Lines{"A 250", "A 250", "A 250"}));
  // The quantity is fixed, yet each request uses a draw: 1 + 1 in the first step, 1 + 2 in the
  // second.
  EXPECT_EQ(random.seed(), SeedAfter(0, 5));
}

TEST_F(ArrivalsTest, LowAboveHighWrapsTheQuantity) {
  // D = 65336; with x = 0.5 one request per step.
  struct Case {
    std::uint16_t seed;
    const char* expected;
  };
  // The quantity is cut to 16 bits: 65626 - 65536 = 90, while 65520 still fits.
  const Case cases[] = {
      {2237, "A 90"},     // 300 + 65336 * 32762 / 32767 = 65626.03
      {100, "A 65520"},   // 300 + 65336 * 32709 / 32767 = 65520.35
  };
  for (const auto& c : cases) {
    RequestQueue fresh;
    ServiceList one;
    one.Append(std::make_unique<Service>(1, 300, 100, 20, 100, "A", "m"));
    random.SetSeed(c.seed);
    GenerateArrivals(10, one, fresh, random);
    ASSERT_EQ(fresh.count(), 1u);
    fresh.ForEach([&](const Request& request) {
      EXPECT_EQ("A " + std::to_string(request.quantity()), c.expected);
    });
  }
}

TEST_F(ArrivalsTest, CountKeepsItsLow16Bits) {
  // 65535 / 1 + U with U = 16451 / 32767 >= 0.5 rounds to 65536, that is 0.
  AddService(1, 100, 300);
  random.SetSeed(16);
  GenerateArrivals(65535, services, queue, random);
  EXPECT_TRUE(Queue().empty());
  // Only the count was drawn; a wrapped count of 0 asks for no quantities.
  EXPECT_EQ(random.seed(), SeedAfter(16, 1));
}

}  // namespace
}  // namespace zuv
