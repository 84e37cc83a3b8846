/*
 * Fills the battle pass rows from the arena's player data and sends their claims back to it. A
 * level row pulls its state in UpdateUI, when a level is set and again after each of its own
 * claims. The final cell and the final reward node instead observe the arena while enabled and
 * recompute their highlight on each notification. UserArena::Ins() may be null, so each use checks
 * it first.
 */
#include "ui/screens/BattlePassRows.h"

#include <string>

#include "definitions/ArenaAsset.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenSet.h"
#include "player/UserArena.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;

namespace {

void SetActive(platform::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

// The transform is looked up on the first call and kept in the caller's run state for later calls.
platform::RectTransform* CachedRect(platform::Ref<platform::RectTransform>& kept, platform::GameObject* object) {
  if (!kept) kept = Ref<platform::RectTransform>(platform::RectTransform::Of(object));
  return kept.get();
}

// The final reward's highlight follows whether it can be claimed now.
bool ShowFinalHighlight(platform::GameObject* highlight) {
  // Without an arena the highlight is hidden and the result is false.
  const UserArena* arena = UserArena::Ins();
  const bool can = arena && arena->CanClaimFinalReward();
  SetActive(highlight, can);
  return can;
}

// Gives no result back: the callers redraw from the arena afterwards, which shows whether the
// claim took effect.
void Claim(const std::shared_ptr<BattlePassLevel>& level, bool premium) {
  if (UserArena* arena = UserArena::Ins(); arena && level) arena->ClaimReward(level->level, premium);
}

}  // namespace

void PlayAll(const std::vector<platform::Ref<platform::TweenSet>>& animations) {
  for (const auto& animation : animations)
    if (platform::TweenSet* set = animation.get()) set->Restart();
}

// ---- level rows ----

template <class Base>
platform::RectTransform* BattlePassLevelRow<Base>::Rect() {
  return CachedRect(run_.rect, this->gameObject());
}

template <class Base>
void BattlePassLevelRow<Base>::SetLevel(std::shared_ptr<zelko::BattlePassLevel> level) {
  // The level is kept because the claim handlers need it later to know which level to claim and
  // redraw.
  BattlePassLevel = std::move(level);
  UpdateUI(BattlePassLevel);
}

template <class Base>
void BattlePassLevelRow<Base>::UpdateUI(const std::shared_ptr<zelko::BattlePassLevel>& level) {
  UserArena* arena = UserArena::Ins();
  // With no level or no arena the row keeps whatever it showed before; nothing is cleared.
  if (!level || !arena) return;
  const int32_t current = arena->Level();
  const int32_t n = level->level;
  const bool paid = arena->paidPremium;
  if (platform::Text* label = levelText.get()) label->set_text(std::to_string(n));
  // A level is completed once the arena's level has gone past it. At arena level 5, row 4 is
  // completed and is also the latest one, row 3 is just completed, and row 5 is neither.
  const bool completed = current > n;
  SetActive(unlockNode.get(), completed);
  SetActive(lastestUnlockNode.get(), current - 1 == n);
  if (UIBattlePassReward* node = reward.get()) {
    // A completed level is either claimable or claimed, depending on whether the arena still
    // allows the claim. For a level not completed, all three flags are false, whatever pending
    // says.
    const bool pending = arena->CanClaimReward(n, false);
    node->SetReward(arena->GetReward(level, false));
    node->set_Unlocked(completed);
    node->set_CanClaim(completed && pending);
    node->set_Claimed(completed && !pending);
  }
  if (UIBattlePassReward* node = premiumReward.get()) {
    const bool pending = arena->CanClaimReward(n, true);
    // The premium node also needs the paid pass: on a completed level without it, unlocked,
    // claimable and claimed all stay false even if a reward is pending.
    const bool open = completed && paid;
    node->SetReward(arena->GetReward(level, true));
    node->set_Unlocked(open);
    node->set_CanClaim(open && pending);
    node->set_Claimed(open && !pending);
  }
}

template <class Base>
void BattlePassLevelRow<Base>::OnClaimedReward() {
  Claim(BattlePassLevel, false);
  // Level rows do not observe the arena, so the row has to redraw itself here for the claim to
  // show.
  UpdateUI(BattlePassLevel);
}

template <class Base>
void BattlePassLevelRow<Base>::OnClaimedPremiumReward() {
  Claim(BattlePassLevel, true);
  UpdateUI(BattlePassLevel);
}

template <class Base>
void BattlePassLevelRow<Base>::PlayShowAnimation() {
  PlayAll(showAnimations);
}

template <class Base>
void BattlePassLevelRow<Base>::Awake() {
  // Both handlers capture a reference and check it when called, so a claim click after the row is
  // gone is ignored. They call the virtual claim methods, so an override in a derived row takes
  // effect.
  const Ref<BattlePassLevelRow> self(this);
  if (UIBattlePassReward* node = reward.get())
    run_.claim = node->onClaimClicked.Connect([self] {
      if (BattlePassLevelRow* me = self.get()) me->OnClaimedReward();
    });
  if (UIBattlePassReward* node = premiumReward.get())
    run_.premiumClaim = node->onClaimClicked.Connect([self] {
      if (BattlePassLevelRow* me = self.get()) me->OnClaimedPremiumReward();
    });
}

template <class Base>
void BattlePassLevelRow<Base>::RemapReferences(const platform::CloneMap& map) {
  // The base remaps its own references first; the row then handles its own fields, including each
  // entry of the animation list.
  Base::RemapReferences(map);
  levelText = map.Map(levelText);
  reward = map.Map(reward);
  premiumReward = map.Map(premiumReward);
  unlockNode = map.Map(unlockNode);
  lastestUnlockNode = map.Map(lastestUnlockNode);
  for (auto& animation : showAnimations) animation = map.Map(animation);
}

// The member definitions live here and not in the header, so each base in use needs an
// instantiation here, matched by the header's extern declaration. A row on another base would fail
// to link without one.
template class BattlePassLevelRow<platform::CellView>;
template class BattlePassLevelRow<platform::CopyableComponent>;

// ---- final cell of the scroller ----

platform::RectTransform* UIBattlePassFinalCell::Rect() { return CachedRect(run_.rect, gameObject()); }

// The arguments are ignored and the state is read afresh from the arena, so it does not matter
// which change caused the notification.
void UIBattlePassFinalCell::OnNotify(IObservable*, const std::vector<std::string>&) {
  CanClaimed = ShowFinalHighlight(highlightNode.get());
}

void UIBattlePassFinalCell::SetData(std::shared_ptr<zelko::BattlePassLevel> level) {
  BattlePassLevel = std::move(level);
  // A null level passes a null reward to the node. The highlight is not touched here; it follows
  // the arena's notifications.
  if (UIBattlePassReward* node = reward.get()) node->SetReward(BattlePassLevel ? BattlePassLevel->reward : nullptr);
}

void UIBattlePassFinalCell::PlayShowAnimation() { PlayAll(showAnimations); }

// The arena notifies once it has applied a change (a require stat gain, a final claim), so the row
// never reads a value from before it.
void UIBattlePassFinalCell::OnEnable() {
  // If there is no arena at this moment, nothing is observed until the cell is enabled again.
  if (UserArena* arena = UserArena::Ins()) run_.watch = ConnectObserver(*arena, this, {});
}

void UIBattlePassFinalCell::OnDisable() { run_.watch.Disconnect(); }

void UIBattlePassFinalCell::RemapReferences(const platform::CloneMap& map) {
  CellView::RemapReferences(map);
  reward = map.Map(reward);
  highlightNode = map.Map(highlightNode);
  for (auto& animation : showAnimations) animation = map.Map(animation);
}

// ---- final reward node ----

platform::RectTransform* UIBattlePassFinalReward::Rect() { return CachedRect(run_.rect, gameObject()); }

void UIBattlePassFinalReward::OnClaimClicked() {
  UIBaseRewardNode::OnClaimClicked();
  // The highlight is not updated here: the arena's notification after the claim brings OnNotify,
  // which recomputes it.
  if (UserArena* arena = UserArena::Ins()) arena->ClaimFinalReward();
}

void UIBattlePassFinalReward::OnNotify(IObservable*, const std::vector<std::string>&) {
  CanClaimed = ShowFinalHighlight(highlightNode.get());
}

void UIBattlePassFinalReward::OnEnable() {
  if (UserArena* arena = UserArena::Ins()) run_.watch = ConnectObserver(*arena, this, {});
}

void UIBattlePassFinalReward::OnDisable() { run_.watch.Disconnect(); }

void UIBattlePassFinalReward::RemapReferences(const platform::CloneMap& map) {
  UIBaseRewardNode::RemapReferences(map);
  highlightNode = map.Map(highlightNode);
}

}  // namespace zelko
