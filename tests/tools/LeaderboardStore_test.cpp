// The stores behind the service, on both backends (and Redis with replicas taking the reads): ranks,
// pages, centres and ranges against a plain model of the boards, and what a start does with a file
// it must not take.
#include "tools/leaderboard_server/LeaderboardStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "support/EngineFixture.h"
#include "support/RedisServer.h"
#include "tools/leaderboard_server/RankedIndex.h"
#include "tools/leaderboard_server/RedisLeaderboardStore.h"
#include "tools/leaderboard_server/RespClient.h"

namespace {

using zelko::tools::BoardPeriod;
using zelko::tools::LeaderboardStore;
using zelko::tools::RankedIndex;
using zelko::tools::ScoreReport;
using zelko::tools::StoredPage;

// The rank order written out: best score first, then who reached it first.
struct ModelRow {
  std::string userId;
  uint64_t value;
  int64_t reached;
};

class Model {
 public:
  void Report(const std::string& userId, uint64_t value) {
    ++clock_;
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const ModelRow& r) { return r.userId == userId; });
    if (it == rows_.end()) rows_.push_back({userId, value, clock_});
    else if (value > it->value) *it = {userId, value, clock_};
  }
  std::vector<ModelRow> Ranked() const {
    auto rows = rows_;
    std::sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) {
      return a.value != b.value ? a.value > b.value : a.reached < b.reached;
    });
    return rows;
  }

 private:
  std::vector<ModelRow> rows_;
  int64_t clock_ = 0;
};

std::string Text(const StoredPage& page) {
  std::string out = "total " + std::to_string(page.total) + ":";
  for (const auto& row : page.rows) out += " " + row.userId + "=" + std::to_string(row.value) + "#" + std::to_string(row.rank);
  if (page.own) out += " own " + page.own->userId + "#" + std::to_string(page.own->rank);
  return out;
}

std::string Expected(const std::vector<ModelRow>& ranked, int64_t from, int64_t count, int64_t total,
                     const std::string& own = "") {
  StoredPage page;
  page.total = total;
  for (int64_t i = std::max<int64_t>(from, 0); i < std::min<int64_t>(from + count, static_cast<int64_t>(ranked.size()));
       ++i)
    page.rows.push_back({ranked[i].userId, "", "", ranked[i].value, static_cast<int32_t>(i + 1)});
  for (size_t i = 0; i < ranked.size(); ++i)
    if (!own.empty() && ranked[i].userId == own) page.own = {own, "", "", ranked[i].value, static_cast<int32_t>(i + 1)};
  return Text(page);
}

class LeaderboardStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string where = (dir_.path() / "boards.db").string();
    std::vector<std::string> replicas;
    if (GetParam() != "sqlite") {
      if (test_support::RedisServer::Program().empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup)";
      redis_ = std::make_unique<test_support::RedisServer>();
      ASSERT_TRUE(redis_->running()) << redis_->problem();
      where = redis_->Url();
    }
    if (GetParam() == "redisReplicas") {
      for (int i = 0; i < 2; ++i) {
        replicas_.push_back(std::make_unique<test_support::RedisServer>(redis_->port()));
        ASSERT_TRUE(replicas_.back()->running()) << replicas_.back()->problem();
        replicas.push_back(replicas_.back()->Url());
      }
      ASSERT_TRUE(redis_->WaitForReplicas(2));
    }
    auto store = LeaderboardStore::Open(where, replicas);
    ASSERT_TRUE(store) << store.error();
    store_ = std::move(*store);
  }
  void Report(const std::string& userId, uint64_t value) {
    ScoreReport report;
    report.boards = {"g7:A"};
    report.periods = {{3, 0}};
    report.userId = userId;
    report.score = value;
    ASSERT_TRUE(store_->Report(report));
    model_.Report(userId, value);
  }

  test_support::TempDir dir_;
  std::unique_ptr<test_support::RedisServer> redis_;
  std::vector<std::unique_ptr<test_support::RedisServer>> replicas_;
  std::unique_ptr<LeaderboardStore> store_;
  Model model_;
};

