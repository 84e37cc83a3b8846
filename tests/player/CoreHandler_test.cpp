#include "player/CoreHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/util/TickInterval.h"
#include "definitions/IAPPackageAsset.h"
#include "monetization/iap/IAPTriggerController.h"
#include "core/config/GlobalConfig.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "player/QuestFixture.h"
#include "player/UserCurrency.h"
#include "player/SynchronizableTime.h"
#include "player/UserData.h"

namespace core_test {
namespace {

using quest_test::MakeGroup;
using quest_test::MakeQuest;
using zelko::ActionData;
using zelko::ActionDefinition;
using zelko::CoreHandler;
using zelko::UserData;
namespace ids = cloud_test::ids;

constexpr int32_t kPlay = 777;  // an authored action

// The boot's core handler over the quest design data; records every login pass and game action.
class CoreHandlerTest : public quest_test::QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    savedSend_ = CoreHandler::services().sendCloudUpdates;
  }
  void TearDown() override {
    CoreHandler::services().sendCloudUpdates = savedSend_;
    connections.clear();
    QuestTest::TearDown();
  }

  // Design data written, then the handler made and wired as the boot step does.
  CoreHandler& Boot() {
    if (!designWritten_) WriteDesign();
    designWritten_ = true;
    auto* core = CoreHandler::Ins();
    core->Init();
    connections.push_back(CoreHandler::OnLoginEvent().Connect([this](bool newDay) { logins.push_back(newDay); }));
    connections.push_back(CoreHandler::OnGameActionEvent().Connect(
        [this](const ActionData& a) { actions.push_back(a.id); }));
    return *core;
  }
  void Login(CoreHandler& core) {
    auto pass = core.DoLogin();
    ASSERT_TRUE(pass.IsCompleted());
    pass.Result();
  }

  std::vector<bool> logins;
  std::vector<int32_t> actions;
  bool designWritten_ = false;
  std::function<void()> savedSend_;
};

// 2024-05-01 10:00 local: the next day begins in 14 hours.
constexpr double kToMidnight = 14 * 3600;

TEST_F(CoreHandlerTest, ASessionAcrossMidnightGetsANewDayPassHalfASecondAfterIt) {
  auto quest = MakeQuest(1, 10, ActionDefinition::kLoginDay);
  quests.groups = {MakeGroup(10)};
  quests.datas = {quest};
  auto& core = Boot();
  Login(core);
  EXPECT_EQ(logins, (std::vector<bool>{true}));
  EXPECT_TRUE(core.NextDayLoginPending());
  EXPECT_EQ(UserData::LoginDay(), 1);
  const auto loginDayActions = std::count(actions.begin(), actions.end(), ActionDefinition::kLoginDay);
  EXPECT_EQ(loginDayActions, 1);

  const double untilMidnight = UserData::SecondsForNextDay();
  EXPECT_NEAR(untilMidnight, kToMidnight, 2);
  const double coarse = std::floor((untilMidnight - 1) / 5) * 5;
  Advance(coarse, 5);
  Advance(untilMidnight + 0.4 - coarse, 0.05);  // midnight + 0.4 s: not yet
  EXPECT_EQ(logins.size(), 1u);
  Advance(0.2, 0.05);
  EXPECT_EQ(logins, (std::vector<bool>{true, true}));
  EXPECT_EQ(UserData::LoginDay(), 2);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), ActionDefinition::kLoginDay), 2);
  // The pass re-armed the call for the day after.
  EXPECT_TRUE(core.NextDayLoginPending());
  EXPECT_NEAR(UserData::SecondsForNextDay(), 24 * 3600 - 0.6, 0.2);
}

TEST_F(CoreHandlerTest, ARestartOnTheSameDayIsAPlainLogin) {
  Login(Boot());
  Advance(3600, 10);
  Restart();
  connections.clear();
  Login(Boot());
  EXPECT_EQ(logins, (std::vector<bool>{true, false}));
  EXPECT_EQ(std::count(actions.begin(), actions.end(), ActionDefinition::kLoginDay), 1);
  EXPECT_EQ(UserData::LoginDay(), 0);  // counted per process
}

