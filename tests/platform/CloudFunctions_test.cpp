// The local callable functions and the server functions this machine serves: period timers kept per
// key and id on the server's clock across restarts, the arena season, the Apple token exchange, the
// requests each function refuses, and calls that time out, fail or are served by a test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "platform/firebase/Functions.h"
#include "platform/firebase/FunctionsServer.h"
#include "platform/firebase/LocalDatabase.h"
#include "support/EngineFixture.h"

namespace platform_test {
namespace {

using nlohmann::json;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
namespace fb = platform::firebase;

// Two clocks matter here. serverNow_ moves only when a test assigns it and decides where timers
// and seasons stand, while Advance moves the engine's time, on which delays and time-outs run.
class CloudFunctionsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UseServerClock();
  }
  // The server's clock is the test's; an engine reset (a restart) puts the default back.
  void UseServerClock() {
    // The lambda reads serverNow_ at each call, so a test can assign a new time without installing
    // the clock again.
    fb::FunctionsServer::SetClock([this] { return serverNow_; });
  }
  // Returns the task unfinished if the call is delayed, so a test can watch it while it advances
  // time. The time-out is in seconds and has to be set before the call starts.
  static platform::Task<fb::HttpsCallableResult> Start(const std::string& name, json data, double timeout = 70) {
    auto callable = fb::FirebaseFunctions::DefaultInstance()->GetHttpsCallable(name);
    callable.timeoutSeconds = timeout;
    return callable.CallAsync(std::move(data));
  }
  // The reply of a call that answers at once: its data is a text holding JSON.
  static json Call(const std::string& name, json data = nullptr) {
    // Nothing advances time here, so this suits calls without an injected delay. A failed call
    // throws out of Result.
    auto task = Start(name, std::move(data));
    EXPECT_TRUE(task.IsCompleted()) << name;
    const auto result = task.Result();
    EXPECT_TRUE(result.Data.is_string()) << name;
    // The reply is JSON inside a JSON string, so it needs this second parse before its fields can
    // be read.
    return json::parse(result.Data.get<std::string>());
  }
  // The error code of a call that fails at once.
  static std::string FailureCode(const std::string& name, json data) {
    // Gives back a text in every case, so a wrong outcome shows up in the caller's comparison:
    // another exception type gives its message, and a call that succeeds gives "answered".
    auto task = Start(name, std::move(data));
    EXPECT_TRUE(task.IsFaulted()) << name << " " << data.dump();
    try {
      task.Result();
    } catch (const fb::FunctionsException& e) {
      return e.code();
    } catch (const std::exception& e) {
      return std::string("not a functions error: ") + e.what();
    }
    return "answered";
  }
  // Negative when the second time lies before the first.
  static double Seconds(DateTime from, DateTime to) { return (to - from).TotalSeconds(); }

  // Half past three in the afternoon, so the time since midnight (15.5 hours) and the time left
  // until the next one (8.5 hours) cannot be mistaken for each other.
  DateTime serverNow_{2024, 3, 10, 15, 30, 0, DateTimeKind::Utc};
};

