/*
 * Starts the leaderboard program for an address on this machine and owns the child process until
 * it is stopped. The address is first reduced to a port, and the port is tried before anything is
 * launched. Only a program that was started here and then answered yields an object; every other
 * ending returns null, and the game carries on without one. Whoever holds the object therefore
 * holds the program's life.
 */
#include "leaderboard/LocalLeaderboardService.h"

#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace zelko {

std::optional<int> LocalLeaderboardService::LocalPort(const std::string& url) {
  static const std::regex address(R"(^http://(localhost|127\.0\.0\.1):(\d{1,5})/?$)", std::regex::icase);
  std::smatch match;
  if (!std::regex_match(url, match, address)) return std::nullopt;
  const int port = std::stoi(match[2]);
  // Five digits cannot overflow stoi but can pass the top port: 70000 fits the pattern and is
  // turned down here, as is 0.
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::filesystem::path LocalLeaderboardService::ProgramBesideExecutable() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the link the bare name is returned, a relative path, rather than an exception thrown.
  if (ec) return kProgramName;
  return self.parent_path() / kProgramName;
}

std::unique_ptr<LocalLeaderboardService> LocalLeaderboardService::EnsureRunning(
    const std::string& url, const std::filesystem::path& program, const std::filesystem::path& database,
    double startSeconds) {
  const std::optional<int> port = LocalPort(url);
  if (!port) return nullptr;
  if (platform::LoopbackPortAnswers(*port)) {
    platform::Log::Info("Leaderboard: the service at " + url + " answers; the game uses it as it is");
    return nullptr;
  }
  const auto log = database.parent_path() / kLogName;
  std::string why;
  auto process = platform::ChildProcess::Start(
      {program.string(), "--port", std::to_string(*port), "--db", database.string()}, log, &why);
  if (!process) {
    platform::Log::Error("Leaderboard: the service for " + url + " cannot be started: " + why +
                         "; the leaderboard stays empty");
    return nullptr;
  }
  // A negative time counts as zero: the wait below is skipped and the new process is stopped at
  // once.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(std::max(0.0, startSeconds) * 1000));
  bool answers = false;
  // Also ends when the process exits, so a program that fails early does not use up the whole
  // wait.
  while (!answers && process->running() && std::chrono::steady_clock::now() < until) {
    answers = platform::LoopbackPortAnswers(*port, 0.1);
    if (!answers) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!answers) {
    process->Stop(1);
    platform::Log::Error("Leaderboard: the service for " + url + " did not start (see " + log.string() +
                         "); the leaderboard stays empty");
    return nullptr;
  }
  platform::Log::Info("Leaderboard: started the service on port " + std::to_string(*port) + " with the boards in " +
                      database.string());
  // The constructor is private, which std::make_unique cannot reach.
  auto service = std::unique_ptr<LocalLeaderboardService>(new LocalLeaderboardService());
  service->process_ = std::move(process);
  service->port_ = *port;
  return service;
}

std::unique_ptr<LocalLeaderboardService> LocalLeaderboardService::ForSelectedProfile() {
  auto* config = GlobalConfig::Ins();
  config->SelectProfile();
  return EnsureRunning(config->LeaderboardURL(), ProgramBesideExecutable(),
                       platform::Files::PersistentDataPath() / kDatabaseName);
}

LocalLeaderboardService::~LocalLeaderboardService() { Stop(); }

void LocalLeaderboardService::Stop() {
  // Letting go of the process below makes a second call, such as the destructor's after an
  // explicit Stop, do nothing.
  if (!process_) return;
  process_->Stop();
  process_.reset();
  platform::Log::Info("Leaderboard: stopped the service on port " + std::to_string(port_));
}

}  // namespace zelko
