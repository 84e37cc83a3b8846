#pragma once
// The game's rate lists and limits as the remote configuration gives them: read into GameUIManager when
// the game scene starts, the list parser, and the step of a mode's rate position after each game.
#include <string>
#include <vector>

class RemoteRates {
 public:
  // The six rate lists (a list that does not read keeps its built-in value) and the four limits.
  static void Read();
  // Splits at every "," and drops empty pieces; a piece that is not a signed decimal integer (blanks
  // around it allowed) is logged and skipped.
  static std::vector<int> Parse(const std::string& str);
  // The mode of the prize and board goes to its next rate position, back to 0 past the list's end.
  static void Advance(int gamePrize, bool is24);
};
