/*
 * Shows how much online time the current slot still needs and turns a tap into a claim or a list
 * opening. The button and the list each bring the counted time up to date, then observe the player
 * state while enabled; a notification makes them pick the current slot again and redraw from the
 * required seconds minus the counted ones. The list drives its slot views through setters whose
 * order matters, and passes their taps on through its own event. Between notifications the
 * countdowns switch the display themselves.
 */
#include "ui/screens/UIOnlineReward.h"

#include <algorithm>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::GameObject;
using platform::Ref;

namespace {

// A missing node is skipped, so callers need no check for optional ones.
void Show(const Ref<GameObject>& node, bool on) {
  if (GameObject* object = node.get()) object->SetActive(on);
}

template <class C>
void ShowObjectOf(const Ref<C>& component, bool on) {
  if (C* c = component.get())
    if (GameObject* object = c->gameObject()) object->SetActive(on);
}

// The first reward of the slot's bundle, or none.
std::shared_ptr<RewardObject> FirstReward(const OnlineReward& slot) {
  const auto& bundle = slot.Reward();
  if (!bundle) return nullptr;
  const auto rewards = bundle->rewards();
  return rewards.empty() ? nullptr : rewards.front();
}

// A slot without a definition requires 0 seconds, which makes it ready at once.
float RequiredSeconds(const OnlineReward& slot) {
  const auto detail = slot.Detail();
  return detail ? static_cast<float>(detail->Seconds()) : 0.0f;
}

}  // namespace

// ---- one slot of the list ----

void UIOnlineReward::Start() {
  if (platform::Button* pressed = button.get())
    run_.clicked = pressed->onClick.Connect([self = Ref<UIOnlineReward>(this)] {
      // The handler holds a Ref instead of a bare this, so a press that arrives after the view is
      // gone finds null and does nothing.
      if (UIOnlineReward* view = self.get()) view->OnClick.Invoke(view);
    });
}

void UIOnlineReward::OnEnable() {
  // Connected on each enable and dropped in OnDisable, unlike the press handler, which Start
  // connects once.
  if (UICountDownTime* countdown = countDownTime.get())
    run_.countdownEnded = countdown->OnEndCountdown.Connect([self = Ref<UIOnlineReward>(this)] {
      if (UIOnlineReward* view = self.get()) view->HandleEndCountdown();
    });
}

void UIOnlineReward::OnDisable() { run_.countdownEnded.Disconnect(); }

void UIOnlineReward::Reset() {
  if (!button)
    if (auto* found = GetComponentInChildren<platform::Button>(true)) button = Ref<platform::Button>(found);
}

void UIOnlineReward::SetData(SlotPtr slot) {
  OnlineReward = std::move(slot);
  if (!OnlineReward) return;
  const auto detail = OnlineReward->Detail();
  const std::string minutes = std::to_string(detail ? detail->minutes : 0);
  if (platform::Text* label = minuteText.get()) {
    // With a localised label only the parameter changes and the translation supplies the words. A
    // slot of 5 minutes sets the parameter to "5"; a label without that component reads "Minute
    // 5".
    if (auto* params = label->GetComponent<platform::LocalizationParams>())
      params->SetParameterValue(kMinuteParam, minutes, true);
    else
      label->set_text("Minute " + minutes);
  }
  if (UIReward* view = reward.get())
    if (const auto first = FirstReward(*OnlineReward)) view->SetData(first);
  Show(receivedNode, OnlineReward->Claimed());
}

void UIOnlineReward::SetHighlight(bool on) { Show(highlightNode, on); }

void UIOnlineReward::SetCanClaim(bool on) {
  if (platform::Button* pressed = button.get()) pressed->set_interactable(on);
  // The claim node needs both a pressable button and an active highlight, so SetHighlight must run
  // before this. Without a highlight node, the argument alone decides.
  const GameObject* highlight = highlightNode.get();
  Show(claimNode, on && (!highlight || highlight->activeSelf()));
}

