#pragma once
// The base of claimable reward nodes (battle-pass levels, stat-progress steps): a reward list with
// locked, claimable and claimed markers and a claim button. The node keeps no state: its owner sets
// the three markers after every change and adds what a claim does to onClaimClicked.
#include <memory>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
}

namespace zelko {

class RewardDetail;
class UIRewardDetail;

class UIBaseRewardNode : public platform::Cloneable<UIBaseRewardNode> {
 public:
  platform::Ref<UIRewardDetail> reward;
  platform::Ref<platform::GameObject> claimNode;    // optional
  platform::Ref<platform::GameObject> lockedNode;   // optional
  platform::Ref<platform::GameObject> claimedNode;  // optional
  platform::Ref<platform::Button> claimButton;      // optional
  // What a claim does; the owning screen adds to it.
  platform::Event<> onClaimClicked;

  // Shows lockedNode exactly while locked.
  void set_Unlocked(bool value);
  // Shows claimNode and makes the claim button usable exactly while the reward can be claimed.
  void set_CanClaim(bool value);
  // Shows claimedNode exactly once claimed.
  void set_Claimed(bool value);

  void SetReward(std::shared_ptr<RewardDetail> rewardDetail);
  virtual void OnClaimClicked();

  // A press of the claim button calls OnClaimClicked.
  void Start() override;
  // Authoring aid: the first reward list and the first button among the children.
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection claim;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
