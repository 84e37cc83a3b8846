#pragma once
// The six modes of the case game: board size and top prize.
#include <cstdint>

enum class GameMode : int32_t {
  None = 0,
  Mode_500 = 1,
  Mode_1000 = 2,
  Mode_10Mil = 3,
  Mode24_500 = 4,
  Mode24_1000 = 5,
  Mode24_10Mil = 6,
};

// The mode of a board size and top prize; None for a prize that is not one of the three.
inline GameMode ModeOf(int gamePrize, bool is24Cases) {
  switch (gamePrize) {
    case 500000: return is24Cases ? GameMode::Mode24_500 : GameMode::Mode_500;
    case 1000000: return is24Cases ? GameMode::Mode24_1000 : GameMode::Mode_1000;
    case 10000000: return is24Cases ? GameMode::Mode24_10Mil : GameMode::Mode_10Mil;
    default: return GameMode::None;
  }
}
