// Preferences against a kill of the process at any moment: a child changes them in a loop and tells
// the parent each time a change was saved or its frame ended; the parent kills it at a random point,
// hundreds of times, and reads the file back. Nothing told may be missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

using platform::PlayerPrefs;

constexpr int kKills = 200;

// What the child says: the number of a value that is now saved (Save) or written (its frame ended).
struct Told {
  int32_t saved = -1;
  int32_t framed = -1;
};

// The child's life: values that grow, each Save'd or left to the end of its frame; told after each
// write returned.
[[noreturn]] void ChangeUntilKilled(int tell, pid_t parent, int32_t from) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);
  for (int32_t i = from;; ++i) {
    PlayerPrefs::SetString("saved-text", "text " + std::to_string(i));
    PlayerPrefs::SetInt("saved", i);
    PlayerPrefs::Save();
    const int32_t savedMark = 2 * i;
    if (::write(tell, &savedMark, sizeof savedMark) != sizeof savedMark) ::_exit(0);
    PlayerPrefs::SetInt("framed", i);
    platform::Application::Step(1.0 / 60.0);
    const int32_t framedMark = 2 * i + 1;
    if (::write(tell, &framedMark, sizeof framedMark) != sizeof framedMark) ::_exit(0);
  }
}

class PlayerPrefsKillTest : public test_support::EngineTest {};

TEST_F(PlayerPrefsKillTest, AKillLosesNoSavedValueAndNoFrameThatEnded) {
  std::mt19937 random(20240501);
  int lost = 0, torn = 0;
  int32_t next = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // The child opens the file itself; the parent reads it afresh afterwards.
    PlayerPrefs::Close();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      ChangeUntilKilled(fds[1], parent, next);
    }
    ::close(fds[1]);
    // A random point: after some of the child's writes were told, and a little more.
    const int waitFor = static_cast<int>(random() % 4);
    Told told;
    for (int n = 0; n < waitFor; ++n) {
      int32_t mark = 0;
      if (::read(fds[0], &mark, sizeof mark) != sizeof mark) break;
      (mark % 2 == 0 ? told.saved : told.framed) = mark / 2;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 3000);
    while (std::chrono::steady_clock::now() < until) {
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // Whatever was told before the kill is still in the pipe.
    int32_t mark = 0;
    while (::read(fds[0], &mark, sizeof mark) == sizeof mark) (mark % 2 == 0 ? told.saved : told.framed) = mark / 2;
    ::close(fds[0]);

    const int saved = PlayerPrefs::GetInt("saved", -1);
    const int framed = PlayerPrefs::GetInt("framed", -1);
    if (saved < told.saved || framed < told.framed) ++lost;
    // One transaction: the saved text always goes with the saved number.
    if (PlayerPrefs::HasKey("saved") && PlayerPrefs::GetString("saved-text") != "text " + std::to_string(saved))
      ++torn;
    next = std::max(saved, framed) + 1;
  }
  EXPECT_EQ(lost, 0) << "of " << kKills << " kills";
  EXPECT_EQ(torn, 0) << "of " << kKills << " kills";
  EXPECT_GT(next, kKills / 2) << "the children got on with their writes before the kills";
}

}  // namespace
