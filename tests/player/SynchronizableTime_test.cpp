/*
 * Checks how a countdown timer works out, caches and fetches its end time, on the device clock and
 * through server timers. The fixture puts a recording fake in place of the process-wide server
 * hooks and sets a virtual calendar, so a case picks the time, the answers and the failures, then
 * reads the timer, the call list and the cache shared by id. The selected profile's syncDate
 * decides the path: off, the timer computes alone; on, it asks the hooks. The fake's tasks finish
 * at once unless its pending list is set, so results are mostly read without running frames.
 */
#include "player/SynchronizableTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "online/SyncDate.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "support/EngineFixture.h"
#include "support/TaskAwait.h"

namespace player_test {
namespace {

using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
using zelko::PeriodConfig;
using zelko::PeriodType;
using zelko::SyncDate;
using zelko::SynchronizableTime;

// Answers from the test in place of the server's timers; every call is recorded as "Get 5",
// "PushDays 5 1" ...
class FakeServer : public std::enable_shared_from_this<FakeServer> {
 public:
  std::vector<std::string> calls;
  // Seconds until the end, as the server would count them; the timer adds them to the device's
  // now. A value of -1 therefore gives an end one second in the past.
  double answer = 0;
  // Seconds by timer id, answered by the bulk call alone; the other calls use the single answer
  // above.
  SyncDate::SecondsMap times;
  // Makes a call fail after it has been recorded, so a failed call still shows in the list.
  bool fail = false;
  // When set, answers wait for the test.
  std::vector<platform::TaskCompletionSource<double>>* pending = nullptr;

  // Every callback holds a shared pointer to the fake, so installed hooks keep it alive. The fake
  // must already be owned by a shared_ptr here, or shared_from_this throws. The player key is
  // recorded by the bulk call alone; the rest note just the id and the count.
  SynchronizableTime::ServerTimers Timers() {
    auto self = shared_from_this();
    return {[self](std::string key) { return self->Gets(std::move(key)); },
            [self](std::string, int32_t id) { return self->Answer("Get " + std::to_string(id)); },
            [self](std::string, int32_t id, int32_t n) { return self->Answer(Call("PushSeconds", id, n)); },
            [self](std::string, int32_t id, int32_t n) { return self->Answer(Call("PushDays", id, n)); },
            [self](std::string, int32_t id, int32_t n) { return self->Answer(Call("PushWeek", id, n)); },
            [self](std::string, int32_t id, int32_t n) { return self->Answer(Call("PushMonth", id, n)); }};
  }

