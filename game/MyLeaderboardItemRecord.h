#pragma once
// The player's own row in the game's leaderboard dialog: as a list row, with the background left as
// authored.
#include <memory>
#include <vector>

#include "game/NumberImageControl.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"
#include "ui/leaderboard/UIMyLeaderboardRecord.h"

class MyLeaderboardItemRecord : public platform::Cloneable<MyLeaderboardItemRecord, zelko::UIMyLeaderboardRecord> {
 public:
  platform::Ref<NumberImageControl> numberRank;
  platform::Ref<platform::Image> numberTopRankImg;
  platform::Ref<platform::Image> recordBG;
  std::vector<std::shared_ptr<platform::Sprite>> lsRankTopImg;

  void SetData(zelko::LeaderboardScore score) override;
  void RemapReferences(const platform::CloneMap& map) override;
};
