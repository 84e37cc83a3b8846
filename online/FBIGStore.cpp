/*
 * Connects the purchasing layer to the page's purchases. FBIGStore hands each request to a small
 * service, which calls FBInstantPlugin and passes the later answer to the store callback given in
 * Initialize. Until Initialize has run there are no services, and requests do nothing beyond
 * storing the product definitions. The callback is held as a raw pointer, so it must outlive the
 * requests still waiting for an answer.
 */
#include "online/FBIGStore.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace zelko {

void RetreiveProductService::RetrieveProducts(const std::vector<platform::StoreProductDefinition>& definitions) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& d : definitions) list.push_back({{"id", d.id}, {"type", static_cast<int32_t>(d.type)}});
  // The pointer is captured rather than this, so the answer can arrive after the service itself is
  // gone.
  auto* callback = callback_;
  FBInstantPlugin::RetrieveProducts(list.dump(), [callback](const std::vector<FBIGProduct>& products,
                                                            const std::vector<FBIGPurchase>& purchases) {
    if (callback) callback->OnProductsRetrieved(Describe(products, purchases));
  });
}

std::vector<platform::ProductDescription> RetreiveProductService::Describe(const std::vector<FBIGProduct>& products,
                                                                           const std::vector<FBIGPurchase>& purchases) {
  std::vector<platform::ProductDescription> out;
  for (const auto& product : products) {
    platform::ProductDescription d;
    d.storeSpecificId = product.productID;
    d.metadata.localizedPriceString = product.price;
    d.metadata.localizedTitle = product.title;
    d.metadata.localizedDescription = product.description;
    d.metadata.isoCurrencyCode = product.priceCurrencyCode;
    // The dump turns the amount into locale-independent JSON text, while localizedPriceString
    // keeps the page's own formatting.
    d.metadata.localizedPrice = nlohmann::json(product.priceAmount).dump();
    for (const auto& purchase : purchases) {
      // Later matches overwrite earlier ones: with purchases A (consumed), B and C of one product,
      // all validly signed, C gives the receipt. If C is refused, B's values remain.
      if (purchase.productID != product.productID || purchase.isConsumed) continue;
      if (const auto refusal = FBInstantPlugin::RefusalOf(purchase)) {
        platform::Log::Error("FBIGStore: purchase " + purchase.purchaseToken + " of " + purchase.productID +
                             " refused: " + *refusal);
        continue;
      }
      d.receipt = purchase.signedRequest;
      d.transactionId = purchase.purchaseToken;
    }
    out.push_back(std::move(d));
  }
  return out;
}

void PurchaseProductService::Purchase(const platform::StoreProductDefinition& definition) {
  auto* callback = callback_;
  // Copied because the failure handler needs the id after definition may have gone out of scope.
  const std::string id = definition.id;
  FBInstantPlugin::PurchaseProduct(
      id,
      [callback](const FBIGPurchase& purchase) {
        if (callback) callback->OnPurchaseSucceeded(purchase.productID, purchase.signedRequest, purchase.purchaseToken);
      },
      [callback, id] {
        if (callback) callback->OnPurchaseFailed({id, platform::PurchaseFailureReason::PurchasingUnavailable, ""});
      });
}

void FinishTransactionService::FinishTransaction(const platform::StoreProductDefinition& definition,
                                                 const std::string& purchaseToken) {
  // Other types stay unconsumed on the page, so Describe can still find their purchase and restore
  // the receipt.
  if (definition.type != platform::StoreProductType::Consumable) return;
  FBInstantPlugin::FinishTransaction(purchaseToken);
}

FBIGStore::~FBIGStore() {
  // The plugin holds a plain pointer to the store. It is cleared only if it still points here, so
  // destroying an old store leaves a newer registration alone.
  if (FBInstantPlugin::store() == this) FBInstantPlugin::set_store(nullptr);
}

void FBIGStore::Initialize(platform::IStoreCallback* callback) {
  m_Biller = callback;
  retrieve_ = std::make_unique<RetreiveProductService>(callback);
  purchase_ = std::make_unique<PurchaseProductService>(callback);
  finish_ = std::make_unique<FinishTransactionService>(purchase_.get(), callback);
  FBInstantPlugin::set_store(this);
}

void FBIGStore::RetrieveProducts(const std::vector<platform::StoreProductDefinition>& definitions) {
  // Kept even before Initialize, when the request itself is dropped.
  productDefitions_ = definitions;
  if (retrieve_) retrieve_->RetrieveProducts(definitions);
}

void FBIGStore::Purchase(const platform::StoreProductDefinition& definition, const std::string&) {
  if (purchase_) purchase_->Purchase(definition);
}

void FBIGStore::FinishTransaction(const platform::StoreProductDefinition& definition, const std::string& purchaseToken) {
  if (finish_) finish_->FinishTransaction(definition, purchaseToken);
}

void FBIGPurchasingModule::Configure() {
  store_ = std::make_unique<FBIGStore>();
  storeName_ = kStoreName;
}

}  // namespace zelko
