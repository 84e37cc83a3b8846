/*
 * Runs ZelkoVendor against a small HTTP collector on this machine and checks the path, fields and
 * field order of its posts, along with what it keeps in PlayerPrefs. Start-up posts openApp, and
 * the reply supplies the user id that later posts carry after gameId; a login replaces that id,
 * and quitting posts closeApp. The posts finish in the background, so tests step the engine until
 * a count or state is reached. Where several posts are under way they are found by path, not by
 * position.
 */
#include "tracking/ZelkoVendor.h"

#include <gtest/gtest.h>

#include <mutex>

#include "TrackingFixture.h"
#include "core/config/GlobalConfig.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "support/LoopbackServer.h"

namespace tracking_test {
namespace {

using platform::PlayerPrefs;
using zelko::tracking::TrackingManager;
using zelko::tracking::ZelkoVendor;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The collector on 127.0.0.1: records each post's path and its form fields in their order, and
// answers the app open with `openReply`.
class Collector {
 public:
  // The fields are a list and not a map, so their order and any repeated key stay visible to the
  // tests.
  struct Post {
    std::string path;
    Fields fields;
  };
  explicit Collector(std::string openReply = R"({"message":"ok","userID":"c-100"})")
      : server_([this, openReply](httplib::Server& s) {
          s.Post(".*", [this, openReply](const httplib::Request& request, httplib::Response& response) {
            Post post{request.path, {}};
            size_t start = 0;
            while (start < request.body.size()) {
              // With no further '&' the search gives npos, which is cut down to the body's length.
              // For "a=1&b" the parts are "a=1" and "b"; start then becomes 6, past the length of
              // 5, and the loop ends.
              const size_t amp = std::min(request.body.find('&', start), request.body.size());
              const std::string part = request.body.substr(start, amp - start);
              const size_t eq = part.find('=');
              // The second argument makes '+' a space, as form encoding has it. A part without '='
              // must get an empty value separately, since npos + 1 wraps to 0 and would repeat the
              // key as its value.
              post.fields.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                                       eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
              start = amp + 1;
            }
            {
              // The post is stored before the reply is filled in, so once the vendor has acted on
              // a reply, its post can already be counted. The inner block frees the lock before
              // that.
              std::lock_guard lock(mutex_);
              posts_.push_back(std::move(post));
            }
            response.set_content(request.path.ends_with("/openApp/") ? openReply : "{}", "application/json");
          });
        }) {}

  std::string Base() const { return server_.Url(""); }
  // Gives a copy made under the lock, because the server's thread may add posts while a test walks
  // the list.
  std::vector<Post> posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  size_t count() const { return posts().size(); }
  // Waits for the n-th post (from 1) and gives it.
  Post Await(size_t n) {
    // An EXPECT is used because ASSERT can only leave a function that returns void. After a failed
    // wait the caller gets an empty Post, and its own checks then fail without reading past the
    // end. Posts count in order of arrival.
    EXPECT_TRUE(test_support::StepUntil([&] { return count() >= n; })) << "post " << n;
    const auto all = posts();
    return all.size() >= n ? all[n - 1] : Post{};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Post> posts_;
  // Declared last so that it is built after the mutex and the list its handler uses, and destroyed
  // before them.
  test_support::LoopbackServer server_;
};

class ZelkoVendorTest : public TrackingTest {
 protected:
  void SetUp() override {
    TrackingTest::SetUp();
    zelko::GlobalConfig::Ins()->gameId = "lumeravox";
    // A fixed moment, so that the day checks do not depend on when the tests run.
    platform::Application::UseVirtualCalendar(platform::DateTime(2025, 1, 20, 10, 0, 0, platform::DateTimeKind::Utc));
  }
  void StartWith(const std::string& server, nlohmann::json customEvents = nlohmann::json::array()) {
    // Has to be set before Start, since the vendor builds its URL from it while starting.
    zelko::GlobalConfig::Ins()->trackingServer = server;
    Start({{"vendors", {Vendor(9, "ZelkoVendor")}}, {"customEvents", customEvents}});
  }
  // A launch after the last: the same folder and preferences, a fresh engine.
  void Relaunch() {
    // The moment is read before the reset and put back after it, so the relaunch happens at the
    // same time of the same day. The game id is likewise set again.
    const auto now = platform::Calendar::UtcNow();
    platform::Application::Reset();
    platform::Application::UseVirtualCalendar(now);
    zelko::GlobalConfig::Ins()->gameId = "lumeravox";
  }
  // Valid only after StartWith, which makes ZelkoVendor the one and only vendor; the cast result
  // is used without a check.
  static ZelkoVendor& Vendor0() { return *std::dynamic_pointer_cast<ZelkoVendor>(TrackingManager::Ins()->vendors()[0]); }
};

TEST_F(ZelkoVendorTest, AFirstLaunchPostsTheAppOpenAndTakesTheCollectorsId) {
  // The id in this reply has quotes inside the JSON string itself, so parsing the JSON alone would
  // leave them in.
  Collector collector(R"({"message":"welcome","userID":"\"c-100\""})");
  StartWith(collector.Base());
  EXPECT_EQ(Vendor0().url(), collector.Base() + "/tracking/");
  // The fallback "9999" stands for a missing key, so any other text proves that a date was
  // written.
  EXPECT_NE(PlayerPrefs::GetString("trackingDate", "9999"), "9999") << "today is stored";

