// The SQLite layer of the stores: transactions and savepoints as scopes, kept statements (also one
// run inside the rows of another), errors as results, and files it must not take left as they are.
#include "platform/Sqlite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

namespace sqlite = platform::sqlite;
using test_support::TempDir;

// Returns null after recording the failure, because EXPECT does not stop a test; callers follow
// with ASSERT_TRUE. IF NOT EXISTS lets the same file be opened again with its rows kept.
std::unique_ptr<sqlite::Database> OpenTable(const std::filesystem::path& path, sqlite::OpenOptions options = {}) {
  auto db = sqlite::Database::Open(path, options);
  EXPECT_TRUE(db) << db.error();
  if (!db) return nullptr;
  EXPECT_TRUE((*db)->Exec("CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v INTEGER)"));
  return std::move(*db);
}

// Options with one thing changed.
sqlite::OpenOptions With(void (*change)(sqlite::OpenOptions&)) {
  // The change is a plain function pointer, so the lambdas passed in can't capture anything.
  sqlite::OpenOptions options;
  change(options);
  return options;
}

// Expects the table to exist. The -1 stands for a missing value, which no real count can equal.
int64_t Count(sqlite::Database& db) { return db.ScalarInt("SELECT COUNT(*) FROM t")->value_or(-1); }

// Binary mode keeps line endings untranslated, so the result can be compared byte for byte.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Sqlite, ATransactionLastsOnlyWhenCommittedAndASavepointUndoesOnlyItsOwnWrites) {
  TempDir dir;
  auto db = OpenTable(dir.path() / "a.db");
  ASSERT_TRUE(db);
  {
    auto tx = sqlite::Transaction::Begin(*db);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "gone", 1));
  }  // not committed
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(Count(*db), 0);

  // Full applies to this transaction only; the connection's Normal level is checked again after
  // the commit.
  auto tx = sqlite::Transaction::Begin(*db, sqlite::Transaction::Kind::Immediate, sqlite::Sync::Full);
  ASSERT_TRUE(tx);
  ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "kept", 1));
  {
    // Leaving this scope without Release rolls back "undone" alone, while "kept", written earlier
    // in the same transaction, stays pending.
    auto point = sqlite::Savepoint::Begin(*db);
    ASSERT_TRUE(point);
    ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "undone", 2));
  }
  {
    auto point = sqlite::Savepoint::Begin(*db);
    ASSERT_TRUE(point);
    ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "released", 3));
    ASSERT_TRUE(point->Release());
  }
  ASSERT_TRUE(tx->Commit());
  EXPECT_EQ(db->sync(), sqlite::Sync::Normal) << "the connection's own level is back after the transaction";
  // The two rows are "kept" and "released".
  EXPECT_EQ(Count(*db), 2);
  // value() unwraps the query's own result, so what is tested is that the row is absent, not that
  // the query failed.
  EXPECT_FALSE(db->ScalarInt("SELECT v FROM t WHERE k = ?1", "undone").value());
  EXPECT_EQ(db->ScalarInt("SELECT v FROM t WHERE k = ?1", "released")->value_or(0), 3);
  EXPECT_FALSE(tx->Commit()) << "a transaction commits once";
}

TEST(Sqlite, AKeptStatementRunsAgainAndInsideItsOwnRows) {
  TempDir dir;
  auto db = OpenTable(dir.path() / "a.db");
  ASSERT_TRUE(db);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "k" + std::to_string(i), i));
  auto kept = db->Prepare("SELECT k FROM t WHERE v >= ?1 ORDER BY v");
  ASSERT_TRUE(kept);
  // Equal pointers show that the second Prepare with the same text returned the statement already
  // kept.
  EXPECT_EQ(*db->Prepare("SELECT k FROM t WHERE v >= ?1 ORDER BY v"), *kept) << "prepared once";

  std::vector<std::string> pairs;
  auto outer = db->Use("SELECT k FROM t WHERE v >= ?1 ORDER BY v");
  // Parameters count from 1, as in ?1, while the result columns read by Text count from 0.
  outer.Bind(1, 1);
  while (*outer.Next()) {
    // The same text while the kept statement is running: a statement of its own.
    auto inner = db->Use("SELECT k FROM t WHERE v >= ?1 ORDER BY v");
    inner.Bind(1, 2);
    while (*inner.Next()) pairs.push_back(outer.Text(0) + "/" + inner.Text(0));
  }
  // The outer query (v >= 1) yields k1 and k2, and the inner one (v >= 2) yields k2 each time. If
  // both shared one statement, the inner loop would rebind and use up the outer one's rows.
  EXPECT_EQ(pairs, (std::vector<std::string>{"k1/k2", "k2/k2"}));
}

