/*
 * Passes store callbacks on as broker notifications and brackets them with the waiting popup: the
 * begin callbacks show it, the end callbacks dismiss it. The static reference ins_ ties the two
 * together, since Show fills it, Dismiss reads it and OnHide empties it.
 */
#include "game/ShopIAPHandle.h"

#include "game/GameBroker.h"
#include "game/GameUIManager.h"
#include "platform/Log.h"

#include <exception>

void ShopIAPHandle::OnPurchaseBegin() {
  LoadingBuyPopup::Show();
  GameBroker::Notify("PurchaseBegin");
}

void ShopIAPHandle::OnPurchaseCompleted(const platform::StoreProduct& product, const platform::StoreProduct&) {
  if (product.storeSpecificId == kProduct16 || product.storeSpecificId == kProduct24) {
    // Set before the notification, so that a subscriber to "PurchaseCompleted" already reads the
    // right board: true for the 24 product, false for the 16 one.
    GameUIManager::set_IsPlayMode24_10Mil(product.storeSpecificId == kProduct24);
    GameBroker::Notify("PurchaseCompleted");
  } else {
    // Any other product is a package: granted, and no game to start.
    platform::Log::Info("Pemko - Purchase completed: " + product.storeSpecificId);
  }
  LoadingBuyPopup::Dismiss();
}

void ShopIAPHandle::OnPurchaseFailed(const platform::StoreProduct&, platform::PurchaseFailureReason) {
  GameBroker::Notify("PurchaseFailed");
  LoadingBuyPopup::Dismiss();
}

void ShopIAPHandle::OnRestorePurchaseBegin() {
  LoadingBuyPopup::Show();
  GameBroker::Notify("OnRestorePurchaseBegin");
}

void ShopIAPHandle::OnRestorePurchaseSuccess(int32_t) {
  GameBroker::Notify("OnRestorePurchaseSuccess");
  LoadingBuyPopup::Dismiss();
}

void ShopIAPHandle::OnRestorePurchaseFailed() {
  GameBroker::Notify("OnRestorePurchaseFailed");
  LoadingBuyPopup::Dismiss();
}

LoadingBuyPopup* LoadingBuyPopup::Show() {
  if (ins_.get()) return nullptr;
  LoadingBuyPopup* popup = nullptr;
  try {
    popup = BasePopup::Show<LoadingBuyPopup>(kName, zelko::PopupShowMethod::QUEUE);
  } catch (const std::exception& e) {
    // Without its waiting popup the purchase still runs.
    platform::Log::Error(e.what());
  }
  // After a failed show this stores an empty reference, and the later Dismiss does nothing.
  ins_ = platform::Ref<LoadingBuyPopup>(popup);
  return popup;
}

void LoadingBuyPopup::Dismiss() {
  if (auto* popup = ins_.get()) popup->Hide();
}

void LoadingBuyPopup::OnHide() {
  BasePopup::OnHide();
  // The check keeps the hiding of one popup from dropping the reference to another.
  if (ins_.get() == this) ins_.reset();
}
