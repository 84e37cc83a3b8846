/*
 * Runs the Leaderboard client against a service the fixture hosts, and checks both what a load
 * returns and what it leaves in the static caches. A test seeds scores, starts loads that return
 * tasks, lets Await finish them, then compares rows, cache entries and the requests the service
 * saw. Since the caches outlive a call, the order of loads within a test decides which of them
 * send a request. A second fixture repeats the loads against a closed port, a silent server and
 * one that answers with a web page.
 */
#include "leaderboard/Leaderboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardFixture.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "support/LoopbackServer.h"
#include "platform/GameObject.h"

namespace leaderboard_test {
namespace {

using platform::Task;

class LeaderboardCacheTest : public LeaderboardTest {
 protected:
  // Returned by reference, so each use reads the caches as they are at that moment, with entries
  // that a pending load has just added.
  static Leaderboard::Caches& C() { return Leaderboard::caches(); }
  // The target of the last request of an action.
  std::string LastTarget(const std::string& action) const {
    std::string target;
    // Later matches overwrite earlier ones, and the result stays empty when the action was not
    // requested. The question mark ends the action name, so a longer name that begins the same way
    // does not match.
    for (const auto& seen : service_->Seen())
      if (seen.target.rfind("/leaderboard/" + action + "?", 0) == 0) target = seen.target;
    return target;
  }
};

// The size 30 is cut to 21 before the request is sent and the cache key is built, so asking for 30
// or for 21 reaches the same entry. With "me" 21st, ten rows on either side give ranks 11 to 31
// and put the own row at index 10.
TEST_F(LeaderboardCacheTest, ACentreBoardIsCappedAt21RowsAroundThePlayerAndLoadedOnce) {
  SeedBoard(40, 205);  // p1..p20 score 400..210: "me" ranks 21st
  const auto rows = Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 30));
  EXPECT_EQ(LastTarget("center"), "/leaderboard/center?id=g7%3ALUMERA_VOX&userId=me&timeSpan=1&timeForm=0&maxRow=21");
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[10]->userId, "me");
  EXPECT_EQ(rows.front()->rank, 11);
  EXPECT_EQ(rows.back()->rank, 31);
  const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:21");
  ASSERT_TRUE(entry && entry->Exist());
  EXPECT_EQ(entry->PlayerScore(), rows[10]) << "the own row is the row itself";
  EXPECT_EQ(C().maxCenterRowCacheds, std::vector<int32_t>{21});
  // Rank and own-row checks read the stored board; the request count further down is still one.
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), 21);
  EXPECT_TRUE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Daily));

  const auto again = Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21));
  EXPECT_EQ(Requests("center"), 1u);
  EXPECT_EQ(again, rows);
  // A smaller size is a board of its own.
  EXPECT_EQ(Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 5)).size(), 5u);
  EXPECT_EQ(Requests("center"), 2u);
  // Sizes are remembered in the order of their loads, and that order decides which board
  // GetLastRank reads.
  EXPECT_EQ(C().maxCenterRowCacheds, (std::vector<int32_t>{21, 5}));
}

