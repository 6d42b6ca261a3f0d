// Resources: the start lines and Print lines of both kinds, end times,
// refusals (other service, busy, no service, no usable speed), and the
// choice of TryStartAny in list order.
#include "model/resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/action.h"
#include "model/request.h"
#include "model/service.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

// Checks which requests a speed or duration resource accepts, what an accepted start writes, and
// when its work ends. Each test gets two services and an empty capture of the event log. It binds
// resources to those services, calls TryStart on one resource or TryStartAny on a list, then
// inspects the returned action, the resource's free state and the log text. A refusal is a null
// action, so tests assign inside the assertion and dereference only afterwards. The test holds the
// returned action, and calling Release on it makes the resource free again. The last test looks at
// a list's group of resources.
class ResourceTest : public ::testing::Test {
 protected:
  // Code, low, high, mean gap, price, name, unit. In a list, so that each
  // has its own index.
  Service& Add(std::unique_ptr<Service> service) {
    // The reference is taken before the move, because the pointer is empty afterwards while the
    // Service stays at its place on the heap.
    Service& added = *service;
    services.Append(std::move(service));
    return added;
  }
  // Must be declared before s1 and s2: their initialisers append to this list, and members are
  // initialised in order of declaration.
  ServiceList services;
  Service& s1 = Add(std::make_unique<Service>(1, 0, 0, 0, 1200, "S1", "kg"));
  Service& s2 =
      Add(std::make_unique<Service>(2, 0, 0, 0, 400, "Pranie", "ks"));
  Captured log;
};

// Prints into a capture of its own, so the text holds this one resource and nothing from the
// fixture's log.
std::string Line(const Resource& resource) {
  Captured c;
  resource.Print(c.out);
  return c.Text();
}

TEST_F(ResourceTest, StartLinesOfBothKinds) {
  Request request(&s1, 250);
  std::unique_ptr<Action> action;

  SpeedResource speed(5, &s1, "R1", 100);
  ASSERT_TRUE((action = speed.TryStart(request, 120, 0, &log.out)));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->resource(), &speed);
  EXPECT_EQ(action->endTime(), 123);  // 120 + 2.5 rounds up
  EXPECT_FALSE(speed.IsFree());
  // Quantity and price are kept in hundredths: 250 prints as 2.50, and 2.50 at 12.00 a unit costs
  // 30.00.
  EXPECT_EQ(
      log.Text(),
      "ZAC cas: 120\tsluzba: S1\tobsluha: R1\tmn.: 2.50kg\t  cena: 30.00\r\n");

  // The capture keeps adding text, so it is emptied here to let the next comparison see the
  // duration resource's line alone.
  log.stream.text.clear();
  DurationResource duration(6, &s1, "R2", 45);
  ASSERT_TRUE((action = duration.TryStart(request, 65535, 0, &log.out)));
  EXPECT_EQ(action->resource(), &duration);
  // 65535 + 45 is 65580, and less 65536 that leaves 44.
  EXPECT_EQ(action->endTime(), 44);
  EXPECT_FALSE(duration.IsFree());
  // The two kinds space their start lines differently: here two blanks follow "sluzba:" and none
  // precede "cena:", while a speed resource has one blank and two. The expected texts must not be
  // merged into one.
  EXPECT_EQ(
      log.Text(),
      "ZAC cas: 65535\tsluzba:  S1\tobsluha: R2\tmn.: 2.50kg\tcena: 30.00\r\n");
}

