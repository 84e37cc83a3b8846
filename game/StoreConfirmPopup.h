#pragma once
// The local store's purchase confirmation as the player sees it: the popup "StoreConfirm" with the
// product's title and price, Buy and Cancel. Buy pays in the local store, Cancel refuses the purchase.
// StoreConfirmation, a scene component, shows it while the store waits for an answer and takes it
// away when the purchase is settled some other way (a test, a restart).
#include <string>

#include "core/ui/BasePopup.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/LocalStore.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class StoreConfirmPopup : public platform::Cloneable<StoreConfirmPopup, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "StoreConfirm";

  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Button> buyButton;
  platform::Ref<platform::Button> cancelButton;

  StoreConfirmPopup() = default;
  // A copy (from the template) starts without the template's button bindings.
  StoreConfirmPopup(const StoreConfirmPopup& other)
      : Cloneable(other),
        titleText(other.titleText),
        priceText(other.priceText),
        buyButton(other.buyButton),
        cancelButton(other.cancelButton) {}

  // Shown at once, over the waiting popup; none when the popup is not in the catalogue.
  static StoreConfirmPopup* Show(const platform::StoreProduct& product);
  // The package's display name, else its name, else the product id.
  static std::string TitleOf(const platform::StoreProduct& product);

  // The purchase this popup answers.
  const std::string& productId() const { return productId_; }
  void SetProduct(const platform::StoreProduct& product);
  // Each answers the purchase it was shown for, once, and hides the popup.
  void Buy();
  void Cancel();
  // The back key refuses, as Cancel does.
  void OnBackKey() override { Cancel(); }

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  // True when the store still waits for this popup's purchase.
  bool StillWaiting() const;

  std::string productId_;
  bool answered_ = false;
  platform::Connection buy_;
  platform::Connection cancel_;
};

class StoreConfirmation : public platform::Component {
 public:
  void Update() override;

 private:
  platform::Ref<StoreConfirmPopup> popup_;
};
