#pragma once
// A program of this machine run beside the game (a development server): started with its arguments,
// its output into a file, and stopped when this object goes (asked to end, killed after a grace). The
// system ends it too when the game dies first, so none outlives the game.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
 public:
  // `args[0]` is the program's path. None (and `why` says why) when it cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, const std::filesystem::path& output,
                                             std::string* why = nullptr);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Still running (not ended, not reaped).
  bool running();
  // Asks it to end (SIGTERM) and waits up to `graceSeconds`, then kills it; reaps it either way.
  void Stop(double graceSeconds = 3);
  int pid() const { return pid_; }

 private:
  ChildProcess() = default;
  int pid_ = -1;
};

// Whether something accepts a TCP connection at 127.0.0.1:`port` within `seconds`.
bool LoopbackPortAnswers(int port, double seconds = 0.5);

}  // namespace platform
