/*
 * Shows shared rows through recycled holders: SetScores keeps the pointer and resets the list, and
 * UpdateHolder reads the row by index whenever a holder is updated.
 */
#include "ui/leaderboard/UILeaderboardRankUpList.h"

namespace zelko {

void UILeaderboardRankUpList::SetScores(Rows rows, int maxCount) {
  run_.scores = std::move(rows);
  ResetRows(maxCount);
}

platform::RectTransform* UILeaderboardRankUpList::rectTransform() {
  if (!run_.rect && gameObject()) run_.rect = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  return run_.rect.get();
}

void UILeaderboardRankUpList::Start() {
  RecycledListView::Start();
  OnReady.Invoke();
}

void UILeaderboardRankUpList::OnEnable() {
  // Skipped until the list is initialized, which leaves the first signal to Start, after the base
  // has started.
  if (Initialized()) OnReady.Invoke();
}

void UILeaderboardRankUpList::RemapReferences(const platform::CloneMap& map) {
  RecycledListView::RemapReferences(map);
  OnReady.Clear();
}

LeaderboardViewHolder* UILeaderboardRankUpList::CreateHolder(int index) {
  return LeaderboardViewHolder::Create(parameters, *this, index);
}

void UILeaderboardRankUpList::UpdateHolder(LeaderboardViewHolder& holder) {
  const int i = holder.itemIndex;
  if ((HideIndex1 != -1 && i == HideIndex1) || (HideIndex2 != -1 && i == HideIndex2)) {
    holder.SetEmpty();
    return;
  }
  // maxCount may differ from the number of rows, so the index is checked against the vector
  // itself.
  if (run_.scores && i >= 0 && i < static_cast<int>(run_.scores->size()))
    holder.SetData((*run_.scores)[static_cast<size_t>(i)]);
}

}  // namespace zelko
