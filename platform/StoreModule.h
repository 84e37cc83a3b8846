#pragma once
// The purchasing layer's side of a store module other than the local store (the Instant Games page's
// store): the module reports products and purchases to an IStoreCallback, and the StoreBiller turns
// those reports into the IStoreListener calls the app already takes from the local store, finishing a
// transaction only once the listener has answered it complete.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalStore.h"

namespace platform {

// The store layer's catch-all store-specific error code.
inline constexpr const char* kStoreSpecificErrorUnknown = "Unknown";

struct ProductMetadata {
  std::string localizedPriceString;
  std::string localizedTitle;
  std::string localizedDescription;
  std::string isoCurrencyCode;
  // Decimal text.
  std::string localizedPrice;
};

struct ProductDescription {
  std::string storeSpecificId;
  ProductMetadata metadata;
  std::optional<std::string> receipt;
  std::string transactionId;
};

class IStoreCallback {
 public:
  virtual ~IStoreCallback() = default;
  virtual void OnProductsRetrieved(const std::vector<ProductDescription>& products) = 0;
  virtual void OnPurchaseSucceeded(const std::string& storeSpecificId, const std::string& receipt,
                                   const std::string& transactionId) = 0;
  virtual void OnPurchaseFailed(const PurchaseFailureDescription& description) = 0;
};

class IStore {
 public:
  virtual ~IStore() = default;
  virtual void Initialize(IStoreCallback* callback) = 0;
  virtual void RetrieveProducts(const std::vector<StoreProductDefinition>& definitions) = 0;
  virtual void Purchase(const StoreProductDefinition& definition, const std::string& developerPayload) = 0;
  virtual void FinishTransaction(const StoreProductDefinition& definition, const std::string& transactionId) = 0;
};

class StoreBiller : public IStoreCallback {
 public:
  // Both must outlive the biller's use.
  StoreBiller(IStore& store, IStoreListener& listener) : store_(store), listener_(listener) {}

  // Starts the module and asks for the products.
  void Initialize(const std::vector<StoreProductDefinition>& definitions);
  void InitiatePurchase(const std::string& productId);
  const StoreProduct* GetProduct(const std::string& id) const;
  bool Initialized() const { return initialized_; }

  // The first report initialises the listener; a product that comes with a receipt (paid, not
  // finished) is delivered again.
  void OnProductsRetrieved(const std::vector<ProductDescription>& products) override;
  void OnPurchaseSucceeded(const std::string& storeSpecificId, const std::string& receipt,
                           const std::string& transactionId) override;
  void OnPurchaseFailed(const PurchaseFailureDescription& description) override;

 private:
  StoreProduct* Find(const std::string& id);
  void Deliver(StoreProduct& product);

  IStore& store_;
  IStoreListener& listener_;
  std::vector<StoreProductDefinition> definitions_;
  std::vector<StoreProduct> products_;
  bool initialized_ = false;
};

}  // namespace platform
