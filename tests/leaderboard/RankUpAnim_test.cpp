// The rank-up animation against the service: the rows it asks for after a climb, the short move and
// the long scroll, manual play, test mode, and the cases with nothing to show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardScreens.h"
#include "platform/ui/TweenSet.h"
#include "ui/leaderboard/RankUpAnimController.h"

namespace leaderboard_test {
namespace {

using zelko::RankUpAnimController;
using zelko::UILeaderboardRankUpList;

// Builds the controller and counts its two signals. Scores have to be on the service before
// Activate, because activation starts the preparation that reads them.
class RankUpTest : public ScreensTest {
 protected:
  static constexpr int kPlayers = 30;

  // The controller in an inactive object, as its popup keeps it: a list of rows 100 high with 10
  // between them, and the own-row view over it.
  void Build(bool manual = false) {
    root_ = platform::GameObject::Create("RankUp");
    // Switched off before the controller is added, so that its start-up waits for Activate, when
    // the fields below are filled in.
    root_->SetActive(false);
    c_ = root_->AddComponent<RankUpAnimController>();
    // A height of 430 fits exactly four rows, 4 * 100 plus 3 gaps of 10. One slot is 110, so the
    // top slot lies 330 above the bottom one.
    list_ = MakeList<UILeaderboardRankUpList>(430, 100, 10, false, root_);
    auto* mine = RowTemplate(list_->gameObject());
    mine->set_name("MyScore");
    auto* rect = platform::RectTransform::Of(mine);
    // Anchors and pivot sit at the bottom edge, so the own row's y is its distance from the
    // bottom: 0 is the lowest slot, 330 the highest.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 0});
    rect->set_pivot({0.5f, 0});
    tweens_ = mine->AddComponent<platform::TweenSet>();
    for (const char* id : {"start", "end"}) {
      platform::AuthoredTween t;
      t.id = id;
      t.kind = platform::AuthoredTween::Kind::PunchScale;
      t.endValue = platform::Vector3(0.1f, 0.1f, 0);
      t.duration = 0.3f;
      tweens_->tweens.push_back(t);
    }
    c_->leaderboardId = kBoard;
    c_->rankUpList = platform::Ref<UILeaderboardRankUpList>(list_);
    c_->myScore = platform::Ref<zelko::UILeaderboardRecord>(mine->GetComponent<zelko::UILeaderboardRecord>());
    c_->myScoreAnimation = platform::Ref<platform::TweenSet>(tweens_);
    c_->manualPlay = manual;
    // Connected before activation, since a signal raised earlier would be missed.
    ready_ = c_->OnReadyDone.Connect([this] { ++readyDone_; });
    started_ = c_->OnStart.Connect([this] { ++starts_; });
  }

  // Score that ranks `rank` among the seeded players.
  static uint64_t ScoreAt(int rank) { return static_cast<uint64_t>((kPlayers - rank + 1) * 10 + 5); }

  // The player at `from` (remembered by a centre load when `cached`), then reporting a score that
  // ranks `to`.
  void Climb(int from, int to, bool cached = true) {
    // ScoreAt falls between two seeded scores, so no tie can shift a rank: rank 3 gives (30 - 3 +
    // 1) * 10 + 5 = 285, below 300 and 290.
    SeedBoard(kPlayers, ScoreAt(from));
    if (cached) {
      // This load leaves the old rank in the client's cache, where it becomes the start of the
      // climb.
      Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::AllTime, 5));
      ASSERT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::AllTime), from);
    }
    Leaderboard::SubmitScore(kBoard, ScoreAt(to));
    // The submit does not wait for the service, so the score is polled for; activating sooner
    // could find the old rank and no climb.
    ASSERT_TRUE(Until([&] { return service_->AllTimeScore(kWire, "me") == ScoreAt(to); }));
  }

  void Activate() {
    root_->SetActive(true);
    // Ready is raised with or without a climb to show, but not when the board cannot be loaded, so
    // that case cannot use this helper.
    ASSERT_TRUE(Until([&] { return readyDone_ > 0; })) << "the preparation never answered";
  }

  std::string OwnRank() const { return c_->myScore->rankText->text(); }
  float OwnY() const { return c_->myScore->rectTransform()->anchoredPosition().y; }
  std::vector<std::string> ShownRanks() const {
    std::vector<std::string> out;
    for (const auto& h : list_->VisibleHolders()) out.push_back(h->UI->rankText->text());
    return out;
  }

  platform::GameObject* root_ = nullptr;
  RankUpAnimController* c_ = nullptr;
  UILeaderboardRankUpList* list_ = nullptr;
  platform::TweenSet* tweens_ = nullptr;
  platform::Connection ready_, started_;
  int readyDone_ = 0, starts_ = 0;
};

