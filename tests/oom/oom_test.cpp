// Exhausted memory. The global operator new, malloc and calloc of this
// binary can be told to fail the n-th allocation (or every allocation from
// the n-th on) while a whole run goes on in-process, each run on a thread of
// its own so that the block pools, which keep their chunks per thread, start
// empty and allocate them anew; whatever allocation fails, the program must
// end with the report "Chyba 203: nedostatok pamate" and status 203, never
// with an uncaught exception, an abort or a crash, and the event log must
// hold nothing that the run had not written before the failure. zuvlab's
// commands, with their runs on threads of their own, are swept the same
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "lab/program/lab_program.h"
#include "platform/platform.h"
#include "shell/program.h"
#include "support/fake_platform.h"

namespace {

// The allocation counter; counts and fails only while armed. Set while no
// other thread runs; counted from any thread.
struct AllocationBudget {
  bool armed = false;
  bool sticky = false;  // fail every allocation from `failAt` on
  long failAt = 0;      // 0: never fail
  std::atomic<long> count = 0;

  void Arm(bool failSticky, long failAtCount) {
    sticky = failSticky;
    failAt = failAtCount;
    count = 0;
    armed = true;
  }
};
AllocationBudget budget;

// Counts one allocation; false when it is to fail.
bool Granted() {
  if (!budget.armed) return true;
  long count = ++budget.count;
  return !(budget.failAt != 0 &&
           (count == budget.failAt || (budget.sticky && count > budget.failAt)));
}

}  // namespace

// The C library's own allocator, under the names glibc exports for it.
// AddressSanitizer brings its own malloc and calloc, so under it only
// operator new is replaced.
#if defined(__SANITIZE_ADDRESS__)
#define ZUV_OOM_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUV_OOM_MALLOC 0
#endif
#endif
#ifndef ZUV_OOM_MALLOC
#define ZUV_OOM_MALLOC 1
#endif

#if ZUV_OOM_MALLOC
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);