void UIOnlineReward::SetRemainingTime(float seconds) {
  UICountDownTime* countdown = countDownTime.get();
  if (!countdown) return;
  // The object is hidden at 0 or less, but the countdown is still started, so it does not keep the
  // time of an earlier call.
  countdown->gameObject()->SetActive(seconds > 0);
  countdown->StartWithDuration(seconds);
}

void UIOnlineReward::HandleEndCountdown() {
  ShowObjectOf(countDownTime, false);
  SetData(OnlineReward);
  SetCanClaim(true);
}

// Points a copied slot at its own children. OnClick and run_ have no entry because NotCopied keeps
// them out of the copy.
void UIOnlineReward::RemapReferences(const platform::CloneMap& map) {
  button = map.Map(button);
  receivedNode = map.Map(receivedNode);
  highlightNode = map.Map(highlightNode);
  minuteText = map.Map(minuteText);
  reward = map.Map(reward);
  countDownTime = map.Map(countDownTime);
  claimNode = map.Map(claimNode);
}

// ---- the main-screen button ----

void UIOnlineRewardButton::Awake() {
  if (platform::Button* pressed = button.get())
    clicked_ = pressed->onClick.Connect([self = Ref<UIOnlineRewardButton>(this)] {
      if (UIOnlineRewardButton* b = self.get()) b->OnClick();
    });
}

void UIOnlineRewardButton::Reset() {
  if (!button)
    if (auto* found = GetComponent<platform::Button>()) button = Ref<platform::Button>(found);
  if (!countDownTime)
    if (auto* found = GetComponentInChildren<UICountDownTime>(true)) countDownTime = Ref<UICountDownTime>(found);
  if (!reward)
    if (auto* found = GetComponentInChildren<UIReward>(true)) reward = Ref<UIReward>(found);
}

void UIOnlineRewardButton::OnEnable() {
  UserOnlineReward* online = UserOnlineReward::Ins();
  if (!online) return;
  online->UpdateOnlineDuration();
  subscription_ = ConnectObserver(*online, this, {});
}

void UIOnlineRewardButton::OnDisable() { subscription_.Disconnect(); }

float UIOnlineRewardButton::Remaining() const {
  const UserOnlineReward* online = UserOnlineReward::Ins();
  if (!online) return 0;
  // Uses the duration as last counted, so callers run UpdateOnlineDuration first. With MaxSeconds
  // at 300, 240 counted seconds leave 60, and 320 leave 0 rather than -20.
  return std::max(0.0f, static_cast<float>(MaxSeconds) - online->onlineDuration);
}

void UIOnlineRewardButton::ShowReady(bool ready) {
  const UserOnlineReward* online = UserOnlineReward::Ins();
  // The flag chooses between the two hints: at most one of openNode and claimNode is shown, and
  // neither while the slot is not ready.
  const bool firstTap = online && online->firstTimeReceive;
  Show(highlightNode, ready);
  Show(openNode, ready && firstTap);
  Show(claimNode, ready && !firstTap);
}

void UIOnlineRewardButton::OnNotify(IObservable*, const std::vector<std::string>&) {
  UserOnlineReward* online = UserOnlineReward::Ins();
  // Counted up to now: a notification that is not a claim does not bring the time up to date itself.
  if (online) online->UpdateOnlineDuration();
  nextOnlineReward = online ? online->CurrentReward() : nullptr;
  // Without a slot the whole object is hidden and the rest of the drawing is skipped.
  gameObject()->SetActive(nextOnlineReward != nullptr);
  if (!nextOnlineReward) return;
  MaxSeconds = static_cast<int32_t>(RequiredSeconds(*nextOnlineReward));
  if (UIReward* view = reward.get())
    if (const auto first = FirstReward(*nextOnlineReward)) view->SetData(first);
  float remaining = Remaining();
  const bool ready = remaining <= 0;
  ShowReady(ready);
  ShowObjectOf(countDownTime, !ready);
  if (ready) remaining = 0;
  if (UICountDownTime* countdown = countDownTime.get()) countdown->StartWithDuration(remaining);
}

