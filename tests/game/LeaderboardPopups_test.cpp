// The game's leaderboard rows, digit ranks and popups: badges and backgrounds by rank, 64-bit money,
// the digit scale, and the rank-up popup against the leaderboard service, with its give-up wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "game/GameFixture.h"
#include "game/LeaderboardDialog.h"
#include "game/LeaderboardItemRecord.h"
#include "game/LeaderboardRankUpPopup.h"
#include "game/MyLeaderboardItemRecord.h"
#include "game/NumberImageControl.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/ServiceFixture.h"
#include "online/RestAPI.h"
#include "online/WebRequestBuilder.h"
#include "platform/BuildSettings.h"
#include "ui/leaderboard/UITopLeaderboardList.h"

namespace game_test {
namespace {

using platform::GameObject;

// The width grows with the index, so an image's size tells which sprite it took: number 4 is 24
// wide.
std::vector<std::shared_ptr<platform::Sprite>> Sprites(const std::string& prefix, int n) {
  std::vector<std::shared_ptr<platform::Sprite>> out;
  for (int i = 0; i < n; ++i)
    out.push_back(platform::Sprite::CreateUnloaded(prefix + std::to_string(i), {20.0f + i, 30}));
  return out;
}

// Builds a digit strip by hand. The model is switched off because it serves as the template for
// the digit images and must not show as a digit itself. Ten sprites are given, so a digit's value
// is its index in the list.
NumberImageControl* Digits(GameObject* parent) {
  auto* object = GameObject::Create("Digits", parent);
  auto* digits = object->AddComponent<NumberImageControl>();
  auto* model = GameObject::Create("Digit", object);
  digits->numberTemplate = platform::Ref<platform::Image>(model->AddComponent<platform::Image>());
  model->SetActive(false);
  digits->numberTrans = platform::Ref<GameObject>(object);
  digits->numberSprites = Sprites("d", 10);
  return digits;
}

// Wires one leaderboard row by hand, without the game's scene or the service. The four backgrounds
// are one for each of the ranks 1 to 3 and a last one for the others; badges exist for the first
// three ranks.
class RowsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* object = GameObject::Create("Row");
    row_ = object->AddComponent<LeaderboardItemRecord>();
    row_->numberRank = platform::Ref<NumberImageControl>(Digits(object));
    row_->numberTopRankImg = platform::Ref<platform::Image>(GameObject::Create("Top", object)->AddComponent<platform::Image>());
    row_->recordBG = platform::Ref<platform::Image>(object->AddComponent<platform::Image>());
    row_->scoreText = platform::Ref<platform::Text>(GameObject::Create("Score", object)->AddComponent<platform::Text>());
    row_->lsBG = Sprites("bg", 4);
    row_->lsRankTopImg = Sprites("top", 3);
  }
  static zelko::LeaderboardScore Score(int rank, uint64_t value = 100) {
    zelko::LeaderboardScore s("u", "U", value, "");
    s.rank = rank;
    return s;
  }
  LeaderboardItemRecord* row_ = nullptr;
};

// The same row takes the cases in turn, so SetData must also undo what the case before switched
// on: going from rank 3 to 4 hides the badge and shows the digits, and going on to -1 hides these
// too.
TEST_F(RowsTest, RanksOneToThreeShowBadgesAndTheOthersDigitsOrNothing) {
  struct Case {
    int rank;
    bool badge, digits;
    const char* background;
    const char* badgeSprite;
  } cases[] = {
      {1, true, false, "bg0", "top0"}, {2, true, false, "bg1", "top1"}, {3, true, false, "bg2", "top2"},
      {4, false, true, "bg3", nullptr}, {-1, false, false, "bg3", nullptr},  // no rank: no badge, no index -2
      {0, false, false, "bg3", nullptr},
  };
  for (const auto& c : cases) {
    row_->SetData(Score(c.rank));
    EXPECT_EQ(row_->numberTopRankImg->gameObject()->activeSelf(), c.badge) << c.rank;
    EXPECT_EQ(row_->numberRank->gameObject()->activeSelf(), c.digits) << c.rank;
    EXPECT_EQ(row_->recordBG->sprite(), c.background) << c.rank;
    // A null badgeSprite marks a row without a badge; a null pointer must not be compared as text.
    if (c.badgeSprite) {
      EXPECT_EQ(row_->numberTopRankImg->sprite(), c.badgeSprite) << c.rank;
    }
  }
  row_->SetData(Score(4));
  const auto& images = row_->numberRank->numberImageList;
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->sprite(), "d4");
  EXPECT_FLOAT_EQ(platform::RectTransform::Of(images[0]->gameObject())->sizeDelta().x, 24) << "the sprite's own size";
  EXPECT_FLOAT_EQ(row_->numberRank->transform().localScale.x, 1);
}

