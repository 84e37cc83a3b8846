// The way back to the menu against a leaderboard service that does not answer: the menu comes back in
// the game's own time, and the name and the balance reach the service, in that order, once it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "game/ChangeNamePopup.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "leaderboard/ServiceFixture.h"
#include "online/RestAPI.h"
#include "online/WebRequestBuilder.h"
#include "platform/BuildSettings.h"
#include "platform/ui/FlowPopup.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

using Strings = std::vector<std::string>;

// A leaderboard service on 127.0.0.1 that holds every request without an answer until the test turns
// it on. Held requests then get a 503; what arrives afterwards is answered and written down
// ("update-name Lucky Player", "report-v3 1234").
class AwayLeaderboard {
 public:
  AwayLeaderboard()
      : server_([this](httplib::Server& s) {
          s.Post(R"(/leaderboard/([a-z0-9-]+))", [this](const httplib::Request& request, httplib::Response& response) {
            if (!Hold(response)) return;
            const auto text = leaderboard_test::Decipher(request.body, leaderboard_test::kTestKey);
            const auto pairs = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
            std::string what = request.matches[1];
            if (pairs.is_object()) what += " " + pairs.value("userName", pairs.value("score", std::string()));
            {
              std::lock_guard lock(mutex_);
              taken_.push_back(what);
            }
            response.set_content(R"({"code":0})", "application/json");
          });
          s.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            if (Hold(response)) response.set_content(R"({"code":0,"scores":[]})", "application/json");
          });
        }) {}
  ~AwayLeaderboard() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
  }

  std::string Url() const { return server_.Url(""); }
  void Answer() {
    {
      std::lock_guard lock(mutex_);
      answering_ = true;
    }
    wake_.notify_all();
  }
  Strings Taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
  }
  int Requests() const { return server_.requests(); }

 private:
  // False (with a 503) for a request that came while away.
  bool Hold(httplib::Response& response) {
    std::unique_lock lock(mutex_);
    if (answering_) return true;
    // Bounded, so a failing test cannot hang the server.
    wake_.wait_for(lock, std::chrono::seconds(30), [&] { return answering_ || closing_; });
    response.status = 503;
    return false;
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool answering_ = false;
  bool closing_ = false;
  Strings taken_;
  test_support::LoopbackServer server_;  // last: stopped before the state its handlers use
};

class MenuReturnTest : public GameTest {
 protected:
  void SetUp() override {
    platform::BuildSettings::SetForTesting(zelko::WebRequestBuilder::kXxteaKeySetting, leaderboard_test::kTestKey);
    // Longer than the whole test: a request to the away service ends only when it turns on.
    platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "60");
    GameTest::SetUp();
    UseTestProfile(service_.Url());
  }
  void TearDown() override {
    service_.Answer();
    GameTest::TearDown();
    platform::BuildSettings::Reload();
  }
  static ChangeNamePopup* NamePopup() {
    auto* popup = platform::UIPopupManager::GetVisiblePopup(ChangeNamePopup::kName);
    return popup ? popup->GetComponent<ChangeNamePopup>() : nullptr;
  }

  AwayLeaderboard service_;
};

TEST_F(MenuReturnTest, TheMenuComesBackAtOnceAndTheNameAndTheScoreFollowInOrderOnceTheServiceAnswers) {
  Restart(service_.Url(), [] { zelko::UserData::set_UserName(""); });
  ASSERT_TRUE(ToWinningPopup());
  const uint64_t balance = static_cast<uint64_t>(Cash::Value()) + static_cast<uint64_t>(gc()->WinningMoney());
  ASSERT_TRUE(Click("GameCanvas/View/WinningPopup/BackToMainButton"));
  Advance(0.5);
  ChangeNamePopup* names = NamePopup();
  ASSERT_NE(names, nullptr);
  names->_InputField->set_text("Lucky Player");
  ASSERT_TRUE(names->confirmButton->Click());

  // The rank-up popup gives up on the boards, the closing card plays: game time only.
  ASSERT_TRUE(AdvanceUntil([&] { return gc()->mainMenu->activeSelf(); }, 12));
  EXPECT_EQ(Cash::Value(), static_cast<double>(balance));
  EXPECT_TRUE(service_.Taken().empty());
  const auto waiting = zelko::LeaderboardWriteQueue::Pending();
  ASSERT_FALSE(waiting.empty());
  EXPECT_EQ(waiting.back().kind, zelko::LeaderboardWrite::Kind::Score);
  EXPECT_EQ(waiting.back().score, balance);

  service_.Answer();
  ASSERT_TRUE(test_support::StepUntil([] { return zelko::LeaderboardWriteQueue::Pending().empty(); }, 30));
  // The default name gave way to the typed one, the registration's score of 0 to the balance.
  EXPECT_EQ(service_.Taken(), (Strings{"update-name Lucky Player", "report-v3 " + std::to_string(balance)}));
}

}  // namespace
}  // namespace game_test
