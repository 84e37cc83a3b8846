// The arena season from the server, the Sign in with Apple token calls, and the game-service GET.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "online/CloudFunctionHelper.h"
#include "online/GameServiceAPI.h"
#include "online/SyncArena.h"
#include "platform/DateTime.h"
#include "platform/firebase/Functions.h"
#include "platform/firebase/FunctionsServer.h"
#include "support/CloudFunctionsFixture.h"
#include "support/LoopbackServer.h"

namespace online_test {
namespace {

using nlohmann::json;
using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
namespace fb = platform::firebase;

// Fixture for the clients that call cloud functions or the game service. On top of the base set-up
// it selects a verbose profile and fixes the calendar at 2024-05-01 09:00 UTC, so a season's end
// can be compared to the second.
class CloudClientsTest : public test_support::CloudFunctionsTest {
 protected:
  void SetUp() override {
    CloudFunctionsTest::SetUp();
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->verboseLog = true;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
    platform::Application::UseVirtualCalendar(DateTime(2024, 5, 1, 9, 0, 0, DateTimeKind::Utc));
  }
  // Searches the text of the captured log lines whatever their level. The match is by substring,
  // so a secret inside a longer message is found too; an empty secret would match the first line.
  bool LoggedAnywhere(const std::string& secret) const {
    for (const auto& line : log_.lines())
      if (line.text.find(secret) != std::string::npos) return true;
    return false;
  }
};

TEST_F(CloudClientsTest, TheArenaSeasonComesFromTheServerAndEndsOnTheDeviceClock) {
  Answer("arena-get", R"({"season": 12, "seconds": 3600})");
  // Read before the call, because the end is device time plus the server's seconds: 09:00 plus
  // 3600 s gives 10:00. The exact comparison needs a clock that does not run on in between.
  const auto before = Calendar::Now();
  const auto info = Value(zelko::SyncArena::GetArena());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->season, 12);
  EXPECT_EQ(info->nextSeasonTime, before.AddSeconds(3600));
  EXPECT_TRUE(fb::FirebaseFunctions::Calls().back().data.is_null()) << "called without data";
  EXPECT_TRUE(log_.Contains("SyncArena - GetArena"));

  // An object that lacks one of the two fields yields an empty result without a fault, unlike the
  // unreadable replies further down.
  for (const char* reply : {R"({"season": 12})", R"({"seconds": 5})", "{}"}) {
    Answer("arena-get", reply);
    EXPECT_FALSE(Value(zelko::SyncArena::GetArena())) << reply;
  }
  Answer("arena-get", R"({"season": "7", "seconds": "60"})");
  EXPECT_EQ(Value(zelko::SyncArena::GetArena())->season, 7) << "the texts of the numbers";

  // These replies fault the task: a fraction, a number beyond 32 bits, a text that is no number,
  // an array, and replies that are no JSON object at all.
  for (const char* reply : {R"({"season": 1.5, "seconds": 5})", R"({"season": 99999999999, "seconds": 5})",
                            R"({"season": 2, "seconds": "soon"})", "[1, 2]", "not json", ""}) {
    SCOPED_TRACE(reply);
    // Cleared per reply, so the single error counted below belongs to this one.
    log_.Clear();
    Answer("arena-get", reply);
    auto task = zelko::SyncArena::GetArena();
    ASSERT_TRUE(task.IsFaulted());
    (void)task.Exception();
    EXPECT_EQ(log_.errors().size(), 1u);
  }

  // This machine's server: weekly seasons from 2024-01-01.
  fb::FirebaseFunctions::Override("arena-get", fb::FirebaseFunctions::Served("arena-get"));
  // January 15 at noon is 14.5 days after the first season began. Two full weeks are over, so
  // season 3 runs, and it ends on January 22 at midnight, 6 days and 12 hours later.
  fb::FunctionsServer::SetClock([] { return DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc); });
  const auto served = Value(zelko::SyncArena::GetArena());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->season, 3);
  // The device calendar stands in May and the server's in January, so the remaining span is
  // compared, not a date.
  EXPECT_NEAR((served->nextSeasonTime - Calendar::Now()).TotalHours(), 6 * 24 + 12, 1e-6);
}

