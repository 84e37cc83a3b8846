/*
 * Ties buttons to the state of full-screen ads. Enabling a button subscribes it to availability
 * reports and disabling it unsubscribes; each report refreshes its nodes and whether it can be
 * pressed. A click blocks the button, asks Ads for a show and then raises the completion events.
 * The interstitial flavours finish within the click, while the rewarded one waits for the callback
 * with the result.
 */
#include "monetization/ads/UIAdsButtons.h"

#include "monetization/ads/Ads.h"

namespace zelko::ads {

namespace {

// Each part is optional, so a layout may leave out either node or the button.
void ShowAvailability(platform::GameObject* ready, platform::GameObject* notAvailable, platform::Button* button,
                      bool available) {
  if (ready) ready->SetActive(available);
  if (notAvailable) notAvailable->SetActive(!available);
  if (button) button->set_interactable(available);
}

// The button on the component's own object when none is set.
void TakeOwnButton(platform::Component* self, platform::Ref<platform::Button>& button) {
  if (!button.get())
    if (auto* own = self->GetComponent<platform::Button>()) button = platform::Ref<platform::Button>(own);
}

// Without a button it returns an empty connection, so Start can store the result either way.
template <class F>
platform::Connection OnClick(platform::Button* button, F handler) {
  return button ? button->onClick.Connect(std::move(handler)) : platform::Connection();
}

}  // namespace

// ---- interstitial and rewarded interstitial ----

AdsType UIInterstitialButton::Format() const { return AdsType::INTERSTITIAL; }
AdsType UIRewardInterstitialButton::Format() const { return AdsType::RWD_INTER; }

// ShowAds and Format have to be overridden together: Format chooses which ad is watched for
// availability, ShowAds which one is shown.
void UIInterstitialButton::ShowAds() { Ads::ShowInterstitial(); }
void UIRewardInterstitialButton::ShowAds() { Ads::ShowRewardInter(nullptr); }

void UIInterstitialButton::Reset() {
  gameObject()->set_name(ObjectName());
  TakeOwnButton(this, button);
}

void UIInterstitialButton::Awake() { TakeOwnButton(this, button); }

void UIInterstitialButton::Start() {
  clicked_ = OnClick(button.get(), [this] { OnButtonClicked(); });
}

void UIInterstitialButton::OnEnable() {
  Ads::Subscribe(Format(), this, [this](Ads*) { OnInterstitialUpdated(); }, true);
}

void UIInterstitialButton::OnDisable() { Ads::Unsubscribe(Format(), this); }

void UIInterstitialButton::OnInterstitialUpdated() { UpdateAvailabilityAds(Ads::IsAvailable(Format())); }

void UIInterstitialButton::UpdateAvailabilityAds(bool available) {
  ShowAvailability(readyNode.get(), notAvailableNode.get(), button.get(), available);
}

void UIInterstitialButton::OnButtonClicked() {
  if (auto* b = button.get()) b->set_interactable(false);
  ShowAds();
  // Read again after the request, so the button becomes usable at once if Ads still reports an ad
  // available.
  UpdateAvailabilityAds(Ads::IsAvailable(Format()));
  // The ad's end is not awaited.
  showAdsCompleted.Invoke(true);
}

// ---- rewarded ----

void UIRewardAdsButton::Reset() {
  gameObject()->set_name("UIRewardAdsButton");
  TakeOwnButton(this, button);
}

void UIRewardAdsButton::Awake() { TakeOwnButton(this, button); }

void UIRewardAdsButton::Start() {
  clicked_ = OnClick(button.get(), [this] { OnButtonClicked(); });
}

// Two subscriptions, one general and one for the rewarded format, because UpdateAvailabilityAds
// depends on both displayable checks. OnDisable has to drop both.
void UIRewardAdsButton::OnEnable() {
  Ads::Subscribe(this, [this](Ads*) { OnRewardAdsUpdated(); }, false);
  Ads::Subscribe(AdsType::REWARDED, this, [this](Ads*) { OnRewardAdsUpdated(); }, true);
}

void UIRewardAdsButton::OnDisable() {
  Ads::Unsubscribe(this);
  Ads::Unsubscribe(AdsType::REWARDED, this);
}

void UIRewardAdsButton::UpdateAvailabilityAds() {
  gameObject()->SetActive(Ads::IsDisplayable() && Ads::IsDisplayable(AdsType::REWARDED));
  ShowAvailability(readyNode.get(), notAvailableNode.get(), button.get(), Ads::IsAvailable(AdsType::REWARDED));
}

void UIRewardAdsButton::OnButtonClicked() {
  // Blocked before the request so that a second press can't ask for another show;
  // UpdateShowAdsCompleted sets it again from the current availability.
  if (auto* b = button.get()) b->set_interactable(false);
  // The completion may come after this button is gone: it only reaches a live one.
  Ads::ShowRewardAds(action, [self = platform::Ref<UIRewardAdsButton>(this)](bool completed) {
    if (auto* button = self.get()) button->UpdateShowAdsCompleted(completed);
  });
}

// The button is refreshed before listeners hear the result. They get showAdsCompleted first, then
// exactly one of onAdsRewarded and onAdsCanceled.
void UIRewardAdsButton::UpdateShowAdsCompleted(bool completed) {
  UpdateAvailabilityAds();
  showAdsCompleted.Invoke(completed);
  if (completed)
    onAdsRewarded.Invoke();
  else
    onAdsCanceled.Invoke();
}

}  // namespace zelko::ads
