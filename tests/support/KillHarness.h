#pragma once
// Kill tests: a scenario runs in a forked child that reports its progress as lines on a pipe; the
// parent kills it with SIGKILL at a random moment, and the next child starts over on the same files, as
// the app would after being killed. The parent runs no engine between its children (and so starts no
// thread), which keeps fork safe.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

// ZELKO_GRANT_KILLS=N runs N kills per scenario instead of the suite's `suiteDefault`.
inline int KillRounds(int suiteDefault) {
  const char* text = std::getenv("ZELKO_GRANT_KILLS");
  if (!text || !*text) return suiteDefault;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1 || n > 100'000) {
    ADD_FAILURE() << "ZELKO_GRANT_KILLS must be a whole number from 1 to 100000; got \"" << text << "\"";
    return suiteDefault;
  }
  return static_cast<int>(n);
}

class ChildReport {
 public:
  explicit ChildReport(int fd) : fd_(fd) {}
  // One write of a short line: lines never mix or tear. The child ends when the parent is gone.
  void Line(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(0);
  }

 private:
  int fd_;
};

struct ChildRun {
  std::vector<std::string> lines;
  bool killed = false;
  // The child's exit code when it ended by itself.
  int exitCode = -1;
};

// Runs `body` in a child; the child ends with exit code 0 when it returns, 3 when it throws. With
// `maxDelaySeconds` >= 0 the parent kills it once it has reported "ready" and a random moment up to that
// long has passed; otherwise the child's own end ends the run.
inline ChildRun RunChild(const std::function<void(ChildReport&)>& body, double maxDelaySeconds, std::mt19937& random) {
  ChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no fork";
    return run;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    ChildReport report(fds[1]);
    try {
      body(report);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(fds[1]);

  std::string pending;
  bool ready = maxDelaySeconds < 0;
  // Reads what is there, waiting up to `wait` milliseconds for it (-1: until some comes or the child
  // ends); false once the child has closed its end.
  const auto drain = [&](int wait) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t at; (at = pending.find('\n')) != std::string::npos;) {
      run.lines.push_back(pending.substr(0, at));
      if (run.lines.back() == "ready") ready = true;
      pending.erase(0, at + 1);
    }
    return true;
  };
  bool open = true;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (open && !ready && std::chrono::steady_clock::now() < giveUp) open = drain(1000);
  if (open && !ready) {
    ADD_FAILURE() << "the child never got ready";
    ::kill(child, SIGKILL);
  }
  if (open && ready && maxDelaySeconds >= 0) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(std::uniform_real_distribution<double>(0, maxDelaySeconds)(random));
    // Busy: a sleep would round the moment to the scheduler's tick.
    while (open && std::chrono::steady_clock::now() < until) open = drain(0);
    ::kill(child, SIGKILL);
  }
  while (drain(-1)) {
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace test_support