// The loads are started before the first Await, so a repeat finds its board marked as requesting
// and waits for it. Sharing goes by board and size: the 21-row centre board and the 5-row one
// behind LoadMyScore stay two requests, while three top loads make one.
TEST_F(LeaderboardCacheTest, LoadsOfOneBoardAtOnceShareOneRequest) {
  SeedBoard(30, 155);
  auto a = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Weekly, 21);
  auto b = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Weekly, 21);
  auto c = Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Weekly);
  auto d = Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Weekly);
  auto top1 = Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::Weekly);
  auto top2 = Leaderboard::GetLeaderboardAsync(kBoard, LeaderboardTimespan::Weekly);
  auto top3 = Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::Weekly);
  auto range1 = Leaderboard::LoadScoresByRange(kBoard, 100, 200);
  auto range2 = Leaderboard::LoadScoresByRange(kBoard, 100, 200);
  // The flag is already set here because a load runs up to its request as soon as it is called,
  // before anything awaits it.
  EXPECT_TRUE(Cached(C().centerLeaderboards, "LUMERA_VOX:Weekly:21")->requesting);
  EXPECT_TRUE(log_.Contains("Leaderboard LoadScoresByRange waiting thread"));

  const auto rowsA = Await(a);
  EXPECT_EQ(Await(b), rowsA);
  // Fifteen players beat 155, so "me" is 16th and the window spans ranks 6 to 26, a full 21 rows.
  ASSERT_EQ(rowsA.size(), 21u);
  const auto mine = Await(c);
  ASSERT_TRUE(mine);
  EXPECT_EQ(Await(d), mine);
  const auto tops = Await(top1);
  ASSERT_TRUE(tops);
  EXPECT_EQ(Await(top2)->Scores(), *tops);
  EXPECT_EQ(*Await(top3), *tops);
  const auto range = Await(range1);
  EXPECT_EQ(Await(range2), range);
  EXPECT_EQ(range.size(), 12u);  // 200 .. 100 by tens, and "me" with 155

  EXPECT_EQ(Requests("center"), 2u) << "one for 21 rows, one for the own row's 5";
  EXPECT_EQ(Requests("top"), 1u);
  EXPECT_EQ(Requests("range-scores"), 1u);
  EXPECT_FALSE(Cached(C().centerLeaderboards, "LUMERA_VOX:Weekly:21")->requesting);
}

// The service down, a request that times out, a reply that is no board: each ends every load with
// the neutral result and clears its flag, so the next load asks again.
class LeaderboardFailureTest : public LeaderboardCacheTest, public ::testing::WithParamInterface<int> {
 protected:
  // The base fixture is set up first, and PointAt then replaces the address the client talks to.
  void SetUp() override {
    LeaderboardCacheTest::SetUp();
    if (GetParam() == 0) {
      PointAt("http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()));
    } else if (GetParam() == 1) {
      // Takes the connection and never answers: only the time-out ends the request.
      silent_ = std::make_unique<test_support::SilentServer>();
      // The silent server would hold each load for the whole configured time-out, so a short one
      // keeps the case quick.
      platform::BuildSettings::SetForTesting(zelko::RestAPI::kTimeOutSetting, "0.3");
      PointAt(silent_->Url(""));
    } else {
      // Answers, but not with a board.
      broken_ = std::make_unique<test_support::LoopbackServer>([](const std::string&) {
        // Status 200 lets the transfer itself succeed, so the failure has to be noticed when the
        // body is read as a board.
        return test_support::LoopbackServer::Reply{200, "<html>busy</html>", "text/html"};
      });
      PointAt(broken_->Url(""));
    }
  }
  void TearDown() override {
    // The base is torn down while both servers still exist, so nothing the client has open loses
    // its server early. A server that the case did not create is a null pointer, on which reset
    // does nothing.
    LeaderboardCacheTest::TearDown();
    silent_.reset();
    broken_.reset();
  }
  std::unique_ptr<test_support::SilentServer> silent_;
  std::unique_ptr<test_support::LoopbackServer> broken_;
};

// Two callers on a board cover both roles, the one that sends the request and the one that waits
// for it. The neutral result depends on the return type: an empty list, no value, a null row, or
// an entry whose Exist is false.
TEST_P(LeaderboardFailureTest, EveryWaiterGetsTheNeutralResultAndTheFlagClears) {
  auto a = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21);
  auto b = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21);
  auto top1 = Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::Daily);
  auto top2 = Leaderboard::GetLeaderboardAsync(kBoard, LeaderboardTimespan::Daily);
  auto range1 = Leaderboard::LoadScoresByRange(kBoard, 1, 9);
  auto range2 = Leaderboard::LoadScoresByRange(kBoard, 1, 9);
  auto mine = Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily);
  auto page = Leaderboard::LoadScores(kBoard, LeaderboardTimespan::Daily, 0, 25);

  EXPECT_TRUE(Await(a).empty());
  EXPECT_TRUE(Await(b).empty());
  EXPECT_FALSE(Await(top1).has_value()) << "none, not an empty list";
  // GetLeaderboardAsync hands out the entry even though its load failed, so a caller has to check
  // Exist before reading rows from it.
  const auto entry = Await(top2);
  EXPECT_FALSE(entry->Exist());
  EXPECT_TRUE(Await(range1).empty());
  EXPECT_TRUE(Await(range2).empty());
  EXPECT_FALSE(Await(mine));
  EXPECT_TRUE(Await(page).empty());

  // An entry left behind by a failure must look as if nothing was loaded. A flag left set would
  // make later loads wait for a request that has already ended.
  for (const auto* cache : {&C().centerLeaderboards, &C().topLeaderboards, &C().byRangeLeaderboards})
    for (const auto& [key, board] : *cache) {
      EXPECT_FALSE(board->requesting) << key;
      EXPECT_FALSE(board->Exist()) << key;
      EXPECT_EQ(board->lastRank, 0) << key;
    }
  // A failed centre load does not record its size, so GetLastRank has no board to read and gives
  // -1, not the 0 found in an entry's lastRank.
  EXPECT_TRUE(C().maxCenterRowCacheds.empty());
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), -1);
  EXPECT_FALSE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Daily));
  // An entry without data reads its size as unknown, and nothing else.
  EXPECT_EQ(entry->MaxRange(), -1);
  EXPECT_THROW(entry->Scores(), std::logic_error);
  EXPECT_THROW(entry->PlayerScore(), std::logic_error);
  EXPECT_FALSE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Current));
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScores(kBoard, LeaderboardTimespan::Daily)).empty());
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScoresByRange(kBoard, 1, 9)).empty());
}

