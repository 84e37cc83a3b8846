// The settings panel and the name popup: the default name and its registration, renames, the order in
// which a rename, its score of 0 and the game's score reach the leaderboard while no screen waits for
// them, the check of a typed name, the version text, the ad slots and the volumes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "game/AdsManager.h"
#include "game/AudioFx.h"
#include "game/ChangeNamePopup.h"
#include "game/PlayerName.h"
#include "game/SettingPopup.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "platform/ui/FlowPopup.h"
#include "game/GameFixture.h"
#include "support/LeaderboardRecorder.h"

namespace game_test {
namespace {

using Strings = std::vector<std::string>;

// A leaderboard service on 127.0.0.1 that records the writes in the order they arrive and answers each
// only once the test lets it through; reads get an empty answer at once.
class HeldLeaderboard {
 public:
  HeldLeaderboard()
      : server_([this](httplib::Server& s) {
          s.Post(R"(/leaderboard/([a-z0-9-]+))", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            const size_t index = arrived_.size();
            arrived_.push_back(request.matches[1]);
            // Bounded, so a failing test cannot hang the server.
            gate_.wait_for(lock, std::chrono::seconds(20), [&] { return released_ > index || closing_; });
            response.set_content(R"({"code":0})", "application/json");
          });
          s.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"code":0,"data":[]})", "application/json");
          });
        }) {}
  ~HeldLeaderboard() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    gate_.notify_all();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
  Strings Arrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  size_t Count() const { return Arrived().size(); }
  // Lets the first `count` writes be answered.
  void ReleaseFirst(size_t count) {
    {
      std::lock_guard lock(mutex_);
      released_ = count;
    }
    gate_.notify_all();
  }
  void ReleaseAll() { ReleaseFirst(1000); }

 private:
  mutable std::mutex mutex_;
  std::condition_variable gate_;
  Strings arrived_;
  size_t released_ = 0;
  bool closing_ = false;
  test_support::LoopbackServer server_;  // last: stopped before the state its handlers use
};

class NamePopupsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseTestProfile(service_.Url());
  }
  void TearDown() override {
    service_.ReleaseAll();
    GameTest::TearDown();
  }

  static ChangeNamePopup* NamePopup() {
    auto* popup = platform::UIPopupManager::GetVisiblePopup(ChangeNamePopup::kName);
    return popup ? popup->GetComponent<ChangeNamePopup>() : nullptr;
  }
  static SettingPopup* Settings() {
    // Found while inactive too.
    return platform::GameObject::Find("GameCanvas/View")->transform().Find("SettingPopup")->gameObject()->GetComponent<SettingPopup>();
  }
  AdsManager* ads() { return gc()->adsManager.get(); }
  // Writes that arrive now would have arrived within this bounded wait; none is expected.
  bool NoMoreThan(size_t count) {
    test_support::StepUntil([&] { return service_.Count() > count; }, 0.3);
    return service_.Count() == count;
  }
  // Lets the writes through one at a time, each only once it has arrived, up to `total`.
  void LetThroughOneByOne(size_t from, size_t total) {
    for (size_t k = from; k < total; ++k) {
      ASSERT_TRUE(test_support::StepUntil([&] { return service_.Count() >= k + 1; })) << "write " << k;
      EXPECT_TRUE(NoMoreThan(k + 1)) << "write " << k + 1 << " went out before write " << k << " was answered";
      service_.ReleaseFirst(k + 1);
    }
  }

  std::vector<uint64_t> Scores() const { return leaderboard_.Scores(); }

  HeldLeaderboard service_;
  // What the service took, in order.
  test_support::LeaderboardRecorder leaderboard_{test_support::LeaderboardRecorder::Then::PassOn};
};

