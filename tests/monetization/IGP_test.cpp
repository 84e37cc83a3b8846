// Cross-promotion: the list from the game service on 127.0.0.1, the picture cache in the save-file store
// with its 7-day expiry and its shared downloads, the view of two different games, and the checks of
// what the server gives (ids, links).
#include "monetization/promotion/IGP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "core/config/FirebaseManager.h"
#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "monetization/promotion/IGPResourceManager.h"
#include "monetization/promotion/UIGameSelection.h"
#include "online/SerializeHelper.h"
#include "platform/BuildSettings.h"
#include "platform/Device.h"
#include "platform/SaveStore.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace igp_test {
namespace {

using test_support::LoopbackServer;
using zelko::IGP;
using zelko::IGPGameInfo;
using zelko::IGPResourceManager;

// Makes a square picture of one colour and returns it as PNG bytes for a reply body. PNG keeps
// pixels exactly, so a test can compare a loaded pixel with the colour given here.
std::string Png(uint8_t shade, int size = 4) {
  auto texture = platform::Texture2D::Create(size, size);
  std::vector<platform::Color32> pixels(static_cast<size_t>(size * size), platform::Color32{shade, 10, 20, 255});
  texture->SetPixels32(pixels);
  const auto bytes = texture->EncodeToPNG();
  // Built from the two ends of the byte range because PNG data contains zero bytes, at which a C
  // string would stop.
  return {bytes.begin(), bytes.end()};
}

// One entry as the server lists it. The picture paths end in ic-<id>.png and img-<id>.png, the
// same paths that the tests pass to Asked().
nlohmann::json Game(const std::string& id, const std::string& base) {
  return {{"Id", id},
          {"Name", "Game " + id},
          {"Identifier", "com.makers." + id},
          {"IconUrl", base + "/pic/ic-" + id + ".png"},
          {"ImageUrl", base + "/pic/img-" + id + ".png"},
          {"AndroidRankPoint", 3.5},
          {"PolicyLink", "https://makers.example/policy"}};
}

class IGPTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::SaveStore::SetKeyIterations(1);
    // TearDown calls Reload so that this setting does not stay on for later tests.
    platform::BuildSettings::SetForTesting("savePassword", "cache-password");
    server_ = std::make_unique<LoopbackServer>([this](const std::string& path) {
      // The lock covers the whole reply, because the test changes the list and its status, and
      // reads the counts, while the server is running.
      std::lock_guard lock(mutex_);
      // Counted before the reply is chosen, so a request answered with 404 counts too.
      ++asked_[path];
      if (path == "/igp/game-selections") return LoopbackServer::Reply{status_, list_, "application/json"};
      // The search is held to position 0, which makes it a test for the start of the path. While
      // picturesDown_ is set, picture requests fall through to the 404.
      if (path.rfind("/pic/", 0) == 0 && !picturesDown_) return LoopbackServer::Reply{200, Png(200), "image/png"};
      return LoopbackServer::Reply{404, "missing", "text/plain"};
    });
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    // Sends the list request to the loopback server, so it is set before a test starts a fetch.
    profile->leaderboardUrl = server_->Url("");
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
    zelko::FirebaseManager::Init();
    // A failed assertion in SetUp keeps the test body from running without an initialized manager.
    ASSERT_TRUE(test_support::StepUntil([] { return zelko::FirebaseManager::Initialized(); }));
  }
  void TearDown() override {
    // Stops the server while the members its handler uses still exist. Members are destroyed in
    // reverse order, so without this the mutex, counts and list would go before the server.
    server_.reset();
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }
  // Wraps the games in the envelope the client expects and swaps body and status under one lock,
  // so a reply cannot mix old and new.
  void Serve(const nlohmann::json& games, int status = 200) {
    std::lock_guard lock(mutex_);
    list_ = nlohmann::json{{"result", 0}, {"data", games}}.dump();
    status_ = status;
  }
  int Asked(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A path that was not requested gives 0, since the map adds a missing entry with that value.
    return asked_[path];
  }
  std::string Base() const { return server_->Url(""); }
  // Runs one fetch from start to end and checks that it signals exactly once. True means that it
  // ended, not that it succeeded: a reply with status 500 gives true as well.
  bool Fetch() {
    int done = 0;
    // Connected before Init so that the signal cannot be missed.
    auto connection = IGP::OnFetchDone().Connect([&] { ++done; });
    IGP::Init();
    EXPECT_TRUE(IGP::Fetching());
    const bool ended = test_support::StepUntil([&] { return done > 0; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(IGP::Fetching());
    return ended;
  }
  // Steps the engine until the task is complete, since the download needs frames to go on, and
  // then hands over its result.
  template <class T>
  static T Await(platform::Task<T> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }

  std::unique_ptr<LoopbackServer> server_;
  std::mutex mutex_;
  std::map<std::string, int> asked_;
  std::string list_ = "{}";
  int status_ = 200;
  // Atomic because the tests switch it without taking the mutex that the handler holds.
  std::atomic<bool> picturesDown_{false};
};

TEST_F(IGPTest, TheFetchedGamesArePrecachedAndReadFromTheCacheAfterwards) {
  Serve({Game("a", Base()), Game("b", Base())});
  ASSERT_TRUE(Fetch());
  ASSERT_TRUE(IGP::HaveGameSelection());
  EXPECT_EQ(IGP::GameSelectionInfos()->at(1).Name, "Game b");
  EXPECT_EQ(IGP::GameSelectionInfos()->at(0).AndroidRankPoint, 3.5f);
  // Precaching goes on after the fetch has ended, so the test has to wait. Store keys have the
  // form igp_<kind>_<id>, and the checks below count on b's icon being saved after a's image.
  ASSERT_TRUE(test_support::StepUntil([&] { return platform::SaveStore::Exists("igp_ic_b"); }));
  EXPECT_TRUE(platform::SaveStore::Exists("igp_img_a"));
  EXPECT_TRUE(IGPResourceManager::IsAvailableCached(IGP::GameSelectionInfos()->at(0), "img"));

  // From the cache: nothing more is downloaded, and the texture is the one saved.
  const int before = Asked("/pic/img-a.png");
  auto texture = Await(IGP::GetGameImageAsync(IGP::GameSelectionInfos()->at(0)));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->GetPixel(1, 1), (platform::Color32{200, 10, 20, 255}));
  EXPECT_EQ(Asked("/pic/img-a.png"), before);
}