// Two rounds on one board show that a failure does not block the next load. The entry is fetched
// between the start and the Await, because the flag is cleared again once the load has ended.
TEST_P(LeaderboardFailureTest, AFailedLoadIsAskedAgain) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto load = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21);
    const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:21");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->requesting) << "a request of its own, attempt " << attempt;
    EXPECT_TRUE(Await(load).empty());
    EXPECT_FALSE(entry->requesting);
  }
}

// The number becomes a readable suffix of the test name; googletest needs these suffixes to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Failures, LeaderboardFailureTest, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "ServiceDown" : info.param == 1 ? "TimedOut" : "NotABoard");
});

// The 60 rows arrive as ranks 1 to 25, 26 to 50 and 51 to 60. Each page is appended to the same
// cached entry, so the entry fetched after the first load grows as paging goes on.
TEST_F(LeaderboardCacheTest, ATopBoardPagesBy25UntilItHoldsMaxRange) {
  SeedBoard(59, 15);  // "me" ranks 59th of 60
  const auto first = Await(Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::AllTime));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 25u);
  const auto entry = Await(Leaderboard::GetLeaderboardAsync(kBoard, LeaderboardTimespan::AllTime));
  EXPECT_EQ(entry->MaxRange(), 60);
  EXPECT_FALSE(entry->PlayerScore()) << "the service sent the own row, but it is not among the rows";
  EXPECT_FALSE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::AllTime, LeaderboardTimeForm::Current));
  // The mark is the zero-based row at which the next page starts. It equals the number of rows
  // held, 25, and comes back as fromRow in the request.
  EXPECT_EQ(entry->nextPageToken->MarkedRow, 25);
  EXPECT_EQ(entry->prevPageToken->Direction(), zelko::PageDirection::Backward);

  const auto second = Await(Leaderboard::LoadMoreScores(kBoard, LeaderboardTimespan::AllTime));
  EXPECT_EQ(LastTarget("more"),
            "/leaderboard/more?id=g7%3ALUMERA_VOX&userId=me&timeSpan=3&timeForm=0&fromRow=25&maxRow=25");
  ASSERT_EQ(second.size(), 25u);
  EXPECT_EQ(second.front()->rank, 26);
  const auto third = Await(Leaderboard::LoadMoreScores(kBoard, LeaderboardTimespan::AllTime));
  EXPECT_EQ(LastTarget("more"),
            "/leaderboard/more?id=g7%3ALUMERA_VOX&userId=me&timeSpan=3&timeForm=0&fromRow=50&maxRow=25");
  ASSERT_EQ(third.size(), 10u);
  EXPECT_TRUE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::AllTime, LeaderboardTimeForm::Current));
  ASSERT_EQ(entry->Scores().size(), 60u);
  // Consecutive ranks show that the pages join without a gap or a repeated row.
  for (size_t i = 0; i < entry->Scores().size(); ++i) EXPECT_EQ(entry->Scores()[i]->rank, static_cast<int>(i + 1));
  // The page that held the player's row gave the cached board its own row.
  ASSERT_TRUE(entry->PlayerScore());
  EXPECT_EQ(entry->PlayerScore(), entry->Scores()[58]);

  // With 60 rows held and a MaxRange of 60 nothing is left to ask for, so the page count stays at
  // two.
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScores(kBoard, LeaderboardTimespan::AllTime)).empty());
  EXPECT_EQ(Requests("more"), 2u);
  EXPECT_EQ(Requests("top"), 1u);
}

