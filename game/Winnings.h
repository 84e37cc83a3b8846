#pragma once
// A finished game's winnings as a grant of the journal: recorded when the winning popup shows, paid into
// "Cash" on the way back to the menu (or at the next start, if the app stopped before), and followed by
// the report of the Cash balance to the leaderboard. However Cash changes meanwhile, they are paid once.
#include <string>

class Winnings {
 public:
  // Where earlier versions kept the winnings of a finished game until they were in Cash, and the Cash
  // balance before them: taken into the journal once.
  static constexpr const char* kPendingWinnings = "PendingWinnings";
  static constexpr const char* kPendingWinningsBase = "PendingWinningsBase";
  // The journal's step that reports the Cash balance once winnings are in.
  static constexpr const char* kScoreStep = "cashScore";

  // The grant's id; empty (logged) when the journal can not be written.
  static std::string Record(int amount);
  // Pays the recorded grant; without one (it could not be recorded) adds `amount` to Cash directly.
  static void Credit(const std::string& grant, int amount);
  // Winnings an earlier version kept in the preferences become a grant.
  static void TakeOverPending();
};
