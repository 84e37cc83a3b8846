/*
 * Checks the helpers that talk to the device and to the game service: calls into Java, store pages
 * and links, the version code and the country lookup. Java calls land in handlers registered by
 * class and method name, opened addresses are recorded in a list, and the lookup goes to a
 * loopback server named by the selected profile. The profile, the settings and the Java handlers
 * are shared by the whole process, so a test has to undo what it sets.
 */
#include "online/PlatformServices.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"
#include "core/config/GlobalConfig.h"
#include "core/util/AndroidUtil.h"
#include "online/GameServiceAPI.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Device.h"
#include "platform/JavaRuntime.h"
#include "support/EngineFixture.h"

using platform::JavaArrayRef;
using platform::JavaClasses;

namespace {

class PlatformServicesTest : public test_support::EngineTest {
 protected:
  // The profile hangs on a singleton and would otherwise still name this test's server in the next
  // one.
  void TearDown() override {
    zelko::GlobalConfig::Ins()->SelectedProfile.reset();
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }
  // The game service at `url`, as the selected profile names it.
  static void UseGameService(const std::string& url) {
    // The country lookup builds its address from leaderboardUrl, so this one field redirects it.
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->leaderboardUrl = url;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
};

TEST_F(PlatformServicesTest, TextArraysBecomeJavaStringArraysInTheCallersList) {
  std::vector<std::any> received;
  JavaClasses::Register("com.zerori.ArrayProbe", "Take", [&](const JavaClasses::Args& args) {
    received = args;
    return std::any{};
  });
  // Only the difference matters: handles opened earlier may still be there, so the count is
  // compared with this one and not with zero.
  const int handles = platform::AndroidJavaClass::OpenHandles();
  // The list needs a name, as the call changes it: the vector in the second place is replaced by
  // the Java array made from it.
  JavaClasses::Args args{std::string("pub-1"), std::vector<std::string>{"TEST-DEVICE-A", "TEST-DEVICE-B"}, true};
  AndroidUtil::CallJavaStaticMethod("com.zerori.ArrayProbe", "Take", args);
  // The handler holds a reference to the local received, so it must be gone before this test
  // returns.
  JavaClasses::Unregister("com.zerori.ArrayProbe", "Take");

  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(received[0]), "pub-1");
  EXPECT_TRUE(std::any_cast<bool>(received[2]));
  // The pointer form of any_cast gives null for another type instead of throwing, which lets the
  // check below report it.
  const auto* passed = std::any_cast<JavaArrayRef>(&received[1]);
  ASSERT_TRUE(passed && *passed);
  EXPECT_EQ((*passed)->elementClass, "java.lang.String");
  ASSERT_EQ((*passed)->elements.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>((*passed)->elements[1]), "TEST-DEVICE-B");
  const auto* kept = std::any_cast<JavaArrayRef>(&args[1]);
  ASSERT_TRUE(kept) << "the caller's list holds the Java array now";
  EXPECT_EQ(*kept, *passed);
  EXPECT_EQ(platform::AndroidJavaClass::OpenHandles(), handles);

  // A failing call still closes every handle and reaches the caller.
  JavaClasses::Args bad{std::vector<std::string>{"x"}};
  EXPECT_THROW(AndroidUtil::CallJavaStaticMethod("com.zerori.Missing", "Call", bad), platform::JavaException);
  EXPECT_EQ(platform::AndroidJavaClass::OpenHandles(), handles);
  // An empty list still gives an array object, one without elements, and not a null reference.
  EXPECT_TRUE(AndroidUtil::JavaArrayFromCS({})->elements.empty());
}

TEST_F(PlatformServicesTest, StorePagesLinksAndTheVersionCode) {
  ApplicationExt::OpenStore();
  ApplicationExt::OpenStore("com.other.game");
  ApplicationExt::OpenStoreReview();
  zelko::LinkUrl("https://lumeravox.example/terms").Open();
  zelko::LinkUrl link;
  link.Open();  // an empty address opens nothing
  // Five opens leave four addresses. The form without an argument and the review form both lead to
  // the game's own page.
  EXPECT_EQ(platform::Device::openedURLs(),
            (std::vector<std::string>{"market://details?id=com.corvanti.games.lumeravox",
                                      "market://details?id=com.other.game",
                                      "market://details?id=com.corvanti.games.lumeravox",
                                      "https://lumeravox.example/terms"}));

  EXPECT_EQ(zelko::BundleVersion::Code(), platform::Application::versionCode);
  // Counted after Code() has run, so a handle that stays open from the first use is already
  // included.
  const int handles = platform::AndroidJavaClass::OpenHandles();
  EXPECT_EQ(zelko::BundleVersion::GetVersionCode(), platform::Application::versionCode);
  EXPECT_EQ(platform::AndroidJavaClass::OpenHandles(), handles) << "one handle, kept";
}

TEST_F(PlatformServicesTest, CountryLookupAsksTheGameService) {
  std::string asked;
  test_support::LoopbackServer service([&](httplib::Server& s) {
    s.Get("/get/geo", [&](const httplib::Request& q, httplib::Response& r) {
      // The server's thread writes this, and the test reads it only once the lookup has completed.
      // The target includes the query part, which is how the bare question mark shows up in the
      // check below.
      asked = q.target;
      r.set_content(R"({"range":[16777216,16777471],"country":"AU"})", "application/json");
    });
  });
  // The address has no path, since the lookup appends /get/geo itself.
  UseGameService(service.Url(""));
  auto lookup = zelko::ApplicationHelper::GetGeoCountry();
  ASSERT_TRUE(test_support::StepUntil([&] { return lookup.IsCompleted(); }));
  const auto country = lookup.Result();
  ASSERT_TRUE(country);
  EXPECT_EQ(country->country, "AU");
  EXPECT_EQ(country->range, (std::vector<int32_t>{16777216, 16777471}));
  EXPECT_EQ(asked, "/get/geo?");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(PlatformServicesTest, CountryLookupWithoutTheServiceGivesNoneAndOneError) {
  UseGameService("http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()));
  auto lookup = zelko::ApplicationHelper::GetGeoCountry();
  ASSERT_TRUE(test_support::StepUntil([&] { return lookup.IsCompleted(); }));
  // Failure arrives as an empty result and a log entry, not as an exception from the task.
  EXPECT_FALSE(lookup.Result());
  ASSERT_EQ(log_.errors().size(), 1u);
  // Only the start is compared, so the wording after the prefix may vary.
  EXPECT_TRUE(log_.errors()[0].starts_with("HTTP ERROR ")) << log_.errors()[0];
}

}  // namespace