// A page that fails is taken as the end of the board: MaxRange becomes the 25 rows already held,
// though 40 were seeded. HasAllScores then turns true, so a caller that pages until it does will
// stop and not keep asking a service that is down.
TEST_F(LeaderboardCacheTest, AFailedPageMarksTheBoardComplete) {
  SeedBoard(40);
  ASSERT_TRUE(Await(Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::Daily)));
  service_->Stop();
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScores(kBoard, LeaderboardTimespan::Daily)).empty());
  EXPECT_TRUE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Current));
  EXPECT_EQ(Await(Leaderboard::GetLeaderboardAsync(kBoard, LeaderboardTimespan::Daily))->MaxRange(), 25);
}

// The running and the previous period use separate caches and differ in the request by timeForm 0
// and 1. The last period is loaded first, so rows stored in the wrong cache would show up in the
// checks for the running one.
TEST_F(LeaderboardCacheTest, TheLastPeriodHasItsOwnBoards) {
  // Yesterday's daily board and this week's; "me" played yesterday only.
  for (int i = 1; i <= 30; ++i) service_->Seed(kWire, "y" + std::to_string(i), "Y", 1000 - i, kWednesday - kDay);
  // The score ties with y10, who was seeded earlier and ranks ahead; nine others have more, so
  // "me" is 11th of 31.
  service_->Seed(kWire, "me", "Me", 990, kWednesday - kDay);
  SeedBoard(3);

  const auto last = Await(Leaderboard::LoadLastTopScores(kBoard, LeaderboardTimespan::Daily));
  EXPECT_EQ(LastTarget("top"), "/leaderboard/top?id=g7%3ALUMERA_VOX&userId=me&timeSpan=1&timeForm=1&maxRow=25");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->size(), 25u);
  EXPECT_EQ(last->front()->userId, "y1");
  const auto more = Await(Leaderboard::LoadMoreLastScores(kBoard, LeaderboardTimespan::Daily));
  EXPECT_EQ(LastTarget("more"),
            "/leaderboard/more?id=g7%3ALUMERA_VOX&userId=me&timeSpan=1&timeForm=1&fromRow=25&maxRow=25");
  EXPECT_EQ(more.size(), 6u);
  // One entry holds the 25 rows of the first page and the 6 of the second.
  EXPECT_EQ(Cached(C().lastTopLeaderboards, "LUMERA_VOX:Daily:0")->Scores().size(), 31u);
  EXPECT_TRUE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Last));
  EXPECT_FALSE(Leaderboard::HasAllScores(kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Current));
  EXPECT_TRUE(C().topLeaderboards.empty());

  const auto mine = Await(Leaderboard::LoadMyLastScore(kBoard, LeaderboardTimespan::Daily));
  EXPECT_EQ(LastTarget("center"), "/leaderboard/center?id=g7%3ALUMERA_VOX&userId=me&timeSpan=1&timeForm=1&maxRow=5");
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->rank, 11);
  EXPECT_TRUE(Leaderboard::HaveMyLastScore(kBoard, LeaderboardTimespan::Daily));
  EXPECT_TRUE(C().centerLeaderboards.empty()) << "the running period's cache is not touched";
  EXPECT_FALSE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Daily));
  // Today "me" has no row.
  EXPECT_FALSE(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily)));
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), -1);
  // All time has no period before it: an empty board.
  const auto allTime = Await(Leaderboard::LoadLastTopScores(kBoard, LeaderboardTimespan::AllTime));
  // A present but empty list means the board has no rows, while a failed load gives no value at
  // all.
  ASSERT_TRUE(allTime);
  EXPECT_TRUE(allTime->empty());
}

