// The local reminder plan: two a day at the configured hours from the first slot more than an hour
// away, the debug test notification at the next five-minute mark, nothing without texts, cleared
// while the app is in front and planned anew whenever it loses focus or quits.
#include "online/PushNotification.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "core/config/ThirdPartyConfig.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/LocalNotifications.h"
#include "platform/Random.h"
#include "support/EngineFixture.h"

namespace online_test {
namespace {

using platform::DateTime;
using platform::LocalNotifications;
using platform::TimeSpan;
using zelko::PushNotification;

// Fixture for the reminder plan. Plan() and DebugLog() set the configuration, LocalNow() sets the
// clock, and Times() reads back what got scheduled. The local zone is two hours ahead of UTC, so
// mixing up local and universal time shifts a result and shows.
class PushNotificationTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Calendar::SetLocalOffset(TimeSpan(2, 0, 0));
    // A fixed seed makes the drawn texts the same in each run.
    platform::Random::InitState(11);
    DebugLog(false);
    // The plan and the profile are in place before Init(), so the code under test never meets a
    // missing one.
    Plan({{"contents", {"The banker is calling", "Your case is waiting", "A new game is ready"}}});
    PushNotification::Init();
  }
  // Replaces the whole section, so a key left out here falls back to its default: hour 8 and 7
  // days.
  static void Plan(nlohmann::json section) { zelko::ThirdPartyConfig::Ins()->pushNotiConfig = std::move(section); }
  static void DebugLog(bool on) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->debugLog = on;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
  // The device's local clock stands at this time and runs with the engine.
  static void LocalNow(DateTime local) {
    // The calendar starts from a universal time and adds the engine's running time. For 10:30
    // local with 4 s on the engine, the base is 08:30:00 - 4 s = 08:29:56, which reads as 10:30
    // local now.
    platform::Application::UseVirtualCalendar(local - TimeSpan(2, 0, 0) -
                                              TimeSpan::FromSeconds(platform::Time::unscaledTimeAsDouble()));
  }
  static std::vector<DateTime> Times() {
    std::vector<DateTime> out;
    for (const auto& n : LocalNotifications::Scheduled()) out.push_back(n.fireTime);
    return out;
  }
  // The expected plan: 14 entries are the default 7 days at two a day, so the last one lies 13 *
  // 12 = 156 hours after the first.
  static std::vector<DateTime> Every12Hours(DateTime first, int count) {
    std::vector<DateTime> out;
    for (int i = 0; i < count; ++i) out.push_back(first.AddHours(12.0 * i));
    return out;
  }
  static DateTime At(int day, int hour, int minute = 0) { return DateTime(2024, 3, day, hour, minute, 0); }
};

