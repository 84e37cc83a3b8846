#pragma once
// The 10,000,000 games the player has paid for and not yet started. Each comes from one purchase's
// grant (a step of its journal entry, written with the purchase's other pieces), so a bought game
// survives any stop of the app until it starts; starting it spends it, written at once.
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "player/BaseUserData.h"
#include "player/LocalData.h"

class PaidGames : public zelko::BaseUserData {
 public:
  // The journal step a purchase of a game product carries.
  static constexpr const char* kGrantKind = "paidGame";

  struct Game {
    // The grant it came from.
    std::string grant;
    bool is24 = false;

    template <class V>
    void Fields(V& v) {
      v("grant", grant);
      v("is24", is24);
    }
  };

  // Saved, in the order bought.
  std::vector<Game> games;
  ZELKO_SAVED_FIELDS(zelko::BaseUserData, games)

  static PaidGames* Ins() { return zelko::LocalData::Get<PaidGames>(); }

  // The step a purchase entry holds for one game of the board.
  static nlohmann::json GrantStep(const std::string& grant, bool is24);

  // The next game to start, none when nothing is owed.
  const Game* Next() const { return games.empty() ? nullptr : &games.front(); }
  // Removes the game and writes the file at once. False (and the game stays owed) when it can not be
  // written: the game must not start then.
  bool Spend(const std::string& grant);
};

ZELKO_JSON(PaidGames::Game)