void UIOnlineRewardButton::LateUpdate() {
  if (!nextOnlineReward) return;
  UICountDownTime* countdown = countDownTime.get();
  // Catches the countdown running out between two notifications. Hiding its object below makes
  // this test fail on the following frames, so the switch to ready happens once.
  if (!countdown || !countdown->gameObject()->activeSelf() || countdown->Seconds() > 0) return;
  countdown->gameObject()->SetActive(false);
  ShowReady(true);
}

void UIOnlineRewardButton::OnClick() {
  if (!nextOnlineReward) return;
  UserOnlineReward* online = UserOnlineReward::Ins();
  if (!online) return;
  // Ready is what the player data says: a countdown left over from an earlier count may still show time.
  online->UpdateOnlineDuration();
  if (Remaining() > 0) {
    HandleOnClick();
    return;
  }
  if (online->firstTimeReceive) {
    // The day's first ready tap only opens the list; the button then shows that the next tap claims.
    online->DisableFirstTime();
    HandleOnClick();
    // HandleOnClick belongs to the host and may destroy this button or lead to a redraw without a
    // slot, so both are checked before the nodes are touched.
    if (!IsDestroyed() && nextOnlineReward) ShowReady(true);
    return;
  }
  // Reached only with no time left and the first tap already spent. Nothing is redrawn here; that
  // is left to OnNotify.
  online->ClaimReward();
}

// ---- the day's list ----

UIOnlineRewardController::UIOnlineRewardController() { OnOnlineRewardClicked.Add([](UIOnlineReward*) {}); }

void UIOnlineRewardController::OnEnable() {
  UserOnlineReward* online = UserOnlineReward::Ins();
  if (!online) return;
  online->UpdateOnlineDuration();
  subscription_ = ConnectObserver(*online, this, {});
}

void UIOnlineRewardController::OnDisable() {
  // With the list emptied, the next OnNotify finds no view held and connects each row again.
  clicks_.clear();
  subscription_.Disconnect();
}

void UIOnlineRewardController::HandleOnlineRewardClicked(UIOnlineReward* view) { OnOnlineRewardClicked.Invoke(view); }

void UIOnlineRewardController::OnNotify(IObservable*, const std::vector<std::string>&) {
  UserOnlineReward* online = UserOnlineReward::Ins();
  if (!online) return;
  online->UpdateOnlineDuration();
  const auto current = online->CurrentReward();
  const float required = current ? RequiredSeconds(*current) : 0.0f;
  const float remaining = std::max(0.0f, required - online->onlineDuration);
  // Entries whose view no longer exists go first, so the list does not grow as rows are replaced.
  std::erase_if(clicks_, [](const auto& held) { return !held.first; });
  const Ref<UIOnlineRewardController> self(this);
  onlineRewardContainer.SetList(gameObject(), online->Rewards(), [&](UIOnlineReward* view) {
    // Compared by pointer. When no slot is current, remaining is 0, yet no real slot equals null,
    // so no row is highlighted or made claimable here.
    const bool isCurrent = view->OnlineReward == current;
    view->SetHighlight(isCurrent);
    view->SetCanClaim(isCurrent && remaining <= 0);
    view->SetRemainingTime(remaining);
    // This runs on each notification and may meet the same view again; without the search, the
    // view would gain another handler and one tap would be reported several times.
    const bool held = std::any_of(clicks_.begin(), clicks_.end(), [&](const auto& h) { return h.first.get() == view; });
    if (held) return;
    clicks_.emplace_back(Ref<UIOnlineReward>(view), view->OnClick.Connect([self](UIOnlineReward* tapped) {
      if (UIOnlineRewardController* controller = self.get()) controller->HandleOnlineRewardClicked(tapped);
    }));
  });
  if (UICountDownTime* countdown = refreshTime.get())
    countdown->StartWithDuration(static_cast<float>(online->LastSeconds()));
}

}  // namespace zelko