TEST_F(CloudClientsTest, TheAppleTokenCallsAnswerNeutrallyOnEveryFailureWithoutLoggingSecrets) {
  const std::string code = "auth-code-4711";
  const std::string token = Value(zelko::CloudFunctionHelper::GetRefreshToken(code));
  ASSERT_FALSE(token.empty()) << "this machine's server exchanges a fresh code";
  EXPECT_EQ(fb::FirebaseFunctions::Calls().back().data, (json{{"code", code}}));
  EXPECT_EQ(Value(zelko::CloudFunctionHelper::GetRefreshToken(code)), "") << "a code is good once";
  EXPECT_TRUE(Value(zelko::CloudFunctionHelper::RevokeToken(code)));

  struct Case {
    std::string reply;
    std::string token;
  };
  // A token comes back for the number 0 as result together with a textual refresh_token. The text
  // "0" is refused here, although the arena reply accepts numbers as text.
  for (const Case& c : {Case{R"({"result": 0, "refresh_token": "r.abc"})", "r.abc"},
                        Case{R"({"result": 1, "refresh_token": "r.abc"})", ""}, Case{R"({"result": 0})", ""},
                        Case{R"({"refresh_token": "r.abc"})", ""}, Case{R"({"result": "0", "refresh_token": "r.abc"})", ""},
                        Case{R"({"result": 0, "refresh_token": 5})", ""}, Case{"[0]", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.reply);
    Answer("apple-getRefreshToken", c.reply);
    EXPECT_EQ(Value(zelko::CloudFunctionHelper::GetRefreshToken(code)), c.token);
  }

  // Refusal and logging are checked apart: a non-zero or absent result is a quiet no, while a
  // reply that is no object also logs one error.
  struct Revoke {
    std::string reply;
    bool revoked;
    bool logged;
  };
  for (const Revoke& c : {Revoke{R"({"result": 0})", true, false}, Revoke{R"({"result": 2})", false, false},
                          Revoke{"{}", false, false}, Revoke{"[]", false, true}, Revoke{"", false, true}}) {
    SCOPED_TRACE(c.reply);
    log_.Clear();
    Answer("apple-revokeToken", c.reply);
    EXPECT_EQ(Value(zelko::CloudFunctionHelper::RevokeToken(code)), c.revoked);
    EXPECT_EQ(log_.errors().size(), c.logged ? 1u : 0u);
  }
  EXPECT_TRUE(log_.Contains("apple-revokeToken failed: unavailable: the server is down"));
  EXPECT_FALSE(LoggedAnywhere(code));
  EXPECT_FALSE(LoggedAnywhere(token));
}

struct Geo {
  std::string country;
  ZELKO_JSON_FIELDS(Geo, country)
};

TEST_F(CloudClientsTest, TheGameServiceIsReadAtTheProfilesAddress) {
  std::vector<std::string> asked;
  // The handler writes into asked by reference, so asked is declared first and outlives the
  // server.
  test_support::LoopbackServer service([&](const std::string& path) {
    asked.push_back(path);
    if (path == "/get/geo") return test_support::LoopbackServer::Reply{200, R"({"country": "NZ"})", "application/json"};
    if (path == "/igp/game-selections") return test_support::LoopbackServer::Reply{200, "not json", "text/plain"};
    return test_support::LoopbackServer::Reply{404, "missing", "text/plain"};
  });
  auto profile = std::make_shared<zelko::ProfileConfig>("Test");
  profile->leaderboardUrl = service.Url("");
  zelko::GlobalConfig::Ins()->SelectedProfile = profile;

  auto geo = zelko::GameServiceAPI::Get<Geo>("/get/geo");
  ASSERT_TRUE(test_support::StepUntil([&] { return geo.IsCompleted(); }));
  EXPECT_EQ(geo.Result().country, "NZ");
  EXPECT_EQ(zelko::GameServiceAPI::Url(), service.Url(""));

  // A 200 status is not enough: a body that cannot be read as Geo faults the task.
  auto broken = zelko::GameServiceAPI::Get<Geo>("/igp/game-selections");
  ASSERT_TRUE(test_support::StepUntil([&] { return broken.IsCompleted(); }));
  EXPECT_TRUE(broken.IsFaulted());
  (void)broken.Exception();

  auto missing = zelko::GameServiceAPI::Get<Geo>("/nothing");
  ASSERT_TRUE(test_support::StepUntil([&] { return missing.IsCompleted(); }));
  ASSERT_TRUE(missing.IsFaulted());
  try {
    missing.Result();
  } catch (const std::exception& e) {
    // rfind with position 0 tests the start of the text, so whatever follows the prefix is left
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("HTTP ERROR ", 0), 0u) << e.what();
  }
  // The exact list shows one request per call, in order, with no retry after the two failures.
  EXPECT_EQ(asked, (std::vector<std::string>{"/get/geo", "/igp/game-selections", "/nothing"}));
}

}  // namespace
}  // namespace online_test
