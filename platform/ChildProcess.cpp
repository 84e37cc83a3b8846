/*
 * Starts a program with fork and exec, follows it by process id and ends it; a separate function
 * probes a loopback TCP port. A positive pid_ means a child not yet known to be reaped, and it
 * drops to -1 afterwards, so no later call signals an id the system may have given to another
 * process. The destructor goes through Stop(), so dropping the object can block for the grace
 * period. Nothing here locks, so calls on one object must not overlap between threads.
 */
#include "platform/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace platform {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& args,
                                                  const std::filesystem::path& output, std::string* why) {
  auto fail = [&](std::string reason) -> std::unique_ptr<ChildProcess> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (args.empty() || args[0].empty()) return fail("no program named");
  // Checked before the fork because a failed execv shows only as exit code 127, after Start has
  // returned an object.
  if (::access(args[0].c_str(), X_OK) != 0) return fail(args[0] + " cannot be run: " + std::strerror(errno));
  // Appending keeps earlier output. O_CLOEXEC closes this descriptor at exec, while the dup2
  // copies on 1 and 2 stay open.
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return fail("cannot open " + output.string() + ": " + std::strerror(errno));
  // Everything the child needs is made before the fork: after it, only calls safe in a child.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork so the child can notice a parent that died before prctl took effect; the
  // death signal covers only later deaths.
  const pid_t parent = ::getpid();
  const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const std::string reason = std::strerror(errno);
    ::close(out);
    if (devnull >= 0) ::close(devnull);
    return fail("cannot start " + args[0] + ": " + reason);
  }
  if (pid == 0) {
#ifdef __linux__
    // Ended with the game, however the game ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
#endif
    if (devnull >= 0) ::dup2(devnull, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  if (devnull >= 0) ::close(devnull);
  auto child = std::unique_ptr<ChildProcess>(new ChildProcess());
  child->pid_ = pid;
  return child;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  pid_ = -1;  // ended and reaped (or no longer ours)
  return false;
}

void ChildProcess::Stop(double graceSeconds) {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  // A negative grace counts as 0, which skips the loop and goes straight to SIGKILL.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(
                                                            std::max(0.0, graceSeconds) * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (!running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool LoopbackPortAnswers(int port, double seconds) {
  if (port <= 0 || port > 65535) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!answered && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    // Writable means only that the attempt is over; SO_ERROR then tells success (0) from a
    // refusal.
    if (::poll(&p, 1, static_cast<int>(std::lround(std::max(0.0, seconds) * 1000))) == 1) {
      int error = 0;
      socklen_t length = sizeof error;
      answered = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  ::close(fd);
  return answered;
}

}  // namespace platform
