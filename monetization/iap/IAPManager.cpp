#include "monetization/iap/IAPManager.h"

#include <algorithm>
#include <set>

#include "definitions/IAPPackageAsset.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "platform/Log.h"
#include "tracking/TrackingManager.h"

namespace zelko {

using platform::LocalStore;
using platform::PurchaseProcessingResult;
using platform::StoreProduct;

namespace {

platform::StoreProductType StoreType(ProductType type) {
  switch (type) {
    case ProductType::NonConsumable: return platform::StoreProductType::NonConsumable;
    case ProductType::Subscription: return platform::StoreProductType::Subscription;
    default: return platform::StoreProductType::Consumable;
  }
}

}  // namespace

void IAPManager::Init() {
  auto* asset = IAPPackageAsset::Ins();
  const auto packages = asset ? asset->Packages() : std::vector<IAPPackageAsset::DataPtr>{};
  if (packages.empty()) return;
  std::vector<platform::StoreProductDefinition> products;
  std::set<std::string> seen;
  auto add = [&](const std::string& id, ProductType type) {
    if (id.empty() || !seen.insert(id).second) return;
    products.push_back({id, StoreType(type)});
  };
  for (const auto& p : packages) {
    if (!p) continue;
    add(p->productId, p->type);
    add(p->promotionProductId, p->type);
  }
  storeStarted = true;
  LocalStore::Initialize(this, products);
}

void IAPManager::OnInitialized() {
  platform::Log::Info("In-App Purchasing successfully initialized");
  for (const auto* p : LocalStore::Products()) platform::Log::Info(p->storeSpecificId);
  const bool first = !InitializationComplete;
  InitializationComplete = true;
  if (first) onInitialized();
}

void IAPManager::OnInitializeFailed(platform::InitializationFailureReason reason, const std::string& message) {
  if (message.empty())
    platform::Log::Error(std::string("Purchasing failed to initialize. Reason: ") + platform::ToString(reason));
  else
    platform::Log::Error(std::string("Purchasing failed to initialize. Reason: ") + platform::ToString(reason) +
                         " - " + message);
}

void IAPManager::DoPurchase(const PackagePtr& purchasePackage) {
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
  purchaseInProgress = true;
  Tell([](IPurchaseListener& l) { l.OnPurchaseBegin(); });
  LocalStore::InitiatePurchase(productId);
  tracking::TrackingManager::OnIAPPurchaseStart(productId);
}

const StoreProduct* IAPManager::GetProduct(const std::string& productId) const {
  if (productId.empty() || !storeStarted || !LocalStore::Initialized()) return nullptr;
  return LocalStore::GetProduct(productId);
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const StoreProduct& product) {
  platform::Log::Info("ProcessPurchase: " + product.id);
  PackagePtr package = processingPackage;
  purchasedPackage = nullptr;
  processingPackage = nullptr;
  if (PurchaseRestoring) {
    ++RestoredTransactionCount;
    if (product.type != platform::StoreProductType::NonConsumable) return PurchaseProcessingResult::Complete;
  }
  return IAPPackageProcess::ProcessPurchase(
      product, package,
      [this, package, product](PurchaseProcessingResult result) {
        purchasedPackage = package;
        Tell([&](IPurchaseListener& l) { l.OnPurchaseCompleted(product, product); });
        purchaseInProgress = false;
        if (result == PurchaseProcessingResult::Pending) LocalStore::ConfirmPendingPurchase(product.id);
      },
      [this, product](platform::PurchaseFailureReason reason) { OnPurchaseFailed(product, reason); });
}

void IAPManager::OnPurchaseFailed(const StoreProduct& product, platform::PurchaseFailureReason reason) {
  platform::Log::Info("Purchase failed: " + product.id + ", " + platform::ToString(reason));
  tracking::TrackingManager::OnIAPPurchaseFailed(product.id);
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
  PurchaseRestoring = false;
  if (success) {
    const int32_t count = RestoredTransactionCount;
    Tell([count](IPurchaseListener& l) { l.OnRestorePurchaseSuccess(count); });
  } else {
    Tell([](IPurchaseListener& l) { l.OnRestorePurchaseFailed(); });
  }
}

void IAPManager::AddListener(IPurchaseListener* listener) {
  if (listener) listeners.push_back(listener);
}

void IAPManager::RemoveListener(IPurchaseListener* listener) {
  auto it = std::find(listeners.begin(), listeners.end(), listener);
  if (it != listeners.end()) listeners.erase(it);
}

void IAPManager::OnDestroy() {
  if (storeStarted) LocalStore::Shutdown();
  listeners.clear();
  SingletonMono::OnDestroy();
}

}  // namespace zelko
