#pragma once
// Turns a purchase the store reports as paid into the player's reward: finds the package for the
// delivered product and writes one entry of the grant journal, keyed by the store's transaction id,
// holding the package's rewards (twice on a package's first purchase in a group marked for it), its
// count in the player's store data, what the game adds for its own products, and the revenue report.
// The entry is durable before the store is told the purchase is complete, and a key the journal knows
// never grants again: a redelivered or restored transaction is granted once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/IAPPackageAsset.h"
#include "platform/LocalStore.h"
#include "player/GrantJournal.h"
#include "player/InStorePackage.h"

namespace zelko {

class IAPPackageProcess {
 public:
  using PackagePtr = std::shared_ptr<InStorePackage>;
  using OnSucceeded = std::function<void(platform::PurchaseProcessingResult)>;
  using OnFailed = std::function<void(platform::PurchaseFailureReason)>;

  // Player-preferences key under which earlier versions kept granted transaction ids (a JSON array of
  // texts); taken into the journal once.
  static constexpr const char* kGrantedKey = "zerori-granted-transactions";
  // Adds the steps of a product's own content to its purchase entry (the game's paid games).
  using GrantPart = std::function<void(const platform::StoreProduct& product, GrantEntry& entry)>;
  static void AddGrantPart(GrantPart part);

  // The journal key of a transaction.
  static std::string GrantKey(const std::string& transactionId);

  // Both callbacks run before it returns: success after a grant, failure when nothing could be granted
  // (the answer is then pending, so the store keeps the purchase). An already granted transaction is
  // answered complete at once, with no callback, no revenue and no grant; one recorded but not finished
  // (the app stopped) is finished first.
  static platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& product,
                                                            const PackagePtr& inStorePackage,
                                                            const OnSucceeded& onSucceeded, const OnFailed& onFailed);
  static void SendTrackingPurchasing(const platform::StoreProduct& product);
  // True when granted.
  static bool ConsumeProduct(const platform::StoreProduct& product, const PackagePtr& inStorePackage,
                             const OnFailed& onFailed);

  static bool WasGranted(const std::string& transactionId);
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
