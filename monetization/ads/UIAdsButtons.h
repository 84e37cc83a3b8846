#pragma once
// Buttons that show a full-screen ad and reflect whether one is ready: the ready node while an ad is
// available, the not-available node otherwise, and a button usable only while one is. A click makes
// the button unusable until the next availability report.
#include <string>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

namespace zelko::ads {

enum class AdsType : uint8_t;

class UIInterstitialButton : public platform::Component {
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> readyNode;
  platform::Ref<platform::GameObject> notAvailableNode;
  platform::Event<bool> showAdsCompleted;

  virtual void UpdateAvailabilityAds(bool available);
  void OnInterstitialUpdated();
  void OnButtonClicked();

  // When the component is put on an object while authoring: names the object and takes its button.
  virtual void Reset();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual AdsType Format() const;
  virtual const char* ObjectName() const { return "UIInterstitialButton"; }
  virtual void ShowAds();

 private:
  platform::Connection clicked_;
};

class UIRewardInterstitialButton : public UIInterstitialButton {
 public:
  void OnRewardInterstitialUpdated() { OnInterstitialUpdated(); }

 protected:
  AdsType Format() const override;
  const char* ObjectName() const override { return "UIRewardInterstitialButton"; }
  void ShowAds() override;
};

class UIRewardAdsButton : public platform::Component {
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> readyNode;
  platform::Ref<platform::GameObject> notAvailableNode;
  platform::Event<bool> showAdsCompleted;
  platform::Event<> onAdsRewarded;
  platform::Event<> onAdsCanceled;
  std::string action = "default";

  // Hides the whole button while rewarded ads cannot be shown at all; once hidden it is no longer
  // subscribed, so it stays hidden until something activates it again.
  virtual void UpdateAvailabilityAds();
  void OnRewardAdsUpdated() { UpdateAvailabilityAds(); }
  void OnButtonClicked();
  void UpdateShowAdsCompleted(bool completed);

  void Reset();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Connection clicked_;
};

}  // namespace zelko::ads
