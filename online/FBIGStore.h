#pragma once
// The Instant Games page's store as a module of the purchasing layer: products and purchases of the
// page reach the layer's callback (the biller), and a consumable's transaction is finished by consuming
// it on the page.
#include <memory>
#include <string>
#include <vector>

#include "online/FBInstantPlugin.h"
#include "platform/StoreModule.h"

namespace zelko {

class RetreiveProductService {
 public:
  explicit RetreiveProductService(platform::IStoreCallback* callback) : callback_(callback) {}
  void RetrieveProducts(const std::vector<platform::StoreProductDefinition>& definitions);
  // The descriptions of the page's products, a product's last unconsumed purchase giving its receipt
  // and transaction id. A purchase whose signed request is not the app's gives neither (logged).
  static std::vector<platform::ProductDescription> Describe(const std::vector<FBIGProduct>& products,
                                                            const std::vector<FBIGPurchase>& purchases);

 private:
  platform::IStoreCallback* callback_;
};

class PurchaseProductService {
 public:
  explicit PurchaseProductService(platform::IStoreCallback* callback) : callback_(callback) {}
  void Purchase(const platform::StoreProductDefinition& definition);

 private:
  platform::IStoreCallback* callback_;
};

class FinishTransactionService {
 public:
  FinishTransactionService(PurchaseProductService* purchase, platform::IStoreCallback* callback)
      : purchase_(purchase), callback_(callback) {}
  void FinishTransaction(const platform::StoreProductDefinition& definition, const std::string& purchaseToken);

 private:
  [[maybe_unused]] PurchaseProductService* purchase_;
  [[maybe_unused]] platform::IStoreCallback* callback_;
};

class FBIGStore : public platform::IStore {
 public:
  ~FBIGStore() override;

  void Initialize(platform::IStoreCallback* callback) override;
  void RetrieveProducts(const std::vector<platform::StoreProductDefinition>& definitions) override;
  // The payload is not passed on.
  void Purchase(const platform::StoreProductDefinition& definition, const std::string& developerPayload) override;
  // Consumables only.
  void FinishTransaction(const platform::StoreProductDefinition& definition, const std::string& purchaseToken) override;
  std::optional<platform::PurchaseFailureDescription> GetLastPurchaseFailureDescription() const { return std::nullopt; }
  std::string GetLastStoreSpecificPurchaseErrorCode() const { return platform::kStoreSpecificErrorUnknown; }

  const std::vector<platform::StoreProductDefinition>& productDefitions() const { return productDefitions_; }

 private:
  platform::IStoreCallback* m_Biller = nullptr;
  std::vector<platform::StoreProductDefinition> productDefitions_;
  std::unique_ptr<RetreiveProductService> retrieve_;
  std::unique_ptr<PurchaseProductService> purchase_;
  std::unique_ptr<FinishTransactionService> finish_;
};

class FBIGPurchasingModule {
 public:
  static constexpr const char* kStoreName = "FBIGStore";
  static std::unique_ptr<FBIGPurchasingModule> Instance() { return std::make_unique<FBIGPurchasingModule>(); }
  // Makes the module's store, registered under kStoreName.
  void Configure();
  FBIGStore* store() const { return store_.get(); }
  const std::string& storeName() const { return storeName_; }

 private:
  std::unique_ptr<FBIGStore> store_;
  std::string storeName_;
};

}  // namespace zelko