TEST_F(ResourceTest, PrintLines) {
  Service s12(12, 0, 0, 0, 0, "S12", "");
  DurationResource r7(7, &s12, "R7", 45);
  // The resource's code and the service's code are padded to three places. The duration is not
  // padded but follows a fixed run of blanks, as the 0 of the resource without a service shows
  // further down.
  EXPECT_EQ(Line(r7),
            "ID   7\tsluzba:  12\tpopis: R7\tdoba:     45\tvolny: TRUE\r\n");

  SpeedResource saw(255, &s1, "Pila", 150);
  Request request(&s1, 100);
  std::unique_ptr<Action> action;
  ASSERT_TRUE((action = saw.TryStart(request, 0, 0, &log.out)));
  EXPECT_EQ(
      Line(saw),
      "ID 255\tsluzba:   1\tpopis: Pila\trychlost: 1.50\tvolny: FALSE\r\n");
  // Release on the action is what flips the last field, so the two expected lines differ only in
  // FALSE and TRUE.
  action->Release();
  EXPECT_EQ(
      Line(saw),
      "ID 255\tsluzba:   1\tpopis: Pila\trychlost: 1.50\tvolny: TRUE\r\n");

  // Without a service.
  EXPECT_EQ(Line(DurationResource(9, nullptr, "X", 0)),
            "ID   9\tsluzba: ---\tpopis: X\tdoba:     0\tvolny: TRUE\r\n");
  EXPECT_EQ(Line(SpeedResource(0, nullptr, "", 0.0)),
            "ID   0\tsluzba: ---\tpopis: \trychlost: 0.00\tvolny: TRUE\r\n");

  // Speeds that cannot take work print as they are.
  struct Speed {
    double speed;
    const char* shown;
  };
  // The speed is shown in hundredths with halves rounded away from zero: 12.5 is 0.125 and prints
  // as 0.13, where rounding halves to even would give 0.12. Negative zero prints without its sign.
  const Speed speeds[] = {
      {-0.0, "0.00"}, {-1, "-0.01"}, {12.5, "0.13"}, {65535, "655.35"}};
  for (const Speed& s : speeds) {
    EXPECT_EQ(Line(SpeedResource(3, &s1, "V", s.speed)),
              std::string("ID   3\tsluzba:   1\tpopis: V\trychlost: ") +
                  s.shown + "\tvolny: TRUE\r\n");
  }

  // The name has 25 letters, of which the resource keeps the first 20.
  SpeedResource longName(1, &s1, "ABCDEFGHIJKLMNOPQRSTUVWXY", 1);
  EXPECT_EQ(longName.GetName(), "ABCDEFGHIJKLMNOPQRST");
}

// The end time shown is the clock value modulo 65536; the action is due
// the whole work time after the elapsed time of its start, never wrapped.
TEST_F(ResourceTest, EndTimesAndDueTimes) {
  struct Case {
    bool bySpeed;
    // A double so that one column serves both kinds. Rows for a duration resource are cast to 16
    // bits below, so they need whole values from 0 to 65535.
    double speedOrDuration;
    std::uint16_t quantity;
    ClockValue now;
    ClockValue end;
    // The full length of the work, which the wrapped end time cannot show: 65535 / 0.5 is 131070,
    // yet from clock 65535 the end reads 65533.
    Elapsed work;
    const char* why;
  };
  // A power of two keeps the division exact: 65535 / 2^-15 is 2147450880, and a clock of 32767
  // brings the sum to 2147483647.
  const double k2toMinus15 = std::ldexp(1.0, -15);
  const Case cases[] = {
      {false, 45, 250, 65530, 39, 45, "the sum wraps modulo 65536"},
      {false, 0, 250, 500, 500, 0, "duration 0 ends at once"},
      {false, 65535, 1, 1, 0, 65535, "largest duration"},
      {false, 40000, 1, 0, 40000, 40000, "beyond the half range"},
      {true, 100, 250, 10, 13, 3, "12.5 rounds up"},
      {true, 100, 249, 10, 12, 2, "12.49 rounds down"},
      {true, 100, 0, 10, 10, 0, "quantity 0 ends at once"},
      {true, 200, 100, 7, 8, 1, "7.5 rounds up"},
      {true, 100, 50, 65535, 0, 1,
       "65535.5 rounds to 65536, kept modulo 65536"},
      {true, 0.5, 65535, 65535, 65533, 131070, "196605 modulo 65536"},
      {true, k2toMinus15, 65535, 32767, 65535, 2147483647 - 32767,
       "2147483647, the largest 32-bit end, modulo 65536"},
      {true, 1e-300, 0, 77, 77, 0, "a tiny speed takes quantity 0"},
  };
  // Three wraps of the clock have passed, and the low 16 bits, 11, equal no clock value in the
  // table. A due time built from the clock instead of the elapsed time would therefore fail.
  const Elapsed started = 3 * 65536 + 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Request request(&s1, c.quantity);
    std::unique_ptr<Resource> resource;
    if (c.bySpeed) {
      resource =
          std::make_unique<SpeedResource>(1, &s1, "R", c.speedOrDuration);
    } else {
      resource = std::make_unique<DurationResource>(
          1, &s1, "R", static_cast<std::uint16_t>(c.speedOrDuration));
    }
    // Asking for the work time must not occupy the resource, since the start that follows has to
    // succeed.
    EXPECT_EQ(resource->WorkTime(c.quantity, c.now), c.work);
    std::unique_ptr<Action> action =
        resource->TryStart(request, c.now, started, &log.out);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->endTime(), c.end);
    EXPECT_EQ(action->due(), started + c.work);
  }
}

