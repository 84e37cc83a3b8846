#pragma once
// The leaderboard service of this machine, for a profile whose leaderboard address is on it
// (localhost or 127.0.0.1 with a port): when nothing answers there, the service program that is built
// with the game is started in the background on that port, with its boards in the player's data
// folder, and stopped when this object goes (and with the game, however it ends). A service that
// already answers is used as it is, and left running.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ChildProcess.h"

namespace zelko {

class LocalLeaderboardService {
 public:
  static constexpr const char* kProgramName = "leaderboard_server";
  static constexpr const char* kDatabaseName = "leaderboard.db";
  static constexpr const char* kLogName = "leaderboard_server.log";

  // The port of a leaderboard address on this machine; none for any other address.
  static std::optional<int> LocalPort(const std::string& url);
  // The service program beside the running executable.
  static std::filesystem::path ProgramBesideExecutable();

  // For the address `url`: none when it is not on this machine or something answers there already
  // (logged), or when the program cannot be started or does not answer within `startSeconds`
  // (logged as an error). The boards go to `database`, the program's output to a log beside it.
  static std::unique_ptr<LocalLeaderboardService> EnsureRunning(const std::string& url,
                                                                const std::filesystem::path& program,
                                                                const std::filesystem::path& database,
                                                                double startSeconds = 10);
  // The same for the selected profile's address, with the program beside the executable and the
  // boards in the persistent-data folder. What the game's start-up calls.
  static std::unique_ptr<LocalLeaderboardService> ForSelectedProfile();

  ~LocalLeaderboardService();
  int port() const { return port_; }
  bool running() { return process_ && process_->running(); }
  // Stops the service now (the destructor does it otherwise).
  void Stop();

 private:
  LocalLeaderboardService() = default;
  std::unique_ptr<platform::ChildProcess> process_;
  int port_ = 0;
};

}  // namespace zelko
