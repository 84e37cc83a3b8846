#pragma once
// The one connection between the game and the store: declares the catalogue from the package
// definitions, starts purchases, takes every store callback, hands each delivered purchase to package
// processing and tells the purchase listeners each stage of a purchase or a restore.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/util/Singleton.h"
#include "monetization/iap/IPurchaseListener.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/LocalStore.h"
#include "player/InStorePackage.h"

namespace zelko {

class IAPManager : public SingletonMono<IAPManager>, public platform::IStoreListener {
 public:
  using PackagePtr = std::shared_ptr<InStorePackage>;

  bool InitializationComplete = false;
  bool PurchaseRestoring = false;
  int32_t RestoredTransactionCount = 0;
  // Nothing writes it.
  int32_t RestoredTransactionSuccess = 0;
  // Raised once, when the store has initialised.
  platform::Event<> onInitialized;

  // The live manager without making one; none once it is gone.
  static IAPManager* Existing() { return instance.get(); }

  // Declares every package's products and starts the store; nothing when there are no packages.
  void Init();
  // Buys the package's current product; refused while a purchase is in progress.
  void DoPurchase(const PackagePtr& purchasePackage);
  // A product outside the catalogue is logged and nothing else happens.
  void DoPurchase(const std::string& productId);
  void RestoreTransaction();
  // None without a store, or for an empty or unknown id.
  const platform::StoreProduct* GetProduct(const std::string& productId) const;
  // The first subscription read from the catalogue's receipts with that product id; none otherwise.
  const platform::SubscriptionInfo* GetSubscriptionInfo(const std::string& productId) const;
  const std::vector<platform::SubscriptionInfo>& Subscriptions() const { return subscriptions; }
  // Moves the player's subscription from the old product to the new one.
  void UpdateSubscription(const std::string& newProductId, const std::string& oldProductId);
  // Whether a receipt wrapper holds what the subscription reader needs.
  static bool CanCreateSubscriptionManager(const std::string& receipt);

  // Appends without a duplicate test / removes one registration.
  void AddListener(IPurchaseListener* listener);
  void RemoveListener(IPurchaseListener* listener);

  // The package of the last completed purchase; none when that delivery had none.
  const PackagePtr& PurchasedPackage() const { return purchasedPackage; }
  bool PurchaseInProgress() const { return purchaseInProgress; }

  // Store hooks.
  void OnInitialized() override;
  void OnInitializeFailed(platform::InitializationFailureReason reason, const std::string& message) override;
  platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& product) override;
  void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) override;
  void OnPurchaseDeferred(const platform::StoreProduct& product) override;
  // A purchase started on the store's own page: held, then continued after a short wait.
  void OnPromotionalPurchase(const platform::StoreProduct& product);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTransactionsRestored(bool success, const std::string& message);
  void GetSubscriptionInfos();
  static void DebugProduct(const platform::StoreProduct& product);
  // Whether a delivery is the one the player started (a package or a product id in progress).
  bool IsPurchaseInProgressFor(const platform::StoreProduct& product) const;
  // Each notification reaches the listeners registered when it began, skipping any removed meanwhile:
  // a hook may add or remove listeners, and one removed (or destroyed, which removes it) inside a hook
  // is not called after it. One added meanwhile hears from the next notification.
  template <class F>
  void Tell(F&& f) {
    const std::function<void(IPurchaseListener&)> call = std::forward<F>(f);
    listeners.Invoke(call);
  }

  PackagePtr purchasedPackage;
  PackagePtr processingPackage;
  bool purchaseInProgress = false;
  std::string purchasingProductId;
  bool storeStarted = false;
  std::vector<platform::SubscriptionInfo> subscriptions;
  platform::DelayedCalls delayed_;
  // One handler per registration, calling its listener; `registrations` finds the handle to remove.
  platform::Event<const std::function<void(IPurchaseListener&)>&> listeners;
  std::vector<std::pair<IPurchaseListener*, platform::EventHandle>> registrations;
};

}  // namespace zelko