TEST_P(LeaderboardStoreTest, EveryReadAgreesWithAPlainSortOfTheBoard) {
  std::mt19937 random(7);
  const BoardPeriod key{"g7:A", 3, 0};
  for (int round = 0; round < 6; ++round) {
    // Few distinct scores: many ties, which go to whoever reached the score first.
    for (int i = 0; i < 60; ++i) Report("p" + std::to_string(random() % 40), (random() % 12) * 100);
    const auto ranked = model_.Ranked();
    const int64_t total = static_cast<int64_t>(ranked.size());
    for (const int64_t from : {int64_t{0}, int64_t{7}, total - 3, total + 5}) {
      const auto page = store_->Top(key, "p3", from, 10);
      ASSERT_TRUE(page) << page.error();
      EXPECT_EQ(Text(*page), Expected(ranked, from, 10, total, "p3")) << "top from " << from;
    }
    for (const auto& who : {std::string("p0"), std::string("p39"), ranked.front().userId, ranked.back().userId,
                            std::string("nobody")}) {
      const auto page = store_->Center(key, who, 7);
      ASSERT_TRUE(page) << page.error();
      int64_t from = 0;
      for (size_t i = 0; i < ranked.size(); ++i)
        if (ranked[i].userId == who) from = std::max<int64_t>(0, std::min<int64_t>(int64_t(i) - 3, total - 7));
      EXPECT_EQ(Text(*page), Expected(ranked, from, 7, total, who == "nobody" ? "" : who)) << "centre of " << who;
    }
    for (const auto& [low, high] : std::vector<std::pair<uint64_t, uint64_t>>{{300, 700}, {0, 0}, {1100, UINT64_MAX}, {
                                                                                 750, 799}}) {
      int64_t above = 0, inRange = 0;
      for (const auto& row : ranked) {
        above += row.value > high;
        inRange += row.value >= low && row.value <= high;
      }
      const auto page = store_->Range(key, low, high, 2, 5);
      ASSERT_TRUE(page) << page.error();
      EXPECT_EQ(Text(*page), Expected(ranked, above + 2, std::min<int64_t>(5, inRange - 2), inRange))
          << "range " << low << "-" << high;
    }
  }
}

TEST_P(LeaderboardStoreTest, TheTopAndBottomOfTheScoresKeepTheirOrder) {
  Report("max", UINT64_MAX);
  Report("zero", 0);
  Report("big", (uint64_t{1} << 53) + 1);
  Report("big2", uint64_t{1} << 53);  // a double would make these two one score
  const auto page = store_->Top({"g7:A", 3, 0}, "", 0, 10);
  ASSERT_TRUE(page);
  EXPECT_EQ(Text(*page), "total 4: max=18446744073709551615#1 big=9007199254740993#2 big2=9007199254740992#3 zero=0#4");
  const auto range = store_->Range({"g7:A", 3, 0}, uint64_t{1} << 53, UINT64_MAX, 0, 10);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->total, 3);
}