// A range board learns its size from a short page. From 100 to 190 there are ten tens and 155, so
// 11 rows and complete. From 100 to 400 the page is full at 25 and MaxRange stays -1, unknown.
// From 1 to 5 there are no rows: MaxRange is 0, yet the board does not count as complete.
TEST_F(LeaderboardCacheTest, RangeBoardsPageUntilAShortPage) {
  SeedBoard(40, 155);  // 400 .. 10 by tens, and 155
  struct Case {
    uint64_t min, max;
    size_t firstRows;
    int32_t maxRange;
    bool complete;
  };
  for (const Case c : {Case{100, 190, 11, 11, true}, Case{100, 400, 25, -1, false}, Case{1, 5, 0, 0, false}}) {
    const auto rows = Await(Leaderboard::LoadScoresByRange(kBoard, c.min, c.max));
    EXPECT_EQ(rows.size(), c.firstRows) << c.min << ".." << c.max;
    const auto entry = Cached(C().byRangeLeaderboards, Leaderboard::ToId(kBoard, c.min, c.max));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->MaxRange(), c.maxRange);
    EXPECT_EQ(Leaderboard::HasAllScoresByRange(kBoard, c.min, c.max), c.complete);
  }
  // Ranks are the whole board's.
  const auto top = Cached(C().byRangeLeaderboards, "LUMERA_VOX:100:400");
  EXPECT_EQ(top->Scores().front()->rank, 1);
  EXPECT_EQ(top->Scores().front()->value, 400u);

  // The range holds 31 tens and 155, so 7 rows follow the first 25, and this short page settles
  // MaxRange at 25 + 7 = 32.
  const auto page = Await(Leaderboard::LoadMoreScoresByRange(kBoard, 100, 400));
  EXPECT_EQ(LastTarget("range-scores"),
            "/leaderboard/range-scores?id=g7%3ALUMERA_VOX&minScore=100&maxScore=400&fromRow=25&maxRow=25");
  EXPECT_EQ(page.size(), 7u);  // 32 rows in all
  EXPECT_EQ(top->MaxRange(), 32);
  EXPECT_TRUE(Leaderboard::HasAllScoresByRange(kBoard, 100, 400));
  // The count is taken once the board is complete, to show that a further page call sends nothing.
  const size_t before = Requests("range-scores");
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScoresByRange(kBoard, 100, 400)).empty());
  EXPECT_EQ(Requests("range-scores"), before);

  // A first page that came back empty is not complete: the next page asks again, from row 25.
  EXPECT_TRUE(Await(Leaderboard::LoadMoreScoresByRange(kBoard, 1, 5)).empty());
  EXPECT_EQ(LastTarget("range-scores"),
            "/leaderboard/range-scores?id=g7%3ALUMERA_VOX&minScore=1&maxScore=5&fromRow=25&maxRow=25");
}

// To a caller, a player who is not on the board looks the same as a board not yet loaded: -1 and
// false in both cases. The difference lies in the cache, which holds the rows once the load has
// succeeded.
TEST_F(LeaderboardCacheTest, APlayerWithoutARowHasNoneAndRankMinusOne) {
  SeedBoard(10);
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Weekly), -1) << "before any centre load";
  EXPECT_FALSE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Weekly));
  EXPECT_FALSE(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Weekly)));
  EXPECT_FALSE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Weekly));
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Weekly), -1);
  // The board is stored without an own row, and not asked for again.
  const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Weekly:5");
  ASSERT_TRUE(entry && entry->Exist());
  EXPECT_EQ(entry->Scores().size(), 5u);
  EXPECT_FALSE(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Weekly)));
  EXPECT_EQ(Requests("center"), 1u);
  // A board with no rows at all is not stored.
  EXPECT_TRUE(Await(Leaderboard::LoadCenterScores("EMPTY", LeaderboardTimespan::Weekly, 5)).empty());
  EXPECT_FALSE(Cached(C().centerLeaderboards, "EMPTY:Weekly:5")->Exist());
}