TEST_F(IGPTest, APictureSevenDaysOldIsFetchedAgainWithItsIconButAnIconNeverExpiresAlone) {
  // Fixes the date at which the pictures are saved, so their age does not depend on the real
  // clock.
  platform::Application::UseVirtualCalendar(platform::DateTime(2025, 3, 1, 12, 0, 0, platform::DateTimeKind::Utc));
  const auto game = zelko::SerializeHelper::Deserialize<IGPGameInfo>(Game("a", Base()).dump());
  auto image = Await(IGPResourceManager::LoadTextureAsync(game, "img"));
  auto icon = Await(IGPResourceManager::LoadTextureAsync(game, "ic"));
  ASSERT_TRUE(image && icon);
  EXPECT_EQ(Asked("/pic/img-a.png"), 1);
  EXPECT_TRUE(IGPResourceManager::IsAvailableCached(game, "img"));

  // Eight days after the save, which is past the seven-day limit.
  platform::Application::UseVirtualCalendar(platform::DateTime(2025, 3, 9, 12, 0, 0, platform::DateTimeKind::Utc));
  // Puts the list in place without a fetch, since PrecacheResources works from it.
  IGP::SetGameSelectionInfos(std::vector<IGPGameInfo>{game});
  auto precache = IGP::PrecacheResources();
  ASSERT_TRUE(test_support::StepUntil([&] { return precache.IsCompleted(); }));
  EXPECT_EQ(Asked("/pic/img-a.png"), 2) << "expired: downloaded again";
  EXPECT_EQ(Asked("/pic/ic-a.png"), 1) << "the icon's entry is still there, so it is read, not fetched";
  EXPECT_TRUE(IGPResourceManager::IsAvailableCached(game, "img"));
}