// Writes from many threads at once share commits and syncs: each is read back as soon as it has
// returned, by its own thread, and the board afterwards (opened again from the file, for SQLite) is
// the one a plain sort of every write makes. The board's first read comes while the writes go on.
TEST_P(LeaderboardStoreTest, WritesFromManyThreadsAreEachReadBackOnceTheyReturn) {
  constexpr int kThreads = 8, kRounds = 40;
  const BoardPeriod key{"g7:A", 3, 0};
  std::vector<std::string> problems(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(100 + t);
      std::map<std::string, uint64_t> best;
      for (int round = 0; round < kRounds && problems[t].empty(); ++round) {
        const std::string userId = "t" + std::to_string(t) + "p" + std::to_string(random() % 5);
        // Distinct scores: no ties, whose order depends on which thread's commit came first.
        const uint64_t score = (random() % 100000) * 512 + static_cast<uint64_t>(t * kRounds + round);
        ScoreReport report{{"g7:A"}, {{3, 0}}, userId, score, ""};
        if (auto done = store_->Report(report); !done) {
          problems[t] = done.error();
          break;
        }
        best[userId] = std::max(best[userId], score);
        const auto page = store_->Top(key, userId, 0, 1);
        if (!page || !page->own || page->own->value != best[userId])
          problems[t] = userId + " reads " + (page && page->own ? std::to_string(page->own->value) : "nothing") +
                        " after its write of " + std::to_string(score) + " returned (best " +
                        std::to_string(best[userId]) + ")";
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(problems[t], "") << "thread " << t;

  // Every thread's best, from a store opened anew.
  if (GetParam() == "sqlite") {
    store_.reset();
    auto store = LeaderboardStore::Open((dir_.path() / "boards.db").string());
    ASSERT_TRUE(store) << store.error();
    store_ = std::move(*store);
  }
  const auto all = store_->Top(key, "", 0, 1000);
  ASSERT_TRUE(all) << all.error();
  EXPECT_LE(all->total, kThreads * 5);
  for (size_t i = 1; i < all->rows.size(); ++i) EXPECT_GT(all->rows[i - 1].value, all->rows[i].value);
  for (int t = 0; t < kThreads; ++t) {
    std::mt19937 random(100 + t);
    std::map<std::string, uint64_t> best;
    for (int round = 0; round < kRounds; ++round) {
      const std::string userId = "t" + std::to_string(t) + "p" + std::to_string(random() % 5);
      const uint64_t score = (random() % 100000) * 512 + static_cast<uint64_t>(t * kRounds + round);
      best[userId] = std::max(best[userId], score);
    }
    for (const auto& player : best) {
      const auto row =
          std::find_if(all->rows.begin(), all->rows.end(), [&](const auto& r) { return r.userId == player.first; });
      ASSERT_NE(row, all->rows.end()) << player.first;
      EXPECT_EQ(row->value, player.second) << player.first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardStoreTest, ::testing::Values("sqlite", "redis", "redisReplicas"),
                         [](const auto& info) { return info.param; });

// Redis with a replica taking the reads: where each read goes, and what a replica that stops, or one
// started anew with nothing, changes.
class RedisReplicaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::RedisServer::Program().empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup)";
    primary_ = std::make_unique<test_support::RedisServer>();
    ASSERT_TRUE(primary_->running()) << primary_->problem();
    replica_ = std::make_unique<test_support::RedisServer>(primary_->port());
    ASSERT_TRUE(replica_->running()) << replica_->problem();
    ASSERT_TRUE(primary_->WaitForReplicas(1));
    // A short wait: each write asks the replica while it is gone (no probe period).
    zelko::tools::RedisReplicas replicas{{replica_->Url()}, std::chrono::milliseconds(20), std::chrono::milliseconds(0)};
    auto store = zelko::tools::RedisLeaderboardStore::Open(primary_->Url(), replicas);
    ASSERT_TRUE(store) << store.error();
    store_ = std::move(*store);
  }
  // The scripts a server has run by name: on a replica only reads (writes reach it as their effects).
  static int64_t ScriptsOn(const test_support::RedisServer& server) {
    auto connection = zelko::tools::RespConnection::Connect("127.0.0.1", server.port(), 5);
    if (!connection) return -1;
    auto stats = (*connection)->Command({"INFO", "commandstats"});
    if (!stats) return -1;
    const size_t at = stats->text.find("cmdstat_evalsha:calls=");
    const int64_t calls = at == std::string::npos ? 0 : std::stoll(stats->text.substr(at + 22));
    return calls;
  }
  // Reports the score and reads it back as the player's own row.
  void ReportAndReadBack(const std::string& userId, uint64_t score) {
    ASSERT_TRUE(store_->Report({{"g7:A"}, {{3, 0}}, userId, score, ""}));
    const auto page = store_->Top({"g7:A", 3, 0}, userId, 0, 5);
    ASSERT_TRUE(page) << page.error();
    ASSERT_TRUE(page->own) << userId;
    EXPECT_EQ(page->own->value, score) << userId;
  }

  std::unique_ptr<test_support::RedisServer> primary_, replica_;
  std::unique_ptr<LeaderboardStore> store_;
};

TEST_F(RedisReplicaTest, ReadsGoToTheReplicaAndSeeEveryReturnedWrite) {
  for (int i = 0; i < 30; ++i) ReportAndReadBack("p" + std::to_string(i % 7), 1000 + static_cast<uint64_t>(i));
  EXPECT_EQ(ScriptsOn(*primary_), 30);  // the writes alone
  EXPECT_EQ(ScriptsOn(*replica_), 30);
}

TEST_F(RedisReplicaTest, AReplicaThatStopsLeavesTheReadsToThePrimaryUntilItConfirmsAWriteAgain) {
  ReportAndReadBack("before", 10);
  replica_->Stop(/*kill=*/true);
  // Written on the primary alone; read there, the replica not answering.
  ReportAndReadBack("while-gone", 20);
  // Back with nothing of its own: it loads the primary's data, but until it confirms a write the
  // store does not know it holds the last ones.
  ASSERT_TRUE(replica_->Start());
  ASSERT_TRUE(primary_->WaitForReplicas(1));
  const auto early = store_->Top({"g7:A", 3, 0}, "while-gone", 0, 5);
  ASSERT_TRUE(early && early->own);
  EXPECT_EQ(early->own->value, 20u);
  EXPECT_EQ(ScriptsOn(*replica_), 0);
  // The next write is confirmed: reads go back to it, and it has all three.
  ReportAndReadBack("after", 30);
  const int64_t onPrimary = ScriptsOn(*primary_);
  const auto all = store_->Top({"g7:A", 3, 0}, "", 0, 10);
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(Text(*all), "total 3: after=30#1 while-gone=20#2 before=10#3");
  EXPECT_EQ(ScriptsOn(*primary_), onPrimary);
  EXPECT_GT(ScriptsOn(*replica_), 0);
}

TEST_F(RedisReplicaTest, AServerThatIsNoReplicaOrAFileWithReplicasIsRefused) {
  test_support::RedisServer standalone;
  ASSERT_TRUE(standalone.running());
  const auto notReplica = LeaderboardStore::Open(primary_->Url(), {standalone.Url()});
  ASSERT_FALSE(notReplica);
  EXPECT_NE(notReplica.error().find("is not a replica"), std::string::npos) << notReplica.error();
  test_support::TempDir dir;
  const auto file = LeaderboardStore::Open((dir.path() / "boards.db").string(), {replica_->Url()});
  ASSERT_FALSE(file);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "boards.db"));
}