TEST_F(CoreHandlerTest, PauseDropsTheNextDayCallAndResumeCatchesUp) {
  auto& core = Boot();
  Login(core);

  // Resumed before midnight: the call is re-armed with the time left.
  platform::Application::Pause(true);
  EXPECT_FALSE(core.NextDayLoginPending());
  Advance(3600, 10);
  platform::Application::Pause(false);
  EXPECT_TRUE(core.NextDayLoginPending());
  EXPECT_EQ(logins.size(), 1u);

  // Paused across midnight: nothing runs while paused, the resume runs the pass at once.
  platform::Application::Pause(true);
  Advance(kToMidnight, 10);
  EXPECT_EQ(logins.size(), 1u);
  platform::Application::Pause(false);
  EXPECT_EQ(logins, (std::vector<bool>{true, true}));
  EXPECT_EQ(UserData::LoginDay(), 2);
  EXPECT_TRUE(core.NextDayLoginPending());
}

TEST_F(CoreHandlerTest, APassAskedForDuringAPassRunsOnceAfterIt) {
  auto& core = Boot();
  std::vector<platform::Task<void>> asked;
  std::vector<bool> runningWhenAsked;
  connections.push_back(CoreHandler::OnLoginEvent().Connect([&](bool) {
    if (asked.size() >= 3) return;
    for (int i = 0; i < 3; ++i) {
      runningWhenAsked.push_back(core.LoginRunning());
      asked.push_back(core.DoLogin());
      EXPECT_FALSE(asked.back().IsCompleted());
    }
  }));
  Login(core);
  // One new day only: the requests made during the first pass became one plain pass after it.
  EXPECT_EQ(logins, (std::vector<bool>{true, false}));
  EXPECT_EQ(UserData::LoginDay(), 1);
  EXPECT_EQ(runningWhenAsked, (std::vector<bool>{true, true, true}));
  for (auto& task : asked) EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_FALSE(core.LoginRunning());
  // And the next request starts a pass of its own.
  Login(core);
  EXPECT_EQ(logins, (std::vector<bool>{true, false, false}));
}

// A boot step's stand-in: its routine asks for a login pass and waits for it.
class LoginAsker : public platform::Component {
 public:
  bool resumed = false;
  void Ask(CoreHandler& core) {
    StartCoroutine([this, &core]() -> platform::Task<void> {
      co_await core.DoLogin();
      resumed = true;
    });
  }
};

TEST_F(CoreHandlerTest, APassWhoseAskerGoesWhileTheServerIsAskedEndsAndLaterPassesRun) {
  // Server dates on: every pass first asks the server for its reset times, and the test answers.
  auto profile = std::make_shared<zelko::ProfileConfig>("Test");
  profile->syncDate = true;
  zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  std::vector<platform::TaskCompletionSource<std::unordered_map<int32_t, double>>> asked;
  zelko::SynchronizableTime::ServerTimers timers;
  timers.gets = [&](std::string) {
    asked.emplace_back();
    return asked.back().Task();
  };
  // Timers the player data pushes or reads end a day from now.
  timers.get = [](std::string, int32_t) { return platform::Task<double>::FromResult(86400); };
  timers.pushSeconds = timers.pushDays = timers.pushWeek = timers.pushMonth = [](std::string, int32_t, int32_t) {
    return platform::Task<double>::FromResult(86400);
  };
  zelko::SynchronizableTime::SetServerTimers(timers);
  struct Restore {
    ~Restore() { zelko::SynchronizableTime::SetServerTimers({}); }
  } restore;

  auto& core = Boot();
  struct Case {
    const char* what;
    bool answered;  // else the server's answer is dropped: the pass can never go on
  };
  for (const Case c : {Case{"the server answers after the asker went", true}, Case{"no answer ever comes", false}}) {
    SCOPED_TRACE(c.what);
    const size_t before = logins.size();
    auto* object = platform::GameObject::Create("BootStep");
    auto* asker = object->AddComponent<LoginAsker>();
    asker->Ask(core);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(core.LoginRunning());
    platform::DestroyImmediate(object);
    if (c.answered)
      asked.back().SetResult();
    asked.clear();  // the unanswered one is dropped here
    Step();
    EXPECT_FALSE(core.LoginRunning());
    EXPECT_EQ(logins.size(), before + (c.answered ? 1 : 0));

    // The next pass is not kept waiting behind the one that went.
    auto next = core.DoLogin();
    ASSERT_EQ(asked.size(), 1u);
    asked.back().SetResult();
    asked.clear();
    ASSERT_TRUE(next.IsCompleted());
    next.Result();
    EXPECT_EQ(logins.size(), before + (c.answered ? 2 : 1));
    EXPECT_FALSE(core.LoginRunning());
  }
}

