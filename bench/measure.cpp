// zuv_measure [-o FILE] [-r FILE] [-n RUNS] -- COMMAND [ARGUMENTS...]
//
// Runs the command RUNS times (default 1), its standard output sent to FILE
// (default /dev/null), and prints one line: the least wall time of the runs
// in seconds, and the largest peak resident memory of the command in KiB,
// as the kernel reports it for the child. With -r, FILE is removed before
// each run (outside the time measured), so that every run writes a new file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Usage() {
  std::fprintf(stderr, "usage: zuv_measure [-o FILE] [-r FILE] [-n RUNS] -- COMMAND...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* output = "/dev/null";
  const char* fresh = nullptr;
  int runs = 1;
  int at = 1;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
    if (std::strcmp(argv[at], "-o") == 0 && at + 1 < argc) {
      output = argv[++at];
    } else if (std::strcmp(argv[at], "-r") == 0 && at + 1 < argc) {
      fresh = argv[++at];
    } else if (std::strcmp(argv[at], "-n") == 0 && at + 1 < argc) {
      runs = std::atoi(argv[++at]);
    } else {
      return Usage();
    }
  }
  if (at + 1 >= argc || runs < 1) return Usage();
  char** command = argv + at + 1;

  double best = -1;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    if (fresh != nullptr && unlink(fresh) != 0 && errno != ENOENT) {
      std::perror(fresh);
      return 1;
    }
    double start = Now();
    pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) {
      int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
      close(fd);
      execvp(command[0], command);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
      std::perror("wait4");
      return 1;
    }
    double elapsed = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "zuv_measure: %s ended with status %d\n",
                   command[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      return 1;
    }
    if (best < 0 || elapsed < best) best = elapsed;
    if (usage.ru_maxrss > peak) peak = usage.ru_maxrss;
  }
  std::printf("%.6f %ld\n", best, peak);
  return 0;
}
