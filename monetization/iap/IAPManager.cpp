/*
 * Runs purchases between the game and the store, from declaring products to reporting results.
 * Init must come first: until it has started the store and the store has initialised, GetProduct
 * finds nothing, and purchases and restores are turned away. DoPurchase records what the player is
 * buying, and ProcessPurchase later uses that record to tell the player's own delivery from others
 * the store sends. Listeners are told of each stage through Tell. Callbacks handed to the store
 * for later hold a Ref and check it, so they do nothing once the manager is gone.
 */
#include "monetization/iap/IAPManager.h"

#include <algorithm>
#include <set>

#include <exception>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "definitions/IAPPackageAsset.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "platform/Log.h"
#include "tracking/TrackingManager.h"

namespace zelko {

using platform::LocalStore;
using platform::PurchaseProcessingResult;
using platform::StoreProduct;

namespace {

// Without a global configuration the feature counts as off.
bool PromotionPurchase() {
  auto* config = GlobalConfig::Ins();
  return config && config->appStorePromotionPurchase;
}

// In seconds; the log text in OnPromotionalPurchase states the same figure and has to change with
// it.
constexpr float kPromotionalPurchaseDelay = 5;

// Any type other than the two named ones is declared to the store as consumable.
platform::StoreProductType StoreType(ProductType type) {
  switch (type) {
    case ProductType::NonConsumable: return platform::StoreProductType::NonConsumable;
    case ProductType::Subscription: return platform::StoreProductType::Subscription;
    default: return platform::StoreProductType::Consumable;
  }
}

}  // namespace

void IAPManager::Awake() {
  SingletonMono::Awake();
  // Binds the delayed calls to this object before OnPromotionalPurchase can schedule one.
  delayed_.Bind(this);
}

void IAPManager::Init() {
  // The interceptor is set before the store is initialised, so that a promotional purchase already
  // waiting at startup is caught too.
  if (PromotionPurchase()) {
    platform::Ref<IAPManager> self(this);
    LocalStore::SetPromotionalPurchaseInterceptor([self](const StoreProduct& product) {
      if (IAPManager* m = self.get()) m->OnPromotionalPurchase(product);
    });
    platform::Log::Info("Setting Apple promotional purchase interceptor callback");
  }
  auto* asset = IAPPackageAsset::Ins();
  const auto packages = asset ? asset->Packages() : std::vector<IAPPackageAsset::DataPtr>{};
  // Leaves storeStarted false, so later calls behave as if there were no store and OnDestroy does
  // not shut one down.
  if (packages.empty()) return;
  std::vector<platform::StoreProductDefinition> products;
  std::set<std::string> seen;
  auto add = [&](const std::string& id, ProductType type) {
    // Empty ids are dropped and a repeated id is declared once, with the type of the package that
    // named it first. If two packages share "gems", the second adds nothing for it.
    if (id.empty() || !seen.insert(id).second) return;
    products.push_back({id, StoreType(type)});
  };
  for (const auto& p : packages) {
    if (!p) continue;
    add(p->productId, p->type);
    add(p->promotionProductId, p->type);
  }
  // Set before Initialize, so that a store hook run from inside that call can already use
  // GetProduct.
  storeStarted = true;
  try {
    LocalStore::Initialize(this, products);
  } catch (const std::exception& e) {
    // A throwing store is logged and the game goes on; GetProduct still answers none, because it
    // also asks whether the store is initialised.
    platform::Log::Error(e.what());
  }
}

void IAPManager::OnInitialized() {
  platform::Log::Info("IAPManager Initialized");
  // Read before the flag is set, so that a repeated callback refreshes the subscriptions without
  // raising onInitialized again.
  const bool first = !InitializationComplete;
  InitializationComplete = true;
  const bool promote = PromotionPurchase();
  for (const auto* p : LocalStore::Products()) {
    DebugProduct(*p);
    if (p->availableToPurchase && promote) LocalStore::SetStorePromotionVisibility(p->id, true);
  }
  // The subscriptions are read before onInitialized is raised, so its handlers can query them at
  // once.
  GetSubscriptionInfos();
  if (first) onInitialized();
}

void IAPManager::DebugProduct(const StoreProduct& product) {
  if (product.type != platform::StoreProductType::Subscription) {
    platform::Log::Info(product.storeSpecificId);
    return;
  }
  const std::string hasReceipt = product.receipt ? "True" : "False";
  if (product.receipt)
    platform::Log::Info(product.storeSpecificId + "|" + hasReceipt + "|" +
                        (CanCreateSubscriptionManager(*product.receipt) ? "True" : "False"));
  else
    platform::Log::Info(product.storeSpecificId + "|" + hasReceipt);
}

// Parsing runs with exceptions off: malformed text gives a value that is not an object, and so is
// refused by the first test like an incomplete wrapper.
bool IAPManager::CanCreateSubscriptionManager(const std::string& receipt) {
  const auto wrapper = nlohmann::json::parse(receipt, nullptr, false);
  if (!wrapper.is_object() || !wrapper.contains("Store") || !wrapper.contains("Payload")) {
    platform::Log::Info("The product receipt does not contain enough information");
    return false;
  }
  const auto& payload = wrapper["Payload"];
  if (payload.is_null()) return false;
  const std::string store = wrapper["Store"].is_string() ? wrapper["Store"].get<std::string>() : "";
  if (store == "GooglePlay") {
    // A Google Play payload is itself JSON stored as a string, so it is parsed a second time. A
    // payload of "{}" is refused for want of a "json" field, and one that is not a string is
    // refused as well.
    const auto inner =
        payload.is_string() ? nlohmann::json::parse(payload.get<std::string>(), nullptr, false) : nlohmann::json();
    if (inner.is_object() && inner.contains("json")) return true;
    platform::Log::Info("The product receipt does not contain enough information, the 'json' field is missing");
    return false;
  }
  // For these stores a payload that is present and not null is enough; its content is not
  // examined. Any other store name is refused.
  return store == "AppleAppStore" || store == "AmazonApps" || store == "MacAppStore";
}

// Rebuilds the list from the current receipts, which invalidates pointers handed out by
// GetSubscriptionInfo. Receipts are tested first, so the reader is given only those with the
// fields it needs.
void IAPManager::GetSubscriptionInfos() {
  subscriptions.clear();
  for (const auto* p : LocalStore::Products()) {
    if (!p->receipt || p->type != platform::StoreProductType::Subscription) continue;
    if (!CanCreateSubscriptionManager(*p->receipt)) continue;
    if (auto info = LocalStore::ReadSubscriptionInfo(*p)) subscriptions.push_back(*info);
  }
}

// The result points into the list and holds only until the next rebuild, so callers should not
// keep it.
const platform::SubscriptionInfo* IAPManager::GetSubscriptionInfo(const std::string& productId) const {
  for (const auto& info : subscriptions)
    if (info.productId == productId) return &info;
  return nullptr;
}

// Takes the new product first, while the store calls below take the old one first. Both must be in
// the catalogue.
void IAPManager::UpdateSubscription(const std::string& newProductId, const std::string& oldProductId) {
  platform::Log::Info("Update Subscription from " + oldProductId + " to " + newProductId);
  if (!GetProduct(oldProductId) || !GetProduct(newProductId)) {
    // Names the old product whenever it is unknown, even if the new one is unknown too.
    platform::Log::Error("No product has id " + (GetProduct(oldProductId) ? newProductId : oldProductId));
    return;
  }
  platform::Ref<IAPManager> self(this);
  LocalStore::UpdateSubscription(oldProductId, newProductId, [self, oldProductId, newProductId](const std::string& info) {
    if (!self.get()) return;
    platform::Log::Info("Current Production Info " + info);
    LocalStore::UpgradeDowngradeSubscription(oldProductId, newProductId);
  });
}

void IAPManager::OnPromotionalPurchase(const StoreProduct& product) {
  platform::Log::Info("Attempted promotional purchase: " + product.id);
  platform::Log::Info("Continuing promotional purchases in 5 seconds");
  delayed_.Delay(kPromotionalPurchaseDelay, [] {
    platform::Log::Info("Continuing promotional purchases now");
    LocalStore::ContinuePromotionalPurchases();
  });
}

void IAPManager::OnInitializeFailed(platform::InitializationFailureReason reason, const std::string& message) {
  if (message.empty())
    platform::Log::Error(std::string("Purchasing failed to initialize. Reason: ") + platform::ToString(reason));
  else
    platform::Log::Error(std::string("Purchasing failed to initialize. Reason: ") + platform::ToString(reason) +
                         " - " + message);
}

void IAPManager::DoPurchase(const PackagePtr& purchasePackage) {
  // Tested before the package is stored, so a second request cannot replace the package that the
  // running purchase will need at delivery.
  if (purchaseInProgress) {
    platform::Log::Info("Please wait, purchase in progress");
    return;
  }
  if (!purchasePackage) return;
  processingPackage = purchasePackage;
  DoPurchase(purchasePackage->AvailableProductId());
}

void IAPManager::DoPurchase(const std::string& productId) {
  if (!GetProduct(productId)) {
    platform::Log::Error("No product has id " + productId);
    return;
  }
  if (purchaseInProgress) {
    // The store takes one purchase at a time.
    platform::Log::Info("Please wait, purchase in progress");
    return;
  }
  // The state is set before the listeners and the store are called. A listener that asks for
  // another purchase is then refused, and a delivery arriving during InitiatePurchase is
  // recognised as the player's.
  purchaseInProgress = true;
  purchasingProductId = productId;
  Tell([](IPurchaseListener& l) { l.OnPurchaseBegin(); });
  LocalStore::InitiatePurchase(productId);
  tracking::TrackingManager::OnIAPPurchaseStart(productId);
}

const StoreProduct* IAPManager::GetProduct(const std::string& productId) const {
  // The tests run in this order so that the store is not queried before Init has started it.
  if (productId.empty() || !storeStarted || !LocalStore::Initialized()) return nullptr;
  return LocalStore::GetProduct(productId);
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const StoreProduct& product) {
  platform::Log::Info("ProcessPurchase: " + product.id);
  // Another product delivered meanwhile (promoted, restored, left from an earlier run) leaves the
  // player's purchase in progress, and its package, to its own delivery.
  const bool ours = IsPurchaseInProgressFor(product);
  PackagePtr package = ours ? processingPackage : nullptr;
  purchasedPackage = nullptr;
  // The package is kept only when a different product arrives during a purchase. If the player is
  // buying "a" and "b" is delivered, "b" is processed without a package and "a" still finds its
  // own later.
  if (ours || !purchaseInProgress) processingPackage = nullptr;
  if (PurchaseRestoring) {
    ++RestoredTransactionCount;
    // During a restore every delivery is counted, but only non-consumables go on to package
    // processing. Others are completed here, without granting anything or telling the listeners.
    if (product.type != platform::StoreProductType::NonConsumable) return PurchaseProcessingResult::Complete;
  }
  return IAPPackageProcess::ProcessPurchase(
      product, package,
      [this, package, product, ours](PurchaseProcessingResult result) {
        // Set before the listeners are told, so they can read PurchasedPackage() inside the hook.
        purchasedPackage = package;
        Tell([&](IPurchaseListener& l) { l.OnPurchaseCompleted(product, product); });
        // Cleared after the listeners have run, so a purchase started inside the hook for the
        // player's own delivery is still refused. A delivery of another product leaves the flag
        // set.
        if (ours || !purchaseInProgress) purchaseInProgress = false;
        // A pending result leaves the store waiting for confirmation, which is given only once the
        // purchase has been processed.
        if (result == PurchaseProcessingResult::Pending) LocalStore::ConfirmPendingPurchase(product.id);
        if (product.type == platform::StoreProductType::Subscription) GetSubscriptionInfos();
      },
      [this, product](platform::PurchaseFailureReason reason) { OnPurchaseFailed(product, reason); });
}

// A delivery matches by the id that was requested, or by either id of the package in progress. For
// a package with "gems" and "gems_sale", buying one also accepts a delivery of the other. A
// purchase started by id alone has only the first test.
bool IAPManager::IsPurchaseInProgressFor(const StoreProduct& product) const {
  if (!purchaseInProgress) return false;
  if (product.id == purchasingProductId) return true;
  const auto detail = processingPackage ? processingPackage->GetDetail() : nullptr;
  return detail && (product.id == detail->productId || product.id == detail->promotionProductId);
}

void IAPManager::OnPurchaseFailed(const StoreProduct& product, platform::PurchaseFailureReason reason) {
  platform::Log::Info("Purchase failed: " + product.id + ", " + platform::ToString(reason));
  tracking::TrackingManager::OnIAPPurchaseFailed(product.id);
  platform::Log::Info("Store specific error code: " + LocalStore::LastStoreSpecificPurchaseErrorCode());
  if (const auto description = LocalStore::LastPurchaseFailureDescription())
    platform::Log::Info("Purchase failure description message: " + description->message);
  Tell([&](IPurchaseListener& l) { l.OnPurchaseFailed(product, reason); });
  purchaseInProgress = false;
}

void IAPManager::OnPurchaseDeferred(const StoreProduct& product) {
  platform::Log::Info("Purchase deferred: " + product.id);
}

void IAPManager::RestoreTransaction() {
  if (!storeStarted || !LocalStore::Initialized()) {
    platform::Log::Warning("The store is not ready: the restore button is not supported now");
    return;
  }
  // The count is reset and the flag raised before the store is asked, because ProcessPurchase
  // relies on both for the first restored item.
  RestoredTransactionCount = 0;
  PurchaseRestoring = true;
  Tell([](IPurchaseListener& l) { l.OnRestorePurchaseBegin(); });
  platform::Ref<IAPManager> self(this);
  LocalStore::RestoreTransactions([self](bool success, const std::string& message) {
    if (IAPManager* m = self.get()) m->OnTransactionsRestored(success, message);
  });
}

void IAPManager::OnTransactionsRestored(bool success, const std::string& message) {
  platform::Log::Info("Transactions restored: " + std::string(success ? "True" : "False") + " - " + message +
                      " - " + std::to_string(RestoredTransactionCount));
  // Lowered before the listeners are told, so that a restore started inside a hook keeps the flag
  // it raises.
  PurchaseRestoring = false;
  if (success) {
    // Copied so that all listeners get the same number, even if one of them starts another restore
    // and resets the counter.
    const int32_t count = RestoredTransactionCount;
    Tell([count](IPurchaseListener& l) { l.OnRestorePurchaseSuccess(count); });
  } else {
    Tell([](IPurchaseListener& l) { l.OnRestorePurchaseFailed(); });
  }
}

// A listener added twice is called twice per notification and needs two removals. Only the raw
// pointer is kept, so a listener must be removed before it is destroyed.
void IAPManager::AddListener(IPurchaseListener* listener) {
  if (!listener) return;
  const platform::EventHandle handle =
      listeners.Add([listener](const std::function<void(IPurchaseListener&)>& call) { call(*listener); });
  registrations.emplace_back(listener, handle);
}

void IAPManager::RemoveListener(IPurchaseListener* listener) {
  // Removes the oldest registration of this listener; an unknown or already removed one changes
  // nothing.
  auto it = std::find_if(registrations.begin(), registrations.end(),
                         [listener](const auto& registration) { return registration.first == listener; });
  if (it == registrations.end()) return;
  listeners.Remove(it->second);
  registrations.erase(it);
}

// The store is shut down first, while the manager is still whole, and only if Init started it.
// Once the registrations are cleared, a late RemoveListener finds nothing and returns.
void IAPManager::OnDestroy() {
  if (storeStarted) LocalStore::Shutdown();
  listeners.Clear();
  registrations.clear();
  SingletonMono::OnDestroy();
}

}  // namespace zelko
