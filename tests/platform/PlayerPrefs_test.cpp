/*
 * Checks the preference store from outside: typed values go in through static calls, can be read
 * back from memory at once, and reach prefs.db later, at a save, a close, the end of a frame, a
 * pause or a quit. The store is shared by the whole process, so the fixture closes it around each
 * test and points it at a fresh temporary folder. OnDisk goes past the store with its own SQLite
 * connection, which is how a test tells a value held in memory from one already in the file.
 */
#include "platform/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include "support/EngineFixture.h"
#include "platform/Application.h"
#include "platform/Files.h"

using platform::Files;
using platform::PlayerPrefs;
using test_support::LogCapture;
using test_support::TempDir;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    Files::SetPersistentDataPath(dir_.path());
  }
  // The member dir_ is destroyed after TearDown, so closing here lets go of the database before
  // its folder is removed.
  void TearDown() override {
    PlayerPrefs::Close();
    Files::SetPersistentDataPath({});
  }
  TempDir dir_;
};

TEST_F(PlayerPrefsTest, MissingKeysGiveDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("none", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("none"), "");
  EXPECT_EQ(PlayerPrefs::GetString("none", "d"), "d");
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(PlayerPrefsTest, ValuesRoundTripExactly) {
  for (int v : {0, 1, -1, INT_MAX, INT_MIN}) {
    PlayerPrefs::SetInt("i", v);
    // The default 42 is none of the stored values, so a lost value can't pass for a stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("i", 42), v);
  }
  // 3.4028235e38f is the largest finite float and 1e-45f rounds to the smallest denormal one; 0.1f
  // has no exact binary form and would show a lossy conversion.
  for (float v : {0.1f, -2.5f, 3.4028235e38f, 1e-45f}) {
    PlayerPrefs::SetFloat("f", v);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 42), v);
  }
  PlayerPrefs::SetFloat("f", std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), std::numeric_limits<float>::infinity());
  // NaN is unequal even to itself, so it needs isnan; -0.0f compares equal to 0.0f, so below the
  // sign bit is checked instead.
  PlayerPrefs::SetFloat("f", std::nanf(""));
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("f", 1)));
  PlayerPrefs::SetFloat("f", -0.0f);
  EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("f", 1)));
  // The length 3 keeps the zero byte inside the string; without it the constructor would stop
  // after "a". The empty string must come back as itself and not as the default.
  for (std::string v : {std::string(""), std::string("Grüße ✓"), std::string("a\0b", 3), std::string(10000, 'z')}) {
    PlayerPrefs::SetString("s", v);
    EXPECT_EQ(PlayerPrefs::GetString("s", "default"), v);
  }
}

TEST_F(PlayerPrefsTest, ReadingAsAnotherTypeGivesDefault) {
  PlayerPrefs::SetInt("k", 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), 9.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  // A later write of another type replaces the key's type.
  PlayerPrefs::SetString("k", "5");
  // The text "5" is not converted to a number: a getter gives its default unless the stored type
  // is its own.
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "5");
  PlayerPrefs::SetFloat("k", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.0f);
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
  const std::string evil = "x'); DELETE FROM prefs; --";
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::SetString(evil, evil);
  EXPECT_EQ(PlayerPrefs::GetString(evil), evil);
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "2");
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::Save();
}

TEST_F(PlayerPrefsTest, SurvivesCloseAndReopen) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::SetFloat("volume", 0.75f);
  PlayerPrefs::SetString("name", "Ana");
  // No Save or Step comes first, so Close itself has to write the three values; the next getter
  // opens the file again.
  PlayerPrefs::Close();
  EXPECT_TRUE(Files::Exists(dir_.path() / "prefs.db"));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ana");
}

// The value of `key` as a second connection to the file sees it; none when it has no row.
std::optional<int> OnDisk(const std::filesystem::path& file, const std::string& key) {
  // Opening read-only means that looking never creates the file. A missing file fails the open and
  // a missing table fails the prepare; both give none, just like a missing row. Finalize accepts
  // null, and a handle from a failed open still has to be closed.
  sqlite3* db = nullptr;
  std::optional<int> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

TEST_F(PlayerPrefsTest, ChangesReachTheFileAtTheEndOfTheFrameOrAtSave) {
  const auto file = dir_.path() / "prefs.db";
  PlayerPrefs::SetInt("coins", 300);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 300) << "read back from memory at once";
  EXPECT_EQ(OnDisk(file, "coins"), std::nullopt) << "nothing is written in the middle of a frame";
  platform::Application::Step(1.0 / 60.0);
  EXPECT_EQ(OnDisk(file, "coins"), 300);

  // Many changes of a frame go out together; the file holds the last value of each key.
  for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt("coins", i);
  // Set and deleted before the same write: no row may be left behind.
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  EXPECT_EQ(OnDisk(file, "coins"), 300);
  PlayerPrefs::Save();
  EXPECT_EQ(OnDisk(file, "coins"), 49);
  EXPECT_EQ(OnDisk(file, "gone"), std::nullopt);

  // Order within a batch counts: "after" is set later than the delete and must outlive it.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("after", 2);
  platform::Application::Pause(true);
  EXPECT_EQ(OnDisk(file, "coins"), std::nullopt) << "a pause writes what is pending";
  EXPECT_EQ(OnDisk(file, "after"), 2);
  platform::Application::Pause(false);

  PlayerPrefs::SetInt("late", 3);
  platform::Application::Quit();
  EXPECT_EQ(OnDisk(file, "late"), 3) << "and so does quitting";
  platform::Application::Reset();
}

TEST_F(PlayerPrefsTest, FollowsTheDataFolder) {
  TempDir other;
  PlayerPrefs::SetInt("x", 1);
  // Nothing is saved or closed before the switch, yet x = 1 must be there when the path comes
  // back, apart from the x = 2 of the other folder.
  Files::SetPersistentDataPath(other.path());
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  PlayerPrefs::SetInt("x", 2);
  Files::SetPersistentDataPath(dir_.path());
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
  Files::SetPersistentDataPath(other.path());
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
  PlayerPrefs::Close();  // before `other` is removed
}

TEST_F(PlayerPrefsTest, CorruptDatabaseFallsBackToMemory) {
  // A run of 'x' lacks the SQLite header, so the file can't be read as a database.
  const std::string garbage(4096, 'x');
  ASSERT_TRUE(Files::WriteAllText(dir_.path() / "prefs.db", garbage));
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("prefs.db"), std::string::npos);
  PlayerPrefs::SetInt("a", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 4);
  EXPECT_EQ(log.errors().size(), 1u) << "one error for the failed open, not one per call";
  EXPECT_EQ(Files::ReadAllText(dir_.path() / "prefs.db"), garbage) << "the damaged file is left as it was";
}

TEST_F(PlayerPrefsTest, UnopenableLocationFallsBackToMemory) {
  std::filesystem::create_directory(dir_.path() / "prefs.db");  // a folder where the file should be
  LogCapture log;
  PlayerPrefs::SetString("k", "v");
  EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(PlayerPrefsTest, ConcurrentWritersAndReaders) {
  constexpr int kThreads = 6, kKeys = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
        // Thread 3 with key 7 stores 3007 under "t3k7". As k stays below 1000, no two keys share a
        // value and a mix-up would show.
        PlayerPrefs::SetInt(key, t * 1000 + k);
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), t * 1000 + k);
      }
    });
  }
  // Joined first, so that the last pass sees the finished writes of the threads.
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "k" + std::to_string(k), -1), t * 1000 + k);
}
