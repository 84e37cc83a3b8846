#pragma once
// A fresh engine whose selected profile points the leaderboard client at an in-process service, with
// the game id "g7" and the signed-in player "me" ("Me").
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/ServiceFixture.h"
#include "online/RestAPI.h"
#include "online/WebRequestBuilder.h"
#include "platform/BuildSettings.h"
#include "player/UserData.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace leaderboard_test {

using zelko::Leaderboard;
using zelko::LeaderboardScores;
using zelko::LeaderboardTimeForm;
using zelko::LeaderboardTimespan;

constexpr const char* kBoard = "LUMERA_VOX";
constexpr const char* kWire = "g7:LUMERA_VOX";

class LeaderboardTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "5");
    platform::BuildSettings::SetForTesting(zelko::WebRequestBuilder::kXxteaKeySetting, kTestKey);
    service_ = std::make_unique<RunningService>(dir_.path() / "boards.db");
    PointAt(service_->Url());
    zelko::UserData::set_UserId("me");
    zelko::UserData::set_UserName("Me");
  }
  void TearDown() override {
    // Requests in flight end with the engine, before the service goes.
    EngineTest::TearDown();
    service_.reset();
    platform::BuildSettings::Reload();
  }

  // The leaderboard address of the selected profile and the game id; read by the client at first use.
  static void PointAt(const std::string& url) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->leaderboardUrl = url;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
    zelko::GlobalConfig::Ins()->gameId = "g7";
  }

  template <class T>
  static T Await(platform::Task<T> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); })) << "the task did not end";
    if constexpr (std::is_void_v<T>)
      task.Result();
    else
      return task.Result();
  }

  // Players p1..pN with scores N*10 .. 10 (p1 first), plus "me" with `mine` when given; now, or at
  // the time given.
  void SeedBoard(int players, std::optional<uint64_t> mine = std::nullopt, const std::string& board = kWire,
                 int64_t at = -1) {
    for (int i = 1; i <= players; ++i)
      service_->Seed(board, "p" + std::to_string(i), "P" + std::to_string(i),
                     static_cast<uint64_t>((players - i + 1) * 10), at);
    if (mine) service_->Seed(board, "me", "Me", *mine, at);
  }

  // Requests the service answered whose target starts with the action's path.
  size_t Requests(const std::string& action) const {
    size_t n = 0;
    for (const auto& seen : service_->Seen())
      if (seen.target.rfind("/leaderboard/" + action + "?", 0) == 0) ++n;
    return n;
  }

  static std::vector<std::string> UserIds(const LeaderboardScores& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row->userId);
    return ids;
  }

  static std::shared_ptr<zelko::LeaderboardData> Cached(const Leaderboard::Cache& cache, const std::string& key) {
    const auto it = cache.find(key);
    return it == cache.end() ? nullptr : it->second;
  }

  std::unique_ptr<RunningService> service_;
};

}  // namespace leaderboard_test
