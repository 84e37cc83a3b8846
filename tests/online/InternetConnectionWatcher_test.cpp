/*
 * Steps the connection watcher through frames against a probe page on a loopback server and checks
 * three things: the verdict it holds, the events it raises and when its probes go out. A test
 * picks the page's status or address, advances game time until a check falls due, then waits in
 * real time for the reply before it reads the counters. Both the device's reachability report and
 * the probe write the same verdict, so the later of the two wins. Events count changes of that
 * verdict, not checks.
 */
#include "online/InternetConnectionWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/LoopbackServer.h"
#include "online/RestAPI.h"
#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/BuildSettings.h"
#include "platform/NetworkReachability.h"
#include "support/EngineFixture.h"

using test_support::LoopbackServer;
using test_support::StepWithoutTimeUntil;
using platform::Network;
using platform::NetworkReachability;
using zelko::InternetConnectionWatcher;

namespace {

// The probe page on a loopback server; its status is the test's to choose.
class WatcherTest : public test_support::EngineTest {
 protected:
  // The settings go in before a test body first calls Ins(), because the watcher takes its probe
  // address from them.
  void SetUp() override {
    EngineTest::SetUp();
    platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "5");
    platform::BuildSettings::SetForTesting(InternetConnectionWatcher::kProbeUrlSetting, server_.Url("/generate_204"));
    lost_ = InternetConnectionWatcher::OnNoConnection().Connect([this] { ++lostEvents_; });
    back_ = InternetConnectionWatcher::OnHaveConnection().Connect([this] { ++backEvents_; });
  }
  // The settings are static, so without the reload the overrides would reach tests that run later.
  void TearDown() override {
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }

  // Steps frames (without game time) until every request sent so far has its reply applied.
  void SettleProbes() {
    // A failed ASSERT returns from this helper only: the test is marked as failed, but its body
    // goes on.
    ASSERT_TRUE(StepWithoutTimeUntil([] { return platform::Http::InFlight() == 0; }));
    Step(0);  // the last reply's continuation runs at the start of a frame
  }

  // The handler runs on the server's threads while the test reads and writes these, hence the
  // atomics. They stand before server_ because members are destroyed in reverse order: the server
  // has stopped before the counters its handler uses go away.
  std::atomic<int> status_{204};
  std::atomic<int> probes_{0};
  LoopbackServer server_{[this](httplib::Server& s) {
    s.Get("/generate_204", [this](const httplib::Request&, httplib::Response& r) {
      ++probes_;
      r.status = status_;
    });
  }};
  int lostEvents_ = 0;
  int backEvents_ = 0;
  platform::Connection lost_, back_;
};

TEST_F(WatcherTest, StartingOfflineReportsOnceAndSendsNoProbe) {
  Network::SetInternetReachability(NetworkReachability::NotReachable);
  // Offline, the probe cannot connect either.
  InternetConnectionWatcher::Ins()->probeUrl =
      "http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()) + "/generate_204";
  Step();
  EXPECT_EQ(platform::Http::InFlight(), 0) << "no probe in the frame whose check found no network";
  EXPECT_FALSE(InternetConnectionWatcher::HaveInternet());
  EXPECT_EQ(lostEvents_, 1);
  // Six rounds of 2.1 s make 12.6 s of game time, which passes the 5 s probe interval twice.
  for (int i = 0; i < 6; ++i) {
    Advance(2.1);
    SettleProbes();
  }
  EXPECT_EQ(lostEvents_, 1) << "later checks and probes that agree raise nothing";
  EXPECT_EQ(backEvents_, 0);
  EXPECT_FALSE(InternetConnectionWatcher::HaveInternet());
}

TEST_F(WatcherTest, TheProbeAndTheDeviceReportAgreeOrTakeTurns) {
  status_ = 503;
  auto* watcher = InternetConnectionWatcher::Ins();
  EXPECT_EQ(watcher->probeUrl, server_.Url("/generate_204")) << "the address comes from the build settings";
  Step();  // both checks are due in the first frame
  SettleProbes();
  EXPECT_EQ(probes_, 1);
  EXPECT_FALSE(InternetConnectionWatcher::HaveInternet()) << "503: not connected";
  EXPECT_EQ(lostEvents_, 1);

  // The next due reachability check finds a network and says so before any probe answers.
  Advance(2.1);
  EXPECT_TRUE(InternetConnectionWatcher::HaveInternet());
  EXPECT_EQ(backEvents_, 1);
  // The probe due at 5 s fails again.
  Advance(3.0);
  // 2.1 s and 3.0 s make 5.1 s, just past the probe interval, so one more probe is out. Its 503
  // overturns what the device reported.
  SettleProbes();
  EXPECT_EQ(probes_, 2);
  EXPECT_FALSE(InternetConnectionWatcher::HaveInternet());
  EXPECT_EQ(lostEvents_, 2);
}

