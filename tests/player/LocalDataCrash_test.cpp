// A process killed while it saves leaves every save file whole: the old state or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/BuildSettings.h"
#include "platform/SaveStore.h"
#include "player/LocalData.h"
#include "support/EngineFixture.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using zelko::LocalData;

// Two saved states, told apart and checked field by field; a few kilobytes each so a write takes a
// while.
class Snapshot : public zelko::BaseUserData {
 public:
  int state = 0;
  std::string tag = "A";
  std::vector<int> values;
  ZELKO_SAVED_FIELDS(zelko::BaseUserData, state, tag, values)

  void Fill(int s) {
    state = s;
    tag = s == 0 ? "A" : "B";
    values.assign(1500, 0);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i) * (s + 1);
  }
  // 0 or 1 when the object holds exactly one of the states; -1 otherwise.
  int Which() const {
    Snapshot expected;
    expected.Fill(state);
    return (state == 0 || state == 1) && tag == expected.tag && values == expected.values ? state : -1;
  }
};

class Journal : public zelko::BaseUserData {
 public:
  int state = 0;
  std::map<std::string, std::string> entries;
  ZELKO_SAVED_FIELDS(zelko::BaseUserData, state, entries)

  void Fill(int s) {
    state = s;
    entries.clear();
    for (int i = 0; i < 200; ++i) entries["entry" + std::to_string(i)] = std::string(20, s == 0 ? 'a' : 'b');
  }
  int Which() const {
    Journal expected;
    expected.Fill(state);
    return (state == 0 || state == 1) && entries == expected.entries ? state : -1;
  }
};

// The child's whole life: save both objects in a loop, alternating the states, and report each save
// on the pipe. It never returns; it ends by SIGKILL, or by _exit when the parent is gone.
[[noreturn]] void SaveForever(int progress, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);
  auto* snapshot = LocalData::Get<Snapshot>();
  auto* journal = LocalData::Get<Journal>();
  if (!snapshot || !journal) ::_exit(2);
  for (int s = 1;; s ^= 1) {
    snapshot->Fill(s);
    if (!LocalData::Save(snapshot)) ::_exit(3);
    if (::write(progress, "s", 1) != 1) ::_exit(0);
    journal->Fill(s);
    if (!LocalData::Save(journal)) ::_exit(3);
    if (::write(progress, "j", 1) != 1) ::_exit(0);
  }
}

// ZELKO_SAVE_KILLS=1000 for a longer run than the suite's.
int KillCount() {
  constexpr int kDefault = 220;
  const char* text = std::getenv("ZELKO_SAVE_KILLS");
  if (!text || !*text) return kDefault;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1 || n > 1'000'000) {
    ADD_FAILURE() << "ZELKO_SAVE_KILLS must be a whole number from 1 to 1000000; got \"" << text << "\"";
    return kDefault;
  }
  return static_cast<int>(n);
}

class SaveCrashTest : public test_support::EngineTest {};

TEST_F(SaveCrashTest, EveryFileHoldsTheOldOrTheNewStateAfterAKill) {
  SaveStore::SetKeyIterations(16);  // the key's cost is not what this test is about
  const std::string password = platform::BuildSettings::GetString(LocalData::kPasswordSetting).value_or("");
  ASSERT_FALSE(password.empty());
  LocalData::Get<Snapshot>()->Fill(0);
  LocalData::Get<Snapshot>()->Save();
  LocalData::Get<Journal>()->Fill(0);
  LocalData::Get<Journal>()->Save();

  const int kills = KillCount();
  std::mt19937 random(std::random_device{}());
  int seen[2][2] = {};
  int tornWrites = 0;
  double perSave = 0;  // measured seconds per save of the child, to spread kills over one save
  for (int round = 0; round < kills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(fds[1], parent);
    }
    ::close(fds[1]);

    const int saves = std::uniform_int_distribution<int>(0, 3)(random);
    const auto start = std::chrono::steady_clock::now();
    int got = 0;
    char byte;
    while (got < saves && ::read(fds[0], &byte, 1) == 1) ++got;
    if (got > 0) {
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / got;
      perSave = perSave == 0 ? took : 0.9 * perSave + 0.1 * took;
    }
    // A moment somewhere inside the next save.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(std::uniform_real_distribution<double>(0, perSave)(random));
    while (std::chrono::steady_clock::now() < until) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself, code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_EQ(got, saves) << "the child stopped reporting";

    SaveStore::Error error;
    const auto snapshotJson = SaveStore::LoadJson(LocalData::FileIdentifier("Snapshot"), password, &error);
    ASSERT_TRUE(snapshotJson) << "round " << round << ": " << error.message;
    Snapshot snapshot;
    snapshot.FromJson(*snapshotJson);
    const auto journalJson = SaveStore::LoadJson(LocalData::FileIdentifier("Journal"), password, &error);
    ASSERT_TRUE(journalJson) << "round " << round << ": " << error.message;
    Journal journal;
    journal.FromJson(*journalJson);
    const int s = snapshot.Which(), j = journal.Which();
    ASSERT_NE(s, -1) << "round " << round;
    ASSERT_NE(j, -1) << "round " << round;
    ++seen[0][s];
    ++seen[1][j];

    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
        ++tornWrites;  // killed between creating the temp file and renaming it
        fs::remove(entry.path());
      }
    }
  }
  EXPECT_GT(seen[0][1] + seen[1][1], 0) << "the kills never came after a completed save";
  std::cout << "[ kills    ] " << kills << ", " << tornWrites << " mid-write; Snapshot held A " << seen[0][0]
            << " / B " << seen[0][1] << " times, Journal A " << seen[1][0] << " / B " << seen[1][1]
            << "; one save took " << perSave * 1e3 << " ms\n";

  // And a new start (with the same key cost) reads both files as saved state.
  platform::Application::Reset();
  SaveStore::SetKeyIterations(16);
  EXPECT_FALSE(LocalData::Get<Snapshot>()->dirty);
  EXPECT_NE(LocalData::Get<Snapshot>()->Which(), -1);
  EXPECT_NE(LocalData::Get<Journal>()->Which(), -1);
  EXPECT_FALSE(log_.Contains("LocalData failed to"));
}

}  // namespace
}  // namespace player_test