// Empty at first, or built at once from the rows of a first run of reports (as a board read from
// its file is): every later change gives the same places as a plain sort.
TEST(RankedIndexTest, PlacesFollowEveryChange) {
  for (const int built : {0, 1, 400}) {
    SCOPED_TRACE("built from the ranked rows of " + std::to_string(built) + " reports");
    RankedIndex index;
    Model model;
    std::mt19937 random(11);
    int64_t reached = 0;
    std::map<std::string, std::pair<uint64_t, int64_t>> best;
    for (int i = 0; i < 3000; ++i) {
      if (i == built && built > 0) {
        std::vector<RankedIndex::Row> rows;
        for (const auto& row : model.Ranked()) rows.push_back({row.userId, row.value, row.reached});
        index.Build(std::move(rows));
      }
      const std::string user = "u" + std::to_string(random() % 300);
      const uint64_t value = random() % 50;
      ++reached;
      auto it = best.find(user);
      if (it == best.end() || value > it->second.first) {
        best[user] = {value, reached};
        if (i >= built) index.Put(user, value, reached);
      }
      model.Report(user, value);
      if (i % 500 != 499) continue;
      const auto ranked = model.Ranked();
      ASSERT_EQ(index.size(), ranked.size());
      for (size_t place = 0; place < ranked.size(); ++place) {
        ASSERT_EQ(index.At(static_cast<int64_t>(place)).userId, ranked[place].userId) << place;
        const auto found = index.Find(ranked[place].userId);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->second, static_cast<int64_t>(place));
      }
      for (uint64_t v = 0; v <= 50; v += 7)
        EXPECT_EQ(index.CountAbove(v),
                  std::count_if(ranked.begin(), ranked.end(), [&](const ModelRow& r) { return r.value > v; }));
    }
    EXPECT_FALSE(index.Find("nobody"));
  }
}

