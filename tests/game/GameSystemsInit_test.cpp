// The game's boot step holds the boot until the remote configuration has been fetched, and gives up
// after its time-out when no fetch result comes, so the game plays with its built-in values.
#include "game/GameSystemsInit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/config/FirebaseManager.h"
#include "core/config/RemoteConfig.h"
#include "platform/GameObject.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/RemoteConfigService.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace game_test {
namespace {

namespace fb = platform::firebase;
using platform::Time;
using zelko::FirebaseManager;
using zelko::RemoteConfig;

constexpr const char* kHopeKey = "limit_get_hope_case";
// Differs from the remote value of 7, so the number read at completion tells whether the fetched
// or the built-in value was in force.
constexpr int kBuiltInHope = 4;

class GameSystemsInitTest : public test_support::EngineTest {
 protected:
  // The remote value the fetch hands out, Firebase and the remote configuration started as the system
  // step starts them, and the game's step run by the loader once Firebase has answered.
  void Start() {
    fb::RemoteConfigService::SetRemoteValues({{kHopeKey, 7}});
    // Connected before Firebase is started, so a quick fetch result cannot be missed. The handler
    // records failed fetches too, which is why the time and the outcome are kept apart.
    fetchedEvent_ = FirebaseManager::OnRemoteConfigFetchedCompleted().Connect([this](bool fetched) {
      fetchedAt_ = Time::unscaledTimeAsDouble();
      fetched_ = fetched;
    });
    // The component exists before Init because it listens for the fetch result itself, even before
    // StepIn is called.
    step_ = platform::GameObject::Create("GameSystemsInit")->AddComponent<GameSystemsInit>();
    step_->remoteConfigTimeout = 10;
    FirebaseManager::Init();
    RemoteConfig::Init();
    // The dependency check answers from a worker; no virtual time passes while it does.
    ASSERT_TRUE(test_support::StepWithoutTimeUntil(
        [] { return FirebaseManager::Initialized() || FirebaseManager::InitializeFailed(); }));
    // Taken right before StepIn, so the time-out is measured from the start of the step and not
    // from that of Firebase.
    startedAt_ = Time::unscaledTimeAsDouble();
    step_->StepIn([this] {
      completedAt_ = Time::unscaledTimeAsDouble();
      // Read inside the completion callback, so it shows what the game would get at that very
      // moment and not after a later activation.
      hopeAtCompletion_ = RemoteConfig::GetInt(kHopeKey, kBuiltInHope);
    }, [] {}).Forget();
  }
  bool Completed() const { return completedAt_ >= 0; }
  // Counts lines whose whole text matches, so a longer message containing the same words does not
  // add to the number.
  int Lines(const std::string& text) const {
    return static_cast<int>(std::count_if(log_.lines().begin(), log_.lines().end(),
                                          [&](const auto& line) { return line.text == text; }));
  }

  GameSystemsInit* step_ = nullptr;
  platform::Connection fetchedEvent_;
  // -1 means not yet happened. Completed() tests for a value of at least 0, because a virtual time
  // of 0 is valid.
  double startedAt_ = -1, fetchedAt_ = -1, completedAt_ = -1;
  bool fetched_ = false;
  int hopeAtCompletion_ = -1;
};

TEST_F(GameSystemsInitTest, TheBootHoldsUntilTheFetchThenCompletesASecondLaterWithTheFetchedValues) {
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::RemoteConfigFetch, 4);
  Start();
  // The fetch takes 4 s and the step adds one, so completion is due at about 5 s: not yet at 3.5
  // s, but past at 6.5 s.
  Advance(3.5);
  EXPECT_FALSE(Completed()) << "still fetching";
  EXPECT_LT(fetchedAt_, 0);
  Advance(3);
  ASSERT_GE(fetchedAt_, 0);
  EXPECT_TRUE(fetched_);
  ASSERT_TRUE(Completed());
  EXPECT_NEAR(completedAt_ - fetchedAt_, 1.0, 0.05);
  EXPECT_EQ(hopeAtCompletion_, 7) << "the fetched value is active when the step completes";
  EXPECT_EQ(Lines("Pemko - Is Loading"), 1) << "the wait is logged once, not every frame";
  EXPECT_EQ(Lines("Pemko - Loading Done"), 1);
}

