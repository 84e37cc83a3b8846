// Remote configuration reads with defaults and failing conversions, and Firebase start-up: the gate
// that runs its waiters once, the failure, the dynamic link and the installations token.
#include "core/config/RemoteConfig.h"

#include <gtest/gtest.h>

#include "core/config/FirebaseManager.h"
#include "online/JsonMapper.h"
#include "platform/firebase/DynamicLinks.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/FirebaseMessaging.h"
#include "platform/firebase/RemoteConfigService.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace config_test {
namespace {

namespace fb = platform::firebase;
using zelko::FirebaseManager;
using zelko::RemoteConfig;

// The field defaults differ from the remote values used below, so a test can tell a field that was
// read from one that was left alone.
struct Tuning {
  int32_t rounds = 3;
  std::string label = "base";
  double rate = 0.5;
  ZELKO_JSON_FIELDS(Tuning, rounds, label, rate)
};

class RemoteConfigTest : public test_support::EngineTest {
 protected:
  // Firebase started and the remote values fetched and activated, as after the system boot step.
  void StartWith(std::map<std::string, nlohmann::json> values) {
    // The values have to be in place before the start, since the fetch that follows reads them.
    fb::RemoteConfigService::SetRemoteValues(std::move(values));
    // Connected before Init so that the completion cannot be missed. The connection is kept in a
    // member because it has to outlast this helper.
    fetched_ = FirebaseManager::OnRemoteConfigFetchedCompleted().Connect([this](bool ok) { results_.push_back(ok); });
    FirebaseManager::Init();
    RemoteConfig::Init();
    // The fetch completes on a later step, and reads before that would not see the remote values.
    ASSERT_TRUE(test_support::StepUntil([&] { return !results_.empty(); }));
  }
  std::vector<bool> results_;
  platform::Connection fetched_;
};

TEST_F(RemoteConfigTest, ReadsConvertTheRemoteValueOrAnswerTheDefaultAndRegisterIt) {
  // Before any provider, every read is its default.
  EXPECT_EQ(RemoteConfig::GetInt("limit", 4), 4);
  // The value of "big" is 2^32 + 1, one more than 32 bits can count. It tells a narrowing integer
  // read from a full one.
  StartWith({{"limit", 2}, {"word", "abc"}, {"big", 4294967297LL}, {"ratio", "2.5"}, {"flag", "yes"}});
  EXPECT_EQ(results_, std::vector<bool>{true});
  struct Case {
    std::string key;
    int32_t asInt;
    int64_t asLong;
    double asDouble;
    bool asBool;
  };
  // Defaults: 7, 70, 0.7, false; a value that does not convert answers them.
  for (const Case& c : {Case{"limit", 2, 2, 2.0, false}, Case{"word", 7, 70, 0.7, false}, Case{"big", 1, 4294967297LL, 4294967297.0, false},
                        Case{"ratio", 7, 70, 2.5, false}, Case{"flag", 7, 70, 0.7, true}}) {
    // The int read of "big" keeps the low 32 bits, which are 1, and does not fall back to 7.
    // "ratio" holds the text 2.5, which converts to a double but not to an integer. "yes" reads as
    // true, while the number 2 does not.
    EXPECT_EQ(RemoteConfig::GetInt(c.key, 7), c.asInt) << c.key;
    EXPECT_EQ(RemoteConfig::GetLong(c.key, 70), c.asLong) << c.key;
    EXPECT_DOUBLE_EQ(RemoteConfig::GetDouble(c.key, 0.7), c.asDouble) << c.key;
    EXPECT_EQ(RemoteConfig::GetBool(c.key, false), c.asBool) << c.key;
  }
  EXPECT_EQ(RemoteConfig::GetString("word", "d"), "abc");
  // A key without a value answers the default, which the service then holds for the key.
  EXPECT_EQ(RemoteConfig::GetString("missing", "d"), "d");
  // The key now holds "d" from the string read. That does not convert to a number, so this read
  // answers 7 and registers it in turn.
  EXPECT_EQ(RemoteConfig::GetInt("missing", 7), 7);
  EXPECT_EQ(fb::RemoteConfigService::GetValue("missing").source(), fb::ConfigValue::Source::Default);
  // The answer is 7 and not 70, because the default registered by the int read is found first and
  // converts.
  EXPECT_EQ(RemoteConfig::GetLong("missing", 70), 7);
}

TEST_F(RemoteConfigTest, ObjectsTakeTheFieldsTheValueNamesAndANullDefaultIsRefused) {
  StartWith({{"tuning", R"({"rounds": 9})"}, {"broken", "{not json"}});
  auto tuning = std::make_shared<Tuning>();
  auto same = RemoteConfig::Get<Tuning>("tuning", tuning);
  // The object passed as the default is filled in place and handed back, so a caller's shared
  // default changes too.
  EXPECT_EQ(same, tuning);
  EXPECT_EQ(tuning->rounds, 9);
  // The remote JSON names only rounds, so the other fields keep what the object already had.
  EXPECT_EQ(tuning->label, "base");
  auto untouched = RemoteConfig::GetObject<Tuning>("broken", std::make_shared<Tuning>());
  // Text that is not valid JSON leaves the default object as it was, and nothing is thrown.
  EXPECT_EQ(untouched->rounds, 3);
  try {
    RemoteConfig::Get<Tuning>("tuning", nullptr);
    ADD_FAILURE() << "a null default must be refused";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "defaultValue must not null!");
  }
  // Without the service every read is its default, unchanged.
  RemoteConfig::SetProvider(std::make_unique<zelko::DefaultConfigProvider>());
  EXPECT_EQ(RemoteConfig::GetInt("tuning", 5), 5);
  // The service still holds a value for this key, but the replaced provider does not consult it,
  // so rounds stays 3 instead of 9.
  EXPECT_EQ(RemoteConfig::Get<Tuning>("tuning", std::make_shared<Tuning>())->rounds, 3);
}