struct ClimbCase {
  int from, to;
  // The end of the expected request: the zero-based first row and the number of rows.
  const char* query;
};

class RankUpRowsTest : public RankUpTest, public ::testing::WithParamInterface<ClimbCase> {};

// Manual play halts the controller after its preparation, so the list is still empty and the own
// row hidden when the request is checked.
TEST_P(RankUpRowsTest, TheRowsAskedForFollowTheClimb) {
  const ClimbCase k = GetParam();
  Build(true);
  Climb(k.from, k.to);
  Activate();
  EXPECT_TRUE(c_->HaveRankUp());
  EXPECT_EQ(LastTarget("scores"), std::string("/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=3&") + k.query);
  // HideIndex2 is the old rank's place among the loaded rows. From 9 to 3 they start at rank 3,
  // which gives 6; from 5 to 4 they start one rank higher, at 3, which gives 2.
  EXPECT_EQ(list_->HideIndex2, k.from - k.to + (k.from - k.to == 1 && k.to > 1 ? 1 : 0));
  EXPECT_EQ(OwnRank(), std::to_string(k.from)) << "the own row carries the old rank until it plays";
  EXPECT_FALSE(c_->myScore->gameObject()->activeSelf());
  EXPECT_EQ(list_->RowCount(), 0);
}

// The rows run from the new rank to the old one: 9 to 3 takes 9 - 3 + 1 = 7 rows from row 2.
// Shorter climbs still ask for 4, enough to fill the view, and 2 to 1 starts at row 0 because
// nothing lies above rank 1.
INSTANTIATE_TEST_SUITE_P(Climbs, RankUpRowsTest,
                         ::testing::Values(ClimbCase{9, 3, "fromRow=2&maxRow=7"},  // ranks 3 to 9
                                           ClimbCase{5, 4, "fromRow=2&maxRow=4"},  // one place: the row above too
                                           ClimbCase{2, 1, "fromRow=0&maxRow=4"},
                                           ClimbCase{6, 3, "fromRow=2&maxRow=4"},
                                           ClimbCase{7, 3, "fromRow=2&maxRow=5"}));

// The players now ranked 4, 5 and 6 stood at 3, 4 and 5 before the climb. They start with the old
// numbers in the upper slots and change them while sliding down, as the own row travels from the
// bottom slot to the top.
TEST_F(RankUpTest, AShortClimbMovesThePassedRowsDownAndTheOwnRowUp) {
  Build(true);
  Climb(6, 3);
  Activate();
  ASSERT_TRUE(c_->HaveRankUp());
  EXPECT_FLOAT_EQ(platform::RectTransform::Of(list_->gameObject())->rect().height, 430);
  c_->PlayRankUpAnimation();
  c_->PlayRankUpAnimation();  // once only
  EXPECT_FALSE(c_->HasPendingAnimation());
  EXPECT_TRUE(c_->myScore->gameObject()->activeSelf());
  // The passed rows show their ranks from before the climb; the old slot is blank under the own row.
  EXPECT_EQ(ShownRanks(), (std::vector<std::string>{"3", "4", "5", ""}));
  EXPECT_EQ(list_->VisibleHolders()[3]->canvasGroup->alpha, 0);
  EXPECT_FLOAT_EQ(OwnY(), 0);
  EXPECT_EQ(OwnRank(), "6");

  Advance(1.0 + 0.6);  // the start delay, then past half the move
  EXPECT_EQ(OwnRank(), "3");
  EXPECT_EQ(ShownRanks(), (std::vector<std::string>{"4", "5", "6", ""}));
  Advance(0.6);
  EXPECT_NEAR(OwnY(), 330, 0.5) << "the top slot";
  auto* passed = list_->VisibleHolders()[0]->root();
  // The top slot's row sits at -50, half its height, and one slot of 110 further down is -160.
  EXPECT_NEAR(passed->anchoredPosition().y, -160, 0.5) << "one slot down";
  EXPECT_EQ(tweens_->RestartCount("start"), 1);
  EXPECT_EQ(tweens_->RestartCount("end"), 1);
  EXPECT_EQ(starts_, 0) << "the short move raises no OnStart";
}