TEST_F(PushNotificationTest, ThePlanStartsAtTheFirstSlotMoreThanAnHourAwayAndRunsTwiceADay) {
  struct Case {
    const char* what;
    int hourToPush;
    DateTime now;  // 2024-03-11 is a Monday
    DateTime first;
  };
  // With hour 8 the slots are 08:00 and 20:00. At 18:59 the evening slot is 61 minutes away and is
  // taken; at 19:15 it is only 45 minutes away, so the plan starts the next morning.
  const std::vector<Case> cases{
      {"Monday 10:30", 8, At(11, 10, 30), At(11, 20)},
      {"Monday 19:15", 8, At(11, 19, 15), At(12, 8)},
      {"19:59", 8, At(11, 19, 59), At(12, 8)},
      {"18:59", 8, At(11, 18, 59), At(11, 20)},
      {"23:10", 8, At(11, 23, 10), At(12, 8)},
      {"just after midnight", 8, At(11, 0, 30), At(11, 20)},
      {"hour 14 at 10:00", 14, At(11, 10), At(12, 14)},
      {"hour 14 at 00:30", 14, At(11, 0, 30), At(12, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plan({{"hourToPush", c.hourToPush}, {"contents", {"Come back"}}});
    LocalNow(c.now);
    PushNotification::Ins()->ScheduleNotifications();
    EXPECT_EQ(Times(), Every12Hours(c.first, 14));
    // Empties the list so that the next row sees its own 14 entries alone.
    LocalNotifications::CancelAll();
  }
}

TEST_F(PushNotificationTest, EachNotificationCarriesADrawnTextOnTheDefaultChannel) {
  // The channel already exists here because SetUp() ran Init().
  const auto channels = LocalNotifications::Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "default_channel");
  EXPECT_EQ(channels[0].name, "Default");
  EXPECT_EQ(channels[0].description, "Default Notification Channel");
  EXPECT_EQ(channels[0].importance, platform::NotificationImportance::Default);
  EXPECT_TRUE(channels[0].canShowBadge && channels[0].enableLights && channels[0].enableVibration);
  EXPECT_TRUE(channels[0].vibrationPattern.empty());
  EXPECT_FALSE(channels[0].canBypassDnd);

  // 30 days give 60 draws from three texts, enough for each text to turn up with the fixed seed.
  Plan({{"days", 30}, {"contents", {"The banker is calling", "Your case is waiting", "A new game is ready"}}});
  LocalNow(At(11, 10, 30));
  PushNotification::Ins()->ScheduleNotifications();
  const auto scheduled = LocalNotifications::Scheduled();
  ASSERT_EQ(scheduled.size(), 60u);
  std::set<std::string> texts;
  for (const auto& n : scheduled) {
    texts.insert(n.text);
    EXPECT_EQ(n.title, platform::Application::productName);
    EXPECT_EQ(n.smallIcon, "notify_icon_small");
    EXPECT_EQ(n.style, platform::NotificationStyle::BigText);
    EXPECT_TRUE(n.autoCancel);
    // None of them repeats by itself, which is why each reminder of the plan is scheduled as its
    // own entry.
    EXPECT_FALSE(n.repeatInterval);
    EXPECT_EQ(n.channelId, "default_channel");
  }
  EXPECT_EQ(texts.size(), 3u) << "every text is drawn at some point";
  EXPECT_TRUE(log_.Contains("SendNotification - 2024-03-11 20:00:00|" + platform::Application::productName + "|"));
}

TEST_F(PushNotificationTest, TheDebugTestNotificationFallsOnTheNextFiveMinuteMark) {
  DebugLog(true);
  // Zero days leaves out the regular reminders, so the one entry found below can only be the test
  // notification.
  Plan({{"days", 0}, {"contents", {"Come back"}}});
  struct Case {
    DateTime now, test;
  };
  // A time that is already on a mark moves to the following one: 10:05 gives 10:10, just as 10:07
  // does. The other two rows carry over into the next hour and the next day.
  for (const Case& c : {Case{At(11, 10, 7), At(11, 10, 10)}, Case{At(11, 10, 5), At(11, 10, 10)},
                        Case{At(11, 10, 59), At(11, 11)}, Case{At(11, 23, 57), At(12, 0)}}) {
    SCOPED_TRACE(c.now.ToString());
    LocalNow(c.now);
    PushNotification::Ins()->ScheduleNotifications();
    const auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 1u) << "no days: the test notification alone";
    EXPECT_EQ(scheduled[0].fireTime, c.test);
    EXPECT_EQ(scheduled[0].text, PushNotification::kTestMessage);
    EXPECT_TRUE(log_.Contains("ScheduleNotifications - " + c.now.ToString()));
    LocalNotifications::CancelAll();
  }

  // The debug switch is still on here, so the empty list of texts alone is what stops the test
  // notification.
  Plan({{"contents", nlohmann::json::array()}});
  PushNotification::Ins()->ScheduleNotifications();
  EXPECT_TRUE(LocalNotifications::Scheduled().empty()) << "no texts: not even the test notification";
}

TEST_F(PushNotificationTest, FocusGainedClearsThePlanAndFocusLostOrQuitPlansItAnewFromTheNewNow) {
  LocalNow(At(11, 10, 30));
  platform::Application::Focus(false);
  // Losing focus is enough to plan; nothing here calls ScheduleNotifications() directly.
  ASSERT_EQ(Times(), Every12Hours(At(11, 20), 14));

  platform::Application::Focus(true);
  EXPECT_TRUE(LocalNotifications::Scheduled().empty()) << "none while the app is in front";

  // At 19:30 the 20:00 slot is only 30 minutes away, so the new plan begins at 08:00 on the 13th.
  LocalNow(At(12, 19, 30));
  platform::Application::Focus(false);
  EXPECT_EQ(Times(), Every12Hours(At(13, 8), 14)) << "a fresh plan, counted from the new now";
  // Focus is lost twice with no gain in between, so no clearing by focus helps here. If plans
  // added up, there would be 28 entries.
  platform::Application::Focus(false);
  EXPECT_EQ(LocalNotifications::Scheduled().size(), 14u) << "each plan replaces the last";

  // This clears the plan first, so the entries found after Quit() come from quitting.
  platform::Application::Focus(true);
  LocalNow(At(14, 9, 0));
  platform::Application::Quit();
  EXPECT_EQ(Times(), Every12Hours(At(14, 20), 14));

  // A new start after quitting must not leave reminders of the old plan behind.
  platform::Application::Reset();
  PushNotification::Init();
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(PushNotificationTest, TheConfiguredSectionIsReadLeniently) {
  // The hour is a text where a number belongs. Only that key falls back to its default of 8, and
  // the log names the section; the days and the texts beside it still count.
  Plan({{"hourToPush", "eight"}, {"days", 2}, {"contents", {"Only text"}}});
  const auto config = PushNotification::Config();
  EXPECT_EQ(config.hourToPush, 8);
  EXPECT_EQ(config.days, 2);
  EXPECT_EQ(config.contents, (std::vector<std::string>{"Only text"}));
  EXPECT_TRUE(log_.Contains("pushNotiConfig"));
  // An empty section gives 7 days but no texts, and without texts nothing gets scheduled.
  Plan(nlohmann::json::object());
  EXPECT_EQ(PushNotification::Config().days, 7);
  EXPECT_TRUE(PushNotification::Config().contents.empty());
}

}  // namespace
}  // namespace online_test
