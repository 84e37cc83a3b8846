/*
 * Drives TrackingManager with settings written in each test and checks which vendors hear what,
 * and in which order. The vendors here append every call they get to one shared journal, tagged
 * with their id, so a single list comparison covers routing, order and repeats. Settings have to
 * be in place before Init creates the vendors, and what is sent earlier is lost. The last test
 * leaves the journal aside and looks at what start-up reports to EngineAnalytics.
 */
#include "tracking/TrackingManager.h"

#include <gtest/gtest.h>

#include "TrackingFixture.h"
#include "platform/analytics/EngineAnalytics.h"

namespace tracking_test {
namespace {

using zelko::tracking::TrackingEvent;
using zelko::tracking::TrackingManager;
using zelko::tracking::TrackingVendor;

// Vendors that write what they hear into one shared journal, tagged with their settings id.
std::vector<std::string>& Journal() {
  // Built on first use and kept until the process ends, so lines outlive a test unless they are
  // cleared.
  static std::vector<std::string> journal;
  return journal;
}

class JournalVendor : public TrackingVendor {
 public:
  void Init() override { Journal().push_back(std::to_string(id) + " init"); }
  void OnEvent(const std::shared_ptr<TrackingEvent>& e) override { Journal().push_back(std::to_string(id) + " " + e->Name()); }
  void OnApplicationQuit() override { Journal().push_back(std::to_string(id) + " quit"); }
  void OnUserLogin(const std::string& authId) override { Journal().push_back(std::to_string(id) + " login " + authId); }
};
// Registered under the full name, while the settings carry just JournalVendor; the manager looks
// it up with the zelko.tracking. prefix, as the error line for NoSuchVendor below shows.
const platform::ClassRegistrar<JournalVendor> kJournal(TrackingVendor::kModule, "zelko.tracking.JournalVendor");

class TrackingManagerTest : public TrackingTest {
 protected:
  void SetUp() override {
    TrackingTest::SetUp();
    Journal().clear();
  }
  using Lines = std::vector<std::string>;
};

TEST_F(TrackingManagerTest, EventsGoToTheirRoutedVendorsOrElseToTheDefaults) {
  // Vendor 2 is created but is no default, and vendor 3 is disabled and so not created, although
  // "routed" names it.
  Start({{"vendors",
          {Vendor(1, "JournalVendor"), Vendor(2, "JournalVendor", false), Vendor(3, "JournalVendor", true, false),
           Vendor(4, "JournalVendor")}},
         {"customEvents",
          {{{"name", "silenced"}, {"vendorIds", nlohmann::json::array()}},
           {{"name", "routed"}, {"vendorIds", {2, 3}}},
           {{"name", "twice"}, {"vendorIds", {1, 2}}},
           {{"name", "twice"}, {"vendorIds", {2}}}}}});
  EXPECT_EQ(Journal(), (Lines{"1 init", "2 init", "4 init"})) << "every created vendor starts, in order";
  Journal().clear();

  TrackingManager::SendEvent("plain");
  TrackingManager::SendEvent("silenced");
  TrackingManager::SendEvent("routed");
  TrackingManager::SendEvent("twice");
  // "plain" has no route and goes to the defaults 1 and 4. "silenced" has an empty list, which
  // means nobody and not the defaults. "routed" reaches 2 alone, as 3 does not exist. The two
  // entries for "twice" add up to 1, 2, 2 and the repeat is kept.
  EXPECT_EQ(Journal(), (Lines{"1 plain", "4 plain", "2 routed", "1 twice", "2 twice", "2 twice"}));

  Journal().clear();
  TrackingManager::OnUserLogin("u-7");
  platform::Application::Quit();
  EXPECT_EQ(Journal(), (Lines{"1 login u-7", "4 login u-7", "1 quit", "4 quit"})) << "only defaults";
}

TEST_F(TrackingManagerTest, EventsBeforeStartUpAreDropped) {
  // The settings are stored but nothing is started yet, so the first event and login find no
  // running manager. They are not queued: after Init the journal holds only the start and "late".
  Configure({{"vendors", {Vendor(1, "JournalVendor")}}});
  TrackingManager::SendEvent("early");
  TrackingManager::OnUserLogin("u");
  TrackingManager::Init();
  TrackingManager::SendEvent("late");
  EXPECT_EQ(Journal(), (Lines{"1 init", "1 late"}));
}

TEST_F(TrackingManagerTest, AnUnknownVendorClassCostsOneErrorLine) {
  // The route names both ids, so the event also shows that an id without a vendor is skipped and
  // the next one still served.
  Start({{"vendors", {Vendor(1, "NoSuchVendor"), Vendor(2, "JournalVendor")}},
         {"customEvents", {{{"name", "e"}, {"vendorIds", {1, 2}}}}}});
  EXPECT_EQ(log_.errors().size(), 1u);
  EXPECT_TRUE(log_.Contains("zelko.tracking.NoSuchVendor"));
  TrackingManager::SendEvent("e");
  EXPECT_EQ(Journal(), (Lines{"2 init", "2 e"}));
  EXPECT_EQ(TrackingManager::Ins()->vendors().size(), 1u);
}

TEST_F(TrackingManagerTest, TheDebugLogWritesEachEventOnceEvenWithoutVendors) {
  Start({{"debugLog", true}});
  TrackingManager::SendEvent("enter_view", "view", "Shop");
  EXPECT_TRUE(log_.Contains("ONEVENT <enter_view> (view,Shop)|"));

  log_.Clear();
  // The purchase is logged in its masked form, so the order_id key appears without its value.
  TrackingManager::OnIAPPurchased(zelko::tracking::Decimal("4.99"), "EUR", 1, "gems", "GPA.1111-2222");
  EXPECT_FALSE(log_.Contains("GPA.1111-2222")) << "no transaction id in the clear";
  EXPECT_TRUE(log_.Contains("(order_id,***)"));
}

TEST_F(TrackingManagerTest, AStartUpReadsBrokenSettingsLeniently) {
  // A text stands where debugLog needs a boolean. That field costs an error line, but the vendors
  // beside it are still read and started.
  Start({{"debugLog", "yes"}, {"vendors", {Vendor(5, "JournalVendor")}}});
  EXPECT_FALSE(log_.errors().empty()) << "the bad field is named";
  TrackingManager::SendEvent("e");
  EXPECT_EQ(Journal(), (Lines{"5 init", "5 e"}));
}

TEST_F(TrackingManagerTest, TheEngineAnalyticsReportsThePackageName) {
  using platform::analytics::EngineAnalytics;
  struct Case {
    const char* what;
    std::string servicesFailure;
    std::string consentFailure;
    bool reported;
  };
  const Case cases[] = {
      {"both steps work", "", "", true},
      {"the consent check fails", "", "no consent", true},
      {"the services fail", "no services", "", false},
  };
  for (const Case& c : cases) {
    // Each case starts on a reset engine, and the failures are set before Start because the
    // start-up sequence is what meets them. A failed consent check does not stop the report;
    // failed services stop both the report and the flush.
    platform::Application::Reset();
    EngineAnalytics::SetServicesFailure(c.servicesFailure);
    EngineAnalytics::SetConsentFailure(c.consentFailure);
    Start({});
    Advance(0.1);
    ASSERT_EQ(EngineAnalytics::Sent().calls().size(), c.reported ? 1u : 0u) << c.what;
    EXPECT_EQ(EngineAnalytics::Flushes(), c.reported ? 1 : 0) << c.what;
    // Nothing was sent in this case, so there is no first call to look at.
    if (!c.reported) continue;
    EXPECT_EQ(EngineAnalytics::Sent().calls()[0].name, "package_name");
    EXPECT_EQ(EngineAnalytics::Sent().calls()[0].parameters.at("package_name"), platform::Application::identifier);
  }
}

}  // namespace
}  // namespace tracking_test
