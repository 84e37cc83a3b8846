/*
 * Fills one step of a stat track from its group and detail, and sends claims on to the player's
 * progress. UpdateUI is the centre: it reads the stat afresh, decides whether the step is passed
 * and sets both reward nodes from that and the group's claim state. Each claim ends in another
 * UpdateUI, so the markers are derived again rather than patched. The group and Detail must both
 * be set before anything is drawn; the lists may assign them directly and then call UpdateUI.
 */
#include "ui/screens/UIStatProgress.h"

#include <string>

#include "definitions/StatProgressAsset.h"
#include "platform/ui/Localize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenSet.h"
#include "player/UserData.h"
#include "player/UserProgress.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/UIUnlockContent.h"

namespace zelko {

using platform::Ref;

platform::RectTransform* UIStatProgress::Rect() {
  if (!rect_) rect_ = Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  return rect_.get();
}

platform::Localize* UIStatProgress::NameLoc() {
  // The flag, not the pointer, records the search, so a label without a Localize component is not
  // searched again on each call.
  if (!nameLocLooked_) {
    nameLocLooked_ = true;
    if (platform::Text* label = nameText.get()) nameLoc_ = Ref<platform::Localize>(label->GetComponent<platform::Localize>());
  }
  return nameLoc_.get();
}

// An empty row counts as requirement 0, which lets callers compare and sort rows without checking
// Detail.
int32_t UIStatProgress::RequireValue() const { return Detail ? Detail->requireValue : 0; }

void UIStatProgress::SetData(std::shared_ptr<StatProgressGroup> progressGroup,
                             std::shared_ptr<ProgressDetail> progressDetail) {
  group = std::move(progressGroup);
  Detail = std::move(progressDetail);
  UpdateUI();
}

void UIStatProgress::UpdateUI() {
  if (!group || !Detail) return;
  const auto track = group->Detail();
  if (!track) return;
  // A buffered stat takes precedence over the track's own one; -1 means the track has none.
  const int32_t stat = track->bufferedStatId != -1 ? track->bufferedStatId : track->statId;
  const int32_t value = UserData::Stat(stat).AsInt();
  // A passive track compares the stat with statValue, other types with requireValue. Reaching the
  // number exactly is enough: with a requirement of 50, 49 is not passed and 50 is.
  const bool passed =
      track->type == StatProgressType::Passive ? value >= Detail->statValue : value >= Detail->requireValue;
  const bool paid = group->premiumUnlocked;

  if (platform::Text* label = nameText.get()) ShowOnLabel(label, Detail->displayName);
  if (platform::Text* label = requireValueText.get()) label->set_text(std::to_string(Detail->requireValue));
  SetUnlockContents(Detail->UnlockContents());
  if (UIProgressReward* node = reward.get()) {
    // Once passed, a step is either claimable or claimed, and this answer decides which. With
    // requirement 50 and stat 60, true shows the claim marker and false the claimed one; with stat
    // 40 neither is shown, whatever the answer.
    const bool waiting = group->CanClaimReward(Detail, false);
    node->SetReward(Detail->reward);
    node->set_Unlocked(passed);
    node->set_CanClaim(passed && waiting);
    node->set_Claimed(passed && !waiting);
  }
  if (UIProgressReward* node = premiumReward.get()) {
    const bool waiting = group->CanClaimReward(Detail, true);
    // The premium node needs the track's premium unlock as well as the stat, so a passed step
    // stays locked here until both hold.
    const bool open = paid && passed;
    node->SetReward(Detail->premiumReward);
    node->set_Unlocked(open);
    node->set_CanClaim(open && waiting);
    node->set_Claimed(open && !waiting);
  }
}

void UIStatProgress::SetUnlockContents(const std::vector<std::shared_ptr<UnlockContentDetail>>& contents) {
  if (UIUnlockContents* view = unlockContents.get()) view->SetData(contents);
}

void UIStatProgress::PlayShowAnimation() {
  for (const auto& animation : showAnimations)
    if (platform::TweenSet* set = animation.get()) set->Restart();
}

// The redraw runs even if nothing was claimed, so the node returns to what the group reports.
void UIStatProgress::DoClaimReward() {
  if (group && Detail)
    if (UserProgress* progress = UserProgress::Ins()) progress->ClaimReward(group->id, Detail, false);
  UpdateUI();
}

void UIStatProgress::DoClaimPremiumReward() {
  if (group && Detail)
    if (UserProgress* progress = UserProgress::Ins()) progress->ClaimReward(group->id, Detail, true);
  UpdateUI();
}

void UIStatProgress::Start() {
  // The handlers capture a Ref and look it up on each click, so a click does nothing once the Ref
  // yields null.
  const Ref<UIStatProgress> self(this);
  // Replaces whatever was wired: a claim of this node is this step's.
  if (UIProgressReward* node = reward.get()) {
    node->onClaimClicked.Clear();
    node->onClaimClicked.Add([self] {
      if (UIStatProgress* me = self.get()) me->DoClaimReward();
    });
  }
  if (UIProgressReward* node = premiumReward.get()) {
    node->onClaimClicked.Clear();
    node->onClaimClicked.Add([self] {
      if (UIStatProgress* me = self.get()) me->DoClaimPremiumReward();
    });
  }
}

void UIStatProgress::RemapReferences(const platform::CloneMap& map) {
  CellView::RemapReferences(map);
  nameText = map.Map(nameText);
  requireValueText = map.Map(requireValueText);
  unlockContents = map.Map(unlockContents);
  reward = map.Map(reward);
  premiumReward = map.Map(premiumReward);
  for (auto& animation : showAnimations) animation = map.Map(animation);
  // The cached lookups belong to the object copied from; clearing them, flag included, makes the
  // clone find its own components on first use.
  rect_ = {};
  nameLoc_ = {};
  nameLocLooked_ = false;
}

}  // namespace zelko
