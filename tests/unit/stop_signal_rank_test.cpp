// The stop signal the real platform gives when several came before the
// program looked: a request to end the program (SIGTERM, SIGHUP) outranks
// a Ctrl-C, in whichever order they came, and taking it forgets them all.
// The signals are raised on the test's own thread, whose handler has run
// when raise returns: nothing here waits for a time.
#include <signal.h>

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace zuv {
namespace {

TEST(StopSignalRankTest, ARequestToEndOutranksAPendingCtrlC) {
  // A test started in the background may find the signals ignored, which
  // the platform would keep so.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    if (now.sa_handler == SIG_IGN) std::signal(signal, SIG_DFL);
  }
  Platform& platform = SystemPlatform();
  ASSERT_EQ(platform.TakeInterrupt(), 0);
  struct Case {
    std::vector<int> raised;
    int taken;
  };
  for (const Case& c : std::vector<Case>{
           {{SIGINT}, SIGINT},
           {{SIGINT, SIGINT}, SIGINT},
           {{SIGINT, SIGTERM}, SIGTERM},
           {{SIGINT, SIGHUP}, SIGHUP},
           {{SIGTERM, SIGINT}, SIGTERM},
           {{SIGHUP, SIGINT, SIGINT}, SIGHUP},
       }) {
    for (int signal : c.raised) ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(platform.PendingInterrupt(), c.taken) << c.raised.size();
    EXPECT_EQ(platform.TakeInterrupt(), c.taken) << c.raised.size();
    EXPECT_EQ(platform.TakeInterrupt(), 0);
  }
}

}  // namespace
}  // namespace zuv
