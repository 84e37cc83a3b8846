#pragma once
// Turns a purchase the store reports as paid into the player's reward: reports the revenue, finds the
// package for the delivered product, grants it (twice on a package's first purchase in a group marked
// for it), counts it in the player's store data and raises the first-purchase event. The ids of
// granted transactions are kept durably, so a redelivered or restored transaction is granted once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/IAPPackageAsset.h"
#include "platform/LocalStore.h"
#include "player/InStorePackage.h"

namespace zelko {

class IAPPackageProcess {
 public:
  using PackagePtr = std::shared_ptr<InStorePackage>;
  using OnSucceeded = std::function<void(platform::PurchaseProcessingResult)>;
  using OnFailed = std::function<void(platform::PurchaseFailureReason)>;

  // Player-preferences key of the granted transaction ids (a JSON array of texts).
  static constexpr const char* kGrantedKey = "zerori-granted-transactions";

  // Both callbacks run before it returns: success after a grant, failure when nothing could be granted
  // (the answer is then pending, so the store keeps the purchase). An already granted transaction is
  // answered complete at once, with no callback, no revenue and no grant.
  static platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& product,
                                                            const PackagePtr& inStorePackage,
                                                            const OnSucceeded& onSucceeded, const OnFailed& onFailed);
  static void SendTrackingPurchasing(const platform::StoreProduct& product);
  // True when granted.
  static bool ConsumeProduct(const platform::StoreProduct& product, const PackagePtr& inStorePackage,
                             const OnFailed& onFailed);
  static void ConsumePackage(const PackagePtr& inStorePackage, platform::StoreProductType type);

  static bool WasGranted(const std::string& transactionId);

 private:
  static void MarkGranted(const std::string& transactionId);
};

// Bought product ids kept in the player preferences under "zerori-products".
class PurchasedProducts {
 public:
  static constexpr const char* key = "zerori-products";
  static void InitProducts();
  static void Save();
  static void AddProduct(const std::string& productId);
  static bool ExistProduct(const std::string& productId);
  // Null entries stand for stored elements that were not texts.
  static const std::vector<std::optional<std::string>>& ProductIds();
};

}  // namespace zelko
