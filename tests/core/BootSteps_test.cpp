// The framework's boot steps: the culture fix and the consent answer of the system step, the offline
// ids and the sign-in of the sign-in step, the cloud document read or created for the player, the
// login pass, and the mutes applied after the login.
#include <gtest/gtest.h>

#include "core/audio/SoundMixer.h"
#include "core/boot/AuthenticateUser.h"
#include "core/boot/SyncRemoteData.h"
#include "core/boot/SystemBoot.h"
#include "core/boot/UpdatePostLogin.h"
#include "core/boot/UpdateUserLogin.h"
#include "core/config/FirebaseManager.h"
#include "core/config/RemoteConfig.h"
#include "monetization/ads/Ads.h"
#include "online/Authenticate.h"
#include "online/FBManager.h"
#include "online/RemoteDataManager.h"
#include "platform/Culture.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/Firestore.h"
#include "platform/signin/GoogleSignIn.h"
#include "player/PlayerCloudTest.h"
#include "player/UserData.h"
#include "support/TrackingProbe.h"
#include "support/LoopbackServer.h"
#include "tracking/TrackingManager.h"

namespace boot_steps_test {
namespace {

namespace fb = platform::firebase;
using test_support::StepUntil;
using zelko::UserData;

// Shared fixture for the boot steps. A test makes a step as a component, starts it with a callback
// that raises completed_, then steps frames until the counter moves and compares static state such
// as UserData. The derived fixtures switch on remote storage and differ in who starts Firebase:
// the test's Start(), or SetUp before the step exists.
class BootStepsTest : public cloud_test::PlayerCloudTest {
 protected:
  template <class Step>
  Step* Make() {
    return platform::GameObject::Create(platform::SimpleTypeName<Step>())->template AddComponent<Step>();
  }
  // Starts the step as the loader does; true once it completed.
  bool Run(zelko::BootStep* step) {
    // The started step is not awaited; its progress shows only through completed_. The counter is
    // never cleared here, so a test that runs a second step must zero it first, or the wait would
    // end at once on the earlier completion.
    step->StepIn([this] { ++completed_; }, [] {}).Forget();
    return StepUntil([this] { return completed_ > 0; });
  }
  // Matches by name alone, so parameters and repeats don't matter.
  bool Tracked(const std::string& name) const {
    for (const auto& e : test_support::TrackingProbe::Events())
      if (e.name == name) return true;
    return false;
  }
  // An empty text passes too, which is why the callers check the length as well.
  static bool AllIn(const std::string& text, const std::string& alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
  }
  // A counter rather than a flag, so that a test can also tell one completion from two.
  int completed_ = 0;
};

TEST_F(BootStepsTest, TheSystemStepFixesTheCultureStartsTheServicesAndCompletesOnTheConsentAnswer) {
  struct Case {
    std::string device, culture;
  };
  // Thai is replaced by en-US while German is kept. German normally writes 1.5 as "1,5", so the
  // separator checks below show that the dot is forced even where the culture itself stays.
  for (const Case& c : {Case{"th-TH", "en-US"}, Case{"de-DE", "de-DE"}}) {
    platform::Application::Reset();
    completed_ = 0;
    platform::Culture::SetCurrentName(c.device);
    auto* step = Make<zelko::SystemBoot>();
    EXPECT_TRUE(step->CalledOnlyOnce());
    // Set to the opposite of the expected answer, so that false afterwards proves the step wrote
    // it.
    zelko::ads::Ads::GDPRConsent = true;
    ASSERT_TRUE(Run(step)) << c.device;
    EXPECT_EQ(platform::Culture::CurrentName(), c.culture);
    EXPECT_EQ(platform::Culture::NumberDecimalSeparator(), ".");
    EXPECT_EQ(platform::Culture::CurrencyDecimalSeparator(), ".");
    EXPECT_EQ(platform::Culture::ToString(1.5), "1.5");
    // The consent answer here is "false": ads start with the flag off.
    EXPECT_FALSE(zelko::ads::Ads::GDPRConsent);
    // Waited for separately, because the step's completion is not taken as proof that Firebase is
    // ready.
    EXPECT_TRUE(StepUntil([] { return zelko::FirebaseManager::Initialized(); }));
    EXPECT_NE(zelko::RemoteConfig::configProvider(), nullptr);
  }
}

TEST_F(BootStepsTest, AnOfflinePlayerGetsIdsOnceAndKeepsThemOnTheNextLaunch) {
  ASSERT_TRUE(Run(Make<zelko::AuthenticateUser>()));
  // Copies, to be compared with what the profile holds after the restart.
  const std::string userId = UserData::UserId(), profileId = UserData::ProfileId();
  EXPECT_EQ(userId.size(), 12u);
  EXPECT_TRUE(AllIn(userId, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(profileId.size(), 6u);
  EXPECT_TRUE(AllIn(profileId, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
  platform::Application::Quit();  // saves the profile
  Restart();
  completed_ = 0;
  ASSERT_TRUE(Run(Make<zelko::AuthenticateUser>()));
  EXPECT_EQ(UserData::UserId(), userId);
  EXPECT_EQ(UserData::ProfileId(), profileId);
}

class SignInTest : public BootStepsTest {
 protected:
  void SetUp() override {
    BootStepsTest::SetUp();
    UseRemoteStorage();
    test_support::TrackingProbe::Start();
  }
  zelko::AuthenticateUser* Start() {
    auto* step = Make<zelko::AuthenticateUser>();
    // Connected before StepIn so that an early request is not missed. The handler stores the time
    // instead of a flag, which lets a test measure the delay.
    required_ = step->requireAuthEvent.Connect([this] { requiredAt_ = platform::Time::unscaledTimeAsDouble(); });
    startedAt_ = platform::Time::unscaledTimeAsDouble();
    step->StepIn([this] { ++completed_; }, [] {}).Forget();
    // Firebase starts only after the step has been entered, so the step has to cope with it not
    // being ready yet.
    zelko::FirebaseManager::Init();
    return step;
  }
  platform::Connection required_;
  // -1 means that no sign-in was asked for; zero can't serve, as the waits accept any time from
  // zero up.
  double requiredAt_ = -1, startedAt_ = 0;
};

TEST_F(SignInTest, ASignedInUserWithTheStoredIdCompletesWithoutChangingTheProfile) {
  // The id equals the stored one but the name differs, so "Kept" surviving below shows that a
  // matching id leaves the profile alone.
  fb::FirebaseAuth::SetCurrentUser({"uid-1", "Someone", "", false, true, {}});
  UserData::set_UserId("uid-1");
  UserData::set_UserName("Kept");
  Start();
  ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
  EXPECT_EQ(UserData::UserName(), "Kept");
  EXPECT_FALSE(UserData::Linked());
  EXPECT_TRUE(Tracked("auth_success"));

  // A new user id replaces the profile's, with the linked flag and the name.
  platform::Application::Reset();
  UseRemoteStorage();
  completed_ = 0;
  fb::FirebaseAuth::SetCurrentUser({"uid-2", "Linked One", "a@b.c", true, false, {{"google.com"}}});
  Start();
  ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
  EXPECT_EQ(UserData::UserId(), "uid-2");
  EXPECT_TRUE(UserData::Linked());
  EXPECT_EQ(UserData::UserName(), "Linked One");
}

TEST_F(SignInTest, AnUnverifiedPasswordAccountIsSignedOutAndAskedToSignIn) {
  fb::FirebaseAuth::SetCurrentUser({"uid-3", "", "x@y.z", false, false, {{"password"}}});
  Start();
  ASSERT_TRUE(StepUntil([this] { return requiredAt_ >= 0; }));
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser());
  EXPECT_TRUE(Tracked("auth_failed"));
  // The step stays pending after the sign-out instead of completing without a user.
  EXPECT_EQ(completed_, 0);
  // A later sign-in through the sign-in screens completes the step.
  zelko::Authenticate::authenticateSuccess().Invoke({"uid-3", "", "x@y.z", true, false, {{"password"}}});
  // No frame is stepped after Invoke, so the step must complete inside the event call itself.
  EXPECT_EQ(completed_, 1);
  EXPECT_EQ(UserData::UserId(), "uid-3");
}

TEST_F(SignInTest, WithoutAUserTheSignInIsRequestedAfterFirebaseIsReady) {
  Start();
  ASSERT_TRUE(StepUntil([this] { return requiredAt_ >= 0; }));
  // Only a lower bound on the wait. The slack absorbs rounding: in doubles 2.4 - 2.0 comes out
  // slightly below 0.4 and must still pass.
  EXPECT_GE(requiredAt_ - startedAt_, 0.4 - 1e-6);
  EXPECT_TRUE(Tracked("auth_required"));
  EXPECT_EQ(completed_, 0);
}

TEST_F(SignInTest, TheStepSignsInWithTheProviderThePlayerUsedLastAcrossARestart) {
  // Both provider accounts are set once, ahead of the loop, and serve every case across its
  // restarts.
  platform::signin::GoogleSignIn::SetAccount({"google-5", "Gina", "gina@example.com", ""});
  platform::analytics::FacebookSdk::SetUser({"fb-5", "Fay", "", ""});
  struct Case {
    zelko::AuthType type;
    std::string provider;
  };
  for (const Case& c : {Case{zelko::AuthType::Google, "google.com"}, Case{zelko::AuthType::Facebook, "facebook.com"},
                        Case{zelko::AuthType::Anonymous, ""}}) {
    SCOPED_TRACE(zelko::ToString(c.type));
    // The session outlives a restart, as the second half of this loop relies on. Without this
    // sign-out the previous case's user would be found again and no sign-in would be requested.
    fb::FirebaseAuth::SignOut();
    Restart();
    completed_ = 0;
    requiredAt_ = -1;
    Start();
    ASSERT_TRUE(StepUntil([this] { return requiredAt_ >= 0; }));
    // What the sign-in screen does when the player picks the provider.
    if (c.type == zelko::AuthType::Facebook) zelko::FBManager::Ins()->Init();
    zelko::Authenticate::Login(c.type);
    ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
    const std::string userId = UserData::UserId();
    // An anonymous user counts as not linked; the two provider accounts do.
    EXPECT_EQ(UserData::Linked(), c.type != zelko::AuthType::Anonymous);

    platform::Application::Quit();
    Restart();
    completed_ = 0;
    requiredAt_ = -1;
    Start();
    ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
    EXPECT_LT(requiredAt_, 0) << "no sign-in is asked for";
    EXPECT_EQ(UserData::UserId(), userId);
    // The profile's id alone could come from saved data, so the Firebase user is compared too.
    const auto user = fb::FirebaseAuth::CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->UserId, userId);
    if (!c.provider.empty()) {
      // Stops the test before the index below could read an empty list.
      ASSERT_FALSE(user->ProviderData.empty());
      EXPECT_EQ(user->ProviderData[0].ProviderId, c.provider);
    }
  }
}

TEST_F(SignInTest, WhenFirebaseDoesNotStartThePlayerPlaysOffline) {
  // Has to come before Start(), which is what initializes Firebase.
  fb::FirebaseApp::SetDependencyStatus(fb::DependencyStatus::UnavailableOther);
  Start();
  ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
  // Twelve characters is the length of a generated offline id, so the player got one although
  // remote storage is on.
  EXPECT_EQ(UserData::UserId().size(), 12u);
  // The data step then keeps the player data on the device.
  completed_ = 0;
  ASSERT_TRUE(Run(Make<zelko::SyncRemoteData>()));
  // A null result means that no user document was registered.
  EXPECT_EQ(zelko::remotedata::RemoteDataManager::Find(
                zelko::remotedata::RemoteDataType::Of<zelko::FirestoreUserData>()),
            nullptr);
}

class SyncTest : public BootStepsTest {
 protected:
  void SetUp() override {
    BootStepsTest::SetUp();
    UseRemoteStorage();
    zelko::FirebaseManager::Init();
    ASSERT_TRUE(StepUntil([] { return zelko::FirebaseManager::Initialized(); }));
    // This id names the document that Stored() reads.
    UserData::set_UserId("player-1");
  }
  // Reads Firestore directly, past RemoteDataManager, so it shows what really reached the cloud. A
  // missing document gives a null json. The wait uses EXPECT because ASSERT can't be used in a
  // function that returns a value.
  nlohmann::json Stored() {
    auto task = fb::FirebaseFirestore::Document("Users/player-1").GetSnapshotAsync();
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task.Result().exists ? task.Result().data : nlohmann::json();
  }
};

TEST_F(SyncTest, WithRemoteStorageOffTheStepCompletesInTheSameFrame) {
  UseRemoteStorage(false);
  auto* step = Make<zelko::SyncRemoteData>();
  step->StepIn([this] { ++completed_; }, [] {}).Forget();
  // Checked before Stored(), which steps frames and would hide a late completion.
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(Stored().is_null());
}

TEST_F(SyncTest, ANewPlayerGetsADocumentAndAReturningOneIsRead) {
  UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(4));
  ASSERT_TRUE(Run(Make<zelko::SyncRemoteData>()));
  auto doc = zelko::remotedata::RemoteDataManager::Get<zelko::FirestoreUserData>();
  EXPECT_EQ(doc->key, "Users");
  EXPECT_EQ(doc->id, "player-1");
  // Created: the profile filled the document, and its fields are queued for the first send.
  zelko::remotedata::RemoteDataManager::Update();
  // Waits until nothing is in flight and nothing is queued, so the write has landed before it is
  // read back.
  ASSERT_TRUE(StepUntil([&] { return !doc->Sending() && doc->requests.empty(); }));
  EXPECT_FALSE(Stored().is_null());

  // The next launch reads it: the synced stat comes from the document.
  Stored();
  // Changes the value in the cloud only. The dotted path addresses one entry of Stats, and since
  // the device last held 4, the 9 expected at the end can only come from the document.
  auto update = fb::FirebaseFirestore::Document("Users/player-1").UpdateAsync({{"Stats." + std::to_string(cloud_test::ids::kLevel), 9}});
  ASSERT_TRUE(StepUntil([&] { return update.IsCompleted(); }));
  platform::Application::Quit();
  Restart();
  // The restart calls for the same Firebase start that SetUp made, again finished before the step
  // runs.
  zelko::FirebaseManager::Init();
  ASSERT_TRUE(StepUntil([] { return zelko::FirebaseManager::Initialized(); }));
  completed_ = 0;
  ASSERT_TRUE(Run(Make<zelko::SyncRemoteData>()));
  EXPECT_EQ(UserData::Stat(cloud_test::ids::kLevel).AsInt(), 9);
}

TEST_F(SyncTest, AFailedReadIsTriedAgainAndNeverCreatesTheDocument) {
  // The first two reads fail and the third gets through. It finds no document, so exactly one set
  // follows.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::DocumentGet, "unavailable", 2);
  auto* step = Make<zelko::SyncRemoteData>();
  step->StepIn([this] { ++completed_; }, [] {}).Forget();
  Advance(1);
  EXPECT_EQ(completed_, 0);
  // A failed read must not be taken for a missing document; creating one then could overwrite a
  // returning player's cloud data with what the device holds.
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentSet), 0);
  ASSERT_TRUE(StepUntil([this] { return completed_ > 0; }));
  EXPECT_TRUE(log_.Contains("Sync Remote Data: reading the cloud document failed (unavailable)"));
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentSet), 1);
}

TEST_F(BootStepsTest, TheLoginStepCompletesAfterTheLoginPass) {
  ASSERT_TRUE(Run(Make<zelko::UpdateUserLogin>()));
}

TEST_F(BootStepsTest, OnlyTheSwitchedOffChannelIsMutedAfterTheLogin) {
  // The two channels get opposite settings, so muting both or neither would fail one of the volume
  // checks.
  UserData::set_MusicOn(false);
  UserData::set_SfxOn(true);
  auto* step = Make<zelko::UpdatePostLogin>();
  step->StepIn([this] { ++completed_; }, [] {}).Forget();
  // Completion comes within StepIn, before the mute has reached the mixer.
  EXPECT_EQ(completed_, 1);
  Step();  // a fade of no duration lands on the next frame
  EXPECT_FLOAT_EQ(zelko::SoundMixer::GetVolume(zelko::SoundMixer::MusicParam()), zelko::SoundMixer::kMuted);
  EXPECT_FLOAT_EQ(zelko::SoundMixer::GetVolume(zelko::SoundMixer::SfxParam()), zelko::SoundMixer::kFull);
}

}  // namespace
}  // namespace boot_steps_test