TEST_F(IGPTest, ADownloadRunsOnceForEveryoneWaitingOnItAndAFailureIsTriedAgain) {
  const auto game = zelko::SerializeHelper::Deserialize<IGPGameInfo>(Game("a", Base()).dump());
  // Both requests start before the engine steps, so the second finds the first still under way and
  // joins it; hence one download and one request at the server.
  auto first = IGP::GetGameIconAsync(game);
  auto second = IGP::GetGameIconAsync(game);
  EXPECT_EQ(IGPResourceManager::Downloading(), 1u);
  EXPECT_NE(Await(first), nullptr);
  EXPECT_NE(Await(second), nullptr);
  EXPECT_EQ(Asked("/pic/ic-a.png"), 1);
  EXPECT_EQ(IGPResourceManager::Downloading(), 0u);

  // Uses game b, whose pictures are not in the cache, so the request really has to reach the
  // server.
  picturesDown_ = true;
  auto broken = zelko::SerializeHelper::Deserialize<IGPGameInfo>(Game("b", Base()).dump());
  EXPECT_EQ(Await(IGP::GetGameImageAsync(broken)), nullptr);
  EXPECT_FALSE(platform::SaveStore::Exists("igp_img_b")) << "nothing saved for a failed download";
  // The failed download must leave the table of running ones, or the retry below would wait on a
  // dead entry.
  EXPECT_EQ(IGPResourceManager::Downloading(), 0u);
  picturesDown_ = false;
  EXPECT_NE(Await(IGP::GetGameImageAsync(broken)), nullptr) << "the next request tries again";
}

TEST_F(IGPTest, AServerThatIsDownOrUnreadableLeavesTheListAsItWas) {
  // No list has been fetched before this, so leaving it as it was means that it still has no
  // value.
  Serve({}, 500);
  ASSERT_TRUE(Fetch());
  EXPECT_FALSE(IGP::GameSelectionInfos().has_value());
  EXPECT_TRUE(log_.Contains("HTTP ERROR"));

  Serve({Game("a", Base()), Game("b", Base())});
  ASSERT_TRUE(Fetch());
  ASSERT_TRUE(IGP::HaveGameSelection());
  {
    std::lock_guard lock(mutex_);
    // Written directly because Serve would wrap the text into valid JSON. The status stays 200, so
    // the body alone is what fails.
    list_ = "not json";
  }
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(IGP::GameSelectionInfos()->size(), 2u) << "kept";
  // The array is spelled out because braces around a single JSON value may be taken as that value
  // itself, not as a list of one.
  Serve(nlohmann::json::array({Game("only", Base())}));
  ASSERT_TRUE(Fetch());
  // The short list was accepted and replaced the old one, but a selection takes two games, as the
  // view shows a pair.
  EXPECT_FALSE(IGP::HaveGameSelection()) << "one game is no selection";
}

TEST_F(IGPTest, ServerGivenIdsAndLinksAreTakenOnlyInTheirPlainForm) {
  // An id becomes part of a store key, so one with path parts is dropped from the list.
  auto traversal = Game("../../GrantJournal", Base());
  auto slash = Game("a/b", Base());
  Serve({traversal, slash, Game("ok-1.2_x", Base()), Game("b", Base())});
  ASSERT_TRUE(Fetch());
  // The two bad entries are removed and the rest close up, so the third game served is now at
  // index 0. Dots, hyphens and underscores in an id are accepted.
  ASSERT_EQ(IGP::GameSelectionInfos()->size(), 2u);
  EXPECT_EQ(IGP::GameSelectionInfos()->at(0).Id, "ok-1.2_x");

  // A link opens if its scheme is http or https in either case and a host without spaces follows.
  // The rows cover other schemes, a missing host, a space and an empty link.
  const struct {
    const char* link;
    bool opened;
  } links[] = {{"https://makers.example/policy", true}, {"http://makers.example", true},
               {"HTTPS://makers.example/p?q=1", true}, {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},         {"intent://x#Intent;end", false},
               {"https://", false},                   {"https:///path", false},
               {"https://a b", false},                {"", false}};
  for (const auto& c : links) {
    IGPGameInfo game;
    game.Id = "g";
    game.PolicyLink = c.link;
    // The list of opened links keeps growing, so the check looks at the difference: 1 if this link
    // was opened, 0 if it was refused.
    const size_t before = platform::Device::openedURLs().size();
    IGP::OpenPolicy(game);
    EXPECT_EQ(platform::Device::openedURLs().size() - before, c.opened ? 1u : 0u) << c.link;
  }

  IGPGameInfo game;
  game.Identifier = "com.makers.b";
  IGP::OpenStore(game);
  EXPECT_EQ(platform::Device::openedURLs().back(), "market://details?id=com.makers.b");
  const size_t before = platform::Device::openedURLs().size();
  game.Identifier = "";
  IGP::OpenStore(game);
  // An ampersand would add a second parameter to the market link, so such an identifier opens
  // nothing, like the empty one.
  game.Identifier = "x&referrer=evil";
  IGP::OpenStore(game);
  EXPECT_EQ(platform::Device::openedURLs().size(), before);
}

