/*
 * Shows a spin's point milestones along a bar and lets the player claim them. SetSpin builds and
 * places one view per milestone and must run before SetValue, which needs its list and
 * maxRequired_ to fill the bar and set each view's state. A press travels from the view's button
 * through onClaimed to OnRewardClicked and DoClaimReward, and the spin itself decides whether the
 * claim is made.
 */
#include "ui/screens/UISpinPointProgress.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/UserGatcha.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

// ---- UISpinPointReward ----

void UISpinPointReward::SetData(std::shared_ptr<PointReward> milestone) {
  reward_ = std::move(milestone);
  if (auto* text = pointText.get()) text->set_text(reward_ ? std::to_string(reward_->point) : "");
  if (auto* list = reward.get()) list->SetData(reward_ ? reward_->reward : nullptr);
}

void UISpinPointReward::set_Unlocked(bool value) {
  unlocked = value;
  if (auto* node = lockNode.get()) node->SetActive(!unlocked);
  UpdateNodes();
}

void UISpinPointReward::set_CanClaim(bool value) {
  canClaimed = value;
  UpdateNodes();
}

// Two flags give three looks: an unlocked milestone that cannot be claimed is shown as claimed.
// While locked, neither node shows and the button is off, whatever canClaimed says.
void UISpinPointReward::UpdateNodes() {
  if (auto* node = canClaimNode.get()) node->SetActive(unlocked && canClaimed);
  if (auto* node = claimedNode.get()) node->SetActive(unlocked && !canClaimed);
  if (auto* press = button.get()) press->set_interactable(unlocked && canClaimed);
}

void UISpinPointReward::Start() {
  // A repeated Start adds no second handler.
  if (run_.click.connected()) return;
  if (auto* press = button.get())
    run_.click = press->onClick.Connect([self = Ref<UISpinPointReward>(this)] {
      if (UISpinPointReward* view = self.get()) view->onClaimed(view);
    });
}

void UISpinPointReward::RemapReferences(const platform::CloneMap& map) {
  pointText = map.Map(pointText);
  lockNode = map.Map(lockNode);
  canClaimNode = map.Map(canClaimNode);
  claimedNode = map.Map(claimedNode);
  button = map.Map(button);
  reward = map.Map(reward);
  // The owner sets the copy's own callback.
  onClaimed = platform::Event<UISpinPointReward*>();
}

// ---- UISpinPointProgress ----

void UISpinPointProgress::SetSpin(std::shared_ptr<zelko::Spin> spin) {
  const auto detail = spin ? spin->Detail() : nullptr;
  if (!detail || detail->pointRewards.empty()) return;
  std::vector<std::shared_ptr<PointReward>> milestones;
  for (const auto& reward : detail->pointRewards)
    if (reward) milestones.push_back(reward);
  if (milestones.empty()) return;
  spin_ = std::move(spin);
  maxRequired_ = 0;
  // The highest requirement is searched for, so the milestones need not be sorted.
  for (const auto& reward : milestones) maxRequired_ = std::max(maxRequired_, reward->point);
  platform::GameObject* container = rewardContainer.get();
  if (!container) {
    platform::Log::Error("UISpinPointProgress: there is no reward container");
    return;
  }
  listContainer.SetList(container, milestones);
  const auto* area = container->GetComponent<platform::RectTransform>();
  const platform::Rect rect = area ? area->rect() : platform::Rect{};
  const Ref<UISpinPointProgress> self(this);
  for (const auto& ref : listContainer.UIList) {
    UISpinPointReward* view = ref.get();
    if (!view || !view->Reward()) continue;
    // With milestones 10, 25 and 50 and a rectangle starting at -200 with width 400, 25 gives a
    // share of 0.5 and x = 0.
    const float share =
        maxRequired_ > 0 ? static_cast<float>(view->Reward()->point) / static_cast<float>(maxRequired_) : 0.0f;
    const float x = rect.x + share * rect.width;
    if (auto* placed = view->gameObject()->GetComponent<platform::RectTransform>()) {
      // The same point as the rectangle's own offset from its anchor.
      const platform::Vector2 anchor = placed->anchorMin();
      // With anchor.x at 0 in that same rectangle, the view gets 0 - (-200) = 200. The second
      // value cancels the anchor's height, which puts the view at y 0.
      placed->set_anchoredPosition({x - (rect.x + anchor.x * rect.width), -(rect.y + anchor.y * rect.height)});
    } else {
      view->transform().localPosition = {x, 0, 0};
    }
    // Replaced, not added to: a view kept from an earlier SetSpin would otherwise call
    // OnRewardClicked twice for one press.
    view->onClaimed = platform::Event<UISpinPointReward*>();
    view->onClaimed.Add([self](UISpinPointReward* claimed) {
      if (UISpinPointProgress* bar = self.get()) bar->OnRewardClicked(claimed);
    });
  }
}

void UISpinPointProgress::SetValue(int32_t point) {
  if (auto* bar = progressor.get())
    bar->set_value(maxRequired_ > 0 ? static_cast<float>(point) / static_cast<float>(maxRequired_) : 0.0f);
  for (const auto& ref : listContainer.UIList) {
    UISpinPointReward* view = ref.get();
    if (!view || !view->Reward()) continue;
    const int32_t milestone = view->Reward()->point;
    // Goes by the points passed in, which UISpin holds back while spins are still turning, whereas
    // CanClaim asks the spin; a milestone is offered only when both agree.
    view->set_Unlocked(point >= milestone);
    view->set_CanClaim(spin_ && spin_->CanClaim(milestone));
  }
}

void UISpinPointProgress::OnRewardClicked(UISpinPointReward* view) {
  if (!view || !view->Reward() || !spin_ || !view->unlocked) return;
  // Asked again, as the view's flag dates from the last SetValue or claim.
  if (spin_->CanClaim(view->Reward()->point)) DoClaimReward(view, 1);
}

void UISpinPointProgress::DoClaimReward(UISpinPointReward* view, int multiply) {
  if (!view || !view->Reward() || !spin_) return;
  // The reward and the claim are one grant of the player state.
  if (!spin_->ClaimReward(view->Reward()->point, multiply)) return;
  // Reached only after a successful claim: the view, if unlocked, turns to its claimed look. After
  // a refusal it stays as it was.
  view->set_CanClaim(false);
}

}  // namespace zelko
