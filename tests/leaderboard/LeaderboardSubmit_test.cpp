/*
 * Runs score submissions, renames and metadata updates against the in-process service and checks
 * them in three places: the client's cached boards, the write queue and the requests the service
 * recorded. A typical test first loads boards to fill the caches and keeps hold of the entries,
 * then writes and looks at those same entries before a frame has run. It then waits for the write,
 * compares the deciphered body and often loads again to see what the service now holds. The order
 * matters, because the local effects must show before the service has answered.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardFixture.h"
#include "leaderboard/LeaderboardWriteQueue.h"

namespace leaderboard_test {
namespace {

// Metadata given as an object instead of text. The tests compare its JSON as text, so the order of
// the listed fields counts: {"color":"red","size":3}.
struct Hat {
  std::string color;
  int size = 0;
  ZELKO_JSON_FIELDS(Hat, color, size)
};

constexpr LeaderboardTimespan kSpans[] = {LeaderboardTimespan::Daily, LeaderboardTimespan::Weekly,
                                          LeaderboardTimespan::AllTime};

// Adds access to the client's caches and to the deciphered body of a write, so that a test can
// compare what changed locally with what was sent.
class LeaderboardSubmitTest : public LeaderboardTest {
 protected:
  // Returns a reference, so each use sees the caches as they are at that moment.
  static Leaderboard::Caches& C() { return Leaderboard::caches(); }

  // Every top board and the centre boards of 21 and 5 rows, of both periods and every span.
  void LoadEverything(const std::string& board) {
    for (const auto span : kSpans) {
      ASSERT_TRUE(Await(Leaderboard::LoadTopScores(board, span)));
      ASSERT_TRUE(Await(Leaderboard::LoadLastTopScores(board, span)));
      ASSERT_FALSE(Await(Leaderboard::LoadCenterScores(board, span, 21)).empty());
      // The own row is read through the centre board of 5 rows, so this call is what puts the
      // 5-row entry in the cache next to the one of 21.
      ASSERT_TRUE(Await(Leaderboard::LoadMyScore(board, span)));
      // The centre boards of the last period are loaded for Daily and Weekly, but not for AllTime.
      if (span != LeaderboardTimespan::AllTime) {
        ASSERT_FALSE(Await(Leaderboard::LoadLastCenterScores(board, span, 21)).empty());
        ASSERT_TRUE(Await(Leaderboard::LoadMyLastScore(board, span)));
      }
    }
  }
  // Top and centre entries of the board, of both periods.
  std::vector<std::shared_ptr<zelko::LeaderboardData>> Entries(const std::string& board) {
    // Holds shared pointers to the cached entries themselves, so a test that collects them before
    // a write sees what the write does to them.
    std::vector<std::shared_ptr<zelko::LeaderboardData>> entries;
    for (const auto* cache :
         {&C().topLeaderboards, &C().lastTopLeaderboards, &C().centerLeaderboards, &C().lastCenterLeaderboards})
      for (const auto& [key, entry] : *cache)
        if (key.rfind(board + ":", 0) == 0) entries.push_back(entry);
    // Keys look like "LUMERA_VOX:Daily:5". Matching the id together with its colon keeps a board
    // whose id merely begins with the same letters out of the result.
    return entries;
  }
  // The deciphered pairs of the last write of an action. The store holds a write a moment before the
  // service records the request, so a caller that waited on the store waits here for the record.
  nlohmann::json LastWrite(const std::string& action) {
    // Each match replaces the one before, so the last write wins. The target is compared whole, so
    // "update" does not pick up "update-name". An earlier write of the same action ends the wait
    // at once, which is why the tests await a repeated write before they call this.
    std::string body;
    const auto find = [&] {
      for (const auto& seen : service_->Seen())
        if (seen.target == "/leaderboard/" + action + "?") body = seen.body;
      return !body.empty();
    };
    EXPECT_TRUE(test_support::StepUntil(find)) << "no " << action << " was written";
    // A body that cannot be deciphered gives a null JSON value, which makes the caller's
    // comparison fail.
    const auto text = Decipher(body, kTestKey);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }
  // Takes the id the service uses, such as kWire, not the client's kBoard. Steps frames until the
  // player's all-time score matches and returns false if it does not in time.
  bool SettlesTo(const std::string& board, uint64_t score) {
    return test_support::StepUntil([&] { return service_->AllTimeScore(board, "me") == score; });
  }
};

// Of the seeded scores, 160 to 300 lie above the player's 155, which makes rank 16. The submitted
// 1000 beats them all, so the old rank and the new one cannot be confused.
TEST_F(LeaderboardSubmitTest, ASubmissionClearsTheBoardWhileTheLastRankSurvives) {
  // Last week, yesterday and today: "me" ranks 16th on every board.
  for (const int64_t at : {kWednesday - 7 * kDay, kWednesday - kDay, kWednesday}) SeedBoard(30, 155, kWire, at);
  LoadEverything(kBoard);
  const int rank = Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily);
  EXPECT_EQ(rank, 16);
  const auto entries = Entries(kBoard);
  // Three top boards, three of the last period, six centre boards (three spans in sizes 21 and 5)
  // and four centre boards of the last period (two spans in both sizes).
  EXPECT_EQ(entries.size(), 3u + 3u + 6u + 4u);
  const size_t centerRequests = Requests("center");

  Leaderboard::SubmitScore(kBoard, 1000);
  // At once, before the service has heard of it.
  for (const auto& entry : entries) {
    EXPECT_FALSE(entry->Exist());
    // No load was running, so no entry may be left marked as requesting. A load in flight is the
    // subject of a later test.
    EXPECT_FALSE(entry->requesting);
  }
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), rank);
  EXPECT_FALSE(Leaderboard::HaveMyScore(kBoard, LeaderboardTimespan::Daily));
  // The row counts asked for so far outlive the clearing. 21 comes first because LoadEverything
  // asks for it before the own row brings in 5.
  EXPECT_EQ(C().maxCenterRowCacheds, (std::vector<int32_t>{21, 5}));
  const auto queued = zelko::LeaderboardWriteQueue::Pending();
  // No frame has run since the submission, so the write is still in the queue.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, zelko::LeaderboardWrite::Kind::Score);
  // The queue keeps the client's board id. The body checked below carries kWire instead, so the id
  // is turned into the service's form on the way out.
  EXPECT_EQ(queued[0].leaderboardIds, std::vector<std::string>{kBoard});
  EXPECT_EQ(queued[0].userId, "me");
  EXPECT_EQ(queued[0].score, 1000u);

  ASSERT_TRUE(SettlesTo(kWire, 1000));
  EXPECT_EQ(LastWrite("report-v3"),
            nlohmann::json({{"id", kWire}, {"score", "1000"}, {"userId", "me"}, {"metadata", ""}}));
  // The next load asks again and sees the new rank; the rank from before stays until then.
  const auto rows = Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 21));
  // Exactly one more request than before: the cleared entry could not answer from the cache, and
  // one request was enough.
  EXPECT_EQ(Requests("center"), centerRequests + 1);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front()->userId, "me");
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), 1);
  const auto mine = Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily));
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->value, 1000u);
}

// Clearing treats the caches differently: top and centre entries go by board, while range boards
// are dropped for every board, including "OTHER", which got no score.
TEST_F(LeaderboardSubmitTest, OtherBoardsStayCachedButEveryRangeBoardGoes) {
  SeedBoard(5, 25);
  SeedBoard(5, 25, "g7:OTHER");
  ASSERT_FALSE(Await(Leaderboard::LoadCenterScores("OTHER", LeaderboardTimespan::Daily, 5)).empty());
  ASSERT_TRUE(Await(Leaderboard::LoadTopScores("OTHER", LeaderboardTimespan::Daily)));
  ASSERT_FALSE(Await(Leaderboard::LoadScoresByRange("OTHER", 0, 100)).empty());
  ASSERT_FALSE(Await(Leaderboard::LoadScoresByRange(kBoard, 0, 100)).empty());
  ASSERT_FALSE(Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 5)).empty());

  Leaderboard::SubmitScore(kBoard, 1);
  EXPECT_TRUE(C().byRangeLeaderboards.empty());
  for (const auto& entry : Entries("OTHER")) EXPECT_TRUE(entry->Exist());
  for (const auto& entry : Entries(kBoard)) EXPECT_FALSE(entry->Exist());
  // The cleared entry keeps what is not the board.
  const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:5");
  // The player's 25 stands below 50, 40 and 30, hence rank 4, still kept although the rows are
  // gone.
  EXPECT_EQ(entry->lastRank, 4);
  // SubmitScore returns nothing to await, so the test waits for the service's record before it
  // reads the store.
  ASSERT_TRUE(test_support::StepUntil([&] { return Requests("report-v3") == 1; }));
  EXPECT_EQ(service_->AllTimeScore(kWire, "me"), 25u) << "a lower score does not lower the best one";
}

TEST_F(LeaderboardSubmitTest, ALoadInFlightStillStoresItsReply) {
  SeedBoard(5, 25);
  // Not awaited on purpose: the entry must still be requesting when the score is submitted.
  auto load = Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Daily, 5);
  const auto entry = Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:5");
  ASSERT_TRUE(entry->requesting);
  Leaderboard::SubmitScore(kBoard, 99);
  EXPECT_FALSE(entry->Exist());
  EXPECT_TRUE(entry->requesting) << "the request goes on";
  EXPECT_FALSE(Await(load).empty());
  // The reply lands in the same entry that the submission cleared, so the board counts as loaded
  // again.
  EXPECT_TRUE(entry->Exist());
  EXPECT_FALSE(entry->requesting);
}

TEST_F(LeaderboardSubmitTest, ANameChangeShowsInTheCachedOwnRowsAtOnce) {
  SeedBoard(5, 25);
  // Gives the player a row from yesterday, so that the last daily period has an own row whose name
  // can be checked.
  service_->Seed(kWire, "me", "Me", 25, kWednesday - kDay);
  ASSERT_TRUE(Await(Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::Weekly)));
  ASSERT_FALSE(Await(Leaderboard::LoadCenterScores(kBoard, LeaderboardTimespan::Weekly, 21)).empty());
  ASSERT_TRUE(Await(Leaderboard::LoadMyLastScore(kBoard, LeaderboardTimespan::Daily)));
  const auto top = Cached(C().topLeaderboards, "LUMERA_VOX:Weekly:0");
  const auto center = Cached(C().centerLeaderboards, "LUMERA_VOX:Weekly:21");
  const auto last = Cached(C().lastCenterLeaderboards, "LUMERA_VOX:Daily:5");
  ASSERT_TRUE(top->PlayerScore() && center->PlayerScore() && last->PlayerScore());

  // UpdateName takes no name: it reads the one in UserData, which therefore has to be set first.
  zelko::UserData::set_UserName("Ann");
  auto update = Leaderboard::UpdateName(kBoard);
  // Checked before the update is awaited, so these names come from the local change and not from a
  // new load.
  EXPECT_EQ(top->PlayerScore()->userName, "Ann");
  EXPECT_EQ(center->PlayerScore()->userName, "Ann");
  EXPECT_EQ(center->Scores()[3]->userName, "Ann") << "the row in the list is the own row";
  EXPECT_EQ(last->PlayerScore()->userName, "Me") << "the last period waits for its next load";
  Await(update);
  EXPECT_EQ(LastWrite("update-name"), nlohmann::json({{"id", kWire}, {"userId", "me"}, {"userName", "Ann"}}));
  // Skips 3 rows and takes 1, which lands on the player's rank 4 and shows the name as the service
  // stored it.
  const auto fresh = Await(Leaderboard::LoadScores(kBoard, LeaderboardTimespan::Weekly, 3, 1));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0]->userName, "Ann");

  Await(Leaderboard::UpdateName(std::vector<std::string>{kBoard, "OTHER"}));
  // In the form for several boards, the ids travel as one string that itself holds a JSON array.
  EXPECT_EQ(LastWrite("update-names"),
            nlohmann::json({{"ids", R"(["g7:LUMERA_VOX","g7:OTHER"])"}, {"userId", "me"}, {"userName", "Ann"}}));
}

// A submission clears the boards it names, so its metadata is looked for in the cached own rows of
// "OTHER", which was not part of it.
TEST_F(LeaderboardSubmitTest, MetadataReachesTheOwnRowsOfTheBoardsThatStayCached) {
  SeedBoard(5, 25);
  SeedBoard(5, 25, "g7:OTHER");
  ASSERT_TRUE(Await(Leaderboard::LoadTopScores("OTHER", LeaderboardTimespan::Daily)));
  ASSERT_TRUE(Await(Leaderboard::LoadMyScore("OTHER", LeaderboardTimespan::Daily)));
  const auto otherTop = Cached(C().topLeaderboards, "OTHER:Daily:0");
  const auto otherCenter = Cached(C().centerLeaderboards, "OTHER:Daily:5");

  // Empty metadata: nothing written locally, the empty text sent.
  Await(Leaderboard::SubmitScoreAsync(kBoard, 30, ""));
  EXPECT_EQ(otherTop->PlayerScore()->metadata, "");
  EXPECT_EQ(LastWrite("report-v3")["metadata"], "");

  Await(Leaderboard::SubmitScoreAsync(kBoard, 40, R"({"lv":1})"));
  // The score went to kBoard, yet the player's rows of "OTHER" take the new metadata in both the
  // top and the centre entry.
  EXPECT_EQ(otherTop->PlayerScore()->metadata, R"({"lv":1})");
  EXPECT_EQ(otherCenter->PlayerScore()->metadata, R"({"lv":1})");
  EXPECT_EQ(LastWrite("report-v3")["metadata"], R"({"lv":1})");

  Await(Leaderboard::SubmitScoreAsync(std::vector<std::string>{kBoard, "THIRD"}, 50, ""));
  EXPECT_EQ(LastWrite("reports-v3"),
            nlohmann::json(
                {{"ids", R"(["g7:LUMERA_VOX","g7:THIRD"])"}, {"score", "50"}, {"userId", "me"}, {"metadata", ""}}));
  // "THIRD" was never seeded, so its score can only come from the one request that names both
  // boards.
  EXPECT_EQ(service_->AllTimeScore("g7:THIRD", "me"), 50u);
  // Two submissions to a single board and one to a pair, which counts as one request.
  EXPECT_EQ(Requests("report-v3") + Requests("reports-v3"), 3u);
  EXPECT_TRUE(zelko::LeaderboardWriteQueue::Pending().empty());

  // Empty metadata sends nothing, not even the name.
  const size_t before = service_->SeenCount();
  zelko::UserData::set_UserName("Ann");
  EXPECT_TRUE(Leaderboard::UpdateUserData(kBoard, "").IsCompleted());
  EXPECT_TRUE(Leaderboard::UpdateMetaData(kBoard, "").IsCompleted());
  EXPECT_TRUE(Leaderboard::UpdateUserData(std::vector<std::string>{kBoard}, "").IsCompleted());
  EXPECT_EQ(service_->SeenCount(), before);
  // The new name is already in UserData, but a call refused for empty metadata does not copy it
  // into the cached row.
  EXPECT_EQ(otherTop->PlayerScore()->userName, "Me");

  Await(Leaderboard::UpdateUserData("OTHER", "m2"));
  EXPECT_EQ(otherTop->PlayerScore()->metadata, "m2");
  EXPECT_EQ(otherTop->PlayerScore()->userName, "Ann");
  // The record travels as text, so the order of its fields counts here. It carries value 0 and
  // rank -1, although the player's seeded score on this board is 25.
  EXPECT_EQ(LastWrite("update")["data"], R"({"userId":"me","userName":"Ann","value":0,"rank":-1,"metadata":"m2"})");

  // The object is turned into JSON text first; from there the cached row and the request hold the
  // same string.
  Await(Leaderboard::UpdateMetaData("OTHER", std::make_shared<Hat>(Hat{"red", 3})));
  EXPECT_EQ(otherCenter->PlayerScore()->metadata, R"({"color":"red","size":3})");
  EXPECT_EQ(LastWrite("update-meta")["metadata"], R"({"color":"red","size":3})");
  EXPECT_EQ(otherCenter->PlayerScore()->GetMetaObject<Hat>()->color, "red");

  const auto fresh = Await(Leaderboard::LoadScores("OTHER", LeaderboardTimespan::Daily, 3, 1));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0]->metadata, R"({"color":"red","size":3})");
  EXPECT_EQ(fresh[0]->userName, "Ann");
}

// The error comes out of the call itself, not out of a task, so it is caught without awaiting
// anything.
TEST_F(LeaderboardSubmitTest, NoMetadataObjectIsRefusedBeforeAnythingHappens) {
  SeedBoard(2, 5);
  ASSERT_TRUE(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily)));
  const size_t before = service_->SeenCount();
  try {
    Leaderboard::UpdateMetaData(kBoard, std::shared_ptr<Hat>());
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Metadata object must be not null");
  }
  EXPECT_THROW(Leaderboard::UpdateMetaData(std::vector<std::string>{kBoard}, std::shared_ptr<Hat>()),
               std::invalid_argument);
  // Neither overload sent a request, and the cached own row below still has its empty metadata.
  EXPECT_EQ(service_->SeenCount(), before);
  EXPECT_EQ(Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:5")->PlayerScore()->metadata, "");
}

TEST_F(LeaderboardSubmitTest, WritesCompleteWhenTheServiceIsDown) {
  SeedBoard(2, 5);
  ASSERT_TRUE(Await(Leaderboard::LoadMyScore(kBoard, LeaderboardTimespan::Daily)));
  service_->Stop();
  zelko::UserData::set_UserName("Ann");
  Leaderboard::SubmitScore(kBoard, 7);
  // All four writes are made before the first is awaited, so they are waiting together while the
  // service is down.
  for (auto task : {Leaderboard::SubmitScoreAsync(kBoard, 8, "m"), Leaderboard::UpdateName(kBoard),
                    Leaderboard::UpdateUserData(kBoard, "m"), Leaderboard::UpdateMetaData(kBoard, "m")}) {
    Await(task);
    // Success here means that the caller is not held up or failed by the outage, not that the
    // write was delivered.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
  // Cleared boards stay cleared.
  EXPECT_FALSE(Cached(C().centerLeaderboards, "LUMERA_VOX:Daily:5")->Exist());
  // The player's 5 lies below 20 and 10, so the rank is 3, and it remains readable after the
  // clearing and the failed writes.
  EXPECT_EQ(Leaderboard::GetLastRank(kBoard, LeaderboardTimespan::Daily), 3);
}

}  // namespace
}  // namespace leaderboard_test
