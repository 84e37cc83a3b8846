#pragma once
// A local stand-in for the platform's in-app purchase store. It keeps a catalogue, takes one purchase
// at a time and waits for its confirmation (the test or a dialog gives it, refuses it or leaves it
// deferred), writes receipts, and keeps its ledger of paid transactions in the persistent-data folder
// so that a purchase paid but not finished is delivered again at the next start, as real stores do.
// Subscriptions last a period of the device calendar and can be replaced by another one; a purchase
// started from the store's own page (a promoted product) can be held by the app and continued later.
// Callbacks run on the main thread, inside the call that causes them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace platform {

enum class StoreProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class PurchaseProcessingResult : int32_t { Complete = 0, Pending = 1 };
enum class PurchaseFailureReason : int32_t {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
enum class InitializationFailureReason : int32_t { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

const char* ToString(StoreProductType type);
const char* ToString(PurchaseFailureReason reason);
const char* ToString(InitializationFailureReason reason);

struct StoreProductDefinition {
  std::string id;
  StoreProductType type = StoreProductType::Consumable;
};

struct StoreProduct {
  std::string id;
  std::string storeSpecificId;
  StoreProductType type = StoreProductType::Consumable;
  bool availableToPurchase = true;
  // The receipt wrapper {"Store", "TransactionID", "Payload"}; none before a purchase.
  std::optional<std::string> receipt;
  std::string transactionId;
  std::string localizedPriceString;
  std::string isoCurrencyCode;
  // Decimal text, e.g. "0.99".
  std::string localizedPrice;
};

// What the store's subscription reader finds in a subscription's receipt.
struct SubscriptionInfo {
  std::string productId;
  DateTime purchaseDate;
  DateTime expireDate;
  // Ended early because another subscription replaced it.
  bool cancelled = false;
  bool IsSubscribed() const { return Calendar::UtcNow() < expireDate; }
  bool IsExpired() const { return !IsSubscribed(); }
};

// The store's record of the last failed purchase.
struct PurchaseFailureDescription {
  std::string productId;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;
};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
  // Complete finishes the transaction; pending keeps it, to be delivered again at the next start.
  virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
  virtual void OnPurchaseDeferred(const StoreProduct& product) = 0;
};

class LocalStore {
 public:
  // Prices the store offers for product ids; a product without an entry sells at "0.99" USD.
  struct Price {
    std::string localizedPrice = "0.99";
    std::string isoCurrencyCode = "USD";
  };
  static void SetPrice(const std::string& productId, Price price);
  // Makes the next initialisation fail with the reason.
  static void FailInitialization(std::optional<InitializationFailureReason> reason);
  // Makes the next restore report failure.
  static void FailNextRestore();
  // The store whose receipts it writes: "GooglePlay" (the default), "AppleAppStore", or any other name.
  static void SetStoreName(const std::string& name);
  // How long a subscription product lasts from its purchase; 30 days when not set.
  static void SetSubscriptionPeriod(const std::string& productId, TimeSpan period);

  // Declares the catalogue and reports to the listener, which must outlive the store's use (or call
  // Shutdown). After OnInitialized every paid, unfinished transaction is delivered again.
  static void Initialize(IStoreListener* listener, const std::vector<StoreProductDefinition>& products);
  static void Shutdown();
  static bool Initialized();

  static const StoreProduct* GetProduct(const std::string& id);
  static std::vector<const StoreProduct*> Products();

  // Starts a purchase: it waits for Confirm / Refuse / Defer. A second one while one waits fails with
  // ExistingPurchasePending; an unknown or unavailable id fails with ProductUnavailable.
  static void InitiatePurchase(const std::string& productId);
  static bool HasWaitingPurchase();
  // The product of the purchase waiting for its answer (deferred ones included), or none.
  static const StoreProduct* WaitingProduct();
  // The player pays: the transaction is written to the ledger, then delivered.
  static void Confirm();
  static void Refuse(PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled, const std::string& message = "");
  // Ask-to-buy: the listener hears OnPurchaseDeferred; a later Confirm or Refuse settles it.
  static void Defer();
  // Finishes the product's pending transaction.
  static void ConfirmPendingPurchase(const std::string& productId);

  // Replays every finished non-consumable and subscription transaction, then reports the result.
  static void RestoreTransactions(std::function<void(bool success, const std::string& message)> onResult);

  // The store-specific code of the last failed purchase ("Ok" before any), and its description.
  static std::string LastStoreSpecificPurchaseErrorCode();
  static std::optional<PurchaseFailureDescription> LastPurchaseFailureDescription();

  // Subscriptions. The reader answers none for a product without a subscription receipt of this store.
  static std::optional<SubscriptionInfo> ReadSubscriptionInfo(const StoreProduct& product);
  // Hands the old subscription's purchase details to `onProductInfo`; nothing when it is not owned.
  static void UpdateSubscription(const std::string& oldProductId, const std::string& newProductId,
                                 std::function<void(const std::string& productInfo)> onProductInfo);
  // Starts buying the new subscription in place of the old one: once paid, the old one ends at once.
  static void UpgradeDowngradeSubscription(const std::string& oldProductId, const std::string& newProductId);

  // Promoted products. With an interceptor, a purchase started on the store's page is held and the
  // interceptor told; ContinuePromotionalPurchases starts the held ones. Without one it starts at once.
  static void SetPromotionalPurchaseInterceptor(std::function<void(const StoreProduct& product)> interceptor);
  static void StartPromotionalPurchase(const std::string& productId);
  static void ContinuePromotionalPurchases();
  static std::vector<std::string> HeldPromotionalPurchases();
  // Whether the product is shown on the store's promotion page.
  static void SetStorePromotionVisibility(const std::string& productId, bool visible);
  static bool StorePromotionVisible(const std::string& productId);

  // Ledger view for tests and tools: the ids of paid transactions still unfinished.
  static std::vector<std::string> PendingTransactions();

 private:
  static void Deliver(const std::string& transactionId);
  static void StartNextContinued();
  static void Fail(const StoreProduct& product, PurchaseFailureReason reason, const std::string& message);
};

}  // namespace platform
