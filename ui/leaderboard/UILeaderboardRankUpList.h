#pragma once
// The list of the rank-up animation: board rows in recycled views, of which up to two chosen rows are
// drawn blank (the own row's slots, covered by the own-row view). Raises OnReady once it has started,
// and on every enable after that.
#include <memory>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardScore.h"
#include "platform/Event.h"
#include "platform/ui/RecycledList.h"
#include "ui/leaderboard/LeaderboardViewHolder.h"

namespace zelko {

// The row template, content spacing, default row size and the drag and scroll switches.
struct RankUpLeaderboardParams : platform::RecycledListParams {};

class UILeaderboardRankUpList
    : public platform::Cloneable<UILeaderboardRankUpList,
                                 platform::RecycledListView<RankUpLeaderboardParams, LeaderboardViewHolder>> {
 public:
  using Rows = std::shared_ptr<std::vector<LeaderboardScore>>;

  std::string leaderboardId;
  LeaderboardTimespan timeSpan = LeaderboardTimespan::AllTime;
  int HideIndex1 = -1;  // -1: none
  int HideIndex2 = -1;
  platform::Event<> OnReady;

  // Shows the rows (held, not copied) as `maxCount` rows.
  void SetScores(Rows rows, int maxCount);
  const Rows& scores() const { return run_.scores; }
  // The list's own rectangle, looked up once.
  platform::RectTransform* rectTransform();

  void Start() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  LeaderboardViewHolder* CreateHolder(int index) override;
  void UpdateHolder(LeaderboardViewHolder& holder) override;

 private:
  struct Running {
    Rows scores;
    platform::Ref<platform::RectTransform> rect;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
