#pragma once
// The case game's process-wide configuration: the leaderboard id, the per-mode rate lists and their
// positions, the protect and hope values of the current game with their limits, and the money text
// of every game screen.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameMode.h"

class GameUIManager {
 public:
  static inline std::string leaderboardID = "LUMERA_VOX";

  // Last round (0-based) in which the protect value stays on the board, and how many of the largest
  // values are hope candidates, per board size.
  static inline int mode16_limitRoundProtectCase = 0;
  static inline int mode16_limitHopeCase = 0;
  static inline int mode24_limitRoundProtectCase = 0;
  static inline int mode24_limitHopeCase = 0;

  // Per game of the mode: how many of the largest values the pick draws from.
  static std::vector<int> mode16_500RandomCaseRate;
  static std::vector<int> mode16_1000RandomCaseRate;
  static std::vector<int> mode16_10MilRandomCaseRate;
  static std::vector<int> mode24_500RandomCaseRate;
  static std::vector<int> mode24_1000RandomCaseRate;
  static std::vector<int> mode24_10MilRandomCaseRate;

  static std::mt19937& random();

  static bool IsPlayMode24_10Mil() { return isPlayMode24_10Mil_; }
  static void set_IsPlayMode24_10Mil(bool value) { isPlayMode24_10Mil_ = value; }
  static int MoneyCaseProtect() { return moneyCaseProtect_; }
  static void set_MoneyCaseProtect(int value) { moneyCaseProtect_ = value; }
  static int MoneyCaseHope() { return moneyCaseHope_; }
  static void set_MoneyCaseHope(int value) { moneyCaseHope_ = value; }

  static int RandomResult16_500Index() { return indices_[Slot(GameMode::Mode_500)]; }
  static void set_RandomResult16_500Index(int v) { indices_[Slot(GameMode::Mode_500)] = v; }
  static int RandomResult16_1000Index() { return indices_[Slot(GameMode::Mode_1000)]; }
  static void set_RandomResult16_1000Index(int v) { indices_[Slot(GameMode::Mode_1000)] = v; }
  static int RandomResult16_10MilIndex() { return indices_[Slot(GameMode::Mode_10Mil)]; }
  static void set_RandomResult16_10MilIndex(int v) { indices_[Slot(GameMode::Mode_10Mil)] = v; }
  static int RandomResult24_500Index() { return indices_[Slot(GameMode::Mode24_500)]; }
  static void set_RandomResult24_500Index(int v) { indices_[Slot(GameMode::Mode24_500)] = v; }
  static int RandomResult24_1000Index() { return indices_[Slot(GameMode::Mode24_1000)]; }
  static void set_RandomResult24_1000Index(int v) { indices_[Slot(GameMode::Mode24_1000)] = v; }
  static int RandomResult24_10MilIndex() { return indices_[Slot(GameMode::Mode24_10Mil)]; }
  static void set_RandomResult24_10MilIndex(int v) { indices_[Slot(GameMode::Mode24_10Mil)] = v; }

  // The rate list and position of a mode; None has neither (an empty list, position 0).
  static std::vector<int>& RandomCaseRate(GameMode mode);
  static int RandomIndex(GameMode mode);
  static void SetRandomIndex(GameMode mode, int index);

  // "$ 1,000": the sign ("$" or nothing), a blank, then the number grouped by ",".
  static std::string FormatMoney(int64_t money, bool haveCurrency);
  // `length` random decimal digits.
  static std::string RandomNumber(int length);
  // The text without any character but ASCII letters, digits and blanks ("500,000" gives "500000").
  static std::string MoneyKey(std::string_view text);
  // A money text of the tables read as a number: its key as a decimal integer, 0 when it has none.
  static int MoneyValue(std::string_view text);

  // Back to the built-in lists, limits and positions (also when the engine resets).
  static void ResetToDefaults();

 private:
  static int Slot(GameMode mode) { return static_cast<int>(mode); }
  static inline int indices_[7] = {0, 0, 0, 0, 0, 0, 0};
  static inline bool isPlayMode24_10Mil_ = false;
  static inline int moneyCaseProtect_ = 0;
  static inline int moneyCaseHope_ = 0;
};
