// The store's in-app update and review against the local store: when the check offers an update,
// the flexible flow's events frame by frame and its two ways of installing, the immediate flow, and the
// review card with its fallback to the store page.
#include "online/GameUpdator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "online/GameRating.h"
#include "platform/AppUpdate.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/InAppReview.h"
#include "support/EngineFixture.h"

namespace game_updator_test {
namespace {

using platform::AppUpdateManager;
using platform::TimeSpan;
using zelko::AppUpdateRequest;
using zelko::AppUpdateStatus;
using zelko::GameUpdator;

// Notes every update event as its name and the status it carried, such as "progress Downloading",
// in the order of arrival. A test configures the game, lets the store offer an update, and then
// runs the check through frames of 0.1 seconds.
class GameUpdatorTest : public test_support::EngineTest {
 protected:
  static constexpr double kFrame = 0.1;

  void SetUp() override {
    EngineTest::SetUp();
    Listen();
  }
  // Starts an empty record and connects to the three events. The tests call it again after a Reset
  // whenever they go on to look at events.
  void Listen() {
    events_.clear();
    connections_.clear();
    // The inner function copies this and the pointer to the name, so it stays valid after note has
    // gone; the names are literals and outlive it.
    const auto note = [this](const char* what) {
      return [this, what](const AppUpdateRequest& r) {
        events_.push_back(std::string(what) + " " + platform::ToString(r.Status));
      };
    };
    connections_.push_back(GameUpdator::OnUpdateStarted().Connect(note("started")));
    connections_.push_back(GameUpdator::OnUpdateProgress().Connect(note("progress")));
    connections_.push_back(GameUpdator::OnUpdateCompleted().Connect(note("completed")));
  }
  // Changes the loaded configuration itself. Called after a Reset, so that the check reads these
  // values and not the defaults.
  void Configure(bool autoUpdate, zelko::AppUpdateType type, int staleness) {
    auto* config = zelko::GlobalConfig::Ins();
    ASSERT_NE(config, nullptr);
    config->autoUpdate = autoUpdate;
    config->updateType = type;
    config->stalenessDays = staleness;
  }
  // With reportsStaleness false the store offers the update but does not say for how many days it
  // has been known.
  void Offer(double daysKnown, bool reportsStaleness = true) {
    AppUpdateManager::Offer offer;
    offer.knownFor = TimeSpan::FromDays(daysKnown);
    offer.reportsStaleness = reportsStaleness;
    AppUpdateManager::OfferUpdate(offer);
  }
  // CheckForUpdate only starts the work; the request, the download and the events move on with the
  // frames. The default of 6 seconds gives about 60 of them.
  void Check(double seconds = 6) {
    GameUpdator::Ins()->CheckForUpdate();
    Advance(seconds, kFrame);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, and each match adds 1.
    // "progress Pending" counts one status, "progress" alone would count both.
    for (const auto& e : events_) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> events_;
  std::vector<platform::Connection> connections_;
  test_support::LogCapture log_;
};

TEST_F(GameUpdatorTest, TheCheckOffersAnUpdateOnlyWhenSwitchedOnAndKnownLongEnough) {
  struct Case {
    const char* name;
    bool autoUpdate;
    int staleness;
    double daysKnown;
    bool reportsStaleness;
    bool started;
  };
  // Staleness counts in whole days and has to reach the setting: 0.2 days are 0 and miss 1, 1.1
  // days are 1 and reach it, 2.5 days are 2 and miss 3. Where the store tells no staleness, only
  // the setting 0 lets the update through.
  for (const Case& c : {Case{"the default: no check", false, 1, 5, true, false},
                        Case{"learnt of today", true, 1, 0.2, true, false},
                        Case{"a day later", true, 1, 1.1, true, true},
                        Case{"no staleness told", true, 1, 5, false, false},
                        Case{"staleness 0, none told", true, 0, 0, false, true},
                        Case{"staleness 3, known for 2 days", true, 3, 2.5, true, false}}) {
    SCOPED_TRACE(c.name);
    // The list of started updates must begin empty in each case, since its size is compared with 0
    // or 1.
    platform::Application::Reset();
    Listen();
    Configure(c.autoUpdate, zelko::AppUpdateType::Flexible, c.staleness);
    Offer(c.daysKnown, c.reportsStaleness);
    Check();
    EXPECT_EQ(AppUpdateManager::StartedUpdates().size(), c.started ? 1u : 0u);
    EXPECT_EQ(Count("started"), c.started ? 1 : 0);
  }
  // Nothing offered, or a failed request: nothing starts, nothing is said.
  platform::Application::Reset();
  Configure(true, zelko::AppUpdateType::Flexible, 0);
  Check();
  // The offer made below has been known for 5 days with a setting of 0 and would start, so only
  // the failed request holds it back.
  AppUpdateManager::FailInfoRequests("store unavailable");
  Offer(5);
  Check();
  EXPECT_TRUE(AppUpdateManager::StartedUpdates().empty());
  // A store that cannot be reached is no error for the game: the check ends without an entry in
  // the error log.
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(GameUpdatorTest, AFlexibleDownloadReportsEachFrameAndInstallsAtOnceWithoutAnAsker) {
  Configure(true, zelko::AppUpdateType::Flexible, 1);
  Offer(2);
  // Half a second of waiting, then 2 seconds of download. The first second of frames therefore
  // sees about five of each status, and the checks ask for at least 3 to allow for the frames at
  // the change.
  AppUpdateManager::SetDownload(0.5, 2);
  Check(1);
  EXPECT_EQ(Count("started"), 1);
  EXPECT_GE(Count("progress Pending"), 3);
  EXPECT_GE(Count("progress Downloading"), 3);
  Advance(3, kFrame);
  // The 4 seconds so far are more than the 2.5 needed, so the completion has to be the last event.
  ASSERT_EQ(events_.back(), "completed Downloaded");
  ASSERT_EQ(AppUpdateManager::StartedUpdates().size(), 1u);
  EXPECT_EQ(AppUpdateManager::StartedUpdates()[0].type, platform::AppUpdateType::Flexible);
  EXPECT_TRUE(AppUpdateManager::StartedUpdates()[0].allowAssetPackDeletion) << "flexible is allowed";
  // Nobody is connected to OnAskForInstallUpdate in this test, so there is no one to wait for and
  // the install follows the download directly.
  EXPECT_EQ(AppUpdateManager::Installs(), 1) << "installed at once";
  EXPECT_FALSE(GameUpdator::UpdateWaiting());
}

TEST_F(GameUpdatorTest, WithAnAskerTheDownloadWaitsForInstallUpdate) {
  Configure(true, zelko::AppUpdateType::Flexible, 1);
  Offer(2);
  AppUpdateManager::SetDownload(0, 1);
  int asked = 0;
  // A listener on this event changes the flow: the finished download is kept, and installing is
  // left to a call of InstallUpdate.
  const auto ask = GameUpdator::OnAskForInstallUpdate().Connect([&](const AppUpdateRequest& r) {
    ++asked;
    EXPECT_EQ(r.Status, AppUpdateStatus::Downloaded);
  });
  GameUpdator::InstallUpdate();  // nothing downloaded yet: nothing happens
  Check(3);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(AppUpdateManager::Installs(), 0);
  // The downloaded update is held until it is installed, and UpdateWaiting tells whether there is
  // one.
  EXPECT_TRUE(GameUpdator::UpdateWaiting());
  GameUpdator::InstallUpdate();
  Advance(0.5, kFrame);
  EXPECT_EQ(AppUpdateManager::Installs(), 1);
  EXPECT_FALSE(GameUpdator::UpdateWaiting());
  GameUpdator::InstallUpdate();
  Advance(0.5, kFrame);
  // The held update is dropped by the first install, so a further call has nothing to install and
  // the count stays at 1.
  EXPECT_EQ(AppUpdateManager::Installs(), 1) << "forgotten once installed";
}

TEST_F(GameUpdatorTest, ADownloadDoneAtItsStartReportsNoProgressAndAFailedOneInstallsNothing) {
  Configure(true, zelko::AppUpdateType::Flexible, 0);
  Offer(0);
  // With no waiting and no download time the update is already downloaded when it starts. The
  // start event carries that status, and no frame is left for a progress event.
  AppUpdateManager::SetDownload(0, 0);
  Check(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"started Downloaded", "completed Downloaded"}));

