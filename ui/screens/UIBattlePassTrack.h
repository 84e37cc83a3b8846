#pragma once
// The battle pass track: one row per level and a final row with the final reward, on the virtualised
// scroller (cells UIBattlePassCell and UIBattlePassFinalCell) or on the recycled list (rows holding a
// UIBattlePassLevel or a UIBattlePassFinalReward). Both follow the arena and focus the current level.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/NotCopied.h"
#include "platform/ui/CellScroller.h"
#include "platform/ui/RecycledList.h"
#include "ui/screens/BattlePassRows.h"

namespace zelko {

class RewardDetail;
class UIBattlePassList;

// The row the track focuses: the final row once the level passed the last level, else the level
// completed last (the first row at level 1).
int BattlePassFocusIndex(int levelCount, int level);

class UIBattlePassScroller : public platform::Cloneable<UIBattlePassScroller, platform::CellScroller>,
                             public platform::ICellSource,
                             public IObserver {
 public:
  platform::Ref<UIBattlePassCell> cellPrefab;
  platform::Ref<UIBattlePassFinalCell> finalCell;
  std::vector<std::shared_ptr<BattlePassLevel>> levels;
  // Levels whose show animation this scroller played.
  std::map<int32_t, bool> animateds;

  int GetNumberOfCells(platform::CellScroller& scroller) override;
  float GetCellViewSize(platform::CellScroller& scroller, int dataIndex) override;
  platform::CellView* GetCellView(platform::CellScroller& scroller, int dataIndex) override;
  using CellScroller::GetCellView;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;

  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void OnCellVisibilityChanged(platform::CellView& cell);
  struct Running {
    platform::Connection visibility;
    platform::Connection arena;
  };
  platform::NotCopied<Running> run_;
};

struct BattlePassListParams : platform::RecycledListParams {};

class BattlePassViewHolder : public platform::ResizableRow {
 public:
  platform::Ref<UIBattlePassList> list;
  platform::Ref<zelko::UIBattlePassFinalReward> FinalReward;
  platform::Ref<zelko::UIBattlePassLevel> UIBattlePassLevel;

  // Levels whose show animation played, for every list of the process.
  static std::map<int32_t, bool>& animateds();

  void CollectViews() override;
  void SetData(std::shared_ptr<BattlePassLevel> level);
  void SetFinalReward(std::shared_ptr<RewardDetail> reward);
};

class UIBattlePassList
    : public platform::Cloneable<UIBattlePassList, platform::RecycledListView<BattlePassListParams, BattlePassViewHolder>>,
      public IObserver {
 public:
  platform::Ref<zelko::UIBattlePassLevel> battlePassLevel;
  platform::Ref<zelko::UIBattlePassFinalReward> finalReward;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void FocusCurrent(float duration);

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  BattlePassViewHolder* CreateHolder(int index) override;
  void UpdateHolder(BattlePassViewHolder& holder) override;

 private:
  struct Running {
    platform::Connection arena;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