TEST_F(CloudFunctionsTest, TimersAreKeptPerKeyAndIdAndAnswerTheSecondsToTheirEnd) {
  // One element per id, with the end the batch left it with.
  EXPECT_EQ(Call("syncDate-pushSeconds", {{"key", "a"}, {"ids", {5, 6, 5}}, {"values", {100, 200, 300}}}),
            json::parse(R"([{"id": 5, "seconds": 300.0}, {"id": 6, "seconds": 200.0}])"));
  // Days, weeks and months count from the server's midnight.
  const DateTime midnight(2024, 3, 10, DateTimeKind::Utc);
  // One day from midnight, not from now: 8.5 hours are left, 30600 seconds, where a full day would
  // be 86400.
  EXPECT_EQ(Call("syncDate-pushDays", {{"key", "a"}, {"ids", {7}}, {"values", {1}}}),
            json::array({{{"id", 7}, {"seconds", Seconds(serverNow_, midnight.AddDays(1))}}}));
  // Two weeks are 14 days from midnight, so 15.5 hours less than 14 full days remain: 1153800
  // seconds.
  EXPECT_EQ(Call("syncDate-pushWeek", {{"key", "a"}, {"id", 8}, {"week", 2}})["seconds"],
            Seconds(serverNow_, midnight.AddDays(14)));
  // A month is a calendar step, from 10 March to 10 April, not a fixed number of days.
  EXPECT_EQ(Call("syncDate-pushMonth", {{"key", "a"}, {"id", 9}, {"month", 1}})["seconds"],
            Seconds(serverNow_, DateTime(2024, 4, 10, DateTimeKind::Utc)));
  // Id 5 is already in use under key "a"; the reads below show that neither timer overwrote the
  // other.
  EXPECT_EQ(Call("syncDate-pushSeconds", {{"key", "b"}, {"ids", {5}}, {"values", {50}}}).at(0)["seconds"], 50.0);

  // One minute on, each timer has 60 seconds less: 300 becomes 240, 200 becomes 140, and the 50
  // under "b" becomes -10. An expired timer is still reported, with a negative number, and is not
  // dropped.
  serverNow_ = serverNow_.AddSeconds(60);
  EXPECT_EQ(Call("syncDate-get", {{"key", "a"}, {"id", 5}}), json::parse(R"({"seconds": 240.0})"));
  EXPECT_EQ(Call("syncDate-get", {{"key", "b"}, {"id", 5}})["seconds"], -10.0) << "an end in the past";
  EXPECT_EQ(Call("syncDate-get", {{"key", "a"}, {"id", 99}}), json::object()) << "no such timer";
  EXPECT_EQ(Call("syncDate-get", {{"key", "c"}, {"id", 5}}), json::object()) << "timers belong to their key";
  // The answer is an object with the ids as text keys. The five are 5 and 6 from the batch and 7,
  // 8 and 9 from the day, week and month calls.
  const json all = Call("syncDate-gets", {{"key", "a"}});
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(all["5"], 240.0);
  EXPECT_EQ(all["6"], 140.0);
  EXPECT_EQ(Call("syncDate-gets", {{"key", "nobody"}}), json::object());

  EXPECT_EQ(Call("syncDate-delete", {{"key", "a"}}), json::object());
  EXPECT_EQ(Call("syncDate-gets", {{"key", "a"}}), json::object());
  EXPECT_EQ(Call("syncDate-gets", {{"key", "b"}}).size(), 1u) << "another key keeps its timers";
}

TEST_F(CloudFunctionsTest, ATimerOutlivesARestartAndCountsOnTheServersClock) {
  Call("syncDate-pushSeconds", {{"key", "p"}, {"ids", {1}}, {"values", {3600}}});
  platform::Application::Reset();  // the app again; the server kept its file
  serverNow_ = serverNow_.AddSeconds(600);
  // The reset put the default clock back, so this has to come before the read; otherwise the
  // remaining time would be counted from another clock. 3600 seconds less the 600 that passed
  // leave 3000.
  UseServerClock();
  EXPECT_EQ(Call("syncDate-get", {{"key", "p"}, {"id", 1}})["seconds"], 3000.0);
  EXPECT_TRUE(std::filesystem::exists(platform::Files::PersistentDataPath() / "firestore.db"));
}

// A file of an older build, made before the servers' tables were: they are made when it is opened,
// and its documents stay.
TEST_F(CloudFunctionsTest, AFileWithoutTheServersTablesGetsThemAtOpen) {
  const auto path = platform::Files::PersistentDataPath() / "firestore.db";
  {
    // The old file has to exist before the first server function is called in this test, since
    // that call opens it. The inner scope lets go of this handle first.
    auto db = platform::sqlite::Database::Open(path, {});
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE((*db)->Exec("CREATE TABLE documents(path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL,"
                            " data TEXT NOT NULL);"
                            "INSERT INTO documents VALUES('users/u', 'users', '{\"a\":1}')"));
  }
  Call("syncDate-pushSeconds", {{"key", "old"}, {"ids", {1}}, {"values", {60}}});
  EXPECT_EQ(Call("syncDate-get", {{"key", "old"}, {"id", 1}})["seconds"], 60.0);
  // Starts at -1 so that a query that gives no row cannot pass for a count.
  int documents = -1;
  ASSERT_TRUE(fb::LocalDatabase::Run("SELECT COUNT(*) FROM documents", {},
                                     [&](sqlite3_stmt* row) { documents = sqlite3_column_int(row, 0); }));
  EXPECT_EQ(documents, 1);
}