extern "C" void* malloc(std::size_t size) {
  if (!Granted()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
  if (!Granted()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(count, size);
}
#endif

namespace {

void* Allocate(std::size_t size) {
  if (!Granted()) throw std::bad_alloc();
#if ZUV_OOM_MALLOC
  void* block = __libc_malloc(size == 0 ? 1 : size);
#else
  void* block = std::malloc(size == 0 ? 1 : size);
#endif
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace zuv {
namespace {

// A platform whose writes never allocate, as the real one's do not: written
// bytes go into text reserved before the run. Opening and creating files
// allocate their streams and may fail like any other allocation.
class MemoryPlatform final : public Platform {
 public:
  static constexpr std::size_t kRoom = 1 << 20;

  MemoryPlatform(std::string scenario, std::string input)
      : scenario_(std::move(scenario)), stdin_(input_) {
    input_ = std::move(input);
    output_.reserve(kRoom);
    log_.reserve(kRoom);
  }

  int OpenForReading(const std::string& name,
                     std::unique_ptr<InputStream>& stream) override {
    if (name != "s.inp") return ENOENT;
    stream = std::make_unique<TextInput>(scenario_);
    return 0;
  }
  int CreateForWriting(const std::string& name,
                       std::unique_ptr<OutputStream>& stream) override {
    if (name != "log.out") return EACCES;
    stream = std::make_unique<TextSink>(log_);
    logCreated_ = true;
    return 0;
  }
  // zuv writes its log in place; none of the rest is used.
  int CreateReplacement(const std::string&, std::string&, std::string&,
                        std::unique_ptr<OutputStream>&) override {
    return EACCES;
  }
  int Rename(const std::string&, const std::string&) override { return EACCES; }
  int Remove(const std::string&) override { return EACCES; }
  int MakeDirectory(const std::string&) override { return EACCES; }
  InputStream& StandardInput() override { return stdin_; }
  OutputStream& StandardOutput() override { return stdout_; }
  OutputStream& StandardError() override { return stdout_; }
  TimeOfDay CurrentTimeOfDay() override { return {}; }
  Date CurrentDate() override { return {}; }
  double MonotonicSeconds() override { return 0; }
  int StartThread(std::function<void()>, std::unique_ptr<Thread>&) override {
    return EAGAIN;
  }
  unsigned HardwareThreads() override { return 1; }
  int TakeInterrupt() override { return 0; }
  int PendingInterrupt() override { return 0; }

  const std::string& output() const { return output_; }
  const std::string& log() const { return log_; }
  bool logCreated() const { return logCreated_; }

 private:
  class TextInput final : public InputStream {
   public:
    explicit TextInput(const std::string& text) : text_(text) {}
    int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
      count = std::min(capacity, text_.size() - at_);
      std::memcpy(buffer, text_.data() + at_, count);
      at_ += count;
      return 0;
    }
    int Close() override { return 0; }

   private:
    const std::string& text_;
    std::size_t at_ = 0;
  };

  class TextSink final : public OutputStream {
   public:
    explicit TextSink(std::string& text) : text_(text) {}
    int Write(const char* data, std::size_t size) override {
      if (text_.size() + size > text_.capacity()) return EFBIG;
      text_.append(data, size);
      return 0;
    }
    int Close() override { return 0; }

   private:
    std::string& text_;
  };

  std::string scenario_;
  std::string input_;
  std::string output_;
  std::string log_;
  bool logCreated_ = false;
  TextInput stdin_;
  TextSink stdout_{output_};
};

struct Outcome {
  int status;
  std::string output;
  bool logCreated;
  std::string log;
  long allocations;
};

// One whole run with the allocation counter armed only around RunProgram.
Outcome RunWithBudget(const std::string& scenario, const std::string& input,
                      long failAt, bool sticky) {
  MemoryPlatform platform(scenario, input);
  std::vector<std::string> arguments = {"s.inp", "log.out"};
  int status = -1;
  std::thread run([&] {
    budget.Arm(sticky, failAt);
    status = zuv::RunProgram(arguments, platform);
    budget.armed = false;
  });
  run.join();
  return {status, platform.output(), platform.logCreated(), platform.log(),
          budget.count.load()};
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr char kReport[] = "Chyba 203: nedostatok pamate\r\n";

struct Fixture {
  const char* label;
  const char* scenario;
  const char* input;
};

const Fixture kFixtures[] = {
    // Arrivals every step, one duration and one speed resource, a run of
    // 60 steps with starts, completions and the end-of-run report.
    {"batch",
     "SLUZBY\r\n1:100:300:10:1200:Strihanie:ks\r\n"
     "ZDROJE1\r\n7:1:5:Rychly\r\nZDROJE2\r\n5:1:15:Pomaly\r\n"
     "RIADENIE\r\n0:600\r\n3:1\r\n",
     ""},
    // Every console command, and a command line too long for short-string
    // storage.
    {"interactive",
     "INTERAKT\r\nSLUZBY\r\n1:100:300:10:1200:Strihanie:ks\r\n"
     "ZDROJE2\r\n5:1:15:Pomaly\r\nRIADENIE\r\n3:1\r\n",
     "v 100\nz\ns\nf\nk\nt\nh\nu\nc\np 1,2,3,4,5,6,7,8,9\nr\na 2\nd 5\nx\nq\n"},
    {"rejected", "SLUZBY\r\n1:1:1:1:1:A:m\r\nRIADENIE\r\n9:9\r\n", ""},
    {"endless", "SLUZBY\r\n1:100:100:0:100:A:m\r\nRIADENIE\r\n1:5\r\n", ""},
};

TEST(OutOfMemoryTest, EveryAllocationOfARunCanFail) {
  for (const Fixture& fixture : kFixtures) {
    Outcome normal = RunWithBudget(fixture.scenario, fixture.input, 0, false);
    ASSERT_EQ(normal.status, 0) << fixture.label;
    ASSERT_GT(normal.allocations, 10) << fixture.label;

    for (bool sticky : {false, true}) {
      for (long nth = 1; nth <= normal.allocations; ++nth) {
        SCOPED_TRACE(std::string(fixture.label) + (sticky ? " from #" : " #") +
                     std::to_string(nth));
        Outcome failed =
            RunWithBudget(fixture.scenario, fixture.input, nth, sticky);
        if (failed.status == 0) {
          // The C++ runtime takes the memory of a thrown exception from an
          // emergency pool when malloc fails: such a failure changes
          // nothing.
          EXPECT_EQ(failed.output, normal.output);
          EXPECT_EQ(failed.log, normal.log);
          continue;
        }
        ASSERT_EQ(failed.status, 203) << failed.output;
        // Whatever had been written before the failure, then the report on
        // a line of its own: after an unfinished line (a prompt) a line end
        // comes first.
        std::string shown =
            failed.output.substr(0, failed.output.size() - (sizeof kReport - 1));
        EXPECT_EQ(failed.output.substr(shown.size()), kReport);
        EXPECT_TRUE(shown.empty() || shown.ends_with("\r\n")) << failed.output;
        if (!StartsWith(normal.output, shown) && shown.ends_with("\r\n")) {
          shown.resize(shown.size() - 2);
        }
        EXPECT_TRUE(StartsWith(normal.output, shown)) << failed.output;
        if (failed.logCreated) {
          EXPECT_TRUE(StartsWith(normal.log, failed.log));
        }
      }
    }
  }
}

// Not even the first allocation of the program succeeds.
TEST(OutOfMemoryTest, NoMemoryAtAll) {
  Outcome failed = RunWithBudget(kFixtures[0].scenario, "", 1, true);
  EXPECT_EQ(failed.status, 203);
  EXPECT_EQ(failed.output, kReport);
  EXPECT_FALSE(failed.logCreated);
}

// zuvlab over the test platform, its standard streams reserved beforehand
// so that the report never allocates, as the real one's does not.
struct LabOutcome {
  int status;
  std::string output;
  std::string error;
  long allocations;
};

LabOutcome RunLabWithBudget(const std::vector<std::string>& arguments, long failAt,
                            bool sticky) {
  testing::FakePlatform platform;
  platform.files["s.inp"] = kFixtures[0].scenario;
  platform.output.reserve(MemoryPlatform::kRoom);
  platform.error.reserve(4096);
  int status = -1;
  std::thread run([&] {
    budget.Arm(sticky, failAt);
    status = lab::RunLabProgram(arguments, platform);
    budget.armed = false;
  });
  run.join();
  return {status, platform.output, platform.error, budget.count.load()};
}

// Whatever allocation fails, on whichever thread, zuvlab ends with the
// report of exhausted memory, or, when a thread could not be started for
// want of it, with that report; nothing is printed as if complete.
TEST(OutOfMemoryTest, EveryAllocationOfZuvlabCanFail) {
  const std::vector<std::vector<std::string>> commands = {
      {"replicate", "s.inp", "-n", "3", "--jobs", "2", "--out", "o.csv"},
      {"stats", "s.inp"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    LabOutcome normal = RunLabWithBudget(arguments, 0, false);
    ASSERT_EQ(normal.status, 0) << arguments[0] << ": " << normal.error;
    ASSERT_GT(normal.allocations, 10) << arguments[0];
    for (bool sticky : {false, true}) {
      for (long nth = 1; nth <= normal.allocations; ++nth) {
        SCOPED_TRACE(arguments[0] + (sticky ? " from #" : " #") + std::to_string(nth));
        LabOutcome failed = RunLabWithBudget(arguments, nth, sticky);
        if (failed.status == 0) {
          EXPECT_EQ(failed.output, normal.output);
          continue;
        }
        if (failed.status == EAGAIN) {
          EXPECT_EQ(failed.error, "Chyba 11: vlakno sa neda spustit\r\n");
        } else {
          ASSERT_EQ(failed.status, 203) << failed.error;
          EXPECT_EQ(failed.error, kReport);
        }
        EXPECT_EQ(failed.output, "");
      }
    }
  }
}

}  // namespace
}  // namespace zuv
