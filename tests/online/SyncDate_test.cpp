// The server-kept period timers: pushes batched in call order in one 0.05 s window, one call per period
// type and key, the single calls and their replies, replies that lack or spoil a value (they fail the
// caller, never end its timer), failed and timed-out calls, and timers on this machine's server that
// survive a restart and a device clock moved either way.
#include "online/SyncDate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "online/CloudFunctionCall.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/DateTime.h"
#include "platform/firebase/Functions.h"
#include "platform/firebase/FunctionsServer.h"
#include "player/SynchronizableTime.h"
#include "support/CloudFunctionsFixture.h"

namespace online_test {
namespace {

using nlohmann::json;
using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
using zelko::SyncDate;
namespace fb = platform::firebase;

// Runs the timers against the local cloud functions with two independent clocks, so a test can let
// server time pass or shift the device's date without touching the other.
class SyncDateTest : public test_support::CloudFunctionsTest {
 protected:
  void SetUp() override {
    CloudFunctionsTest::SetUp();
    auto profile = std::make_shared<zelko::ProfileConfig>("Server dates");
    // With this flag on, the timers of the player use the server.
    profile->syncDate = true;
    profile->verboseLog = true;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
    UseClocks();
  }
  void TearDown() override {
    // Removes the time-out that one of the tests sets, before the base class takes the rest down.
    platform::BuildSettings::SetForTesting(zelko::CloudFunctionCall::kTimeOutSetting, std::nullopt);
    CloudFunctionsTest::TearDown();
  }
  // The server's clock is the test's; the device's runs with the engine from `deviceStart_`.
  void UseClocks() {
    // The clock reads serverNow_ at each call, so a test moves the server's time by assigning to
    // the member. It stands still while the engine advances.
    fb::FunctionsServer::SetClock([this] { return serverNow_; });
    // The calendar is given as the date at engine time zero, so the time already run is
    // subtracted. With 2 s on the engine clock the base is 15:29:58, and the device reads 15:30:00
    // now.
    platform::Application::UseVirtualCalendar(deviceStart_.AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  }
  // Returns the failure's text and takes the exception out of the task on the way. A task that did
  // not fail is reported as well as answered with a fixed text.
  template <class T>
  static std::string Failure(const platform::Task<T>& task) {
    EXPECT_TRUE(task.IsFaulted());
    try {
      task.Result();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no failure";
  }
  // Past the batching window.
  void AfterTheWindow() { Advance(0.1, 0.02); }

  // Both clocks start at the same moment, a Sunday afternoon, so differences between them come
  // from what a test does.
  DateTime serverNow_{2024, 3, 10, 15, 30, 0, DateTimeKind::Utc};
  DateTime deviceStart_{2024, 3, 10, 15, 30, 0, DateTimeKind::Utc};
};

TEST_F(SyncDateTest, PushesOfOneWindowMakeOneCallPerPeriodTypeAndKeyInCallOrder) {
  auto a = SyncDate::PushSeconds("p1", 5, 100);
  auto b = SyncDate::PushSeconds("p1", 6, 200);
  // Still inside the 0.05 s window that the first push opened, so the pushes below join the same
  // batch.
  Advance(0.02, 0.02);
  auto c = SyncDate::PushSeconds("p1", 7, 300);
  auto day = SyncDate::PushDays("p1", 8, 1);
  auto other = SyncDate::PushSeconds("p2", 5, 50);
  EXPECT_EQ(SyncDate::PendingPushes(), 5u);
  EXPECT_FALSE(a.IsCompleted());
  EXPECT_TRUE(CallsOf("syncDate-pushSeconds").empty()) << "nothing goes before the window ends";

  AfterTheWindow();
  // The ids of p1 keep the order of the calls, although a push of days stands between them and p2.
  // Each key has its own call, because a call carries a single key.
  EXPECT_EQ(CallsOf("syncDate-pushSeconds"),
            (std::vector<json>{{{"key", "p1"}, {"ids", {5, 6, 7}}, {"values", {100, 200, 300}}},
                               {{"key", "p2"}, {"ids", {5}}, {"values", {50}}}}));
  EXPECT_EQ(CallsOf("syncDate-pushDays"), (std::vector<json>{{{"key", "p1"}, {"ids", {8}}, {"values", {1}}}}));
  EXPECT_EQ(Value(a), 100);
  EXPECT_EQ(Value(b), 200);
  EXPECT_EQ(Value(c), 300);
  EXPECT_EQ(Value(other), 50);
  // A day timer ends at midnight UTC, not 24 hours later: from 15:30 that is 8.5 hours, or 30600
  // s.
  EXPECT_EQ(Value(day), (DateTime(2024, 3, 11, DateTimeKind::Utc) - serverNow_).TotalSeconds());
  EXPECT_TRUE(log_.Contains("syncDate-pushSeconds")) << "the batch's function is logged";

  // The next push opens a new window.
  auto later = SyncDate::PushSeconds("p1", 5, 10);
  AfterTheWindow();
  EXPECT_EQ(Value(later), 10);
  // Two calls from the first window, for p1 and p2, and one from the second.
  EXPECT_EQ(CallsOf("syncDate-pushSeconds").size(), 3u);
}

TEST_F(SyncDateTest, APushMadeWhileABatchAwaitsItsReplyGoesIntoTheNextBatch) {
  // Each call of the function adds a source here, so the test decides when and in what order the
  // replies arrive.
  std::vector<platform::TaskCompletionSource<json>> replies;
  fb::FirebaseFunctions::Override("syncDate-pushSeconds", [&replies](json) -> platform::Task<json> {
    replies.emplace_back();
    co_return co_await replies.back().Task();
  });
  auto first = SyncDate::PushSeconds("p", 1, 10);
  AfterTheWindow();
  ASSERT_EQ(replies.size(), 1u);
  // Same key and same id as the request still waiting, so the two can only be told apart by their
  // batch.
  auto second = SyncDate::PushSeconds("p", 1, 20);
  AfterTheWindow();
  ASSERT_EQ(replies.size(), 2u);
  // The later batch is answered first. If replies were matched by id across batches, the first
  // caller would receive 20.
  replies[1].SetResult(json(R"([{"id": 1, "seconds": 20}])"));
  replies[0].SetResult(json(R"([{"id": 1, "seconds": 10}])"));
  EXPECT_EQ(Value(first), 10);
  EXPECT_EQ(Value(second), 20);
}

TEST_F(SyncDateTest, ABatchedReplyAnswersEachRequestByItsIdAndFailsTheOnesItLacks) {
  struct Case {
    const char* what;
    std::string reply;
    // Four entries, for the requests with ids 1, 2, 3 and 1 again. The last one repeats the first
    // because both ask for the same id.
    std::vector<std::string> results;  // per request: the seconds, or "fails"
  };
  const std::vector<Case> cases{
      {"every id", R"([{"id": 2, "seconds": 20}, {"id": 1, "seconds": 10.5}, {"id": 3, "seconds": "30"}])",
       {"10.5", "20", "30", "10.5"}},
      {"a missing id fails its request only", R"([{"id": 1, "seconds": 10}, {"id": 3, "seconds": 30}])",
       {"10", "fails", "30", "10"}},
      {"the first element of an id wins", R"([{"id": 1, "seconds": 1}, {"id": 1, "seconds": 2}, {"id": 2, "seconds": 3},
         {"id": 3, "seconds": 4}])",
       {"1", "3", "4", "1"}},
      {"seconds missing or no number", R"([{"id": 1}, {"id": 2, "seconds": "soon"}, {"id": 3, "seconds": null}])",
       {"fails", "fails", "fails", "fails"}},
      {"elements without an integer id answer nothing", R"([{"id": "1", "seconds": 5}, 7, {"id": 2.5, "seconds": 5},
         {"id": 2, "seconds": 6}, {"id": 3, "seconds": 7}])",
       {"fails", "6", "7", "fails"}},
      {"no JSON", "not json", {"fails", "fails", "fails", "fails"}},
      {"no array", R"({"1": 10})", {"fails", "fails", "fails", "fails"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    Answer("syncDate-pushSeconds", c.reply);
    // Two requests for id 1 in one batch: one element of the reply has to answer both, and its
    // absence fails both.
    std::vector<platform::Task<double>> tasks{SyncDate::PushSeconds("p", 1, 1), SyncDate::PushSeconds("p", 2, 1),
                                              SyncDate::PushSeconds("p", 3, 1), SyncDate::PushSeconds("p", 1, 1)};
    AfterTheWindow();
    bool anyFailed = false;
    for (size_t i = 0; i < tasks.size(); ++i) {
      if (c.results[i] == "fails") {
        EXPECT_TRUE(tasks[i].IsFaulted()) << "request " << i;
        // Takes the exception out of the task so that it does not count as unobserved.
        if (tasks[i].IsFaulted()) (void)tasks[i].Exception();
        anyFailed = true;
      } else {
        EXPECT_EQ(Value(tasks[i]), std::stod(c.results[i])) << "request " << i;
      }
    }
    // Works both ways: a request without a value must leave an error in the log, and a complete
    // reply must leave none.
    EXPECT_EQ(!log_.errors().empty(), anyFailed) << "a request left without its value is logged";
  }
}

TEST_F(SyncDateTest, AFailedOrTimedOutBatchFailsEveryRequestWithTheCallsError) {
  // An empty answer makes the simulated server fail the call, as opposed to replying with
  // something unreadable.
  Answer("syncDate-pushDays", "");
  auto a = SyncDate::PushDays("p", 1, 1);
  auto b = SyncDate::PushDays("p", 2, 1);
  AfterTheWindow();
  // Every caller of the batch gets the error of the call itself, not a complaint about a missing
  // id.
  EXPECT_NE(Failure(a).find("the server is down"), std::string::npos);
  EXPECT_NE(Failure(b).find("the server is down"), std::string::npos);
  EXPECT_TRUE(log_.Contains("SyncDate - syncDate-pushDays failed: unavailable: the server is down"));

  platform::Application::Reset();
  // The reset also drops the simulated clocks, so they are set up again.
  UseClocks();
  platform::BuildSettings::SetForTesting(zelko::CloudFunctionCall::kTimeOutSetting, "2");
  // The reply would take a minute, so the time-out of two seconds decides.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::FunctionCall, 60);
  auto slow = SyncDate::PushSeconds("p", 1, 1);
  // The call leaves only after the window of 0.05 s, so its time-out falls at about 2.05 s: still
  // running at 1.9 s, failed by 2.2 s.
  Advance(1.9, 0.1);
  EXPECT_FALSE(slow.IsCompleted());
  Advance(0.3, 0.1);
  EXPECT_NE(Failure(slow).find("deadline-exceeded"), std::string::npos);
  EXPECT_TRUE(log_.Contains("syncDate-pushSeconds failed: deadline-exceeded"));
}

TEST_F(SyncDateTest, SingleCallsSendTheirMembersAndFailOnARepliesWithoutANumberOfSeconds) {
  // Two weeks from 10 March, counted to midnight: 13 days and 8.5 hours, or 1153800 s. The month
  // below ends in the same way at midnight of 10 April.
  EXPECT_EQ(Value(SyncDate::PushWeek("p", 3, 2)), (DateTime(2024, 3, 24, DateTimeKind::Utc) - serverNow_).TotalSeconds());
  EXPECT_EQ(CallsOf("syncDate-pushWeek"), (std::vector<json>{{{"key", "p"}, {"id", 3}, {"week", 2}}}));
  EXPECT_EQ(Value(SyncDate::PushMonth("p", 4, 1)), (DateTime(2024, 4, 10, DateTimeKind::Utc) - serverNow_).TotalSeconds());
  EXPECT_EQ(CallsOf("syncDate-pushMonth"), (std::vector<json>{{{"key", "p"}, {"id", 4}, {"month", 1}}}));
  EXPECT_EQ(Value(SyncDate::Get("p", 3)), (DateTime(2024, 3, 24, DateTimeKind::Utc) - serverNow_).TotalSeconds());
  EXPECT_EQ(CallsOf("syncDate-get"), (std::vector<json>{{{"key", "p"}, {"id", 3}}}));
  EXPECT_TRUE(log_.Contains("SyncDate - PushWeek"));
  EXPECT_TRUE(log_.Contains("SyncDate - Get"));

  // The server has no timer 99: no seconds, so the caller keeps its time.
  EXPECT_NE(Failure(SyncDate::Get("p", 99)).find("no \"seconds\""), std::string::npos);
  EXPECT_TRUE(log_.Contains("SyncDate - syncDate-get: the reply has no \"seconds\""));

  struct Case {
    std::string reply;
    const char* answer;  // or "fails"
  };
  // A number may come as text, and a negative one is passed on. Other kinds, a reply that is no
  // object and a failed call each fail the caller.
  for (const Case& c : {Case{R"({"seconds": 12.5})", "12.5"}, Case{R"({"seconds": "-3"})", "-3"},
                        Case{R"({"seconds": "x"})", "fails"}, Case{R"({"seconds": true})", "fails"},
                        Case{R"({})", "fails"}, Case{"[1]", "fails"}, Case{"oops", "fails"}, Case{"", "fails"}}) {
    SCOPED_TRACE(c.reply);
    // The three single calls get the same reply, so each case checks that they read it by the same
    // rule.
    for (const char* function : {"syncDate-get", "syncDate-pushWeek", "syncDate-pushMonth"}) Answer(function, c.reply);
    for (auto task : {SyncDate::Get("p", 1), SyncDate::PushWeek("p", 1, 1), SyncDate::PushMonth("p", 1, 1)}) {
      if (std::string(c.answer) == "fails")
        (void)Failure(task);
      else
        EXPECT_EQ(Value(task), std::stod(c.answer));
    }
  }
}

TEST_F(SyncDateTest, GetsGivesEveryTimerByIdAndFailsOnAReplyItCannotReadWhole) {
  Answer("syncDate-gets", R"({"12": 30, "1": "7.5"})");
  // The ids are the member names of the reply and are turned back into integers; "7.5" is accepted
  // as a number in text.
  EXPECT_EQ(Value(SyncDate::Gets("p")), (SyncDate::SecondsMap{{12, 30}, {1, 7.5}}));
  EXPECT_EQ(CallsOf("syncDate-gets"), (std::vector<json>{{{"key", "p"}}}));
  EXPECT_TRUE(log_.Contains("SyncDate - Gets"));
  // One bad entry fails the whole reply, as in the first case, where timer 12 is fine but "x" is
  // no id. A partial map would look as if the other timers did not exist. The last id does not fit
  // into 32 bits.
  for (const char* reply : {R"({"12": 30, "x": 1})", R"({"12": "later"})", "[]", "nope", R"({"99999999999": 1})"}) {
    SCOPED_TRACE(reply);
    log_.Clear();
    Answer("syncDate-gets", reply);
    (void)Failure(SyncDate::Gets("p"));
    // One line per reply, however many entries are wrong.
    EXPECT_EQ(log_.errors().size(), 1u);
  }
  Answer("syncDate-gets", "");
  EXPECT_NE(Failure(SyncDate::Gets("p")).find("the server is down"), std::string::npos);
}

TEST_F(SyncDateTest, DeleteMakesTheServerForgetTheKeysTimers) {
  auto push = SyncDate::PushSeconds("p", 1, 100);
  AfterTheWindow();
  EXPECT_EQ(Value(push), 100);
  EXPECT_EQ(Value(SyncDate::Gets("p")).size(), 1u);
  auto removed = SyncDate::Delete("p");
  // Completes without a step of the engine, so the next request already sees the key gone.
  ASSERT_TRUE(removed.IsCompletedSuccessfully());
  EXPECT_TRUE(Value(SyncDate::Gets("p")).empty());
  EXPECT_TRUE(log_.Contains("SyncDate - Delete"));
}

// The player's reset times on this machine's server.
class ServerTimers : public SyncDateTest {
 protected:
  // The id comes from the timer itself; the key is the same throughout, so the pushes and the
  // login pass speak of the same set.
  static platform::Task<void> Push(zelko::SynchronizableTime& timer, int seconds) {
    return timer.UpdateTimeBySecond("player", seconds);
  }
  // A new process: the cache is empty and the login pass fills it from the server first.
  void Restart() {
    // The reset comes first, since it clears the cache, and the profile and the clocks must be in
    // place before the cache is filled. The server's timers are kept.
    platform::Application::Reset();
    auto profile = std::make_shared<zelko::ProfileConfig>("Server dates");
    profile->syncDate = true;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
    UseClocks();
    auto cache = zelko::SynchronizableTime::CacheTimes("player");
    ASSERT_TRUE(cache.IsCompletedSuccessfully());
  }
};

TEST_F(ServerTimers, ATimerSurvivesARestartAndTheDeviceClockMovedEitherWay) {
  zelko::SynchronizableTime timer(7);
  auto push = Push(timer, 3600);
  AfterTheWindow();
  ASSERT_TRUE(push.IsCompletedSuccessfully());
  // The tolerance covers the engine time spent in the window, during which the device clock runs
  // and the server's does not.
  EXPECT_NEAR(timer.DiffSeconds(), 3600, 0.2);

  // Ten minutes later on the server; the device's clock was moved two days ahead meanwhile.
  serverNow_ = serverNow_.AddSeconds(600);
  deviceStart_ = deviceStart_.AddDays(2);
  Restart();
  zelko::SynchronizableTime loaded(7);
  // By the device clock, now two days ahead, this end lies far in the past. Trusting it would
  // finish the timer at once.
  loaded.localTime = timer.localTime;  // the saved end, by the old device clock
  auto get = loaded.GetTime("player");
  ASSERT_TRUE(get.IsCompletedSuccessfully());
  // The server set the end at 3600 s and has moved on by 600 s, which leaves 3000 s, whatever the
  // device's date says.
  EXPECT_NEAR(loaded.DiffSeconds(), 3000, 0.2) << "the server's end, not the saved one";
  EXPECT_EQ(get.Result(), loaded.LocalTime());

  // Within the session the device's clock goes back a day: the cached end is asked of the server again.
  serverNow_ = serverNow_.AddSeconds(5);
  // The new base is yesterday's date less the engine time already run, so the device reads exactly
  // one day earlier from here on.
  platform::Application::UseVirtualCalendar(Calendar::UtcNow().AddDays(-1).AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  const size_t asked = CallsOf("syncDate-get").size();
  auto again = loaded.GetTime("player");
  ASSERT_TRUE(again.IsCompletedSuccessfully());
  // Exactly one more call: the cached end was tied to the old device time and can no longer be
  // used.
  EXPECT_EQ(CallsOf("syncDate-get").size(), asked + 1);
  // Five more seconds have passed on the server, so 2995 s are left.
  EXPECT_NEAR(loaded.DiffSeconds(), 2995, 0.2);

  // A reply without seconds leaves the timer as it was instead of ending it.
  const auto end = loaded.LocalTime();
  Advance(6, 1);
  Answer("syncDate-get", "{}");
  auto broken = loaded.GetTime("player");
  // An answer without seconds must not be read as zero seconds left, which would end the timer
  // early.
  ASSERT_TRUE(broken.IsFaulted());
  (void)broken.Exception();
  EXPECT_EQ(loaded.LocalTime(), end);
  // The reply names timer 8 while timer 7 asked, so the request finds no element with its id and
  // fails.
  Answer("syncDate-pushSeconds", R"([{"id": 8, "seconds": 1}])");
  auto pushed = Push(loaded, 900);
  AfterTheWindow();
  ASSERT_TRUE(pushed.IsFaulted());
  (void)pushed.Exception();
  EXPECT_EQ(loaded.LocalTime(), end) << "an answer for another timer does not end this one";
}

}  // namespace
}  // namespace online_test