TEST_F(IGPTest, TheViewShowsTwoDifferentGamesWithTheirStars) {
  auto* root = platform::GameObject::Create("Promotion");
  auto makeInfo = [&](const char* name) {
    auto* object = platform::GameObject::Create(name, root);
    auto* info = object->AddComponent<zelko::UIGameSelectionInfo>();
    info->nameText = platform::GameObject::Create("Name", object)->AddComponent<platform::Text>();
    info->gameImage = platform::GameObject::Create("Image", object)->AddComponent<platform::RawImage>();
    auto* stars = platform::GameObject::Create("Stars", object);
    // The five images exist before Reset is called on the rank component; the checks further down
    // read stars[0] to stars[4].
    for (int i = 0; i < 5; ++i) platform::GameObject::Create("Star", stars)->AddComponent<platform::Image>();
    info->rankPoint = stars->AddComponent<zelko::UIGameRankPoint>();
    info->rankPoint->Reset();
    return info;
  };
  auto* first = makeInfo("Game1");
  auto* second = makeInfo("Game2");
  // Switched off before the view is added, so that it is not enabled until game1 and game2 are
  // set.
  root->SetActive(false);
  auto* view = root->AddComponent<zelko::UIGameSelection>();
  view->game1 = first;
  view->game2 = second;

  Serve({Game("a", Base()), Game("b", Base())});
  int done = 0;
  auto connection = IGP::OnFetchDone().Connect([&] { ++done; });
  IGP::Init();
  root->SetActive(true);  // enabled while fetching: waits with both games hidden
  EXPECT_TRUE(view->fechtDoneListenning);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  ASSERT_TRUE(test_support::StepUntil([&] { return done > 0; }));
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // Enabling the view picks its games again. Ten rounds make it likely that a pick able to show
  // the same game twice would be noticed.
  for (int round = 0; round < 10; ++round) {
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_NE(first->gameInfo.Id, second->gameInfo.Id);
  }
  // Compared through gameInfo because either game may be in the first place after the rounds.
  EXPECT_EQ(first->nameText->text(), "Game " + first->gameInfo.Id);
  ASSERT_TRUE(test_support::StepUntil([&] { return first->gameImage->texture() != nullptr; }));
  std::vector<float> fills;
  for (const auto& star : first->rankPoint->stars) fills.push_back(star->fillAmount());
  // Star number i, from 0, shows the rank minus i, held between 0 and 1. For 3.5, star 3 gets 0.5
  // and star 4 nothing.
  EXPECT_EQ(fills, (std::vector<float>{1, 1, 1, 0.5f, 0}));
  first->rankPoint->SetValue(9);
  // A rank of 9 would give the last star 5, which is held at 1.
  EXPECT_EQ(first->rankPoint->stars[4]->fillAmount(), 1);
  first->rankPoint->SetValue(0);
  EXPECT_EQ(first->rankPoint->stars[0]->fillAmount(), 0);

  // The list is replaced by a single game, and switching the view off and on makes it look again.
  IGP::SetGameSelectionInfos(std::vector<IGPGameInfo>{first->gameInfo});
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(first->gameObject()->activeSelf()) << "one game: both hidden";
  EXPECT_FALSE(second->gameObject()->activeSelf());
}

}  // namespace
}  // namespace igp_test