TEST_F(CoreHandlerTest, TheTickRefillsCurrenciesAndSendsCloudUpdatesOnlyWithRemoteStorage) {
  int sent = 0;
  CoreHandler::services().sendCloudUpdates = [&] { ++sent; };
  auto& core = Boot();
  // Before the first pass the lists are empty: nothing refills.
  auto energy = zelko::UserCurrency::Get(ids::kEnergy);
  energy->AddValue(-5);
  Advance(700, 0.25);
  EXPECT_EQ(energy->Value(), 15);
  EXPECT_EQ(sent, 0);  // remote storage off

  Login(core);
  ASSERT_EQ(core.growableCurrencies.size(), 1u);
  Advance(0.6, 0.05);
  EXPECT_EQ(energy->Value(), 16);  // the due unit arrives on the next tick

  UseRemoteStorage();
  Advance(1.0, 0.05);
  EXPECT_EQ(sent, 2);  // every 0.5 s of real time
  platform::Time::set_timeScale(0.25f);
  Advance(1.0, 0.05);
  EXPECT_EQ(sent, 4);  // the time scale does not stretch it
}

TEST_F(CoreHandlerTest, ActionsReachQuestsThenPurchaseTriggersThenListeners) {
  auto quest = MakeQuest(1, 10, kPlay, 5);
  quests.groups = {MakeGroup(10)};
  quests.datas = {quest};
  zelko::IAPPackageAsset packages;
  auto trigger = std::make_shared<zelko::IAPTrigger>("afterPlays");
  trigger->frequences = 2;
  trigger->actions = {ActionId(kPlay)};
  packages.triggers = {trigger};
  Write("IAPPackageAsset", packages);
  auto& core = Boot();
  Login(core);

  const auto& records = zelko::IAPTriggerController::Ins()->TriggerDatas();
  ASSERT_EQ(records.size(), 1u);
  std::vector<std::string> seen;
  connections.push_back(CoreHandler::OnGameActionEvent().Connect([&](const ActionData& a) {
    if (a.id != kPlay) return;
    seen.push_back("quest " + std::to_string(static_cast<int>(Live(1)->progress.value)) + " trigger " +
                   std::to_string(records[0]->progress) + (records[0]->Activable() ? " active" : ""));
  }));
  CoreHandler::DoAction(ActionData(kPlay), 1);
  CoreHandler::DoAction(ActionData(kPlay), 3);
  CoreHandler::DoAction(ActionData(999), 1);  // nobody listens; still raised
  EXPECT_EQ(seen, (std::vector<std::string>{"quest 1 trigger 1", "quest 4 trigger 2 active"}));
  EXPECT_EQ(actions.back(), 999);
}

TEST_F(CoreHandlerTest, SpendingRaisesUseCurrencyWithTheAmountAndGainsRaiseNothing) {
  auto quest = MakeQuest(2, 10, ActionDefinition::kUseCurrency, 100);
  quest_test::RequireArg1(*quest, ids::kCoin);
  quests.groups = {MakeGroup(10)};
  quests.datas = {quest};
  Login(Boot());
  std::vector<int32_t> used;
  connections.push_back(CoreHandler::OnGameActionEvent().Connect([&](const ActionData& a) {
    if (a.id == ActionDefinition::kUseCurrency) used.push_back(a.arg1);
  }));
  auto coin = zelko::UserCurrency::Get(ids::kCoin);
  coin->AddValue(-30);
  coin->AddValue(100);
  EXPECT_EQ(used, (std::vector<int32_t>{ids::kCoin}));
  EXPECT_EQ(static_cast<int>(Live(2)->progress.value), 30);
}

}  // namespace
}  // namespace core_test
