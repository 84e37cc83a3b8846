/*
 * Connects a recycled list row with its record view: Create builds the row, CollectViews finds its
 * components, and SetData or SetEmpty then fills or blanks it.
 */
#include "ui/leaderboard/LeaderboardViewHolder.h"

#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

LeaderboardViewHolder* LeaderboardViewHolder::Create(const platform::RecycledListParams& params,
                                                     platform::ScrollRect& list, int index) {
  platform::RectTransform* content = list.content.get();
  auto* holder = new LeaderboardViewHolder();
  // The row goes under the list's own object if the list has no content.
  holder->Init(params.rowTemplate.get(), content ? content->gameObject() : list.gameObject(), index);
  return holder;
}

void LeaderboardViewHolder::CollectViews() {
  RecycledRow::CollectViews();
  platform::RectTransform* r = root();
  if (!r) return;
  UI = platform::Ref<UILeaderboardRecord>(r->GetComponent<UILeaderboardRecord>());
  canvasGroup = platform::Ref<platform::CanvasGroup>(r->GetComponent<platform::CanvasGroup>());
}

void LeaderboardViewHolder::SetData(const LeaderboardScore& score) {
  // Undoes an earlier SetEmpty, since a recycled row would otherwise stay invisible with its new
  // data.
  if (auto* group = canvasGroup.get()) group->alpha = 1;
  if (auto* ui = UI.get()) ui->SetData(score);
}

void LeaderboardViewHolder::SetEmpty() {
  if (auto* group = canvasGroup.get()) {
    // Only the opacity changes, so the row's object stays active.
    group->alpha = 0;
    return;
  }
  platform::Log::Error(
      "LeaderboardViewHolder: the row has no CanvasGroup; add one to its template so that a blank row can be drawn");
}

}  // namespace zelko