TEST(PlayerNameTest, ATypedNameIsTrimmedCutToLengthAndRefusedWithControlCharacters) {
  struct Case {
    std::string typed;
    std::optional<std::string> stored;
  };
  const std::string e = "\xc3\xa9";  // é
  std::string twentyE;
  for (int i = 0; i < 20; ++i) twentyE += e;
  const Case cases[] = {
      {"Lucky Player", "Lucky Player"},
      {"   Lucky Player \t\r\n", "Lucky Player"},
      {"", std::nullopt},
      {"   \t ", std::nullopt},
      {std::string(25, 'a'), std::string(20, 'a')},
      {twentyE + e + e, twentyE},  // characters, not bytes
      {std::string(19, 'a') + " bbb", std::string(19, 'a')},  // no blank left at the cut
      {"Zo\xc3\xab \xe2\x98\x85", "Zo\xc3\xab \xe2\x98\x85"},
      {"Bob\x01", std::nullopt},
      {"Bob\tJones", std::nullopt},
      {"Bob\nJones", std::nullopt},
      {"Bob\x7f", std::nullopt},
      {"Bob\xc2\x85", std::nullopt},  // a control character of the second block
      {"Bob\xff", std::nullopt},
      {"Bob\xc3", std::nullopt},
      {"\xc0\xaf", std::nullopt},  // an overlong form
      {std::string("Bob\0Jones", 9), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerName::Clean(c.typed), c.stored) << "typed \"" << c.typed << "\"";
}

TEST_F(NamePopupsTest, TheMenuComesBackAtOnceAndTheRenameAndTheScoreFollowInTheirOrder) {
  struct Confirm {
    const char* what;
    std::string typed;  // empty: the default name as shown
    Strings writes;
    Strings names;
  };
  // The registration's score of 0 gives way to the balance made after it: one score per board waits.
  const Confirm confirms[] = {
      {"the default name at once", "", {"update-name", "report-v3"}, {"default"}},
      {"a name of their own at once", "Lucky Player", {"update-name", "update-name", "report-v3"},
       {"default", "Lucky Player"}},
  };
  for (const Confirm& confirm : confirms) {
    SCOPED_TRACE(confirm.what);
    const size_t before = service_.Count();
    service_.ReleaseFirst(before);
    Restart(service_.Url(), [] { zelko::UserData::set_UserName(""); });
    leaderboard_.Clear();
    ASSERT_TRUE(ToWinningPopup());
    const double cashBefore = Cash::Value();
    const int winnings = gc()->WinningMoney();
    ASSERT_TRUE(Click("GameCanvas/View/WinningPopup/BackToMainButton"));
    Advance(0.5);
    ChangeNamePopup* names = NamePopup();
    ASSERT_NE(names, nullptr);
    const std::string made = zelko::UserData::UserName();
    ASSERT_EQ(made.rfind("User", 0), 0u);
    if (!confirm.typed.empty()) names->_InputField->set_text(confirm.typed);
    // The player confirms before the default name's registration has been answered...
    ASSERT_TRUE(test_support::StepUntil([&] { return service_.Count() >= before + 1; }));
    ASSERT_TRUE(names->confirmButton->Click());
    // ...and the menu comes back while the service still holds it.
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->mainMenu->activeSelf(); }, 20));
    EXPECT_EQ(service_.Count(), before + 1);
    EXPECT_TRUE(leaderboard_.writes().empty());
    EXPECT_EQ(Cash::Value(), cashBefore + winnings);
    LetThroughOneByOne(before, before + confirm.writes.size());
    ASSERT_TRUE(test_support::StepUntil([] { return zelko::LeaderboardWriteQueue::Pending().empty(); }));
    const Strings all = service_.Arrived();
    EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()), confirm.writes);
    EXPECT_EQ(Scores(), std::vector<uint64_t>{static_cast<uint64_t>(cashBefore + winnings)});
    Strings expectedNames;
    for (const auto& n : confirm.names) expectedNames.push_back(n == "default" ? made : n);
    EXPECT_EQ(leaderboard_.Names(), expectedNames);
    EXPECT_EQ(zelko::UserData::UserName(), confirm.typed.empty() ? made : confirm.typed);
  }
}

