// The framework's leaderboard list screens against the service: the row view, the own row, the
// centre list, and the top and range lists with their paging.
#include <gtest/gtest.h>

#include "leaderboard/LeaderboardScreens.h"
#include "ui/leaderboard/UICenterLeaderboard.h"
#include "ui/leaderboard/UIMyLeaderboardRecord.h"
#include "ui/leaderboard/UIRangeLeaderboardList.h"
#include "ui/leaderboard/UITopLeaderboardList.h"

namespace leaderboard_test {
namespace {

using zelko::LeaderboardScore;

// The score is larger than a 32-bit number can hold, and the label must show its digits with no
// grouping. The name carries markup and must reach the label's text unchanged.
TEST_F(ScreensTest, TheRowViewWritesPlainDigitsAndSkipsMissingLabels) {
  auto* row = RowTemplate(nullptr);
  // RowTemplate hands its row back inactive, so the test switches it on before using the view.
  row->SetActive(true);
  auto* view = row->GetComponent<zelko::UILeaderboardRecord>();
  LeaderboardScore score("u1", "<b>Ann</b>", 12345678901234ull, "");
  score.rank = 1;
  view->SetData(score);
  EXPECT_EQ(view->scoreText->text(), "12345678901234");
  EXPECT_EQ(view->rankText->text(), "1");
  EXPECT_EQ(view->nameText->text(), "<b>Ann</b>");
  EXPECT_EQ(view->GetLeaderboardScore().userId, "u1");
  EXPECT_NE(view->rectTransform(), nullptr);
}

// Each page holds 25 rows, so the 61 rows arrive as 25, 50 and 61. Binding the last loaded row is
// what asks for the next page, and ScrollTo is how the test brings that about.
TEST_F(ScreensTest, TheTopListPagesWhenItsLastRowIsBoundOnePageAtATime) {
  SeedBoard(60, 15);  // 61 rows
  auto* list = MakeList<zelko::UITopLeaderboardList>(400);
  list->leaderboardId = kBoard;
  int preLoads = 0, loads = 0;
  auto a = list->OnScoresPreLoad.Connect([&] { ++preLoads; });
  auto b = list->OnScoresLoaded.Connect([&] { ++loads; });
  // A list 400 high shows about four rows of 100, so the first page can load without row 24 being
  // bound.
  ASSERT_TRUE(Until([&] { return list->data() && list->data()->Count() == 25; }));
  EXPECT_EQ(preLoads, 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(list->HolderOf(0)->UI->rankText->text(), "1");
  EXPECT_EQ(Requests("more"), 0u) << "the last row was never bound";

  // Index 24 is the last of the first 25 rows. The flag is up as soon as the call returns, before
  // a frame has run.
  list->ScrollTo(24);
  EXPECT_TRUE(list->loadingNewScores);
  // Bound again while the page loads: nothing more is asked.
  list->ScrollTo(0);
  list->ScrollTo(24);
  ASSERT_TRUE(Until([&] { return list->data()->Count() == 50; }));
  EXPECT_FALSE(list->loadingNewScores);
  EXPECT_EQ(Requests("more"), 1u);
  EXPECT_EQ(list->RowCount(), 50);

  list->ScrollTo(49);
  ASSERT_TRUE(Until([&] { return list->data()->Count() == 61; }));
  EXPECT_TRUE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::AllTime, LeaderboardTimeForm::Current));
  // The result is not checked. A flag still up would by itself hold back a request, and the count
  // of 2 below would then prove nothing about the end of the board.
  Until([&] { return !list->loadingNewScores; });
  // Going to the top first releases the last row, so that ScrollTo(60) binds it anew.
  list->ScrollTo(0);
  list->ScrollTo(60);
  Step();
  EXPECT_EQ(Requests("more"), 2u) << "every row is loaded: no further page";
  EXPECT_EQ(list->HolderOf(60)->UI->rankText->text(), "61");
  // Four rows of 100 fit in 400. The limit of six leaves room for rows at the edges and shows that
  // 61 rows share a few holders.
  EXPECT_LE(list->CreatedHolderCount(), 6);
}

TEST_F(ScreensTest, APeriodChangeOnAnInactiveListWaitsForItsEnableAndAFailedLoadEmptiesIt) {
  SeedBoard(10);
  auto* list = MakeList<zelko::UITopLeaderboardList>(400);
  list->leaderboardId = kBoard;
  ASSERT_TRUE(Until([&] { return list->data() && list->data()->Count() == 10; }));

  // The order matters: the list must be inactive before the period changes, or the change would be
  // tested on an active list. The one "top" request counted below is the first load's.
  list->gameObject()->SetActive(false);
  list->SetTimeSpan(LeaderboardTimespan::Weekly);
  Step();
  EXPECT_EQ(Requests("top"), 1u) << "an inactive list only stores the period";
  // The service is gone when the list comes back: the old period's rows do not stay.
  service_->Stop();
  list->gameObject()->SetActive(true);
  // A failed load leaves a data object with no rows, not a null one, so Count() can be asked here.
  ASSERT_TRUE(Until([&] { return list->data()->Count() == 0; }));
  EXPECT_EQ(list->VisibleHolderCount(), 0);
}

// The list starts with the range 0 to 0, which counts as no range: neither the pre-load event nor
// a request follows, even after two frames.
TEST_F(ScreensTest, ARangeOfZeroToZeroLoadsNothingAndASetRangeLoadsItsRows) {
  SeedBoard(40);  // scores 400 .. 10
  auto* list = MakeList<zelko::UIRangeLeaderboardList>(300);
  list->leaderboardId = kBoard;
  int events = 0;
  auto a = list->OnScoresPreLoad.Connect([&] { ++events; });
  Step();
  Step();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Requests("range-scores"), 0u);
  // The third argument decides whether the range is loaded now. With false, the same bounds raise
  // no request even after a frame.
  list->SetScoreRange(100, 300, false);
  Step();
  EXPECT_EQ(Requests("range-scores"), 0u) << "only stored";
  list->SetScoreRange(100, 300, true);
  // The pre-load event comes from within SetScoreRange, so it is counted before the next frame.
  EXPECT_EQ(events, 1);
  // Both bounds belong to the range: scores 100, 110 and so on to 300 make (300 - 100) / 10 + 1 =
  // 21 rows, highest first.
  ASSERT_TRUE(Until([&] { return list->data()->Count() == 21; }));
  EXPECT_EQ(list->HolderOf(0)->UI->scoreText->text(), "300");
}

