/*
 * Declares the view of one point milestone and the component that shows a list of them beside a
 * progress indicator. The milestone view holds its reward data with two flags, unlocked and
 * claimable, and hands itself to its event's listeners, so one handler can serve a whole list. The
 * component keeps the spin and the largest requirement next to the list.
 */
#pragma once
// The bar of points gathered on a wheel and its milestones, each claimable once its points are reached.
#include <cstdint>
#include <memory>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "definitions/Reward.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class ProgressIndicator;
class Text;
}  // namespace platform

namespace zelko {

class Spin;
class UIRewardDetail;

class UISpinPointReward : public platform::Cloneable<UISpinPointReward, BaseUIData<std::shared_ptr<PointReward>>> {
 public:
  platform::Ref<platform::Text> pointText;
  platform::Ref<platform::GameObject> lockNode;
  platform::Ref<platform::GameObject> canClaimNode;
  platform::Ref<platform::GameObject> claimedNode;
  platform::Ref<platform::Button> button;
  // Shows the milestone's reward (optional).
  platform::Ref<UIRewardDetail> reward;
  // Carries the view itself, so a listener can read Reward() and the flags from the argument.
  platform::Event<UISpinPointReward*> onClaimed;
  bool unlocked = false;
  bool canClaimed = false;

  // Returns a reference to the view's own pointer; copy it if the milestone must outlive the view
  // or a later SetData.
  const std::shared_ptr<PointReward>& Reward() const { return reward_; }
  void SetData(std::shared_ptr<PointReward> milestone) override;
  void set_Unlocked(bool value);
  void set_CanClaim(bool value);

  // A press of the button raises onClaimed.
  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void UpdateNodes();

  std::shared_ptr<PointReward> reward_;
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class UISpinPointProgress : public platform::Component {
 public:
  platform::Ref<platform::ProgressIndicator> progressor;
  platform::Ref<platform::GameObject> rewardContainer;
  UIListContainer<std::shared_ptr<PointReward>, UISpinPointReward> listContainer;

  // Inside this class the method name Spin hides the class of the same name, hence the qualified
  // zelko::Spin.
  const std::shared_ptr<zelko::Spin>& Spin() const { return spin_; }
  int32_t MaxRequired() const { return maxRequired_; }

  void SetSpin(std::shared_ptr<zelko::Spin> spin);
  void SetValue(int32_t point);
  virtual void OnRewardClicked(UISpinPointReward* view);
  void DoClaimReward(UISpinPointReward* view, int multiply);

 private:
  std::shared_ptr<zelko::Spin> spin_;
  // Stays 0 until a requirement is known, so check it before dividing by it.
  int32_t maxRequired_ = 0;
};

}  // namespace zelko
