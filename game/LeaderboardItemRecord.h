#pragma once
// A row of the game's leaderboard lists: the score as money, ranks 1 to 3 as badges with their own
// backgrounds, the others in digit sprites.
#include <memory>
#include <vector>

#include "game/NumberImageControl.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

class LeaderboardItemRecord : public platform::Cloneable<LeaderboardItemRecord, zelko::UILeaderboardRecord> {
 public:
  platform::Ref<NumberImageControl> numberRank;
  platform::Ref<platform::Image> numberTopRankImg;
  platform::Ref<platform::Image> recordBG;
  std::vector<std::shared_ptr<platform::Sprite>> lsBG;          // ranks 1 to 3, then every other rank
  std::vector<std::shared_ptr<platform::Sprite>> lsRankTopImg;  // ranks 1 to 3

  void SetData(zelko::LeaderboardScore score) override;
  void RemapReferences(const platform::CloneMap& map) override;
};

namespace leaderboard_rows {

// The score as the game writes money, without the sign; the whole 64-bit value.
std::string ScoreText(uint64_t value);
// What a row without a name shows: "Player" and the last four characters of the player's id.
std::string NameOrStandIn(const zelko::LeaderboardScore& score);
// Writes the name, or its stand-in, into both name labels that are set.
void ShowName(const zelko::LeaderboardScore& score, platform::Text* rich, platform::Text* plain);
// Ranks 1 to 3 as a badge, 4 on in digits; a rank below 1 (no rank) shows neither. The background,
// when given, takes the rank's sprite or the last one.
void ShowRank(int rank, NumberImageControl* digits, platform::Image* badge,
              const std::vector<std::shared_ptr<platform::Sprite>>& badges, platform::Image* background,
              const std::vector<std::shared_ptr<platform::Sprite>>* backgrounds);

}  // namespace leaderboard_rows