// GetLastRank reads the board of the first remembered size even when a later one holds newer data.
// The 21-row board still says 3, since 100 and 90 beat 85, after the 5-row board has come in with
// rank 1.
TEST_F(LeaderboardCacheTest, TheFirstRememberedSizeIsTheOneThatCounts) {
  SeedBoard(10, 85);  // rank 3
  EXPECT_EQ(Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21)).size(), 11u);
  service_->Seed(kWire, "me", "Me", 5000);  // now first on the service
  // LoadMyScore wants a board of 5 and does not take the row from the one of 21, so it sends a
  // second request and sees the new score.
  const auto mine = Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily));
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->rank, 1);
  EXPECT_EQ(C().maxCenterRowCacheds, (std::vector<int32_t>{21, 5}));
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), 3) << "the board of 21 rows";
  // The own row of 5 is found in the cache without a request.
  EXPECT_EQ(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily)), mine);
  EXPECT_EQ(Requests("center"), 2u);
}

// A screen that loads a board from a routine of its own.
struct BoardScreen : platform::Component {
  LeaderboardScores rows;
  bool loaded = false;
  void Load() {
    // The routine uses this again after the wait, so it relies on ending together with the
    // component that started it.
    StartCoroutine([this]() -> Task<void> {
      rows = co_await Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21);
      loaded = true;
    });
  }
};

// The request must not depend on the screen that happened to send it. The first screen is
// destroyed before the engine takes a step, and the second still has to get its six rows from that
// one request.
TEST_F(LeaderboardCacheTest, AScreenThatGoesDoesNotEndTheRequestOthersWaitFor) {
  SeedBoard(5, 25);
  auto* first = platform::GameObject::Create("First")->AddComponent<BoardScreen>();
  auto* second = platform::GameObject::Create("Second")->AddComponent<BoardScreen>();
  first->Load();   // sends the request
  second->Load();  // waits for it
  platform::DestroyImmediate(first->gameObject());
  // Load returns no task to await, so the engine is stepped until the routine sets its flag.
  ASSERT_TRUE(test_support::StepUntil([&] { return second->loaded; }));
  EXPECT_EQ(second->rows.size(), 6u);
  EXPECT_EQ(Requests("center"), 1u);
  EXPECT_TRUE(Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:21")->Exist());
}

TEST_F(LeaderboardCacheTest, AnEngineResetDropsTheLoadsInFlightAndStartsEmpty) {
  SeedBoard(5, 25);
  bool resumed = false;
  // The tasks keep using the lambda and its captured references after the call returns, so both
  // the lambda and resumed are declared before the tasks and outlive them.
  auto waiter = [&]() -> Task<void> {
    co_await Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 5);
    resumed = true;
  };
  auto a = waiter();
  auto b = waiter();
  Leaderboard::SubmitScore(kBoard, 30);
  // The entry is kept here because the reset empties the map, and its flag has to be read
  // afterwards.
  const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:5");
  ASSERT_TRUE(entry->requesting);
  platform::Application::Reset();
  EXPECT_FALSE(entry->requesting) << "the dropped request let go of its board";
  EXPECT_TRUE(C().centerLeaderboards.empty());
  EXPECT_TRUE(zelko::LeaderboardWriteQueue::Pending().empty()) << "the kept writes wait for a resume";
  // Time moves on after the reset so that a load which survived it would get the chance to resume
  // its waiter.
  platform::Application::Advance(0.5);
  EXPECT_FALSE(resumed);
}

// The start row is zero-based: row 10 is rank 11, and of 12 players two are left for the 5 rows
// asked for.
TEST_F(LeaderboardCacheTest, LoadScoresIsNeverCached) {
  SeedBoard(12);
  const auto rows = Await(Leaderboard::LoadScores(kBoard, LeaderboardTimespan::Daily, 10, 5));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->rank, 11);
  EXPECT_EQ(Await(Leaderboard::LoadScores(kBoard, LeaderboardTimespan::Daily, 10, 5)).size(), 2u);
  EXPECT_EQ(Requests("scores"), 2u);
  EXPECT_TRUE(C().topLeaderboards.empty());
}

}  // namespace
}  // namespace leaderboard_test