// 5,000,000,000 does not fit in 32 bits, where it would be cut to 705,032,704. The largest
// unsigned value does not fit in a signed 64-bit number either, so the row must show INT64_MAX for
// it, not the -1 a plain cast would give.
TEST_F(RowsTest, ScoresAreMoneyOfTheWhole64BitValue) {
  row_->SetData(Score(5, 1000000));
  EXPECT_EQ(row_->scoreText->text(), GameUIManager::FormatMoney(1000000, false));
  EXPECT_EQ(row_->scoreText->text(), " 1,000,000");
  row_->SetData(Score(5, 5000000000ull));
  EXPECT_EQ(row_->scoreText->text(), " 5000,000,000") << "no wrap to a negative 32-bit number";
  row_->SetData(Score(5, ~0ull));
  EXPECT_EQ(row_->scoreText->text(), GameUIManager::FormatMoney(INT64_MAX, false));
}

// The own row gets no background list and no digit strip here, so SetData has to work without
// them. Rank 2 picks badge index 1, and the background must still be the sprite set before the
// call.
TEST_F(RowsTest, TheOwnRowKeepsItsBackground) {
  auto* object = GameObject::Create("Mine");
  object->SetActive(false);
  auto* mine = object->AddComponent<MyLeaderboardItemRecord>();
  mine->numberTopRankImg = platform::Ref<platform::Image>(object->AddComponent<platform::Image>());
  mine->recordBG = platform::Ref<platform::Image>(GameObject::Create("Bg", object)->AddComponent<platform::Image>());
  mine->recordBG->set_sprite("mine");
  mine->lsRankTopImg = Sprites("top", 3);
  mine->SetData(Score(2));
  EXPECT_EQ(mine->numberTopRankImg->sprite(), "top1");
  EXPECT_EQ(mine->recordBG->sprite(), "mine");
}

// Two digits or fewer keep the full size, and each further digit takes off 0.15: three give 0.85,
// five 0.55, eight 0.1. Ten would give -0.2, so the floor applies. The order of the cases matters:
// 7 comes after 12345, so four images already made have to be switched off.
TEST_F(RowsTest, DigitsShrinkFromThreeDigitsDownToAFloorAndImagesAreKept) {
  NumberImageControl* digits = row_->numberRank.get();
  struct Case {
    int number;
    float scale;
    int shown;
  } cases[] = {{12, 1, 2}, {123, 0.85f, 3}, {12345, 0.55f, 5}, {7, 1, 1},
               {99999999, 0.1f, 8}, {2147483647, NumberImageControl::kMinScale, 10}};
  for (const auto& c : cases) {
    digits->SetupNumber(c.number);
    EXPECT_NEAR(digits->transform().localScale.x, c.scale, 1e-5) << c.number;
    EXPECT_EQ(digits->transform().localScale.z, 0);
    int shown = 0;
    for (const auto& image : digits->numberImageList) shown += image->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.number;
  }
  EXPECT_EQ(digits->numberImageList.size(), 10u) << "images are made once and kept";
  // Nine digits are the first length at which the plain sum drops below zero: 1 - 7 * 0.15 =
  // -0.05.
  EXPECT_GT(NumberImageControl::ScaleFor(9), 0) << "never negative";
}

// ---- the popups, over the leaderboard service ----