TEST(Sqlite, FailuresComeBackWithSqlitesOwnText) {
  TempDir dir;
  auto db = OpenTable(dir.path() / "a.db");
  ASSERT_TRUE(db);
  const auto bad = db->Run("SELECT v FROM nowhere");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("no such table: nowhere"), std::string::npos) << bad.error();
  ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "a", 1));
  // The text is the same as in the insert before, so the kept statement fails while running on the
  // duplicate key. The insert of "b" then works only if that failure left the statement ready to
  // be bound and run again.
  const auto twice = db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "a", 2);
  ASSERT_FALSE(twice);
  EXPECT_NE(twice.error().find("UNIQUE constraint failed"), std::string::npos) << twice.error();
  EXPECT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "b", 2)) << "the kept statement is usable again";
  EXPECT_FALSE(sqlite::Database::Open(dir.path() / "none.db", With([](sqlite::OpenOptions& o) { o.create = false; })));
}

TEST(Sqlite, AFileThatIsNotAWholeDatabaseIsRefusedAndLeftAsItIs) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    // A piece of text that the error message must contain.
    const char* says;
  };
  std::string torn;
  {
    // Without the write-ahead log, committed rows go into the main file itself, the one whose
    // bytes are read below.
    auto db = OpenTable(dir.path() / "whole.db", With([](sqlite::OpenOptions& o) { o.wal = false; }));
    ASSERT_TRUE(db);
    auto tx = sqlite::Transaction::Begin(*db);
    ASSERT_TRUE(tx);
    // Keys of over 100 characters make the file grow past 8192 bytes, which the damage below
    // needs.
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", std::string(100, 'a') + std::to_string(i), i));
    ASSERT_TRUE(tx->Commit());
  }
  // Read only after the scope above has closed the database.
  torn = Bytes(dir.path() / "whole.db");
  ASSERT_GT(torn.size(), 8192u);
  // Overwrites bytes 4096 to 8191 and leaves the header at the start intact, so the file still
  // passes for an SQLite database and the damage has to be found in its content.
  for (size_t i = 4096; i < 8192; ++i) torn[i] = '\x5a';
  const std::vector<Case> cases = {
      {"an empty file", "", "empty"},
      {"another program's file", "name,score\nada,3\n", "not an SQLite database"},
      {"a damaged database", torn, "damaged"},
  };
  for (const auto& c : cases) {
    const auto path = dir.path() / "c.db";
    // Every case reuses one path, so the old content is truncated. The temporary stream closes at
    // the end of the statement, which puts the bytes in the file before Open reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    const auto opened = sqlite::Database::Open(path, With([](sqlite::OpenOptions& o) { o.verify = true; }));
    ASSERT_FALSE(opened) << c.what;
    EXPECT_NE(opened.error().find(c.says), std::string::npos) << c.what << ": " << opened.error();
    EXPECT_EQ(Bytes(path), c.bytes) << c.what << " is left as it was";
    // A side file would mean that the refused open had already begun to work on the file.
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal")) << c.what;
  }
}

TEST(Sqlite, ANewFileSetUpWithoutWaitingIsAWholeDatabaseOnceItsSyncIsDone) {
  TempDir dir;
  const auto path = dir.path() / "new.db";
  {
    auto db = OpenTable(path, With([](sqlite::OpenOptions& o) { o.syncNewFileLater = true; }));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->sync(), sqlite::Sync::Normal);
    auto mode = db->Use("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Next().value_or(false));
    EXPECT_EQ(mode.Text(0), "wal");
    ASSERT_TRUE(db->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", "a", 1));
  }
  // The sync may still be going on after the database has closed, so it is waited for before the
  // file is verified.
  platform::Files::WaitForSyncs();
  EXPECT_TRUE(sqlite::Database::Verify(path)) << "closed, the log is in the file";
  // The option is given again for a file that now exists; its row must still be there.
  auto again = OpenTable(path, With([](sqlite::OpenOptions& o) { o.syncNewFileLater = true; }));
  ASSERT_TRUE(again);
  EXPECT_EQ(Count(*again), 1);
}

}  // namespace
