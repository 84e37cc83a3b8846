/*
 * Passes an owner's decisions on to a reward node's parts and a button press back to the owner.
 * Each setter touches just the parts that are assigned, so a node may lack any of its markers.
 * Start links the button to OnClaimClicked, which raises onClaimClicked.
 */
#include "ui/widgets/UIBaseRewardNode.h"

#include "definitions/Reward.h"
#include "platform/ui/Button.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

void UIBaseRewardNode::set_Unlocked(bool value) {
  if (auto* node = lockedNode.get()) node->SetActive(!value);
}

void UIBaseRewardNode::set_CanClaim(bool value) {
  if (auto* node = claimNode.get()) node->SetActive(value);
  if (auto* button = claimButton.get()) button->set_interactable(value);
}

void UIBaseRewardNode::set_Claimed(bool value) {
  if (auto* node = claimedNode.get()) node->SetActive(value);
}

void UIBaseRewardNode::SetReward(std::shared_ptr<RewardDetail> rewardDetail) {
  if (auto* list = reward.get()) list->SetData(std::move(rewardDetail));
}

void UIBaseRewardNode::OnClaimClicked() { onClaimClicked(); }

void UIBaseRewardNode::Start() {
  // A second Start would otherwise risk losing or doubling the link. The link sits in run_, which
  // is not copied, so a clone connects its own button.
  if (run_.claim.connected()) return;
  if (auto* button = claimButton.get())
    run_.claim = button->onClick.Connect([self = Ref<UIBaseRewardNode>(this)] {
      // The lambda holds a Ref and not a bare pointer, so a press after the node is gone does
      // nothing.
      if (UIBaseRewardNode* node = self.get()) node->OnClaimClicked();
    });
}

void UIBaseRewardNode::Reset() {
  auto* object = gameObject();
  if (!object) return;
  // Fills in just the empty references; those already assigned are kept.
  if (!reward)
    if (auto* found = object->GetComponentInChildren<UIRewardDetail>(true)) reward = Ref<UIRewardDetail>(found);
  if (!claimButton)
    if (auto* found = object->GetComponentInChildren<platform::Button>(true)) claimButton = Ref<platform::Button>(found);
}

void UIBaseRewardNode::RemapReferences(const platform::CloneMap& map) {
  // Points the clone at its own children; with the old references it would switch the original's
  // markers.
  reward = map.Map(reward);
  claimNode = map.Map(claimNode);
  lockedNode = map.Map(lockedNode);
  claimedNode = map.Map(claimedNode);
  claimButton = map.Map(claimButton);
  // What the original's owner added stays with it.
  onClaimClicked = platform::Event<>();
}

}  // namespace zelko