TEST_F(NamePopupsTest, ConfirmingKeepsThePopupOpenForNothingAndHidesWithoutACallForTheSameName) {
  zelko::UserData::set_UserName("Tester");
  ASSERT_NE(ChangeNamePopup::Show(), nullptr);
  Advance(0.5);
  ChangeNamePopup* names = NamePopup();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->_InputField->text(), "Tester");
  int hidden = 0;
  names->onHide = [&] { ++hidden; };
  for (const char* refused : {"", "   ", "Bad\x01Name", "Two\nLines"}) {
    names->_InputField->set_text(refused);
    ASSERT_TRUE(names->confirmButton->Click());
    Advance(0.5);
    EXPECT_NE(NamePopup(), nullptr) << "refused: " << refused;
    EXPECT_EQ(zelko::UserData::UserName(), "Tester");
  }
  // The same name, with blanks around it: hidden at once, nothing sent.
  names->_InputField->set_text("  Tester ");
  ASSERT_TRUE(names->confirmButton->Click());
  Advance(0.5);
  EXPECT_EQ(NamePopup(), nullptr);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(NoMoreThan(0));
}

TEST_F(NamePopupsTest, ARenameStoresTheTrimmedNameAndThePopupHidesWithoutWaitingForTheService) {
  zelko::UserData::set_UserName("Tester");
  ASSERT_NE(ChangeNamePopup::Show(), nullptr);
  Advance(0.5);
  ChangeNamePopup* names = NamePopup();
  ASSERT_NE(names, nullptr);
  int hidden = 0;
  names->onHide = [&] { ++hidden; };
  names->_InputField->set_text("   Lucky Player   ");
  ASSERT_TRUE(names->confirmButton->Click());
  EXPECT_EQ(zelko::UserData::UserName(), "Lucky Player");
  EXPECT_EQ(names->_InputField->text(), "Lucky Player");
  ASSERT_TRUE(test_support::StepUntil([&] { return service_.Count() == 1; }));
  // Gone while the service still holds the rename.
  Advance(1);
  EXPECT_EQ(NamePopup(), nullptr);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(leaderboard_.writes().empty());
  service_.ReleaseAll();
  ASSERT_TRUE(test_support::StepUntil([] { return zelko::LeaderboardWriteQueue::Pending().empty(); }));
  Advance(1);
  EXPECT_EQ(hidden, 1) << "the popup's hide ran once";
  EXPECT_EQ(service_.Arrived(), Strings{"update-name"});
  EXPECT_EQ(leaderboard_.Names(), Strings{"Lucky Player"});
}

TEST_F(NamePopupsTest, TheSettingsPanelShowsTheVersionAndMakesTheDefaultNameOnce) {
  zelko::UserData::set_UserName("");
  SettingPopup* panel = Settings();
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/SettingsButton"));
  EXPECT_EQ(panel->versionText->text(), "v" + platform::Application::version);
  const std::string made = zelko::UserData::UserName();
  ASSERT_EQ(made.size(), 8u);
  EXPECT_EQ(made.substr(0, 4), "User");
  EXPECT_EQ(made.find_first_not_of("0123456789", 4), std::string::npos);
  EXPECT_EQ(panel->userNameText->text(), made);
  LetThroughOneByOne(0, 2);
  ASSERT_TRUE(test_support::StepUntil([] { return zelko::LeaderboardWriteQueue::Pending().empty(); }));
  EXPECT_EQ(service_.Arrived(), (Strings{"update-name", "report-v3"}));
  EXPECT_EQ(Scores(), std::vector<uint64_t>{0});
  // Shown again later: only the name.
  ASSERT_TRUE(panel->closeButton->Click());
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/SettingsButton"));
  EXPECT_EQ(zelko::UserData::UserName(), made);
  EXPECT_TRUE(NoMoreThan(2));
  // The name popup opened from the panel starts with that name.
  ASSERT_TRUE(panel->nameButton->Click());
  Advance(0.5);
  ASSERT_NE(NamePopup(), nullptr);
  EXPECT_EQ(NamePopup()->_InputField->text(), made);
}

