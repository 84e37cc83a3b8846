/*
 * Shows a group's points on a bar, places the reward views along it and passes claims on to the
 * player data. SetQuestGroup has to come before SetValue, because it stores the group, the largest
 * requirement and the views that SetValue reads. A claim starts in a view's ClaimReward, goes
 * through onClaimed to the bar's OnRewardClicked and DoClaimReward, and comes back as
 * set_CanClaim(false) once the player data accepts it. A button press by itself runs just the
 * owner's check hook.
 */
#include "ui/quests/UIQuestPointProgress.h"

#include <string>

#include "platform/Log.h"
#include "platform/TweenUI.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenSet.h"
#include "player/Quest.h"
#include "player/UserQuest.h"

namespace zelko {

using platform::Ref;

namespace {
void SetShown(const Ref<platform::GameObject>& node, bool shown) {
  if (platform::GameObject* object = node.get()) object->SetActive(shown);
}

constexpr float kFadeSeconds = 0.1f;
}  // namespace

// ---------------------------------------------------------------- one point reward

platform::TweenSet* UIQuestPointReward::BtnAnim() {
  // The flag also records a search that found nothing, so a button without a tween set is not
  // searched again on each ShowState.
  if (!run_.lookedUp) {
    run_.lookedUp = true;
    if (platform::Button* b = button.get()) run_.btnAnim = Ref<platform::TweenSet>(b->GetComponent<platform::TweenSet>());
  }
  return run_.btnAnim.get();
}

void UIQuestPointReward::Awake() {
  platform::Button* b = button.get();
  if (!b) return;
  Ref<UIQuestPointReward> self(this);
  // The handler holds a reference instead of a bare this, so a press that arrives after the view
  // is gone does nothing.
  run_.press = b->onClick.Connect([self] {
    if (UIQuestPointReward* view = self.get()) view->OnClick();
  });
}

void UIQuestPointReward::OnDestroy() { run_.press.Disconnect(); }

void UIQuestPointReward::SetData(std::shared_ptr<PointReward> reward) {
  reward_ = std::move(reward);
  if (platform::Text* label = pointText.get()) label->set_text(reward_ ? std::to_string(reward_->point) : std::string());
}

// Two flags give three states: not unlocked is locked whatever canClaimed says, both set is
// claimable, and unlocked without canClaimed counts as claimed.
void UIQuestPointReward::ShowState() {
  const bool claimable = Claimable();
  SetShown(lockNode, !unlocked);
  SetShown(canClaimNode, claimable);
  SetShown(claimedNode, unlocked && !canClaimed);
  if (platform::Button* b = button.get()) b->set_interactable(claimable);
  if (platform::TweenSet* anim = BtnAnim()) {
    if (claimable) anim->Play();
    else anim->Rewind();
  }
}

void UIQuestPointReward::set_Unlocked(bool value) {
  unlocked = value;
  ShowState();
}

void UIQuestPointReward::set_CanClaim(bool value) {
  canClaimed = value;
  ShowState();
  platform::Button* b = button.get();
  if (!b) return;
  // Locked and claimed rewards are both dimmed to half. This reads both flags, and set_Unlocked
  // starts no fade, so unlocked must be up to date before set_CanClaim runs.
  const float alpha = Claimable() ? 1.0f : 0.5f;
  platform::Transform& t = b->transform();
  // The button's parts are found by position: the image on the first child, the text on the
  // second. Reordering those children in the layout makes the fade skip them.
  if (t.childCount() > 0)
    if (auto* image = t.GetChild(0)->gameObject()->GetComponent<platform::Image>())
      platform::UITweens::Fade(*image, alpha, kFadeSeconds);
  if (t.childCount() > 1)
    if (auto* label = t.GetChild(1)->gameObject()->GetComponent<platform::Text>())
      platform::UITweens::Fade(*label, alpha, kFadeSeconds);
}

void UIQuestPointReward::OnClick() {
  if (OnCheckClaimRewardHandle) OnCheckClaimRewardHandle();
}

void UIQuestPointReward::ClaimReward() {
  // Whatever control it is bound to, a reward that can not be claimed now is left alone.
  if (!Claimable()) return;
  // The onClaimed handler may lead to this view being destroyed, so the reference is checked
  // before any member is used again.
  Ref<UIQuestPointReward> self(this);
  if (onClaimed) onClaimed(this);
  if (!self.get()) return;
  if (OnClaimRewardHandle) OnClaimRewardHandle();
  // Hidden only when the claim went through.
  if (!canClaimed) SetShown(notifyObj, false);
}

// A clone's references are redirected to its own copies here. A reference field added to the class
// needs a line too, or the clone keeps pointing at the source's object.
void UIQuestPointReward::RemapReferences(const platform::CloneMap& map) {
  pointText = map.Map(pointText);
  lockNode = map.Map(lockNode);
  canClaimNode = map.Map(canClaimNode);
  claimedNode = map.Map(claimedNode);
  button = map.Map(button);
  notifyObj = map.Map(notifyObj);
}

// ---------------------------------------------------------------- the bar

void UIQuestPointProgress::SetQuestGroup(std::shared_ptr<zelko::QuestGroup> questGroup) {
  // A null group, or one without point rewards, returns before anything is stored, so an earlier
  // group and its views stay as they were.
  const auto detail = questGroup ? questGroup->Detail() : nullptr;
  if (!detail || detail->pointRewards.empty()) return;
  questGroup_ = std::move(questGroup);
  maxRequired_ = 0;
  bool first = true;
  // Finds the largest requirement without relying on the list's order: 20, 100, 60 gives 20, then
  // 100, and 60 changes nothing. Null entries are skipped.
  for (const auto& reward : detail->pointRewards)
    if (reward && (first || reward->point > maxRequired_)) {
      maxRequired_ = reward->point;
      first = false;
    }
  if (platform::ProgressIndicator* bar = progressor.get()) {
    bar->set_minValue(0);
    bar->set_maxValue(static_cast<float>(maxRequired_));
  }
  platform::GameObject* container = rewardContainer.get();
  if (!container) return;
  const platform::Rect rect = platform::RectTransform::Of(container)->rect();
  Ref<UIQuestPointProgress> self(this);
  listContainer.SetList(container, detail->pointRewards, [this, self, rect](UIQuestPointReward* view) {
    const auto& reward = view->Reward();
    // The share of the largest requirement becomes a position across the container: with rect.x
    // -200 and width 400, a reward at 50 of 100 gets 0.5 and lands at x 0. The zero check avoids a
    // division by zero.
    const float at = reward && maxRequired_ != 0 ? static_cast<float>(reward->point) / static_cast<float>(maxRequired_) : 0;
    platform::RectTransform::Of(view->gameObject())->set_anchoredPosition({rect.x + at * rect.width, 0});
    view->onClaimed = [self](UIQuestPointReward* clicked) {
      if (UIQuestPointProgress* bar = self.get()) bar->OnRewardClicked(clicked);
    };
  });
}

void UIQuestPointProgress::SetValue(int32_t point) {
  if (platform::Text* label = progressText.get())
    label->set_text(std::to_string(point) + "/" + std::to_string(maxRequired_));
  if (platform::ProgressIndicator* bar = progressor.get())
    bar->SetValue(static_cast<float>(point), !bar->gameObject()->activeInHierarchy());
  for (const auto& ref : listContainer.UIList) {
    UIQuestPointReward* view = ref.get();
    if (!view || !view->Reward()) continue;
    const int32_t at = view->Reward()->point;
    // Unlocked goes first because set_CanClaim picks its fade from both flags. With 60 points, a
    // reward at 50 unlocks and one at 100 stays locked; exact equality unlocks.
    view->set_Unlocked(point >= at);
    view->set_CanClaim(questGroup_ && questGroup_->CanClaim(at));
  }
}

void UIQuestPointProgress::OnRewardClicked(UIQuestPointReward* view) {
  if (!view || !view->Reward() || !questGroup_) return;
  const int32_t at = view->Reward()->point;
  // Reached and not claimed yet: the bar's own markers may be stale, the group is not.
  if (questGroup_->point < at || !questGroup_->CanClaim(at)) return;
  DoClaimReward(view, 1);
}

void UIQuestPointProgress::DoClaimReward(UIQuestPointReward* view, int multiply) {
  UserQuest* quests = UserQuest::Ins();
  if (!view || !view->Reward() || !questGroup_ || !quests) return;
  // The claim runs code outside this view that may destroy it, so afterwards the view is reached
  // through this reference.
  Ref<UIQuestPointReward> held(view);
  // A refused claim leaves the view's flags alone, and ClaimReward relies on that: it reads
  // canClaimed afterwards to decide whether to hide the badge.
  if (!quests->ClaimPointReward(questGroup_->id, view->Reward()->point, multiply)) return;
  if (UIQuestPointReward* shown = held.get()) shown->set_CanClaim(false);
}

void UIQuestPointProgress::RemapReferences(const platform::CloneMap& map) {
  progressText = map.Map(progressText);
  progressor = map.Map(progressor);
  rewardContainer = map.Map(rewardContainer);
  listContainer.RemapReferences(map);
}

}  // namespace zelko