TEST_F(RemoteConfigTest, AFailedFetchIsToldAsNothingFetched) {
  // Set before StartWith, because that call already starts the fetch.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::RemoteConfigFetch, "unavailable");
  StartWith({{"limit", 2}});
  EXPECT_EQ(results_, std::vector<bool>{false});
  // The service was given 2 for this key, but a value that was never fetched does not count, and
  // the caller's default wins.
  EXPECT_EQ(RemoteConfig::GetInt("limit", 4), 4);
  EXPECT_TRUE(log_.Contains("RemoteConfig: the fetch failed: unavailable"));
}

class FirebaseManagerTest : public test_support::EngineTest {};

TEST_F(FirebaseManagerTest, AWaiterRunsExactlyOnceWhetherItCameBeforeOrAfterTheStart) {
  int early = 0, late = 0;
  // Registered before the start, so it has to wait; the one added after the start finds the gate
  // already open. The returned connections stay in locals so that both waiters remain connected.
  auto before = FirebaseManager::WhenInitialized([&] { ++early; });
  FirebaseManager::Init();
  EXPECT_FALSE(FirebaseManager::Initialized());  // the check answers on a worker, later
  ASSERT_TRUE(test_support::StepUntil([] { return FirebaseManager::Initialized(); }));
  auto after = FirebaseManager::WhenInitialized([&] { ++late; });
  FirebaseManager::onInitialized().Invoke();  // a second raise reaches no one-shot waiter
  Step();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 1);
  // Messaging started: the topic, the permission, and the token handed on.
  std::string uninstallToken;
  FirebaseManager::SetUninstallTokenHandler([&](const std::string& t) { uninstallToken = t; });
  fb::FirebaseMessaging::RefreshToken();
  ASSERT_TRUE(test_support::StepUntil([&] { return !uninstallToken.empty(); }));
  EXPECT_EQ(uninstallToken, fb::FirebaseMessaging::Token());
  EXPECT_EQ(fb::FirebaseMessaging::Topics().count("generic"), 1u);
  EXPECT_TRUE(fb::FirebaseMessaging::PermissionRequested());
  // Logging is on in this test, which is what makes the start ask for the token. The last test
  // checks the opposite case.
  EXPECT_EQ(fb::FirebaseInstallations::TokensIssued(), 1);
  EXPECT_TRUE(log_.Contains("Firebase Installations auth token obtained"));
}

TEST_F(FirebaseManagerTest, AFailedStartRaisesTheFailureOnlyAndLogsTheStatus) {
  fb::FirebaseApp::SetDependencyStatus(fb::DependencyStatus::UnavailableUpdateRequired);
  int ran = 0, failed = 0;
  auto wait = FirebaseManager::WhenInitialized([&] { ++ran; });
  auto failure = FirebaseManager::onInitializeFailed().Connect([&] { ++failed; });
  FirebaseManager::Init();
  ASSERT_TRUE(test_support::StepUntil([&] { return failed > 0; }));
  // A failed start leaves the gate closed. Code waiting for success does not run, and must listen
  // to the failure event if it needs to react.
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(FirebaseManager::Initialized());
  EXPECT_TRUE(FirebaseManager::InitializeFailed());
  EXPECT_TRUE(log_.Contains("Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
}

TEST_F(FirebaseManagerTest, WithLoggingOffNoInstallationsTokenIsAskedForAndLinksAreKept) {
  // Must come before Init, as the start looks at this switch when deciding whether to request the
  // token.
  platform::Log::SetEnabled(false);
  fb::DynamicLinks::OpenWithLink("https://lv.page.link/a");  // before the start
  FirebaseManager::Init();
  Step();
  // The link was opened before Init, yet it is delivered once the start has been made and one step
  // has passed.
  EXPECT_EQ(FirebaseManager::ReceivedDynamicLink()->Url, "https://lv.page.link/a");
  ASSERT_TRUE(test_support::StepUntil([] { return FirebaseManager::Initialized(); }));
  Step();
  // Checked after initialization and a further step, so that a late request would have had time to
  // show.
  EXPECT_EQ(fb::FirebaseInstallations::TokensIssued(), 0);
  fb::DynamicLinks::OpenWithLink("https://lv.page.link/b");  // after it: the latest wins
  EXPECT_EQ(FirebaseManager::ReceivedDynamicLink()->Url, "https://lv.page.link/b");
  // The switch is static and would otherwise stay off after this test.
  platform::Log::SetEnabled(true);
}

}  // namespace
}  // namespace config_test
