#pragma once
// Reward views: one reward (its icon or its item's view, name, amount and an info button that asks for
// a tooltip) and the list of every reward of a bundle, chests first, then currencies, items and stats.
#include <memory>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "definitions/Reward.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace zelko {

class UIReward : public platform::Cloneable<UIReward, BaseUIData<std::shared_ptr<RewardObject>>> {
 public:
  platform::Ref<platform::Image> icon;                 // optional
  platform::Ref<platform::GameObject> prefabContainer;  // optional
  platform::Ref<platform::Text> nameText;              // optional
  platform::Ref<platform::Text> amountText;            // optional
  platform::Ref<platform::Button> infoButton;          // optional
  // Amounts begin with "x".
  bool prefixX = false;
  // The name shows for stat rewards only.
  bool nameTextForStatOnly = false;
  // The item view shown now: a copy this view made, or one placed in the layout.
  platform::Ref<platform::GameObject> uiPrefab;

  const std::shared_ptr<RewardObject>& Reward() const { return reward_; }

  void SetData(std::shared_ptr<RewardObject> reward) override;
  // These touch only the icon, the name and the amount.
  virtual void SetData(const std::shared_ptr<CurrencyReward>& currencyReward);
  virtual void SetData(const std::shared_ptr<ItemReward>& itemReward);
  void OnInfoClick();

  // A press of the info button asks for the tooltip.
  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  // Shows a copy of `model` under prefabContainer in place of the icon and any earlier view.
  void ShowPrefab(platform::GameObject* model);
  void ShowIcon(const SpriteRef& sprite);
  void SetAmount(const std::string& text);

  std::shared_ptr<RewardObject> reward_;
  struct Run {
    platform::Connection info;
    // The copy this view made (destroyed when replaced); a preset uiPrefab is only hidden.
    platform::Ref<platform::GameObject> madeCopy;
  };
  platform::NotCopied<Run> run_;
};

class UIRewardDetail : public platform::Cloneable<UIRewardDetail> {
 public:
  UIListContainer<std::shared_ptr<RewardObject>, UIReward> listContainer;

  // Every reward view under it, hidden ones included, looked up once.
  const std::vector<platform::Ref<UIReward>>& UIRewards();
  const std::shared_ptr<zelko::RewardDetail>& RewardDetail() const { return rewardDetail_; }

  // Shows the bundle's rewards, reusing the views under it and copying the first for more; a missing
  // bundle hides them all.
  virtual void SetData(std::shared_ptr<zelko::RewardDetail> rewardDetail);
  virtual void SetData(const std::vector<std::shared_ptr<RewardObject>>& rewards);
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::shared_ptr<zelko::RewardDetail> rewardDetail_;
  struct Run {
    std::vector<platform::Ref<UIReward>> views;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