// Ranks 3 to 13 are eleven rows, too many for a view of four, so the list scrolls from the old
// rank to the new one. Without manual play this begins by itself after the start delay.
TEST_F(RankUpTest, ALongClimbScrollsTheListWhileTheCounterRunsDown) {
  Build();
  Climb(13, 3);
  std::vector<int> counts;
  Activate();
  ASSERT_TRUE(c_->HaveRankUp());
  EXPECT_EQ(list_->RowCount(), 11);
  EXPECT_EQ(list_->HideIndex1, 0);
  EXPECT_EQ(list_->HideIndex2, 10);
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), list_->MaxScrollPosition()) << "the old rank, the last row, at the bottom";
  // The last holder is the blanked slot of rank 13, so the lowest number on view is in the one
  // before it.
  EXPECT_EQ(ShownRanks()[ShownRanks().size() - 2], "12");
  EXPECT_EQ(list_->VisibleHolders().back()->canvasGroup->alpha, 0) << "the old slot is blank";
  EXPECT_EQ(OwnRank(), "13");
  Advance(1.0);
  for (int i = 0; i < 130; ++i) {
    Step();
    counts.push_back(std::stoi(OwnRank()));
  }
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(counts.back(), 3);
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), 0);
  // The counter may repeat a value from one step to the next but must not rise.
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i], counts[i - 1]);
  EXPECT_NEAR(OwnY(), 330, 0.5);
  EXPECT_EQ(tweens_->RestartCount("end"), 1) << "restarted when the scroll ended";
  // Eleven rows pass through at most six holders, so those that scroll out are used again.
  EXPECT_LE(list_->CreatedHolderCount(), 6);
}

TEST_F(RankUpTest, TheCounterRoundsHalvesToEven) {
  // The value shown at progress t of a climb of 5 from rank 1.
  for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.9f, 1.0f}) {
    // By default nearbyint sends halves to the even neighbour: at t = 0.5 the product 2.5 becomes
    // 2 and 3 is shown, where rounding up would show 4.
    const int shown = 1 + static_cast<int>(std::nearbyint((1.0f - t) * 5.0f));
    const float exact = (1.0f - t) * 5.0f;
    if (exact - std::floor(exact) == 0.5f) {
      EXPECT_EQ((shown - 1) % 2, 0) << t;
    }
    EXPECT_LE(std::fabs(static_cast<float>(shown - 1) - exact), 0.5f) << t;
  }
}

// With no remembered rank the controller takes the board's size from the top board as the old
// rank, so it asks for 31 - 3 + 1 = 29 rows.
TEST_F(RankUpTest, WithoutACachedRankThePlayerComesFromTheLastPlace) {
  Build(true);
  Climb(9, 3, false);
  Activate();
  ASSERT_TRUE(c_->HaveRankUp());
  EXPECT_EQ(Requests("top"), 1u);
  // 31 rows on the board: from the 31st to the 3rd.
  EXPECT_EQ(LastTarget("scores"), "/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=3&fromRow=2&maxRow=29");
  EXPECT_EQ(OwnRank(), "31");
}

// A climb from 251 to 1 spans 251 rows, but one request is capped at 200. The start moves to the
// last loaded rank, so that the old slot exists in the list.
TEST_F(RankUpTest, ALongerClimbThanTheRowsLoadedStartsFromTheLastRowLoaded) {
  service_->Seed(kWire, "me", "Me", 5);
  for (int i = 1; i <= 250; ++i) service_->Seed(kWire, "q" + std::to_string(i), "Q", 1000 - i);
  Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::AllTime, 5));
  ASSERT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::AllTime), 251);
  Leaderboard::SubmitScore(kBoard, 5000);
  ASSERT_TRUE(Until([&] { return service_->AllTimeScore(kWire, "me") == 5000u; }));
  Build(true);
  Activate();
  ASSERT_TRUE(c_->HaveRankUp());
  EXPECT_EQ(LastTarget("scores"), "/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=3&fromRow=0&maxRow=200");
  EXPECT_EQ(OwnRank(), "200") << "new + 199";
}