// ---- what a start refuses ----

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LeaderboardFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "boards.db"; }
  // A board with a few hundred rows, closed.
  void MakeBoard() {
    auto store = LeaderboardStore::Open(File().string());
    ASSERT_TRUE(store) << store.error();
    std::vector<ScoreReport> reports;
    for (int i = 0; i < 400; ++i)
      reports.push_back({{"g7:A"}, {{1, 19000}, {2, 2700}, {3, 0}}, "player-" + std::to_string(i), uint64_t(i), ""});
    ASSERT_TRUE((*store)->ReportAll(reports));
  }
  // The start is refused with `why` in its reason and leaves the folder byte for byte as it was.
  void ExpectRefused(const std::string& why) {
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      before[entry.path().filename().string()] = Bytes(entry.path());
    auto store = LeaderboardStore::Open(File().string());
    ASSERT_FALSE(store) << "the start must refuse the file";
    EXPECT_NE(store.error().find(why), std::string::npos) << store.error();
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      after[entry.path().filename().string()] = Bytes(entry.path());
    EXPECT_TRUE(before == after) << "the file (and the folder) must be left exactly as they were";
  }
  test_support::TempDir dir_;
};

TEST_F(LeaderboardFileTest, AnEmptyFileIsNotTakenForAnEmptyBoard) {
  std::ofstream(File()).close();
  ExpectRefused("empty (0 bytes)");
}

TEST_F(LeaderboardFileTest, ADamagedOrForeignFileIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"not a database", [](const auto& file) { std::ofstream(file) << std::string(8192, 'x'); }, "not an SQLite"},
      {"a page overwritten",
       [](const auto& file) {
         std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096);  // the second page, its header first
         io << std::string(3000, '\x5a');
       },
       "damaged"},
      {"cut short",
       [](const auto& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); },
       "damaged"},
      {"another program's database",
       [](const auto& file) {
         std::filesystem::remove(file);
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "not a database of the leaderboard service"},
      {"a newer service's",
       [](const auto& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    MakeBoard();
    c.spoil(File());
    ExpectRefused(c.why);
  }
}

TEST_F(LeaderboardFileTest, AFileLeftByAKilledServiceOpensWithEveryAcknowledgedRow) {
  // What a start killed while it set the file up leaves: a part of a file under the other name.
  std::ofstream(File().string() + ".new") << "half";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = LeaderboardStore::Open(File().string());
    bool stored = bool(store);
    for (int i = 0; stored && i < 50; ++i)
      stored = bool((*store)->Report({{"g7:A"}, {{3, 0}}, "player-" + std::to_string(i), uint64_t(i), ""}));
    ::_exit(stored ? 0 : 1);  // no close, no move of the log into the file: as a kill
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(File().string() + "-wal")) << "the rows are in the log only";
  auto store = LeaderboardStore::Open(File().string());
  ASSERT_TRUE(store) << store.error();
  const auto page = (*store)->Top({"g7:A", 3, 0}, "", 0, 1);
  ASSERT_TRUE(page);
  EXPECT_EQ(Text(*page), "total 50: player-49=49#1");
}

TEST_F(LeaderboardFileTest, AWholeBoardOpensAgainWithItsRows) {
  MakeBoard();
  auto store = LeaderboardStore::Open(File().string());
  ASSERT_TRUE(store) << store.error();
  const auto page = (*store)->Top({"g7:A", 3, 0}, "player-10", 0, 2);
  ASSERT_TRUE(page);
  EXPECT_EQ(Text(*page), "total 400: player-399=399#1 player-398=398#2 own player-10#390");
}

}  // namespace