 private:
  static std::string Call(const char* name, int32_t id, int32_t n) {
    return std::string(name) + " " + std::to_string(id) + " " + std::to_string(n);
  }
  // The key is taken by value because a coroutine may outlive its caller's arguments; a reference
  // could dangle after a suspension.
  platform::Task<SyncDate::SecondsMap> Gets(std::string key) {
    calls.push_back("Gets " + key);
    if (fail) throw std::runtime_error("HTTP ERROR 500");
    co_return times;
  }
  platform::Task<double> Answer(std::string call) {
    calls.push_back(std::move(call));
    if (fail) throw std::runtime_error("HTTP ERROR 500");
    // The source is appended before the coroutine suspends, so pending[i] belongs to the i-th
    // waiting call and a test can answer the calls in whatever order it likes.
    if (pending) {
      pending->emplace_back();
      co_return co_await pending->back().Task();
    }
    co_return answer;
  }
};

// The device is 7 hours ahead of UTC, so a local midnight is not a UTC one.
class ResetTimes : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This offset must equal the seven hours that SetLocalNow subtracts, or the local times in the
    // cases would be shifted.
    Calendar::SetLocalOffset(TimeSpan(7, 0, 0));
    SetLocalNow(DateTime(2024, 3, 10, 12, 0, 0));
    server_ = std::make_shared<FakeServer>();
    // Installing hooks hands back the previous ones, which are kept for the teardown and for the
    // test that talks to the local server.
    online_ = SynchronizableTime::SetServerTimers(server_->Timers());
  }
  void TearDown() override {
    // The hooks are static and outlast the fixture; left in place, the fake would answer the
    // timers of later tests.
    SynchronizableTime::SetServerTimers(online_);
    EngineTest::TearDown();
  }
  // The device clock stands at this local time, then runs with the engine's unscaled time.
  void SetLocalNow(DateTime local) {
    // The calendar wants a UTC start to which the engine's running time is added, so both the
    // offset and the time already run come off. For 12:00 local with 30 seconds run, the start is
    // 04:59:30 UTC, which reads as 05:00 UTC, or 12:00 local.
    platform::Application::UseVirtualCalendar(local - TimeSpan(7, 0, 0) - TimeSpan::FromSeconds(platform::Time::unscaledTimeAsDouble()));
  }
  static void ServerDates(bool on) {
    // A new profile is selected instead of changing the current one, so its other settings stand
    // at their defaults.
    auto profile = std::make_shared<zelko::ProfileConfig>();
    profile->syncDate = on;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
  // For tasks that must finish without a frame passing. Reading the result also rethrows a stored
  // failure, so an unexpected error fails the test here.
  template <class T>
  static T Done(platform::Task<T> task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  static void Done(platform::Task<void> task) {
    EXPECT_TRUE(task.IsCompleted());
    task.Result();
  }
  static DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime(y, mo, d, h, mi, s); }

  std::shared_ptr<FakeServer> server_;
  // The timers of the online services, back after the test.
  SynchronizableTime::ServerTimers online_;
};

// Days, weeks and months count from today's local midnight, while seconds count from the present
// moment. One day taken at 23:59 thus lasts a single minute, but 60 seconds taken at 23:59:30
// reach 00:00:30 on the next date.
TEST_F(ResetTimes, DeviceClockPeriods) {
  struct Case {
    const char* what;
    DateTime now;
    std::function<platform::Task<void>(SynchronizableTime&)> update;
    DateTime expected;
  };
  // Months keep the day number and fall back to the month's last day when it does not exist: 31
  // March gives 30 April, and 29 February 2024 plus twelve months gives 28 February 2025. Days are
  // plain sums: 28 February 2024 plus three passes the 29th and ends on 2 March.
  const std::vector<Case> cases{
      {"a day at 23:59 ends at the coming midnight", Local(2024, 3, 10, 23, 59),
       [](auto& t) { return t.UpdateTimeByDay("u", 1); }, Local(2024, 3, 11)},
      {"zero days is today's midnight", Local(2024, 3, 10, 23, 59), [](auto& t) { return t.UpdateTimeByDay("u", 0); },
       Local(2024, 3, 10)},
      {"three days cross a month end", Local(2024, 2, 28, 8, 0), [](auto& t) { return t.UpdateTimeByDay("u", 3); },
       Local(2024, 3, 2)},
      {"seconds count from now at any hour", Local(2024, 3, 10, 23, 59, 30),
       [](auto& t) { return t.UpdateTimeBySecond("u", 60); }, Local(2024, 3, 11, 0, 0, 30)},
      {"a week from today's midnight", Local(2024, 3, 10, 15, 0), [](auto& t) { return t.UpdateTimeByWeek("u", 1); },
       Local(2024, 3, 17)},
      {"two weeks cross a year end", Local(2024, 12, 25, 1, 0), [](auto& t) { return t.UpdateTimeByWeek("u", 2); },
       Local(2025, 1, 8)},
      {"31 January plus a month in a leap year", Local(2024, 1, 31, 10, 0),
       [](auto& t) { return t.UpdateTimeByMonth("u", 1); }, Local(2024, 2, 29)},
      {"31 January plus a month", Local(2023, 1, 31, 23, 59), [](auto& t) { return t.UpdateTimeByMonth("u", 1); },
       Local(2023, 2, 28)},
      {"a month crosses a year end", Local(2024, 12, 15, 9, 0), [](auto& t) { return t.UpdateTimeByMonth("u", 1); },
       Local(2025, 1, 15)},
      {"twelve months from a leap day", Local(2024, 2, 29, 9, 0), [](auto& t) { return t.UpdateTimeByMonth("u", 12); },
       Local(2025, 2, 28)},
      {"a period of seconds", Local(2024, 3, 10, 10, 0),
       [](auto& t) { return t.UpdateTime("u", PeriodConfig{PeriodType::Second, 90}); }, Local(2024, 3, 10, 10, 1, 30)},
      {"a period of days", Local(2024, 3, 10, 10, 0),
       [](auto& t) { return t.UpdateTime("u", PeriodConfig{PeriodType::Day, 2}); }, Local(2024, 3, 12)},
      {"a period of weeks", Local(2024, 3, 10, 10, 0),
       [](auto& t) { return t.UpdateTime("u", PeriodConfig{PeriodType::Week, 1}); }, Local(2024, 3, 17)},
      {"a period of months", Local(2024, 3, 31, 10, 0),
       [](auto& t) { return t.UpdateTime("u", PeriodConfig{PeriodType::Month, 1}); }, Local(2024, 4, 30)},
      {"the default period is one day", Local(2024, 3, 10, 10, 0),
       [](auto& t) { return t.UpdateTime("u", PeriodConfig{}); }, Local(2024, 3, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLocalNow(c.now);
    // The clock has to be set before the timer is built, because a new timer starts with the
    // current time as its end.
    SynchronizableTime timer(5);
    EXPECT_EQ(timer.LocalTime(), c.now);
    Done(c.update(timer));
    EXPECT_EQ(timer.LocalTime(), c.expected) << timer.LocalTime().ToString();
    // No frame runs between the update and this line, so the difference is exact: 60 seconds in
    // the first case, and -86340 for zero days at 23:59.
    EXPECT_DOUBLE_EQ(timer.DiffSeconds(), (c.expected - c.now).TotalSeconds());
    EXPECT_EQ(Done(timer.GetTime("u")), c.expected) << "kept on the device without server dates";
  }
  EXPECT_TRUE(server_->calls.empty()) << "the server is not asked without server dates";
}

TEST_F(ResetTimes, NoPeriodOrAnUnknownTypeChangesNothing) {
  SynchronizableTime timer(5);
  const DateTime start = timer.LocalTime();
  // Time moves on first, so an update that wrongly wrote the current time would show as a change
  // of ten seconds.
  platform::Application::Advance(10, 1);
  Done(timer.UpdateTime("u", std::nullopt));
  // The value 7 stands for a period type the timer does not handle, such as one from newer data;
  // the end time must stay as it was.
  Done(timer.UpdateTime("u", PeriodConfig{static_cast<PeriodType>(7), 1}));
  EXPECT_EQ(timer.LocalTime(), start);
  EXPECT_NEAR(timer.DiffSeconds(), -10, 1e-6) << "negative once the end has passed";
}

// With server dates on, an end time loaded from the cloud record is ignored, so the 2031 value
// leaves the one from 2030 standing.
TEST_F(ResetTimes, TheLocalTimeFromTheCloudCountsOnlyWithoutServerDates) {
  SynchronizableTime timer(5);
  timer.SetLocalTime(Local(2030, 1, 1));
  EXPECT_EQ(timer.LocalTime(), Local(2030, 1, 1));
  ServerDates(true);
  timer.SetLocalTime(Local(2031, 1, 1));
  EXPECT_EQ(timer.LocalTime(), Local(2030, 1, 1));
}

// The first read of an id missing from the cache stores today's midnight and makes no call. That
// entry stays fresh for five seconds: at 4.9 it is still served, and at 5.1 the server is asked
// and its 3600 seconds are added to the device's now.
TEST_F(ResetTimes, AnUnknownServerTimerIsDueForFiveSecondsThenAsked) {
  ServerDates(true);
  server_->answer = 3600;
  SynchronizableTime timer(42);
  EXPECT_EQ(Done(timer.GetTime("player")), Local(2024, 3, 10)) << "today's midnight, already passed";
  EXPECT_TRUE(server_->calls.empty());
  platform::Application::Advance(4.9, 0.1);
  EXPECT_EQ(Done(timer.GetTime("player")), Local(2024, 3, 10));
  EXPECT_TRUE(server_->calls.empty()) << "fresh from the cache";

  platform::Application::Advance(0.2, 0.1);
  const DateTime asked = Calendar::Now();
  EXPECT_EQ(Done(timer.GetTime("player")), asked.AddSeconds(3600));
  EXPECT_EQ(server_->calls, (std::vector<std::string>{"Get 42"}));
  EXPECT_EQ(SynchronizableTime::cachedTimes().at(42).time, asked.AddSeconds(3600));

  SynchronizableTime sameId(42);
  EXPECT_EQ(Done(sameId.GetTime("player")), asked.AddSeconds(3600)) << "the cache is shared by id";
  EXPECT_EQ(server_->calls.size(), 1u);
}

// One bulk call fills the cache for several ids, and the ends are fixed at the moment of caching.
// A read three seconds later still gives that moment plus 100, not the later now plus 100.
TEST_F(ResetTimes, CachedTimesServeEveryTimerForFiveSeconds) {
  ServerDates(true);
  SynchronizableTime day(SynchronizableTime::kNextLoginDayId);
  SynchronizableTime shop(7);
  const DateTime before = day.LocalTime();
  // Key 1 has to be the login day's id, or the day timer would not find its 100 seconds below.
  server_->times = {{1, 100}, {7, 200}};
  const DateTime cachedAt = Calendar::Now();
  Done(SynchronizableTime::CacheTimes("player"));
  EXPECT_EQ(server_->calls, (std::vector<std::string>{"Gets player"}));
  EXPECT_EQ(day.LocalTime(), before) << "timers in memory are not touched";

  platform::Application::Advance(3, 0.5);
  EXPECT_EQ(Done(day.GetTime("player")), cachedAt.AddSeconds(100));
  EXPECT_EQ(Done(shop.GetTime("player")), cachedAt.AddSeconds(200));
  EXPECT_EQ(server_->calls.size(), 1u) << "no server call within 5 seconds";

  server_->answer = 50;
  // Six seconds have now passed since the bulk call, so the entry of id 7 is stale and a single
  // call replaces it.
  platform::Application::Advance(3, 0.5);
  EXPECT_EQ(Done(shop.GetTime("player")), Calendar::Now().AddSeconds(50));
  EXPECT_EQ(server_->calls.back(), "Get 7");

  // The new answer leaves out id 1, which shows that the cache is merged entry by entry and not
  // swapped for the new map.
  server_->times = {{7, 10}};
  Done(SynchronizableTime::CacheTimes("player"));
  EXPECT_EQ(SynchronizableTime::cachedTimes().at(7).time, Calendar::Now().AddSeconds(10)) << "an entry is replaced";
  EXPECT_EQ(SynchronizableTime::cachedTimes().count(1), 1u) << "and none is removed";

  ServerDates(false);
  Done(SynchronizableTime::CacheTimes("player"));
  // The three calls are the first bulk one, the single Get 7 and the second bulk one.
  EXPECT_EQ(server_->calls.size(), 3u) << "nothing to cache without server dates";
}

// The server answers in seconds left, not with a date, so the end is right even when the device's
// date is not the server's.
TEST_F(ResetTimes, ServerPeriodsAreAnchoredOnTheDeviceClock) {
  ServerDates(true);
  struct Case {
    std::function<platform::Task<void>(SynchronizableTime&)> update;
    std::string call;
  };
  const std::vector<Case> cases{
      {[](auto& t) { return t.UpdateTimeBySecond("p", 30); }, "PushSeconds 9 30"},
      {[](auto& t) { return t.UpdateTimeByDay("p", 1); }, "PushDays 9 1"},
      {[](auto& t) { return t.UpdateTimeByWeek("p", 2); }, "PushWeek 9 2"},
      {[](auto& t) { return t.UpdateTimeByMonth("p", 1); }, "PushMonth 9 1"},
      {[](auto& t) { return t.UpdateTime("p", PeriodConfig{PeriodType::Month, 3}); }, "PushMonth 9 3"},
  };
  server_->answer = 7200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // All cases share id 9. Moving the clock gives each one its own end time, so the entry left by
    // the case before cannot pass for the new answer.
    platform::Application::Advance(10, 1);
    SynchronizableTime timer(9);
    Done(c.update(timer));
    EXPECT_EQ(server_->calls.back(), c.call);
    EXPECT_EQ(timer.LocalTime(), Calendar::Now().AddSeconds(7200));
    const size_t calls = server_->calls.size();
    SynchronizableTime other(9);
    EXPECT_EQ(Done(other.GetTime("p")), timer.LocalTime()) << "the answer is cached for the id";
    EXPECT_EQ(server_->calls.size(), calls);
  }

  server_->answer = -1;
  SynchronizableTime due(9);
  Done(due.UpdateTimeByDay("p", 1));
  EXPECT_LT(due.DiffSeconds(), 0) << "an answer of -1 is due at once";
}

TEST_F(ResetTimes, TheLocalServerKeepsTheTimersOfThePlayer) {
  // The online services' timers, served by this machine's cloud functions.
  SynchronizableTime::SetServerTimers(online_);
  ServerDates(true);
  SynchronizableTime timer(3);
  auto update = timer.UpdateTimeBySecond("p", 600);
  EXPECT_FALSE(update.IsCompleted()) << "a push waits for its batch";
  platform::Application::Advance(0.2, 0.05);
  // The server answers on its own thread: a loaded machine may take a few more frames.
  test_support::Await(update);
  EXPECT_NEAR(timer.DiffSeconds(), 600, 0.2);

  test_support::Await(SynchronizableTime::CacheTimes("p"));
  // Six seconds put the bulk answer past its five, so the next read has to go to the server;
  // without this wait it would only repeat the cache.
  platform::Application::Advance(6, 1);
  SynchronizableTime again(3);
  test_support::Await(again.GetTime("p"));
  // Both differences are taken at the same moment, so the time spent waiting cancels out and the
  // tolerance can be tight.
  EXPECT_NEAR(again.DiffSeconds(), timer.DiffSeconds(), 1e-3) << "the server's end, asked again";

  SynchronizableTime unknown(4);
  EXPECT_EQ(test_support::Await(unknown.GetTime("p")), Calendar::Today()) << "a timer the server has not is due";
  // An empty list on the fake proves that the restored hooks served every call here.
  EXPECT_TRUE(server_->calls.empty());
}

TEST_F(ResetTimes, AFailedServerCallFailsTheOperationAndKeepsTheCache) {
  ServerDates(true);
  server_->answer = 100;
  SynchronizableTime timer(6);
  // This success caches an end 100 seconds ahead, the value the failures below must leave alone.
  Done(timer.UpdateTimeBySecond("p", 100));
  const DateTime end = timer.LocalTime();

  server_->fail = true;
  auto update = timer.UpdateTimeByDay("p", 1);
  ASSERT_TRUE(update.IsFaulted());
  EXPECT_THROW(update.Result(), std::runtime_error);
  EXPECT_EQ(timer.LocalTime(), end) << "the period is unchanged";
  EXPECT_EQ(SynchronizableTime::cachedTimes().at(6).time, end);

  // The entry has to be stale, or GetTime would answer from the cache and never meet the failure.
  platform::Application::Advance(6, 1);
  // Overwriting the field shows that GetTime copies the cached end into the timer before it asks
  // the server: the copy remains even though the call then fails.
  timer.localTime = Local(2000, 1, 1);
  auto get = timer.GetTime("p");
  ASSERT_TRUE(get.IsFaulted());
  EXPECT_THROW(get.Result(), std::runtime_error);
  EXPECT_EQ(timer.LocalTime(), end) << "it holds the stale cached time";
  EXPECT_EQ(SynchronizableTime::cachedTimes().at(6).time, end);

  auto cache = SynchronizableTime::CacheTimes("p");
  EXPECT_TRUE(cache.IsFaulted());
  cache.Exception();
}

// Answers are applied in order of arrival, not of request. The second request is answered first
// with 200, then the first with 100, so 100 stands in both the timer and the cache.
TEST_F(ResetTimes, TheLaterOfTwoAnswersWins) {
  ServerDates(true);
  std::vector<platform::TaskCompletionSource<double>> pending;
  // The fake keeps only a raw pointer to this local list, so it must not be called once the test
  // body has ended.
  server_->pending = &pending;
  SynchronizableTime timer(8);
  auto first = timer.UpdateTimeByDay("p", 1);
  auto second = timer.UpdateTimeByDay("p", 2);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_FALSE(first.IsCompleted());
  pending[1].SetResult(200.0);
  pending[0].SetResult(100.0);
  Done(first);
  Done(second);
  EXPECT_EQ(timer.LocalTime(), Calendar::Now().AddSeconds(100));
  EXPECT_EQ(SynchronizableTime::cachedTimes().at(8).time, timer.LocalTime());
}

TEST_F(ResetTimes, ATimerSavesItsIdAndEndTime) {
  SynchronizableTime timer(99999999);
  // The kind is set to Local so that the check after reading back can show that it survives the
  // JSON.
  timer.localTime = DateTime(2024, 3, 11, 0, 0, 0, DateTimeKind::Local);
  const nlohmann::json j = timer;
  EXPECT_EQ(j["id"], 99999999);
  SynchronizableTime back;
  from_json(j, back);
  EXPECT_EQ(back.id, 99999999);
  EXPECT_EQ(back.LocalTime(), timer.LocalTime());
  EXPECT_EQ(back.LocalTime().Kind(), DateTimeKind::Local);

  // A localTime of -5, an id given as text and an array in place of an object must all raise the
  // JSON library's own exception type, so a caller can catch that one type for bad data.
  EXPECT_THROW(from_json(nlohmann::json::parse(R"({"id": 1, "localTime": -5})"), back), nlohmann::json::exception);
  EXPECT_THROW(from_json(nlohmann::json::parse(R"({"id": "1"})"), back), nlohmann::json::exception);
  EXPECT_THROW(from_json(nlohmann::json::parse(R"([1])"), back), nlohmann::json::exception);
}

}  // namespace
}  // namespace player_test
