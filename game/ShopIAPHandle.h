#pragma once
// The game's purchase listener: turns the store's purchase and restore events into broker scopes and
// keeps the waiting popup up while a purchase or a restore runs. Only the two 10,000,000 products
// raise "PurchaseCompleted", the scope on which the game starts the bought board.
#include <cstdint>

#include "core/ui/BasePopup.h"
#include "monetization/iap/IPurchaseListener.h"
#include "platform/ObjectTemplate.h"

class ShopIAPHandle : public zelko::BaseIAPPurchaseHandler {
 public:
  static constexpr const char* kProduct16 = "com.corvanti.games.lumeravox.16_10m";
  static constexpr const char* kProduct24 = "com.corvanti.games.lumeravox.24_10m";

  void OnPurchaseBegin() override;
  void OnPurchaseCompleted(const platform::StoreProduct& product, const platform::StoreProduct& args) override;
  void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) override;
  void OnRestorePurchaseBegin() override;
  void OnRestorePurchaseSuccess(int32_t restoredTransactionCount) override;
  void OnRestorePurchaseFailed() override;
};

// The waiting popup "LoadingBuy", shown from a purchase's or restore's begin to its end.
class LoadingBuyPopup : public platform::Cloneable<LoadingBuyPopup, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "LoadingBuy";
  // The popup while shown, else none.
  static LoadingBuyPopup* Ins() { return ins_.get(); }
  // Shows it unless one is shown already (then none is returned).
  static LoadingBuyPopup* Show();
  static void Dismiss();

  void OnHide() override;

 private:
  static inline platform::Ref<LoadingBuyPopup> ins_;
};
