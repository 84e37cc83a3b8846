/*
 * Exercises whole-file reads and writes in a temporary folder, looking at both the returned values
 * and what is left on disk. A write goes to a temporary file that is renamed over the target, so
 * the tests list the folder to see that no such file remains after success or failure. Failures
 * come back as false or an empty optional with a logged error, which LogCapture counts. Writes
 * synced later are readable at once but need WaitForSyncs before they count as synced.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using platform::Files;
using test_support::LogCapture;
using test_support::TempDir;

namespace {

// Directory iteration has no defined order, so the names are sorted to allow an exact comparison.
// Subfolders are listed but not entered.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(Files, WriteThenReadTextAndBytes) {
  TempDir dir;
  auto text_path = dir.path() / "a.txt";
  auto bin_path = dir.path() / "b.bin";
  // The explicit length 13 keeps the zero byte and the x after it; built from the pointer alone,
  // the string would stop at the zero. The empty text checks that an empty file reads as a value,
  // not as a failure.
  for (std::string text : {std::string("hello"), std::string(), std::string("line1\nline2\0x", 13)}) {
    ASSERT_TRUE(Files::WriteAllText(text_path, text));
    EXPECT_EQ(Files::ReadAllText(text_path), text);
  }
  std::vector<uint8_t> bytes{0, 1, 2, 0xFF, 0x80, 0};
  ASSERT_TRUE(Files::WriteAllBytes(bin_path, bytes));
  EXPECT_EQ(Files::ReadAllBytes(bin_path), bytes);
  // Only the targets remain: no temp files left behind.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.txt", "b.bin"}));
}

TEST(Files, OverwriteReplacesWholeContent) {
  TempDir dir;
  auto path = dir.path() / "save.json";
  ASSERT_TRUE(Files::WriteAllText(path, std::string(1000, 'x')));
  ASSERT_TRUE(Files::WriteAllText(path, "short"));
  EXPECT_EQ(Files::ReadAllText(path), "short");
  // Five bytes, not 1000: nothing of the longer old content stays behind the new.
  EXPECT_EQ(fs::file_size(path), 5u);
}

TEST(Files, TextDropsUtf8BomButBytesKeepIt) {
  TempDir dir;
  auto path = dir.path() / "bom.txt";
  ASSERT_TRUE(Files::WriteAllText(path, "\xEF\xBB\xBFhi"));
  EXPECT_EQ(Files::ReadAllText(path), "hi");
  // Three bytes of mark and two of text: the raw read drops nothing.
  EXPECT_EQ(Files::ReadAllBytes(path)->size(), 5u);
}

TEST(Files, ReadFailuresAreLoggedAndEmpty) {
  TempDir dir;
  LogCapture log;
  EXPECT_FALSE(Files::ReadAllText(dir.path() / "missing.txt").has_value());
  EXPECT_FALSE(Files::ReadAllBytes(dir.path()).has_value());  // a folder is not a file
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[0].find("missing.txt"), std::string::npos);
}

TEST(Files, FailedWriteLeavesNothingBehind) {
  TempDir dir;
  LogCapture log;
  // A missing parent folder is an error and is not created, as the listing below shows.
  EXPECT_FALSE(Files::WriteAllText(dir.path() / "no-such-folder" / "x.txt", "data"));
  // Renaming over a folder fails after the temp file was written; it must be cleaned up.
  fs::create_directory(dir.path() / "taken");
  EXPECT_FALSE(Files::WriteAllText(dir.path() / "taken", "data"));
  EXPECT_EQ(log.errors().size(), 2u);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"taken"}));
  EXPECT_TRUE(fs::is_empty(dir.path() / "taken"));
}

TEST(Files, ExistsAndDelete) {
  TempDir dir;
  auto path = dir.path() / "f";
  EXPECT_FALSE(Files::Exists(path));
  ASSERT_TRUE(Files::WriteAllText(path, "1"));
  EXPECT_TRUE(Files::Exists(path));
  EXPECT_FALSE(Files::Exists(dir.path()));

  LogCapture log;
  EXPECT_TRUE(Files::Delete(path));
  EXPECT_FALSE(Files::Exists(path));
  EXPECT_FALSE(Files::Delete(path));  // nothing to delete is not an error
  EXPECT_TRUE(log.errors().empty());
  // The folder is empty by now, so a plain filesystem remove would succeed. Delete refuses folders
  // and logs it, unlike the missing file above.
  EXPECT_FALSE(Files::Delete(dir.path()));
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(fs::exists(dir.path()));
}

TEST(Files, PersistentDataPathOverrideAndDefault) {
  TempDir dir;
  auto custom = dir.path() / "custom" / "nested";
  Files::SetPersistentDataPath(custom);
  EXPECT_EQ(Files::PersistentDataPath(), custom);
  // Setting the path and asking for it is enough to have the nested folders created.
  EXPECT_TRUE(fs::is_directory(custom));

  const char* old_home = std::getenv("HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  std::string saved = old_home ? old_home : "";
  setenv("HOME", dir.path().c_str(), 1);
  // An empty path drops the override, so the next call works out the default from HOME.
  Files::SetPersistentDataPath({});
  auto def = Files::PersistentDataPath();
  // HOME is put back before the checks, so a failing one cannot leave later tests with the
  // temporary folder.
  if (old_home) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(def, dir.path() / ".local" / "share" / "lumeravox");
  EXPECT_TRUE(fs::is_directory(def));
}

TEST(Files, StaleTempsOfKilledWritesAreRemovedButNothingElse) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAllText(dir.path() / "save", "kept"));
  // A write of another process that died before its rename.
  ASSERT_TRUE(Files::WriteAllText(dir.path() / ".save.tmp-999999999-0", "torn"));
  // Contains ".tmp-" but lacks the leading dot and second number of the name above, so the cleanup
  // must leave it alone.
  ASSERT_TRUE(Files::WriteAllText(dir.path() / "notes.tmp-1", "not ours"));
  EXPECT_EQ(Files::RemoveStaleTemps(dir.path()), 1);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"notes.tmp-1", "save"}));
  // A missing folder counts as nothing removed.
  EXPECT_EQ(Files::RemoveStaleTemps(dir.path() / "missing"), 0);
}

TEST(Files, WritesSyncedLaterAreThereAtOnceAndWaitedForTogether) {
  TempDir dir;
  fs::create_directories(dir.path() / "other");
  // Two rounds: the worker that ends when its queue is empty starts again for the next writes.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      // Odd numbers go to the main folder and even ones to the subfolder, ten each, so the wait
      // covers more than one folder. The second round replaces the files of the first.
      const auto folder = i % 2 ? dir.path() : dir.path() / "other";
      const std::string text = "file " + std::to_string(i) + " round " + std::to_string(round);
      ASSERT_TRUE(Files::WriteAllText(folder / ("f" + std::to_string(i)), text, Files::Sync::Later));
      EXPECT_EQ(Files::ReadAllText(folder / ("f" + std::to_string(i))), text) << "readable before its sync";
    }
    Files::WaitForSyncs();
  }
  EXPECT_EQ(Entries(dir.path()).size(), 11u) << "ten files and the folder, no temp file left";
  EXPECT_EQ(Entries(dir.path() / "other").size(), 10u);
  Files::WaitForSyncs();  // nothing queued: returns at once
}
