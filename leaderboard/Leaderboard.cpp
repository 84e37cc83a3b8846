#include "leaderboard/Leaderboard.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "player/UserData.h"

namespace zelko {
namespace {

std::vector<Leaderboard::Report>& Reports() {
  static auto* reports = [] {
    auto* list = new std::vector<Leaderboard::Report>();
    platform::Application::AddResetHook([list] { list->clear(); });
    return list;
  }();
  return *reports;
}

}  // namespace

void Leaderboard::SubmitScore(const std::string& leaderboardId, uint64_t score) {
  const std::string userId = UserData::UserId();
  Reports().push_back({leaderboardId, userId, score});
  platform::Log::Info("Leaderboard - score " + std::to_string(score) + " of " + userId + " on " + leaderboardId +
                      " (no leaderboard service)");
}

platform::Task<void> Leaderboard::UpdateName(const std::string& leaderboardId) {
  return platform::Task<void>::CompletedTask();
}

const std::vector<Leaderboard::Report>& Leaderboard::SubmittedScores() { return Reports(); }

}  // namespace zelko