  const auto open = collector.Await(1);
  EXPECT_EQ(open.path, "/tracking/openApp/");
  ASSERT_EQ(open.fields.size(), 4u);
  EXPECT_EQ(open.fields[0], (std::pair<std::string, std::string>{"appVersion", platform::Application::version}));
  EXPECT_EQ(open.fields[1].first, "osVersion");
  EXPECT_EQ(open.fields[1].second, "Android");
  EXPECT_EQ(open.fields[2], (std::pair<std::string, std::string>{"gameId", "lumeravox"}));
  EXPECT_EQ(open.fields[3], (std::pair<std::string, std::string>{"userID", "0"})) << "no id yet";

  // The next event must wait for this, or it could still carry the id "0".
  ASSERT_TRUE(test_support::StepUntil([] { return PlayerPrefs::GetString("trackingUserId", "") == "c-100"; }))
      << "the quotes of the reply's id are removed";
  TrackingManager::OnEnterView("Shop");
  const auto view = collector.Await(2);
  EXPECT_EQ(view.path, "/tracking/enter_view");
  EXPECT_EQ(view.fields, (Fields{{"view", "Shop"}, {"gameId", "lumeravox"}, {"userID", "c-100"}}));
}

TEST_F(ZelkoVendorTest, AdAndPurchaseEventsAreShortenedToTheirGenericEvents) {
  Collector collector;
  StartWith(collector.Base());
  collector.Await(1);
  ASSERT_TRUE(test_support::StepUntil([] { return Vendor0().userId() == "c-100"; }));

  TrackingManager::OnBannerShow("ADMOB", "b-1");
  TrackingManager::OnInterstitialNoFill();
  TrackingManager::OnInterstitialClick("APPLOVIN", "i-1");
  TrackingManager::OnIAPPurchaseStart("gems");
  TrackingManager::OnEarnCurrency(9, "Cash", "");
  // The app open and the five events below it make six posts.
  ASSERT_TRUE(test_support::StepUntil([&] { return collector.count() >= 6; }));
  // A path keeps just its last post here, which is enough for paths used once. The two adEvent
  // posts share a path and are collected separately below.
  std::map<std::string, Fields> byPath;
  for (const auto& post : collector.posts()) byPath[post.path] = post.fields;
  const Fields ids{{"gameId", "lumeravox"}, {"userID", "c-100"}};
  // Every post ends with the same two ids, so the expected fields are the event's own followed by
  // these.
  auto with = [&](Fields own) {
    own.insert(own.end(), ids.begin(), ids.end());
    return own;
  };
  EXPECT_EQ(byPath["/tracking/iapEvent"], with({{"iapStatus", "processing"}, {"productID", "gems"}}));
  // A click is not shortened: it keeps its own path, network and placement, while the banner show
  // and the missing fill are reduced to adType and adStatus.
  EXPECT_EQ(byPath["/tracking/interstitial_click"], with({{"ad_network", "APPLOVIN"}, {"placement", "i-1"}}));
  EXPECT_EQ(byPath["/tracking/earn_virtual_currency"],
            with({{"value", "9"}, {"virtual_currency_name", "Cash"}, {"source", ""}}));
  std::vector<Fields> adEvents;
  for (const auto& post : collector.posts())
    if (post.path == "/tracking/adEvent") adEvents.push_back(post.fields);
  ASSERT_EQ(adEvents.size(), 2u);
  // Counted anywhere in the list, because the two posts may arrive in either order.
  EXPECT_TRUE(std::count(adEvents.begin(), adEvents.end(), with({{"adType", "banner"}, {"adStatus", "show"}})));
  EXPECT_TRUE(
      std::count(adEvents.begin(), adEvents.end(), with({{"adType", "intersial"}, {"adStatus", "nofill"}})));
}

TEST_F(ZelkoVendorTest, AnEventsOwnUserIdWinsOnceWithAWarning) {
  Collector collector;
  StartWith(collector.Base());
  collector.Await(1);
  TrackingManager::SendEvent("custom", "userID", "mine", "n", 2);
  ASSERT_TRUE(test_support::StepUntil([&] { return collector.count() >= 2; }));
  const auto posts = collector.posts();
  const auto custom = std::find_if(posts.begin(), posts.end(), [](const auto& p) { return p.path == "/tracking/custom"; });
  ASSERT_NE(custom, posts.end());
  // The event's userID stays in its own place and no second one is added, so only gameId is
  // appended.
  EXPECT_EQ(custom->fields, (Fields{{"userID", "mine"}, {"n", "2"}, {"gameId", "lumeravox"}}));
  EXPECT_TRUE(log_.Contains("Key: userID"));
}

TEST_F(ZelkoVendorTest, ALoginPostsTheAccountWithThePreviousIdThenUsesIt) {
  Collector collector(R"({"message":"x"})");
  StartWith(collector.Base());
  collector.Await(1);
  // The wait makes sure the reply has been handled before the id is checked; otherwise "0" would
  // prove nothing.
  ASSERT_TRUE(test_support::StepUntil([&] { return log_.Contains("carries no userID"); }))
      << "a reply without an id is an error";
  EXPECT_EQ(Vendor0().userId(), "0") << "the ids stay";

  TrackingManager::OnUserLogin("");
  TrackingManager::OnUserLogin("acct-7");
  // The second post is already that of acct-7, which shows that the empty login before it sent
  // none.
  const auto login = collector.Await(2);
  EXPECT_EQ(login.path, "/tracking/userLogin/");
  // The login still carries the old id "0" beside the new account, so the collector can link the
  // two. From then on acct-7 is both stored and sent.
  EXPECT_EQ(login.fields, (Fields{{"authId", "acct-7"}, {"gameId", "lumeravox"}, {"userID", "0"}}))
      << "an empty login posts nothing";
  EXPECT_EQ(PlayerPrefs::GetString("trackingUserId", ""), "acct-7");
  TrackingManager::SendEvent("after");
  EXPECT_EQ(collector.Await(3).fields, (Fields{{"gameId", "lumeravox"}, {"userID", "acct-7"}}));
}

TEST_F(ZelkoVendorTest, TheAppCloseReportsTheAverageOpenTimeOfTheDay) {
  struct Case {
    const char* what;
    float earlier;
    int launches;
    double open;
    int average;
  };
  // The average is the day's total open time divided by its launches, this one included: (100 +
  // 50) / 2 = 75. Halves go to the even number, so (3 + 2) / 2 = 2.5 gives 2 and (5 + 2) / 2 = 3.5
  // gives 4.
  const Case cases[] = {
      {"a second launch after 100 s, open 50 s", 100, 1, 50, 75},
      {"an average of exactly 2.5 goes to 2", 3, 1, 2, 2},
      {"an average of exactly 3.5 goes to 4", 5, 1, 2, 4},
  };
  for (const Case& c : cases) {
    Relaunch();
    Collector collector;
    // The stored date is today, which makes the vendor carry on with the counters below instead of
    // restarting them. All three must be written before it starts.
    PlayerPrefs::SetString("trackingDate", std::to_string(platform::Calendar::Now().ToBinary()));
    PlayerPrefs::SetFloat("trackingLastSessionTime", c.earlier);
    PlayerPrefs::SetInt("trackingPlayInDateCount", c.launches);
    StartWith(collector.Base());
    EXPECT_EQ(Vendor0().lastSessionTime(), c.earlier) << c.what;
    Advance(c.open, 0.5);
    platform::Application::Quit();
    ASSERT_TRUE(test_support::StepUntil([&] { return collector.count() >= 2; })) << c.what;
    // Picked by path, since the open and close posts may arrive in either order.
    Fields close;
    for (const auto& post : collector.posts())
      if (post.path == "/tracking/closeApp/") close = post.fields;
    ASSERT_FALSE(close.empty()) << c.what;
    EXPECT_EQ(close[0], (std::pair<std::string, std::string>{"avgSession", std::to_string(c.average)})) << c.what;
    // The stored time is the day's sum and not the average, so the first case leaves 150 s and 2
    // launches for the next start.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("trackingLastSessionTime", 0), c.earlier + static_cast<float>(c.open));
    EXPECT_EQ(PlayerPrefs::GetInt("trackingPlayInDateCount", 0), c.launches + 1);
  }
}

TEST_F(ZelkoVendorTest, OnlyTheDayOfTheYearDecidesWhetherTheCountersRestart) {
  Collector collector;
  const auto now = platform::Calendar::Now();
  struct Case {
    const char* what;
    platform::DateTime stored;
    bool restarts;
  };
  // The date lies in January, ahead of any leap day, so it has the same day number in both years
  // and the counters stay. Yesterday has another number and sets them to zero.
  const Case cases[] = {
      {"same day, one year earlier", now.AddYears(-1), false},
      {"yesterday", now.AddDays(-1), true},
  };
  for (const Case& c : cases) {
    Relaunch();
    PlayerPrefs::SetString("trackingDate", std::to_string(c.stored.ToBinary()));
    PlayerPrefs::SetFloat("trackingLastSessionTime", 40);
    PlayerPrefs::SetInt("trackingPlayInDateCount", 3);
    StartWith(collector.Base());
    EXPECT_EQ(Vendor0().playInDateCount(), c.restarts ? 0 : 3) << c.what;
    // Read without quitting, so the restart is written to the preferences at start-up already; -1
    // would mean that the key is missing.
    EXPECT_EQ(PlayerPrefs::GetFloat("trackingLastSessionTime", -1), c.restarts ? 0.f : 40.f) << c.what;
  }
}

TEST_F(ZelkoVendorTest, AFailedPostIsLoggedAndDroppedWithoutHoldingTheGame) {
  // Nothing answers on this port, so each post fails.
  StartWith("http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()));
  for (int i = 0; i < 5; ++i) TrackingManager::OnEnterView("Shop");
  auto failures = [&] {
    const auto errors = log_.errors();
    return std::count_if(errors.begin(), errors.end(),
                         [](const std::string& e) { return e.starts_with("ZelkoVendor: HTTP ERROR"); });
  };
  // Six is the app open plus the five views: each failure is logged on its own, and one does not
  // hold back the others.
  ASSERT_TRUE(test_support::StepUntil([&] { return failures() >= 6; })) << "the app open and each event are logged";
  EXPECT_EQ(Vendor0().userId(), "0");
  Step();
  // The id "0" is only held in memory. Getting the fallback back shows that a failed app open
  // stores no id.
  EXPECT_EQ(PlayerPrefs::GetString("trackingUserId", "none"), "none");
}

}  // namespace
}  // namespace tracking_test