class LeaderboardPopupTest : public GameTest {
 protected:
  // The key has to be the one the service deciphers with, and the service must be running before
  // its address can be put into the profile. The user id matches the "me" that Climb seeds.
  void SetUp() override {
    GameTest::SetUp();
    platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "5");
    platform::BuildSettings::SetForTesting(zelko::WebRequestBuilder::kXxteaKeySetting, leaderboard_test::kTestKey);
    service_ = std::make_unique<leaderboard_test::RunningService>(dir_.path() / "boards.db");
    PointAt(service_->Url());
    zelko::UserData::set_UserId("me");
  }
  // The game is torn down while the service still runs, and the service goes before the build
  // settings are reloaded.
  void TearDown() override {
    GameTest::TearDown();
    service_.reset();
    platform::BuildSettings::Reload();
  }
  // The game id is the prefix of the board keys that Climb seeds, "g7:LUMERA_VOX"; the two must
  // change together.
  static void PointAt(const std::string& url) {
    zelko::GlobalConfig::Ins()->SelectedProfile->leaderboardUrl = url;
    zelko::GlobalConfig::Ins()->gameId = "g7";
  }
  // 20 players above 10, "me" at `from` (remembered), then reporting a score at `to`.
  void Climb(int from, int to) {
    for (int i = 1; i <= 20; ++i)
      service_->Seed("g7:LUMERA_VOX", "p" + std::to_string(i), "P", static_cast<uint64_t>((21 - i) * 10));
    // The extra 5 puts "me" between two players, so there are no ties. From 9 gives 125, below p8
    // with 130 and above p9 with 120, which is place 9.
    service_->Seed("g7:LUMERA_VOX", "me", "Me", static_cast<uint64_t>((21 - from) * 10 + 5));
    // Loaded before the new score is sent, so that the old place is the one remembered; in the
    // other order there would be no climb to show.
    auto centre = zelko::Leaderboard::LoadCenterScores("LUMERA_VOX", zelko::LeaderboardTimespan::AllTime, 5);
    ASSERT_TRUE(test_support::StepUntil([&] { return centre.IsCompleted(); }));
    const uint64_t score = static_cast<uint64_t>((21 - to) * 10 + 5);
    zelko::Leaderboard::SubmitScore("LUMERA_VOX", score);
    // Waits until the service holds the new score, since a popup opened earlier could still read
    // the old place.
    ASSERT_TRUE(test_support::StepUntil([&] { return service_->AllTimeScore("g7:LUMERA_VOX", "me") == score; }));
  }
  // Uses EXPECT and a null check because a gtest ASSERT cannot stand in a function that returns a
  // value. The hook counts hides, which lets the tests tell one hide from two.
  LeaderboardRankUpPopup* ShowRankUp() {
    auto* popup = LeaderboardRankUpPopup::Show();
    EXPECT_NE(popup, nullptr);
    if (popup) popup->onHide = [this] { ++hides_; };
    return popup;
  }
  static bool Visible() { return platform::UIPopupManager::GetVisiblePopup("LeaderboardRankUp") != nullptr; }

  std::unique_ptr<leaderboard_test::RunningService> service_;
  int hides_ = 0;
};

// Waits for the service go through StepUntil, and animations through AdvanceUntil and Advance. The
// score for place 3 is 185, between p2 with 190 and p3 with 180.
TEST_F(LeaderboardPopupTest, AClimbPlaysTitleThenListThenShowsTheContinueButton) {
  Climb(9, 3);
  platform::Ref<LeaderboardRankUpPopup> popup(ShowRankUp());
  Step();
  EXPECT_TRUE(popup->loadingPanel->activeSelf());
  EXPECT_FALSE(popup->titleImg->activeSelf());
  ASSERT_TRUE(test_support::StepUntil([&] { return popup->readyLeaderboardDone; }));
  EXPECT_TRUE(popup->animController->HaveRankUp());
  EXPECT_FALSE(popup->loadingPanel->activeSelf());
  EXPECT_TRUE(popup->titleImg->activeSelf());
  // The title's animation ends, the climb plays, the own row's end tween ends it.
  ASSERT_TRUE(AdvanceUntil([&] { return popup->continueButton->gameObject()->activeSelf(); }, 8));
  auto* own = static_cast<LeaderboardItemRecord*>(popup->animController->myScore.get());
  EXPECT_EQ(own->GetLeaderboardScore().rank, 3);
  EXPECT_TRUE(popup->continueButton->Click());
  Advance(0.5);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(hides_, 1);
}

