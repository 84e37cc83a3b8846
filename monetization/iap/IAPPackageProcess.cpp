#include "monetization/iap/IAPPackageProcess.h"

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "player/RewardConsumer.h"
#include "player/UserStore.h"
#include "tracking/AppsFlyerTracking.h"
#include "tracking/TrackingManager.h"

namespace zelko {

using platform::PurchaseProcessingResult;
using platform::StoreProduct;

namespace {

nlohmann::json GrantedIds() {
  auto j = nlohmann::json::parse(platform::PlayerPrefs::GetString(IAPPackageProcess::kGrantedKey, "[]"), nullptr, false);
  if (!j.is_array()) {
    platform::Log::Error("Granted purchases list is unreadable; it starts again");
    return nlohmann::json::array();
  }
  return j;
}

tracking::PurchasedProduct::ProductType TrackingType(platform::StoreProductType type) {
  switch (type) {
    case platform::StoreProductType::NonConsumable: return tracking::PurchasedProduct::ProductType::NonConsumable;
    case platform::StoreProductType::Subscription: return tracking::PurchasedProduct::ProductType::Subscription;
    default: return tracking::PurchasedProduct::ProductType::Consumable;
  }
}

}  // namespace

bool IAPPackageProcess::WasGranted(const std::string& transactionId) {
  if (transactionId.empty()) return false;
  for (const auto& id : GrantedIds())
    if (id.is_string() && id.get<std::string>() == transactionId) return true;
  return false;
}

void IAPPackageProcess::MarkGranted(const std::string& transactionId) {
  if (transactionId.empty()) return;
  auto ids = GrantedIds();
  ids.push_back(transactionId);
  platform::PlayerPrefs::SetString(kGrantedKey, ids.dump());
  platform::PlayerPrefs::Save();
}

PurchaseProcessingResult IAPPackageProcess::ProcessPurchase(const StoreProduct& product, const PackagePtr& inStorePackage,
                                                            const OnSucceeded& onSucceeded, const OnFailed& onFailed) {
  platform::Log::Info("Purchase OK: " + product.id);
  if (WasGranted(product.transactionId)) {
    platform::Log::Info("Transaction " + product.transactionId + " was granted already");
    return PurchaseProcessingResult::Complete;
  }
  if (!ConsumeProduct(product, inStorePackage, onFailed)) return PurchaseProcessingResult::Pending;
  if (onSucceeded) onSucceeded(PurchaseProcessingResult::Complete);
  return PurchaseProcessingResult::Complete;
}

void IAPPackageProcess::SendTrackingPurchasing(const StoreProduct& product) {
  tracking::TrackingManager::OnIAPPurchased(tracking::Decimal(product.localizedPrice), product.isoCurrencyCode, 1, product.id,
                                  product.transactionId);
  tracking::PurchasedProduct purchased;
  purchased.productId = product.id;
  purchased.type = TrackingType(product.type);
  purchased.localizedPrice = tracking::Decimal(product.localizedPrice);
  purchased.isoCurrencyCode = product.isoCurrencyCode;
  purchased.receipt = product.receipt.value_or("");
  tracking::AppsFlyerTracking::TrackingPurchasing(purchased);
}

bool IAPPackageProcess::ConsumeProduct(const StoreProduct& product, const PackagePtr& inStorePackage,
                                       const OnFailed& onFailed) {
  const std::string id = inStorePackage ? inStorePackage->AvailableProductId() : product.id;
  auto* asset = IAPPackageAsset::Ins();
  auto definition = asset ? asset->Find(id) : nullptr;
  if (!definition) {
    platform::Log::Error("Can not find package with product id " + product.id + " in IAPPackageAsset");
    if (onFailed) onFailed(platform::PurchaseFailureReason::ProductUnavailable);
    return false;
  }
  PackagePtr record = inStorePackage;
  if (!record)
    if (auto* store = UserStore::Ins()) record = store->Find(definition->id);
  if (!record) {
    platform::Log::Error("Can not find In Store Package with product id " + product.id + " in User Store");
    if (onFailed) onFailed(platform::PurchaseFailureReason::ProductUnavailable);
    return false;
  }
  // Revenue goes out once, with the grant: a purchase that stays pending is reported when it is granted.
  SendTrackingPurchasing(product);
  ConsumePackage(record, product.type);
  MarkGranted(product.transactionId);
  return true;
}

void IAPPackageProcess::ConsumePackage(const PackagePtr& inStorePackage, platform::StoreProductType type) {
  if (!inStorePackage) return;
  auto detail = inStorePackage->GetDetail();
  platform::Log::Info(std::string(platform::ToString(type)) + " Package: " + (detail ? detail->name : "") + " - " +
                      (detail ? detail->productId : ""));
  auto* store = UserStore::Ins();
  auto group = store ? store->FindGroup(inStorePackage->GroupId()) : nullptr;
  auto groupDetail = group ? group->GetDetail() : nullptr;
  const int multiply = groupDetail && groupDetail->x2FirstBuy && inStorePackage->PurchaseCount() == 0 ? 2 : 1;
  RewardConsumer::ConsumeIAPPackage(*inStorePackage, multiply);
  if (!store) return;
  store->UpdateBuyPackage(inStorePackage);
  if (store->TotalBuy() == 1) tracking::TrackingManager::OnFirstIAPPurchased();
}

// ---- purchased products ----

namespace {
std::optional<std::vector<std::optional<std::string>>>& Ids() {
  static std::optional<std::vector<std::optional<std::string>>> ids;
  static const bool hooked = (platform::Application::AddResetHook([] { ids.reset(); }), true);
  (void)hooked;
  return ids;
}
}  // namespace

void PurchasedProducts::InitProducts() {
  auto& ids = Ids();
  if (ids) return;
  ids.emplace();
  if (!platform::PlayerPrefs::HasKey(key)) return;
  auto j = nlohmann::json::parse(platform::PlayerPrefs::GetString(key), nullptr, false);
  if (!j.is_array()) return;
  for (const auto& e : j) ids->push_back(e.is_string() ? std::optional<std::string>(e.get<std::string>()) : std::nullopt);
}

void PurchasedProducts::Save() {
  InitProducts();
  nlohmann::json j = nlohmann::json::array();
  for (const auto& id : *Ids()) j.push_back(id ? nlohmann::json(*id) : nlohmann::json());
  platform::PlayerPrefs::SetString(key, j.dump());
  platform::PlayerPrefs::Save();
}

void PurchasedProducts::AddProduct(const std::string& productId) {
  InitProducts();
  Ids()->push_back(productId);
  Save();
}

bool PurchasedProducts::ExistProduct(const std::string& productId) {
  InitProducts();
  for (const auto& id : *Ids())
    if (id && *id == productId) return true;
  return false;
}

const std::vector<std::optional<std::string>>& PurchasedProducts::ProductIds() {
  InitProducts();
  return *Ids();
}

}  // namespace zelko
