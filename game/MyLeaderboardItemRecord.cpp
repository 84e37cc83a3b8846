/*
 * Fills the row through the helpers shared with the list rows, after the base class has stored the
 * score.
 */
#include "game/MyLeaderboardItemRecord.h"

#include "game/LeaderboardItemRecord.h"

void MyLeaderboardItemRecord::SetData(zelko::LeaderboardScore score) {
  UILeaderboardRecord::SetData(std::move(score));
  // The argument was moved from above, so the stored score is read back.
  const zelko::LeaderboardScore& s = GetLeaderboardScore();
  if (auto* t = scoreText.get()) t->set_text(leaderboard_rows::ScoreText(s.value));
  leaderboard_rows::ShowName(s, nameText.get(), nameNormalText.get());
  leaderboard_rows::ShowRank(s.rank, numberRank.get(), numberTopRankImg.get(), lsRankTopImg, nullptr, nullptr);
}

void MyLeaderboardItemRecord::RemapReferences(const platform::CloneMap& map) {
  UIMyLeaderboardRecord::RemapReferences(map);
  // The sprites in lsRankTopImg are shared assets, not objects of the cloned tree, so they need no
  // mapping.
  numberRank = map.Map(numberRank);
  numberTopRankImg = map.Map(numberTopRankImg);
  recordBG = map.Map(recordBG);
}