TEST_F(LeaderboardPopupTest, NoClimbClosesThePopupAtOnce) {
  Climb(3, 3);  // the same place
  ShowRankUp();
  ASSERT_TRUE(test_support::StepUntil([&] { return hides_ == 1; }));
  // More game time after the first hide shows that no later step hides the popup again.
  Advance(4);
  EXPECT_EQ(hides_, 1);
  EXPECT_FALSE(Visible());
}

TEST_F(LeaderboardPopupTest, AnAnswerAfterTheGiveUpWaitIsIgnoredAndOnHideRunsOnce) {
  // A service that holds its answers until the test lets them go.
  std::atomic<bool> release{false};
  // The handler runs on the server's side, hence the atomic flag. The flag is declared before the
  // server and so outlives it, and the limit of 8 seconds ends a held request even if the test
  // stops before releasing it.
  test_support::LoopbackServer held([&](const std::string&) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!release && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    test_support::LoopbackServer::Reply reply;
    reply.body = "{\"code\":0,\"scores\":[],\"maxRange\":9}";
    return reply;
  });
  PointAt("http://127.0.0.1:" + std::to_string(held.port()));
  platform::Ref<LeaderboardRankUpPopup> popup(ShowRankUp());
  // The extra 0.05 lands just after the give-up, while the hide animation still runs: the popup
  // has to exist for the direct OnReadyDone call below.
  Advance(0.25 + 0.25 + LeaderboardRankUpPopup::kGiveUpWait + 0.05);  // show, start delay, the wait
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->readyLeaderboardDone);
  // An answer in the hide animation changes nothing.
  popup->OnReadyDone();
  EXPECT_FALSE(popup->readyLeaderboardDone);
  Advance(0.5);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(hides_, 1);
  release = true;
  // The reference turns empty once the popup is destroyed. The held answer is let go after the
  // hide, and the second of game time that follows gives it the chance to cause another one.
  ASSERT_TRUE(test_support::StepUntil([&] { return held.requests() >= 1 && !popup; }));
  Advance(1);
  EXPECT_EQ(hides_, 1);
}

TEST_F(LeaderboardPopupTest, TheDialogShowsTheTopBoardAndTheOwnRow) {
  Climb(9, 4);
  ASSERT_NE(LeaderboardDialog::Show(), nullptr);
  auto* popup = platform::UIPopupManager::GetVisiblePopup("Leaderboard");
  ASSERT_NE(popup, nullptr);
  auto* list = popup->GetComponentInChildren<zelko::UITopLeaderboardList>();
  // The own row is still inactive until its score arrives, so the search has to include inactive
  // objects.
  auto* mine = popup->GetComponentInChildren<MyLeaderboardItemRecord>(true);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(mine, nullptr);
  // 21 rows are the 20 seeded players and "me". Place 4 comes from a score of 175, between p3 with
  // 180 and p4 with 170, so the own row shows digits, while the first row shows a badge.
  ASSERT_TRUE(test_support::StepUntil([&] { return list->data() && list->data()->Count() == 21; }));
  ASSERT_TRUE(test_support::StepUntil([&] { return mine->gameObject()->activeSelf(); }));
  EXPECT_EQ(mine->GetLeaderboardScore().rank, 4);
  EXPECT_TRUE(mine->numberRank->gameObject()->activeSelf());
  auto* first = static_cast<LeaderboardItemRecord*>(list->HolderOf(0)->UI.get());
  EXPECT_TRUE(first->numberTopRankImg->gameObject()->activeSelf());
  EXPECT_EQ(first->recordBG->sprite(), "rankRow1");
}

}  // namespace
}  // namespace game_test
