#pragma once
// The recycled row holder of the leaderboard lists: the row's view, and its group opacity, with which
// a row can be drawn blank.
#include "leaderboard/LeaderboardScore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RecycledList.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace zelko {

class LeaderboardViewHolder : public platform::RecycledRow {
 public:
  platform::Ref<UILeaderboardRecord> UI;
  platform::Ref<platform::CanvasGroup> canvasGroup;  // optional

  // A holder with a copy of `params.rowTemplate` under the list's content, for row `index`.
  static LeaderboardViewHolder* Create(const platform::RecycledListParams& params, platform::ScrollRect& list,
                                       int index);

  void CollectViews() override;
  virtual void SetData(const LeaderboardScore& score);
  void SetEmpty();
};

}  // namespace zelko