TEST_F(CloudFunctionsTest, RequestsAFunctionDoesNotTakeAreRefused) {
  struct Case {
    const char* name;
    json data;
  };
  // In order: data that is not an object, a missing, empty or non-text key, ids that are not whole
  // numbers, null data, and lists that are no array or differ in length. Then come amounts out of
  // range: 4294967296 is 2^32 and does not fit 32 bits, while 5000000 days and 2000000 months do
  // fit but lead more than 13000 years ahead. A missing amount and wrong Apple codes close the
  // list.
  const std::vector<Case> cases{
      {"syncDate-get", json::array({1, 2})},
      {"syncDate-get", {{"id", 1}}},
      {"syncDate-get", {{"key", ""}, {"id", 1}}},
      {"syncDate-get", {{"key", 7}, {"id", 1}}},
      {"syncDate-get", {{"key", "k"}, {"id", 1.5}}},
      {"syncDate-get", {{"key", "k"}, {"id", "1"}}},
      {"syncDate-gets", nullptr},
      {"syncDate-pushSeconds", {{"key", "k"}, {"ids", 1}, {"values", {1}}}},
      {"syncDate-pushSeconds", {{"key", "k"}, {"ids", {1, 2}}, {"values", {1}}}},
      {"syncDate-pushSeconds", {{"key", "k"}, {"ids", {1}}, {"values", {4294967296LL}}}},
      {"syncDate-pushDays", {{"key", "k"}, {"ids", {1}}, {"values", {5000000}}}},
      {"syncDate-pushWeek", {{"key", "k"}, {"id", 1}}},
      {"syncDate-pushMonth", {{"key", "k"}, {"id", 1}, {"month", 2000000}}},
      {"apple-getRefreshToken", {{"code", 12}}},
      {"apple-revokeToken", json::object()},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureCode(c.name, c.data), "invalid-argument") << c.name << " " << c.data.dump();
  // Covers the push requests above that used key "k"; a batch is checked before a timer of it is
  // stored.
  EXPECT_EQ(Call("syncDate-gets", {{"key", "k"}}), json::object()) << "a refused batch sets nothing";
  // An unknown name has a code of its own, so a caller can tell it from a bad request.
  EXPECT_EQ(FailureCode("syncDate-unknown", json::object()), "not-found");
}

TEST_F(CloudFunctionsTest, TheArenaSeasonFollowsTheServersClock) {
  // Weekly seasons from Monday 2024-01-01: 69 days and 15.5 hours in, the tenth season ends at the next
  // midnight.
  EXPECT_EQ(Call("arena-get"), (json{{"season", 10}, {"seconds", 8.5 * 3600}}));
  // Day-long seasons from noon on 1 March: 9 days and 3.5 hours have passed, so this is the tenth,
  // and it ends at noon on the 11th, 20.5 hours away.
  fb::FunctionsServer::SetArenaSeasons(DateTime(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0, 0));
  EXPECT_EQ(Call("arena-get"), (json{{"season", 10}, {"seconds", 20.5 * 3600}}));
  // The earlier setting stays in force, so the season is still 10; a length of zero could not be
  // used to divide the elapsed time.
  fb::FunctionsServer::SetArenaSeasons(DateTime(2024, 3, 1, DateTimeKind::Utc), TimeSpan::Zero());
  EXPECT_EQ(Call("arena-get")["season"], 10) << "a season without length is ignored";
  // The start is still ahead: 8.5 hours to midnight plus the whole of the 11th make 32.5 hours.
  // The seconds then count to the start of the first season.
  fb::FunctionsServer::SetArenaSeasons(DateTime(2024, 3, 12, DateTimeKind::Utc), TimeSpan(7, 0, 0, 0));
  EXPECT_EQ(Call("arena-get"), (json{{"season", 0}, {"seconds", 32.5 * 3600}})) << "before the first season";
}

TEST_F(CloudFunctionsTest, AnAppleCodeIsExchangedOnceAndNeverKeptInTheClear) {
  const json first = Call("apple-getRefreshToken", {{"code", "code-of-apple-123"}});
  EXPECT_EQ(first["result"], 0);
  const std::string token = first["refresh_token"];
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(token.rfind("r.", 0), 0u);
  // The whole object is compared, so a refusal must not carry a token. A used code is an ordinary
  // answer with result 1, not a failed call.
  EXPECT_EQ(Call("apple-getRefreshToken", {{"code", "code-of-apple-123"}}), (json{{"result", 1}})) << "good once";
  EXPECT_EQ(Call("apple-getRefreshToken", {{"code", ""}}), (json{{"result", 1}}));
  EXPECT_NE(Call("apple-getRefreshToken", {{"code", "another"}})["refresh_token"], token);
  EXPECT_EQ(Call("apple-revokeToken", {{"code", "code-of-apple-123"}}), (json{{"result", 0}}));
  // Revoking a code the server has not seen also answers 0; an empty code is what gives 1.
  EXPECT_EQ(Call("apple-revokeToken", {{"code", "never-seen"}}), (json{{"result", 0}}));
  EXPECT_EQ(Call("apple-revokeToken", {{"code", ""}}), (json{{"result", 1}}));

  std::string stored;
  // With a write-ahead log, SQLite may hold recent rows in the -wal file and not yet in the main
  // one, so both are searched. A file that is not there adds nothing.
  for (const char* file : {"firestore.db", "firestore.db-wal"}) {
    std::ifstream in(platform::Files::PersistentDataPath() / file, std::ios::binary);
    stored.append(std::istreambuf_iterator<char>(in), {});
  }
  // Without this, reading no data at all would let the two searches below pass.
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("code-of-apple-123"), std::string::npos);
  EXPECT_EQ(stored.find(token), std::string::npos);
}

