#pragma once
// Views of rewards that were granted: one granted reward (name, "x" amount, icon or a copy of its item
// view) and the list of a grant's results.
#include <memory>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "player/ConsumedRewards.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace zelko {

class UIConsumedReward : public platform::Cloneable<UIConsumedReward, BaseUIData<std::shared_ptr<ConsumedReward>>> {
 public:
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::Text> amountText;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::GameObject> prefabContainer;

  // The copy made from the reward's item view.
  platform::GameObject* RewardPrefab() const { return rewardPrefab_.get(); }
  const std::shared_ptr<ConsumedReward>& RewardResult() const { return rewardResult_; }

  void SetData(std::shared_ptr<ConsumedReward> rewardResult) override;
  // Authoring aid: names the object "UIConsumedReward".
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::shared_ptr<ConsumedReward> rewardResult_;
  platform::Ref<platform::GameObject> rewardPrefab_;
};

class UIConsumedRewards : public platform::Cloneable<UIConsumedRewards> {
 public:
  UIListContainer<std::shared_ptr<ConsumedReward>, UIConsumedReward> listContainer;

  // Every view under it, hidden ones included, looked up once.
  const std::vector<platform::Ref<UIConsumedReward>>& UIRewards();
  const ConsumedRewards& RewardResults() const { return rewardResults_; }

  // Keeps a copy of the results and shows them.
  void SetData(const ConsumedRewards& rewardResults);
  // Authoring aid: names the object "UIConsumedRewards".
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  ConsumedRewards rewardResults_;
  struct Run {
    std::vector<platform::Ref<UIConsumedReward>> views;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
