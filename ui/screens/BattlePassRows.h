#pragma once
// The rows of the battle pass track: a level row (its number, whether it is completed and the level
// completed last, and a normal and a premium reward node that are locked, claimable or claimed) and the
// final row with the final reward, each as a scroller cell and as the view a recycled list row holds.
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/CellScroller.h"
#include "ui/widgets/UIBaseRewardNode.h"

namespace platform {
class RectTransform;
class Text;
class TweenSet;
}  // namespace platform

namespace zelko {

class BattlePassLevel;

// The scroller's cells.
class IBattlePassCell {
 public:
  virtual ~IBattlePassCell() = default;
  virtual void SetData(std::shared_ptr<zelko::BattlePassLevel> level) = 0;
  virtual void PlayShowAnimation() = 0;
  // The level shown; none before the first SetData.
  virtual const std::shared_ptr<zelko::BattlePassLevel>& ShownLevel() const = 0;
};

class UIBattlePassReward : public platform::Cloneable<UIBattlePassReward, UIBaseRewardNode> {};

void PlayAll(const std::vector<platform::Ref<platform::TweenSet>>& animations);

// What both level row kinds hold and do; Base is the scroller's cell view or a plain component.
template <class Base>
class BattlePassLevelRow : public Base {
 public:
  platform::Ref<platform::Text> levelText;
  platform::Ref<UIBattlePassReward> reward;         // optional
  platform::Ref<UIBattlePassReward> premiumReward;  // optional
  platform::Ref<platform::GameObject> unlockNode;         // optional
  platform::Ref<platform::GameObject> lastestUnlockNode;  // optional
  std::vector<platform::Ref<platform::TweenSet>> showAnimations;
  std::shared_ptr<zelko::BattlePassLevel> BattlePassLevel;

  platform::RectTransform* Rect();
  // Stores the level and shows it.
  void SetLevel(std::shared_ptr<zelko::BattlePassLevel> level);
  void UpdateUI(const std::shared_ptr<zelko::BattlePassLevel>& level);
  virtual void OnClaimedReward();
  virtual void OnClaimedPremiumReward();
  virtual void PlayShowAnimation();

  // The reward nodes' claims become this level's.
  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Running {
    platform::Ref<platform::RectTransform> rect;
    platform::Connection claim, premiumClaim;
  };
  platform::NotCopied<Running> run_;
};

class UIBattlePassCell : public platform::Cloneable<UIBattlePassCell, BattlePassLevelRow<platform::CellView>>,
                         public IBattlePassCell {
 public:
  void SetData(std::shared_ptr<zelko::BattlePassLevel> level) override { SetLevel(std::move(level)); }
  void PlayShowAnimation() override { BattlePassLevelRow::PlayShowAnimation(); }
  const std::shared_ptr<zelko::BattlePassLevel>& ShownLevel() const override { return BattlePassLevel; }
};

// The final row of the scroller: the final reward, highlighted while it can be claimed. It wires no
// claim: a UIBattlePassFinalReward placed in the scene claims it.
class UIBattlePassFinalCell : public platform::Cloneable<UIBattlePassFinalCell, platform::CellView>,
                              public IBattlePassCell,
                              public IObserver {
 public:
  platform::Ref<UIBattlePassReward> reward;
  platform::Ref<platform::GameObject> highlightNode;  // optional
  std::vector<platform::Ref<platform::TweenSet>> showAnimations;
  bool CanClaimed = false;
  std::shared_ptr<zelko::BattlePassLevel> BattlePassLevel;

  platform::RectTransform* Rect();
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void SetData(std::shared_ptr<zelko::BattlePassLevel> level) override;
  void PlayShowAnimation() override;
  const std::shared_ptr<zelko::BattlePassLevel>& ShownLevel() const override { return BattlePassLevel; }

  // Follows the arena while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Running {
    platform::Ref<platform::RectTransform> rect;
    platform::Connection watch;
  };
  platform::NotCopied<Running> run_;
};

// The level view of a recycled list row.
class UIBattlePassLevel : public platform::Cloneable<UIBattlePassLevel, BattlePassLevelRow<platform::CopyableComponent>> {
 public:
  void SetData(std::shared_ptr<zelko::BattlePassLevel> level) { SetLevel(std::move(level)); }
};

// The final reward as a claimable node: highlighted while it can be claimed, and a claim claims it.
class UIBattlePassFinalReward : public platform::Cloneable<UIBattlePassFinalReward, UIBaseRewardNode>,
                                public IObserver {
 public:
  platform::Ref<platform::GameObject> highlightNode;  // optional
  bool CanClaimed = false;

  platform::RectTransform* Rect();
  void OnClaimClicked() override;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Running {
    platform::Ref<platform::RectTransform> rect;
    platform::Connection watch;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko

namespace zelko {
extern template class BattlePassLevelRow<platform::CellView>;
extern template class BattlePassLevelRow<platform::CopyableComponent>;
}  // namespace zelko