TEST_F(GameSystemsInitTest, AFetchEndedBeforeTheStepRunsCompletesItASecondAfterItStarts) {
  fb::RemoteConfigService::SetRemoteValues({{kHopeKey, 7}});
  step_ = platform::GameObject::Create("GameSystemsInit")->AddComponent<GameSystemsInit>();
  FirebaseManager::Init();
  RemoteConfig::Init();
  // Start() is not used here because it runs the step as soon as Firebase has answered, while this
  // case needs the fetch to have ended first.
  ASSERT_TRUE(test_support::StepUntil([&] { return step_->isLoadingDone; }));
  const double start = Time::unscaledTimeAsDouble();
  step_->StepIn([&] { completedAt_ = Time::unscaledTimeAsDouble(); }, [] {}).Forget();
  Advance(1.5);
  ASSERT_TRUE(Completed());
  EXPECT_NEAR(completedAt_ - start, 1.0, 0.05);
  // Nothing was left to wait for, so the waiting line must not appear at all.
  EXPECT_EQ(Lines("Pemko - Is Loading"), 0);
}

TEST_F(GameSystemsInitTest, WithoutAFetchResultTheStepCompletesAtItsTimeOutWithTheBuiltInValues) {
  struct Case {
    const char* what;
    fb::FirebaseOperation operation;
    bool fails;  // else it never answers in time
  };
  for (const Case& c : {Case{"Firebase does not start", fb::FirebaseOperation::CheckDependencies, true},
                        Case{"the fetch hangs", fb::FirebaseOperation::RemoteConfigFetch, false}}) {
    SCOPED_TRACE(c.what);
    // Each pass needs a fresh application, an empty log and cleared times, since the line counts
    // are exact and an old completion time would make Completed() true from the start.
    platform::Application::Reset();
    log_.Clear();
    completedAt_ = fetchedAt_ = -1;
    if (c.fails) fb::FirebaseFaults::Fail(c.operation, "unavailable");
    else fb::FirebaseFaults::Slow(c.operation, 3600);
    Start();
    // 9.5 s and then 10.5 s bracket the time-out of 10 s.
    Advance(9.5);
    EXPECT_FALSE(Completed());
    Advance(1);
    ASSERT_TRUE(Completed());
    EXPECT_NEAR(completedAt_ - startedAt_, 10.0, 0.05);
    EXPECT_LT(fetchedAt_, 0);
    EXPECT_EQ(hopeAtCompletion_, kBuiltInHope);
    EXPECT_EQ(Lines("Pemko - Is Loading"), 1);
    EXPECT_TRUE(log_.Contains("No remote configuration after 10 s"));
    // A result that comes late changes nothing more.
    step_->OnRemoteConfigFetchedCompleted(true);
    Advance(2);
    EXPECT_EQ(Lines("Pemko - Loading Done"), 1);
  }
}

TEST_F(GameSystemsInitTest, AFetchThatFailsCompletesTheStepASecondLaterLikeOneThatWorked) {
  // The failure arrives after 2 s, so the step ends at about 3 s: still waiting at 1.5 s, done by
  // 3.5 s and well before the time-out.
  fb::FirebaseFaults::Set(fb::FirebaseOperation::RemoteConfigFetch, fb::FirebaseBehaviour{"unavailable", 2, -1});
  Start();
  Advance(1.5);
  EXPECT_FALSE(Completed());
  Advance(2);
  ASSERT_TRUE(Completed());
  ASSERT_GE(fetchedAt_, 0);
  // Unlike the time-out, a failed fetch does raise the event, carrying false; the step ends on the
  // event whatever it carries.
  EXPECT_FALSE(fetched_);
  EXPECT_NEAR(completedAt_ - fetchedAt_, 1.0, 0.05);
  EXPECT_EQ(hopeAtCompletion_, kBuiltInHope);
  EXPECT_EQ(Lines("Pemko - Is Loading"), 1);
}

}  // namespace
}  // namespace game_test
