#pragma once
// The point bar of a quest group: its points against the largest point reward, with each point reward
// placed along the bar where its points fall. A point reward is claimed once the group's points reach
// it, through the player data, which pays it once.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "definitions/Reward.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class ProgressIndicator;
class Text;
class TweenSet;
}  // namespace platform

namespace zelko {

class QuestGroup;

class UIQuestPointReward : public platform::Cloneable<UIQuestPointReward, BaseUIData<std::shared_ptr<PointReward>>> {
 public:
  platform::Ref<platform::Text> pointText;       // optional
  platform::Ref<platform::GameObject> lockNode;     // optional
  platform::Ref<platform::GameObject> canClaimNode;  // optional
  platform::Ref<platform::GameObject> claimedNode;  // optional
  platform::Ref<platform::Button> button;        // optional
  // A badge, hidden once the reward is claimed.
  platform::Ref<platform::GameObject> notifyObj;
  // Set by the point bar.
  std::function<void(UIQuestPointReward*)> onClaimed;
  bool unlocked = false;
  bool canClaimed = false;
  // Hooks for the screen's owner.
  std::function<void()> OnCheckClaimRewardHandle;
  std::function<void()> OnClaimRewardHandle;

  const std::shared_ptr<PointReward>& Reward() const { return reward_; }
  // The tween animation on the button, looked up once.
  platform::TweenSet* BtnAnim();
  bool Claimable() const { return unlocked && canClaimed; }

  void SetData(std::shared_ptr<PointReward> reward) override;
  void set_Unlocked(bool value);
  void set_CanClaim(bool value);
  void OnClick();
  // Claims through the bar, only while the reward can be claimed; the badge goes once it is claimed.
  void ClaimReward();

  // A press of the button asks the owner's check hook.
  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ShowState();

  std::shared_ptr<PointReward> reward_;
  struct Run {
    platform::Connection press;
    platform::Ref<platform::TweenSet> btnAnim;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};

class UIQuestPointProgress : public platform::Cloneable<UIQuestPointProgress> {
 public:
  platform::Ref<platform::Text> progressText;                // optional
  platform::Ref<platform::ProgressIndicator> progressor;     // optional
  // Parent of the reward views.
  platform::Ref<platform::GameObject> rewardContainer;
  UIListContainer<std::shared_ptr<PointReward>, UIQuestPointReward> listContainer;

  const std::shared_ptr<zelko::QuestGroup>& QuestGroup() const { return questGroup_; }
  int32_t MaxRequired() const { return maxRequired_; }

  // Nothing for a group without point rewards.
  void SetQuestGroup(std::shared_ptr<zelko::QuestGroup> questGroup);
  void SetValue(int32_t point);
  // Claims the view's reward when the group's points reach it and it is not claimed yet.
  virtual void OnRewardClicked(UIQuestPointReward* uiQuestKeyReward);
  void DoClaimReward(UIQuestPointReward* uiQuestKeyReward, int multiply);

  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::shared_ptr<zelko::QuestGroup> questGroup_;
  int32_t maxRequired_ = 0;
};

}  // namespace zelko