  platform::Application::Reset();
  Listen();
  Configure(true, zelko::AppUpdateType::Flexible, 0);
  Offer(0);
  AppUpdateManager::SetDownload(0, 1);
  // The download breaks off halfway, after about half of its 1 second, well inside the 3 seconds
  // of the check.
  AppUpdateManager::FailDownloadsAt(0.5f);
  Check(3);
  ASSERT_FALSE(events_.empty());
  // The completed event is raised for a failure as well, so a listener has to read the status
  // before it treats the update as ready.
  EXPECT_EQ(events_.back(), "completed Failed");
  EXPECT_EQ(AppUpdateManager::Installs(), 0);
}

TEST_F(GameUpdatorTest, AnImmediateUpdateIsHandedToTheStore) {
  Configure(true, zelko::AppUpdateType::Immediate, 1);
  // Built by hand, because the Offer helper has no way to forbid the flexible flow.
  AppUpdateManager::Offer offer;
  offer.knownFor = TimeSpan::FromDays(3);
  offer.flexibleAllowed = false;
  AppUpdateManager::OfferUpdate(offer);
  AppUpdateManager::SetDownload(0.5, 1);
  Check(4);
  ASSERT_EQ(AppUpdateManager::StartedUpdates().size(), 1u);
  EXPECT_EQ(AppUpdateManager::StartedUpdates()[0].type, platform::AppUpdateType::Immediate);
  // The permission to delete asset packs follows whether the offer allows a flexible update: true
  // in the flexible test above, false here.
  EXPECT_FALSE(AppUpdateManager::StartedUpdates()[0].allowAssetPackDeletion) << "flexible is not allowed here";
  // The store installs by itself in this flow, without a call of InstallUpdate.
  EXPECT_EQ(AppUpdateManager::Installs(), 1);
  EXPECT_TRUE(events_.empty()) << "the immediate flow raises no events";
  EXPECT_FALSE(log_.Contains("StartImmediateUpdate should not be reach"));
}

TEST_F(GameUpdatorTest, TheReviewCardShowsAndARefusedLaunchOpensTheStorePage) {
  zelko::GameRating::Show();
  Advance(0.5, kFrame);
  EXPECT_EQ(platform::ReviewManager::CardsShown(), 1);
  EXPECT_TRUE(platform::Device::openedURLs().empty());

  // The review takes two steps, a request and then a launch. Here the first one fails, so the card
  // count stays at 1 from before and the store page is not opened.
  platform::ReviewManager::FailRequests(platform::ReviewErrorCode::PlayStoreNotFound);
  zelko::GameRating::Show();
  Advance(0.5, kFrame);
  EXPECT_EQ(platform::ReviewManager::CardsShown(), 1);
  EXPECT_TRUE(platform::Device::openedURLs().empty()) << "a refused request ends quietly";

  // The request has to succeed again, otherwise the flow would end there and never come to the
  // failing launch.
  platform::ReviewManager::FailRequests(platform::ReviewErrorCode::NoError);
  platform::ReviewManager::FailLaunches(platform::ReviewErrorCode::ErrorLaunchingFlow);
  zelko::GameRating::Show();
  Advance(0.5, kFrame);
  EXPECT_EQ(platform::ReviewManager::CardsShown(), 1);
  ASSERT_EQ(platform::Device::openedURLs().size(), 1u);
  // Only the beginning of the address is compared; the app's id after it is left open.
  EXPECT_EQ(platform::Device::openedURLs()[0].rfind("market://details?id=", 0), 0u) << platform::Device::openedURLs()[0];
}

}  // namespace
}  // namespace game_updator_test