TEST_F(NamePopupsTest, ClosingThePanelShowsTheGameSlotOrTheMenuAndTheNamePopupRefreshesThePanel) {
  SettingPopup* panel = Settings();
  // From the main menu: the menu is hidden while the panel is up and comes back; the slots stay hidden.
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/SettingsButton"));
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(gc()->mainMenu->activeSelf());
  Advance(1);
  EXPECT_TRUE(ads()->adsNativeSmallSetting->activeSelf());
  ASSERT_TRUE(panel->closeButton->Click());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(gc()->mainMenu->activeSelf());
  EXPECT_FALSE(panel->mainMenuSetting);
  Advance(1);
  EXPECT_FALSE(ads()->adsNativeSmallIngame->activeSelf());
  EXPECT_TRUE(ads()->adsNativeSmallSetting->activeSelf()) << "left as it was";

  // The name popup from the panel: on its hide the label shows the new name and the slot comes back.
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/SettingsButton"));
  Advance(1);
  ASSERT_TRUE(panel->nameButton->Click());
  EXPECT_FALSE(ads()->adsNativeSmallSetting->activeSelf());
  Advance(0.5);
  ChangeNamePopup* names = NamePopup();
  ASSERT_NE(names, nullptr);
  names->_InputField->set_text("Lucky Player");
  ASSERT_TRUE(names->confirmButton->Click());
  service_.ReleaseAll();
  ASSERT_TRUE(test_support::StepUntil([&] { return NamePopup() == nullptr; }));
  EXPECT_EQ(panel->userNameText->text(), "Lucky Player");
  Advance(0.2);
  EXPECT_FALSE(ads()->adsNativeSmallSetting->activeSelf()) << "shown 0.5 s later";
  Advance(0.5);
  EXPECT_TRUE(ads()->adsNativeSmallSetting->activeSelf());
  ASSERT_TRUE(panel->closeButton->Click());

  // From the game screen: closing shows the game's slot.
  ASSERT_TRUE(Click(ModeButton(GameMode::Mode_500)));
  ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30));
  ASSERT_TRUE(Click("GameCanvas/View/SettingButton"));
  EXPECT_TRUE(panel->ingameSetting);
  Advance(1);
  ASSERT_TRUE(panel->closeButton->Click());
  EXPECT_FALSE(panel->ingameSetting);
  Advance(1);
  EXPECT_TRUE(ads()->adsNativeSmallIngame->activeSelf());
}

TEST_F(NamePopupsTest, TheVolumesSetInThePanelAreKeptAcrossARestart) {
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/SettingsButton"));
  AudioFx* fx = gc()->audioFx.get();
  const float music = fx->MusicVolume(), sound = fx->SoundVolume();
  ASSERT_TRUE(Click("GameCanvas/View/SettingPopup/MusicDown"));
  ASSERT_TRUE(Click("GameCanvas/View/SettingPopup/MusicDown"));
  ASSERT_TRUE(Click("GameCanvas/View/SettingPopup/SoundUp"));
  EXPECT_NEAR(fx->MusicVolume(), music - 0.2f, 1e-4);
  EXPECT_NEAR(fx->SoundVolume(), sound + 0.1f, 1e-4);
  const float keptMusic = fx->MusicVolume(), keptSound = fx->SoundVolume();
  platform::Application::Quit();
  Restart(service_.Url());
  EXPECT_FLOAT_EQ(gc()->audioFx->MusicVolume(), keptMusic);
  EXPECT_FLOAT_EQ(gc()->audioFx->SoundVolume(), keptSound);
}

}  // namespace
}  // namespace game_test