TEST_F(WatcherTest, StatusesOfTheProbe) {
  // The order of the rows matters for the event counts below. The first three agree with the
  // connected state the watcher starts in and raise nothing, 404 raises the one lost event, and
  // 503 only confirms it.
  const std::pair<int, bool> cases[] = {{204, true}, {200, true}, {429, true}, {404, false}, {503, false}};
  for (const auto& [status, connected] : cases) {
    status_ = status;
    auto probe = InternetConnectionWatcher::CheckInternet();
    ASSERT_TRUE(StepWithoutTimeUntil([&] { return probe.IsCompleted(); }));
    EXPECT_EQ(probe.Result(), connected) << status;
    EXPECT_EQ(InternetConnectionWatcher::HaveInternet(), connected) << status;
  }
  EXPECT_EQ(lostEvents_, 1) << "two failed probes in a row raise one event";
  EXPECT_EQ(backEvents_, 0);
}

TEST_F(WatcherTest, ChecksCountInGameTime) {
  InternetConnectionWatcher::Ins();
  Step();
  SettleProbes();
  ASSERT_EQ(probes_, 1);
  // With a scale of 0, the 30 s below pass without moving game time, so the regular probe never
  // falls due.
  platform::Time::set_timeScale(0);
  Advance(30);
  SettleProbes();
  EXPECT_EQ(probes_, 1) << "no game time, no probe";
  auto probe = InternetConnectionWatcher::CheckInternet();
  ASSERT_TRUE(StepWithoutTimeUntil([&] { return probe.IsCompleted(); }));
  EXPECT_TRUE(probe.Result());
  EXPECT_EQ(probes_, 2) << "an explicit check still probes at once";

  platform::Time::set_timeScale(1);
  // 4.9 s stays short of the interval and the further 0.2 s makes 5.1 s, which lets exactly one
  // probe out.
  Advance(4.9);
  SettleProbes();
  EXPECT_EQ(probes_, 2) << "the next regular probe comes 5 s after the explicit one";
  Advance(0.2);
  SettleProbes();
  EXPECT_EQ(probes_, 3);
}

TEST_F(WatcherTest, AProbeThatNeverAnswersHoldsNothing) {
  test_support::SilentServer silent;
  platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "0.8");
  status_ = 503;
  auto* watcher = InternetConnectionWatcher::Ins();
  watcher->probeUrl = silent.Url("/generate_204");
  // This request leaves for the silent server before the address changes below, so only later
  // probes reach the answering one.
  auto hanging = InternetConnectionWatcher::CheckInternet();
  Step();
  EXPECT_FALSE(hanging.IsCompleted());
  // The watcher goes on meanwhile: the next probe is on time and its verdict applies first.
  watcher->probeUrl = server_.Url("/generate_204");
  Advance(5.1);
  ASSERT_TRUE(StepWithoutTimeUntil([] { return !InternetConnectionWatcher::HaveInternet(); }));
  EXPECT_EQ(probes_, 1);
  EXPECT_FALSE(hanging.IsCompleted());
  // The wait passes no game time, so the 0.8 s time-out has to run in real time; 3 s leaves room
  // for it.
  ASSERT_TRUE(StepWithoutTimeUntil([&] { return hanging.IsCompleted(); }, 3));
  EXPECT_FALSE(hanging.Result()) << "timed out: not connected";
  // The time-out agrees with the 503 that was applied before it, so it adds no second event.
  EXPECT_EQ(lostEvents_, 1);
}

TEST_F(WatcherTest, WaitsOnAProbeEndWithTheWatcher) {
  test_support::SilentServer silent;
  platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "0.3");
  auto* watcher = InternetConnectionWatcher::Ins();
  watcher->probeUrl = silent.Url("/generate_204");
  bool continued = false;
  // The closure needs a name that lives as long as the coroutine: captures stay in the lambda
  // object and are not copied into the coroutine's frame.
  auto wait = [&]() -> platform::Task<void> {
    co_await InternetConnectionWatcher::CheckInternet();
    continued = true;
  };
  auto task = wait();
  platform::Destroy(watcher->gameObject());
  Step();
  // The waiter is dropped, not resumed with false: the code after its co_await never runs.
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_FALSE(continued);
  // Result() is read without stepping a frame, so this call must hand back a finished task.
  EXPECT_FALSE(InternetConnectionWatcher::CheckInternet().Result()) << "no watcher: not connected";
}

}  // namespace