// Without an event log the start changes the resource and makes the
// action, but no line.
TEST_F(ResourceTest, StartWithoutALogMakesNoLine) {
  DurationResource resource(1, &s1, "R", 30);
  std::unique_ptr<Action> action =
      resource.TryStart(Request(&s1, 100), 5, 70000, nullptr);
  ASSERT_NE(action, nullptr);
  // 70000 + 30: the due time passes 65535 without wrapping, and the clock value 5 has no part in
  // it.
  EXPECT_EQ(action->due(), 70030);
  EXPECT_FALSE(resource.IsFree());
}

TEST_F(ResourceTest, UnusableSpeedRefusesWithoutATrace) {
  struct Case {
    double speed;
    std::uint16_t quantity;
    ClockValue now;
    const char* why;
  };
  // The last row uses the speed and quantity that the table of end times accepts at clock 32767.
  // One second later the sum is 2147483648, so whether a speed is usable depends on the clock as
  // well.
  const Case cases[] = {
      {0.0, 100, 0, "speed 0"},
      {0.0, 0, 0, "speed 0, quantity 0"},
      {-0.0, 100, 0, "negative zero"},
      {-100, 100, 0, "negative speed"},
      {std::numeric_limits<double>::quiet_NaN(), 100, 0, "not a number"},
      {1e-300, 1, 0, "end time far beyond 32 bits"},
      {std::ldexp(1.0, -15), 65535, 32768, "end time 2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SpeedResource resource(1, &s1, "R", c.speed);
    Request request(&s1, c.quantity);
    std::unique_ptr<Action> action;
    // An empty work time and a null action go together: the resource must find out that it cannot
    // finish before it turns busy or writes a line.
    EXPECT_EQ(resource.WorkTime(c.quantity, c.now), std::nullopt);
    EXPECT_FALSE((action = resource.TryStart(request, c.now, 0, &log.out)));
    EXPECT_EQ(action, nullptr);
    EXPECT_TRUE(resource.IsFree());
    EXPECT_EQ(log.Text(), "");
  }
}

TEST_F(ResourceTest, TinySpeedRefusesABigQuantityButTakesQuantityZeroLater) {
  ResourceList resources;
  auto tiny = std::make_unique<SpeedResource>(2, &s1, "Tiny", 1e-300);
  Resource* tinyRaw = tiny.get();
  // Speed 0 stands first in the list, so both calls below have to pass over it. It refuses even
  // quantity 0, which the tiny speed accepts.
  resources.Append(std::make_unique<SpeedResource>(1, &s1, "Zero", 0.0));
  resources.Append(std::move(tiny));

  std::unique_ptr<Action> action;
  // 1 / 1e-300 is 1e300 seconds, far outside 32 bits, so nobody in the list can start.
  EXPECT_FALSE((action = resources.TryStartAny(Request(&s1, 1), 5, 0, &log.out)));
  EXPECT_TRUE(tinyRaw->IsFree());
  EXPECT_EQ(log.Text(), "");

  // 0 / 1e-300 is 0, so the work ends at the clock value it starts at. The earlier refusal must
  // not have ruled the resource out for good.
  ASSERT_TRUE((action = resources.TryStartAny(Request(&s1, 0), 5, 0, &log.out)));
  EXPECT_EQ(action->resource(), tinyRaw);
  EXPECT_EQ(action->endTime(), 5);
  EXPECT_EQ(
      log.Text(),
      "ZAC cas: 5\tsluzba: S1\tobsluha: Tiny\tmn.: 0.00kg\t  cena: 0.00\r\n");
}

TEST_F(ResourceTest, RefusalsChangeNothing) {
  Request forS1(&s1, 100);
  Request forS2(&s2, 100);
  std::unique_ptr<Action> action;

  DurationResource other(1, &s2, "Other", 10);
  EXPECT_FALSE((action = other.TryStart(forS1, 0, 0, &log.out)));
  EXPECT_TRUE(other.IsFree());

  DurationResource none(2, nullptr, "None", 10);
  EXPECT_FALSE((action = none.TryStart(forS1, 0, 0, &log.out)));
  EXPECT_TRUE(none.IsFree());

  // Identity, not code: a second service with the code of s1.
  Service& twin = Add(std::make_unique<Service>(1, 0, 0, 0, 1200, "S1", "kg"));
  SpeedResource bound(3, &s1, "Bound", 100);
  EXPECT_FALSE((action = bound.TryStart(Request(&twin, 100), 0, 0, &log.out)));
  EXPECT_TRUE(bound.IsFree());
  EXPECT_EQ(action, nullptr);
  EXPECT_EQ(log.Text(), "");

  // Busy: refuses a request of its own service until released.
  ASSERT_TRUE((action = bound.TryStart(forS1, 0, 0, &log.out)));
  // A second pointer is needed: assigning the refusal to `action` would destroy the running
  // action, which is still to be released below.
  std::unique_ptr<Action> second;
  EXPECT_FALSE((second = bound.TryStart(forS1, 1, 0, &log.out)));
  EXPECT_EQ(second, nullptr);
  // One write belongs to the first start, so the refused one wrote nothing.
  EXPECT_EQ(log.stream.writes.size(), 1u);
  action->Release();
  EXPECT_TRUE(bound.IsFree());
  EXPECT_TRUE((second = bound.TryStart(forS1, 2, 0, &log.out)));
}

TEST_F(ResourceTest, TryStartAnyTakesTheFirstFreeResourceOfTheService) {
  ResourceList resources;
  std::unique_ptr<Action> action;
  EXPECT_FALSE((action = resources.TryStartAny(Request(&s1, 100), 0, 0, &log.out)));

  // Hands the resource to the list but returns its raw pointer, so that the test can still compare
  // identities and look at the free state.
  auto add = [&](std::unique_ptr<Resource> resource) {
    Resource* raw = resource.get();
    resources.Append(std::move(resource));
    return raw;
  };
  Service& twin =
      Add(std::make_unique<Service>(1, 0, 0, 0, 1200, "Twin", "kg"));
  Resource* a = add(std::make_unique<DurationResource>(1, &s1, "A", 10));
  Resource* b = add(std::make_unique<DurationResource>(2, &s2, "B", 10));
  add(std::make_unique<DurationResource>(3, nullptr, "N", 10));
  add(std::make_unique<SpeedResource>(4, &s1, "Z", 0.0));
  Resource* c = add(std::make_unique<SpeedResource>(5, &s1, "C", 100));
  Resource* d = add(std::make_unique<DurationResource>(6, &s1, "D", 10));

  std::unique_ptr<Action> onA;
  ASSERT_TRUE((onA = a->TryStart(Request(&s1, 100), 0, 0, &log.out)));
  log.stream.text.clear();

  // A busy, B of another service, N without one, Z with speed 0: C starts.
  std::unique_ptr<Action> onC;
  ASSERT_TRUE((onC = resources.TryStartAny(Request(&s1, 100), 7, 0, &log.out)));
  EXPECT_EQ(onC->resource(), c);
  EXPECT_TRUE(d->IsFree());
  EXPECT_TRUE(b->IsFree());
  EXPECT_EQ(
      log.Text(),
      "ZAC cas: 7\tsluzba: S1\tobsluha: C\tmn.: 1.00kg\t  cena: 12.00\r\n");

  // A and C are busy now, so the same request moves on to D. After that only Z is free for this
  // service, and speed 0 refuses.
  std::unique_ptr<Action> onD;
  ASSERT_TRUE((onD = resources.TryStartAny(Request(&s1, 100), 7, 0, &log.out)));
  EXPECT_EQ(onD->resource(), d);
  EXPECT_FALSE((action = resources.TryStartAny(Request(&s1, 100), 7, 0, &log.out)));
  // A service with the same code but another identity finds nobody.
  EXPECT_FALSE((action = resources.TryStartAny(Request(&twin, 100), 7, 0, &log.out)));

  std::unique_ptr<Action> onB;
  ASSERT_TRUE((onB = resources.TryStartAny(Request(&s2, 100), 7, 0, &log.out)));
  EXPECT_EQ(onB->resource(), b);

  // Released resources are found again in list order.
  onC->Release();
  // C was released before A, yet A must be found first: the place in the list decides, not the
  // order of release.
  onA->Release();
  ASSERT_TRUE((action = resources.TryStartAny(Request(&s1, 100), 8, 0, &log.out)));
  EXPECT_EQ(action->resource(), a);
  ASSERT_TRUE((action = resources.TryStartAny(Request(&s1, 100), 8, 0, &log.out)));
  EXPECT_EQ(action->resource(), c);
  // Storing the action on C destroyed the one on A without a Release. A still has to count as
  // busy, along with C and D, so nobody is found.
  EXPECT_FALSE((action = resources.TryStartAny(Request(&s1, 100), 8, 0, &log.out)));
}

// A service's group bands quantities by its members' largest ones, and
// knows the highest band that a free member takes as members turn busy and
// free, also when a member that joins later opens a band below those of
// the members before it.
TEST_F(ResourceTest, GroupBandsQuantitiesByWhatItsMembersTake) {
  // Quantity 0 only; up to 21 (21 / 1e-8 seconds fits in 32 bits, 22 /
  // 1e-8 does not); all; quantity 0 only again.
  const std::vector<double> speeds = {1e-60, 1e-8, 1.0, 1e-60};
  // The order in which the members join, by their place in `speeds`.
  for (const std::vector<std::size_t>& order :
       {std::vector<std::size_t>{0, 1, 2, 3}, std::vector<std::size_t>{2, 1, 3, 0},
        std::vector<std::size_t>{2, 0, 1, 3}}) {
    SCOPED_TRACE(::testing::PrintToString(order));
    ResourceList resources;
    std::vector<Resource*> members(speeds.size());
    for (std::size_t place : order) {
      auto resource = std::make_unique<SpeedResource>(
          static_cast<std::uint8_t>(place), &s1, "R", speeds[place]);
      // The place in `speeds` indexes `members` and `work` too, so the steps below name the same
      // member whatever the joining order.
      members[place] = resource.get();
      resources.Append(std::move(resource));
    }
    const ResourceGroup& group = *resources.groups().front();
    // Four members give three limits, because the two slowest both take quantity 0 only and share
    // a band.
    EXPECT_EQ(std::vector<std::uint16_t>(group.limits().begin(), group.limits().end()),
              (std::vector<std::uint16_t>{0, 21, 65535}));
    EXPECT_EQ(group.TopFreeBand(), 2u);
    std::vector<std::unique_ptr<Action>> work(speeds.size());
    // Quantity 0 is the one quantity that all four speeds accept, so any member can be made busy
    // with it.
    auto start = [&](std::size_t member) {
      work[member] = members[member]->TryStart(Request(&s1, 0), 0, 0, nullptr);
      ASSERT_NE(work[member], nullptr);
    };
    // With the fastest member busy, the speed 1e-8 sets the top band, which ends at 21.
    start(2);
    EXPECT_EQ(group.TopFreeBand(), 1u);
    EXPECT_EQ(group.LargestFree(), 21);
    start(1);
    start(0);
    EXPECT_EQ(group.TopFreeBand(), 0u);
    // Member 3 was already free in band 0, so a second free member there changes nothing.
    work[0]->Release();
    EXPECT_EQ(group.TopFreeBand(), 0u);
    work[2]->Release();
    EXPECT_EQ(group.TopFreeBand(), 2u);
    // Member 1 has been busy since its start above, so these three starts leave nobody free.
    start(3);
    start(0);
    start(2);
    EXPECT_FALSE(group.HasFree());
    work[1]->Release();
    EXPECT_EQ(group.TopFreeBand(), 1u);
  }
}

}  // namespace
}  // namespace zuv
