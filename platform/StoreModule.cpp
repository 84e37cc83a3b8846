/*
 * Keeps one StoreProduct per app definition and carries calls between the app's listener and the
 * store through that list. Initialize fills the list and asks the store for products; the store
 * answers through the callback methods, which look up the product, update it and hand it to the
 * listener. Purchases and leftover receipts both end in Deliver, where the transaction is finished
 * or left open. A purchase is refused until a product report has marked the product available.
 */
#include "platform/StoreModule.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform {

void StoreBiller::Initialize(const std::vector<StoreProductDefinition>& definitions) {
  definitions_ = definitions;
  products_.clear();
  for (const auto& d : definitions) {
    StoreProduct p;
    p.id = d.id;
    p.storeSpecificId = d.id;
    p.type = d.type;
    p.availableToPurchase = false;
    products_.push_back(p);
  }
  // The product list is filled before the store starts, so a store that reports back from inside
  // these calls finds its products.
  store_.Initialize(this);
  store_.RetrieveProducts(definitions_);
}

StoreProduct* StoreBiller::Find(const std::string& id) {
  auto it = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.storeSpecificId == id; });
  return it == products_.end() ? nullptr : &*it;
}

const StoreProduct* StoreBiller::GetProduct(const std::string& id) const {
  auto it = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.id == id; });
  return it == products_.end() ? nullptr : &*it;
}

void StoreBiller::InitiatePurchase(const std::string& productId) {
  StoreProduct* product = Find(productId);
  if (!product || !product->availableToPurchase) {
    StoreProduct unknown;
    unknown.id = productId;
    unknown.storeSpecificId = productId;
    listener_.OnPurchaseFailed(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  // This finds an entry, because Initialize made every product from a definition with the same id.
  const auto d = std::find_if(definitions_.begin(), definitions_.end(), [&](const auto& x) { return x.id == productId; });
  store_.Purchase(*d, "");
}

void StoreBiller::OnProductsRetrieved(const std::vector<ProductDescription>& products) {
  // Owed purchases wait until the loop ends, so the listener has heard OnInitialized and the whole
  // report is stored before the first delivery.
  std::vector<StoreProduct*> owed;
  for (const auto& description : products) {
    StoreProduct* p = Find(description.storeSpecificId);
    if (!p) continue;  // not declared by the app
    p->availableToPurchase = true;
    p->localizedPriceString = description.metadata.localizedPriceString;
    p->isoCurrencyCode = description.metadata.isoCurrencyCode;
    p->localizedPrice = description.metadata.localizedPrice;
    p->receipt = description.receipt;
    p->transactionId = description.transactionId;
    // A receipt without a transaction id is stored but not delivered, since Deliver would have no
    // id to finish.
    if (description.receipt && !description.transactionId.empty()) owed.push_back(p);
  }
  if (!initialized_) {
    initialized_ = true;
    listener_.OnInitialized();
  }
  for (StoreProduct* p : owed) Deliver(*p);
}

void StoreBiller::OnPurchaseSucceeded(const std::string& storeSpecificId, const std::string& receipt,
                                      const std::string& transactionId) {
  StoreProduct* p = Find(storeSpecificId);
  if (!p) {
    Log::Error("The store delivered a purchase of an unknown product " + storeSpecificId);
    return;
  }
  p->receipt = receipt;
  p->transactionId = transactionId;
  Deliver(*p);
}

void StoreBiller::Deliver(StoreProduct& product) {
  // A copy: the listener may start another purchase or a new product report meanwhile.
  const StoreProduct delivered = product;
  // Any other answer leaves the transaction open; if the store reports the product with its
  // receipt again, OnProductsRetrieved delivers it anew.
  if (listener_.ProcessPurchase(delivered) != PurchaseProcessingResult::Complete) return;
  const auto d = std::find_if(definitions_.begin(), definitions_.end(), [&](const auto& x) { return x.id == delivered.id; });
  if (d != definitions_.end()) store_.FinishTransaction(*d, delivered.transactionId);
}

void StoreBiller::OnPurchaseFailed(const PurchaseFailureDescription& description) {
  StoreProduct* p = Find(description.productId);
  StoreProduct unknown;
  unknown.id = description.productId;
  unknown.storeSpecificId = description.productId;
  listener_.OnPurchaseFailed(p ? *p : unknown, description.reason);
}

}  // namespace platform