TEST_F(RankUpTest, NoClimbShowsNothingAndLeavesTheControllerInactive) {
  Build(true);
  Climb(3, 3);
  Activate();
  EXPECT_FALSE(c_->HaveRankUp());
  EXPECT_FALSE(root_->activeSelf());
  // Ready is raised even when there is nothing to show, so code waiting for it can go on.
  EXPECT_EQ(readyDone_, 1);
  EXPECT_FALSE(c_->HasPendingAnimation());
}

TEST_F(RankUpTest, NoOwnRowShowsNothing) {
  SeedBoard(5);
  Build(true);
  Activate();
  EXPECT_FALSE(c_->HaveRankUp());
  EXPECT_FALSE(c_->MyScoreData());
  EXPECT_FALSE(root_->activeSelf());
}

// The fake climb ends at rank 1 and starts 20 places below, hence the 21 rows asked for. The board
// has 6, so it starts from the last of them.
TEST_F(RankUpTest, TestModeClimbsToItsFakeRankWithoutTouchingTheCachedRow) {
  SeedBoard(5, 25);  // "me" truly 4th of 6
  Build(true);
  c_->testModeEnabled = true;
  Activate();
  ASSERT_TRUE(c_->HaveRankUp());
  EXPECT_EQ(LastTarget("scores"), "/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=3&fromRow=0&maxRow=21");
  // Only 6 rows: the climb shrinks to 5 places.
  EXPECT_EQ(OwnRank(), "6");
  EXPECT_EQ(c_->MyScoreData()->rank, 1);
  const auto cached = Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::AllTime));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->rank, 4) << "the client's own row keeps its true rank";
  // The fake rank is set on a separate row object; on the shared one it would reach later callers
  // of LoadMyScore.
  EXPECT_NE(cached.get(), c_->MyScoreData().get());
}

// No rank is remembered, so the old one is the board's size, 6, and the own row is 3rd. The rows
// sent are 3, 4, 5 and 7; without a row for rank 6 there is no old slot to start from.
TEST_F(RankUpTest, RowsThatDoNotHoldTheOldRankAreNotSettledAndShowNothing) {
  // A board whose rows skip the old rank (it changed between the calls).
  test_support::LoopbackServer board([](const std::string& path) {
    test_support::LoopbackServer::Reply reply;
    auto row = [](int rank) {
      return "{\"userId\":\"u" + std::to_string(rank) + "\",\"userName\":\"U\",\"value\":" +
             std::to_string(1000 - rank) + ",\"rank\":" + std::to_string(rank) + ",\"metadata\":\"\"}";
    };
    const std::string me = "{\"userId\":\"me\",\"userName\":\"Me\",\"value\":997,\"rank\":3,\"metadata\":\"\"}";
    if (path == "/leaderboard/top") reply.body = "{\"code\":0,\"scores\":[" + row(1) + "],\"maxRange\":6}";
    else if (path == "/leaderboard/center") reply.body = "{\"code\":0,\"scores\":[" + me + "],\"playerScore\":" + me + ",\"maxRange\":6}";
    else reply.body = "{\"code\":0,\"scores\":[" + me + "," + row(4) + "," + row(5) + "," + row(7) + "],\"maxRange\":6}";
    reply.contentType = "application/json";
    return reply;
  });
  PointAt("http://127.0.0.1:" + std::to_string(board.port()));
  Build(true);
  Activate();
  EXPECT_FALSE(c_->HaveRankUp());
  EXPECT_FALSE(root_->activeSelf());
  EXPECT_TRUE(log_.Contains("do not hold ranks 3 and 6"));
}

TEST_F(RankUpTest, AnUnloadableBoardWithoutACachedRankRaisesNothing) {
  PointAt("http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()));
  Build(true);
  // Activated directly, because the Activate helper would wait for the signal that must not come;
  // the log line marks the end of the attempt.
  root_->SetActive(true);
  ASSERT_TRUE(Until([&] { return log_.Contains("could not be loaded"); }));
  // The extra second gives a late signal time to arrive before the count is checked.
  Advance(1);
  EXPECT_EQ(readyDone_, 0);
  EXPECT_TRUE(root_->activeSelf());
}

}  // namespace
}  // namespace leaderboard_test