TEST_F(CloudFunctionsTest, ACallTimesOutFailsOrIsServedByATest) {
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::FunctionCall, 30);
  auto late = Start("arena-get", nullptr, 5);
  // Stops just short of the 5 second limit; the next step goes past it, to 5.1, long before the 30
  // second delay would end.
  Advance(4.9, 0.1);
  EXPECT_FALSE(late.IsCompleted());
  Advance(0.2, 0.1);
  ASSERT_TRUE(late.IsFaulted());
  try {
    late.Result();
  } catch (const fb::FunctionsException& e) {
    EXPECT_EQ(e.code(), "deadline-exceeded");
    EXPECT_NE(std::string(e.what()).find("arena-get"), std::string::npos);
  }

  // Now the delay is shorter than the limit, so the answer arrives first, after 3 seconds.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::FunctionCall, 3);
  auto slow = Start("arena-get", nullptr, 5);
  Advance(3.1, 0.1);
  ASSERT_TRUE(slow.IsCompleted());
  EXPECT_TRUE(slow.Result().Data.is_string());
  // Goes on to 6.1 seconds, past the moment the time-out would have struck.
  Advance(3, 0.1);
  EXPECT_TRUE(slow.IsCompletedSuccessfully()) << "the time-out that lost the race changes nothing";

  // The 3 second delay would otherwise still apply, and FailureCode expects a call that ends at
  // once.
  fb::FirebaseFaults::Clear();
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::FunctionCall, "unavailable", 1);
  // The injected code does not reach the caller as it is; it arrives as "internal". The count of 1
  // limits the fault to this call.
  EXPECT_EQ(FailureCode("arena-get", nullptr), "internal");
  EXPECT_EQ(Call("arena-get")["season"], 10) << "the next call works";

  // The function is a coroutine, so its throw is kept in the task and reported as a failed call.
  // It takes data by value and captures nothing, so nothing it uses can go away while it is
  // suspended.
  fb::FirebaseFunctions::Override("syncDate-get", [](json data) -> platform::Task<json> {
    if (data["id"] == 0) throw std::runtime_error("boom");
    // A string holding JSON, not an object, because that is the form Call parses.
    co_return json("{\"seconds\": 1}");
  });
  EXPECT_EQ(Call("syncDate-get", {{"key", "k"}, {"id", 4}}), (json{{"seconds", 1}}));
  EXPECT_EQ(FailureCode("syncDate-get", {{"key", "k"}, {"id", 0}}), "internal");
  // An empty function does not bring the built-in one back: the name then counts as unknown.
  fb::FirebaseFunctions::Override("arena-get", {});
  EXPECT_EQ(FailureCode("arena-get", nullptr), "not-found");
  const auto& calls = fb::FirebaseFunctions::Calls();
  ASSERT_GE(calls.size(), 2u);
  // The last two calls are the override that threw and the arena-get that was not found, so failed
  // calls are recorded too, with the data they were given.
  EXPECT_EQ(calls[calls.size() - 2].name, "syncDate-get");
  EXPECT_EQ(calls[calls.size() - 2].data, (json{{"key", "k"}, {"id", 0}}));

  platform::Application::Reset();
  EXPECT_TRUE(fb::FirebaseFunctions::Calls().empty());
  // The built-in function answers again; it has no timer for this key, so the object is empty
  // whatever the clock says.
  EXPECT_EQ(Call("syncDate-get", {{"key", "k"}, {"id", 4}}), json::object()) << "the override went with the reset";
}

}  // namespace
}  // namespace platform_test
