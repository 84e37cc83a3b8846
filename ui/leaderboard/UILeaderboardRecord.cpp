/*
 * Keeps a copy of the row and writes it to the labels that are set.
 */
#include "ui/leaderboard/UILeaderboardRecord.h"

#include <string>

namespace zelko {

void UILeaderboardRecord::SetData(LeaderboardScore score) {
  leaderboardScore_ = std::move(score);
  // The parameter has been moved from, so the labels read the stored row.
  const LeaderboardScore& s = leaderboardScore_;
  if (auto* t = userIdText.get()) t->set_text(s.userId);
  if (auto* t = nameText.get()) t->set_text(s.userName);
  if (auto* t = nameNormalText.get()) t->set_text(s.userName);
  if (auto* t = scoreText.get()) t->set_text(std::to_string(s.value));
  if (auto* t = rankText.get()) t->set_text(std::to_string(s.rank));
}

platform::RectTransform* UILeaderboardRecord::rectTransform() {
  // A call made before the view has an object returns null, and a later call looks again.
  if (!cached_.rect && gameObject()) cached_.rect = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  return cached_.rect.get();
}

// Each scene reference is mapped one by one, so a new one needs its own line here.
void UILeaderboardRecord::RemapReferences(const platform::CloneMap& map) {
  userIdText = map.Map(userIdText);
  nameText = map.Map(nameText);
  nameNormalText = map.Map(nameNormalText);
  scoreText = map.Map(scoreText);
  rankText = map.Map(rankText);
  friendNode = map.Map(friendNode);
}

}  // namespace zelko