// The seeded scores are 80 down to 10 and the player has 55, so 80, 70 and 60 stand above and the
// rank is 4.
TEST_F(ScreensTest, TheOwnRowTurnsItselfOffUntilItsRowArrivesAndOffForGoodWithoutOne) {
  SeedBoard(8, 55);
  auto* object = platform::GameObject::Create("Mine");
  // The object stays off while the component is added and set up, since switching it on is what
  // starts the load with the board id.
  object->SetActive(false);
  auto* mine = object->AddComponent<zelko::UIMyLeaderboardRecord>();
  mine->leaderboardId = kBoard;
  mine->rankText = platform::Ref<platform::Text>(object->AddComponent<platform::Text>());
  object->SetActive(true);
  EXPECT_FALSE(object->activeSelf()) << "nothing cached yet";
  ASSERT_TRUE(Until([&] { return object->activeSelf(); }));
  EXPECT_EQ(mine->rankText->text(), "4");
  // The last period has no row of the player: the view goes, even while inactive.
  mine->SetTimeForm(LeaderboardTimeForm::Last);
  // The first "center" request belonged to the current period. Waiting for a second one keeps the
  // test from passing on the view's earlier state.
  ASSERT_TRUE(Until([&] { return Requests("center") >= 2 && !object->activeSelf(); }));
  Step();
  EXPECT_FALSE(object->activeSelf());
}

// Fifteen seeded scores, 160 to 300, lie above 155. The five rows shown are ranks 14 to 18, which
// puts the player in the middle at index 2.
TEST_F(ScreensTest, TheCentreListShowsTheRowsAroundThePlayer) {
  SeedBoard(30, 155);  // "me" ranks 16th
  auto* object = platform::GameObject::Create("Centre");
  object->SetActive(false);
  auto* centre = object->AddComponent<zelko::UICenterLeaderboard>();
  centre->leaderboardId = kBoard;
  centre->container = platform::Ref<platform::GameObject>(object);
  auto* row = RowTemplate(object);
  centre->prefab = platform::Ref<zelko::UILeaderboardRecord>(row->GetComponent<zelko::UILeaderboardRecord>());
  int loaded = 0;
  // Connected before the object is switched on, so the first load cannot finish unheard.
  auto c = centre->OnScoresLoaded.Connect([&] { ++loaded; });
  object->SetActive(true);
  ASSERT_TRUE(Until([&] { return loaded == 1; }));
  ASSERT_EQ(centre->uiList.size(), 5u);
  EXPECT_EQ(centre->uiList[2]->nameText->text(), "Me");
  EXPECT_EQ(centre->uiList[0]->rankText->text(), "14");

  // A period change while active reloads; a board that cannot be loaded leaves no rows.
  service_->Stop();
  centre->SetTimeSpan(LeaderboardTimespan::Daily);
  // The loaded event also follows a load that failed, which is what lets the test wait for it
  // here.
  ASSERT_TRUE(Until([&] { return loaded == 2; }));
  size_t shown = 0;
  // Views may stay in uiList after the rows are gone, so an entry counts only when it exists and
  // its object is active.
  for (auto& view : centre->uiList) shown += view && view->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 0u);
}

}  // namespace
}  // namespace leaderboard_test
