/*
 * Turns a delivered product into one journal entry and has the journal carry it out.
 * ProcessPurchase looks the transaction up first, ConsumeProduct builds and records the entry, and
 * the step kinds registered here count the package and report the revenue when the entry is
 * applied. Those steps work from the JSON inside the entry, since an entry recorded before the app
 * stopped may be finished in a later run. PurchasedProducts is separate from the journal: an
 * in-memory copy of a preferences array, loaded on first use and written back whole.
 */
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

// Step kinds as they are written into entries and matched to the handlers in kKinds. An entry can
// outlive the run that recorded it, so renaming a kind would cut steps already recorded off from
// their handler.
constexpr const char* kPackageBought = "packageBought";
constexpr const char* kRevenue = "purchaseRevenue";

// The default also takes a number from a recorded step that matches no enumerator, since ProductOf
// casts without a range check.
tracking::PurchasedProduct::ProductType TrackingType(platform::StoreProductType type) {
  switch (type) {
    case platform::StoreProductType::NonConsumable: return tracking::PurchasedProduct::ProductType::NonConsumable;
    case platform::StoreProductType::Subscription: return tracking::PurchasedProduct::ProductType::Subscription;
    default: return tracking::PurchasedProduct::ProductType::Consumable;
  }
}

// A local static, so a part may be added during static initialization of another source file,
// whatever order those run in.
std::vector<IAPPackageProcess::GrantPart>& GrantParts() {
  static std::vector<IAPPackageProcess::GrantPart> parts;
  return parts;
}

// The step that reports a purchase's revenue, with what the report needs of the product.
nlohmann::json RevenueStep(const StoreProduct& product) {
  // The field names must match those ProductOf reads. The type is stored as its number, so
  // renumbering the enum would change the meaning of steps already recorded.
  return {{"id", product.id},
          {"type", static_cast<int32_t>(product.type)},
          {"price", product.localizedPrice},
          {"currency", product.isoCurrencyCode},
          {"transaction", product.transactionId},
          {"receipt", product.receipt.value_or("")}};
}

StoreProduct ProductOf(const nlohmann::json& d) {
  // Restores just the fields the report uses. A missing field takes its default, but one of the
  // wrong JSON type makes value() throw.
  StoreProduct product;
  product.id = d.value("id", std::string());
  // The step does not carry the store-specific id, so the product id stands in for it.
  product.storeSpecificId = product.id;
  product.type = static_cast<platform::StoreProductType>(d.value("type", 0));
  product.localizedPrice = d.value("price", std::string());
  product.isoCurrencyCode = d.value("currency", std::string());
  product.transactionId = d.value("transaction", std::string());
  // RevenueStep writes a missing receipt as empty text; here empty text becomes "no receipt"
  // again.
  if (auto receipt = d.value("receipt", std::string()); !receipt.empty()) product.receipt = std::move(receipt);
  return product;
}

bool ApplyPackageBought(const GrantStep& step, ConsumedRewards*) {
  UserStore* store = UserStore::Ins();
  // An id missing from the step is looked up as -1. Without a store or a matching record nothing
  // is counted and the step reports false.
  const auto record = store ? store->Find(step.data.value("package", int32_t{-1})) : nullptr;
  if (!record) {
    platform::Log::Error("Can not count the purchase of package " + std::to_string(step.data.value("package", -1)) +
                         ": it is not in the User Store");
    return false;
  }
  // The count goes first because TotalBuy is read right after it: the player's first purchase is
  // then seen as 1, not 0.
  store->UpdateBuyPackage(record, false);
  if (store->TotalBuy() == 1) tracking::TrackingManager::OnFirstIAPPurchased();
  return true;
}

// The flag exists so that the registrations run during static initialization, before a purchase
// can be processed. The package kind names UserStore as the player data it works on; the revenue
// kind names none and only sends a report.
[[maybe_unused]] const bool kKinds = [] {
  GrantJournal::RegisterKind(kPackageBought,
                             GrantKind{[](const GrantStep&) -> BaseUserData* { return UserStore::Ins(); },
                                       ApplyPackageBought, {}});
  GrantJournal::RegisterKind(
      kRevenue, GrantKind{{}, {}, [](const GrantStep& step) { IAPPackageProcess::SendTrackingPurchasing(ProductOf(step.data)); }});
  return true;
}();

// Transaction ids granted by earlier versions, kept in the preferences: taken into the journal once, so
// they are never granted again.
void TakeOverGrantedList() {
  // Once the list is taken over its key is gone, so later calls end here and the function can
  // precede every lookup.
  if (!platform::PlayerPrefs::HasKey(IAPPackageProcess::kGrantedKey)) return;
  // With exceptions turned off, broken text parses to a discarded value, which is not an array and
  // so yields no keys.
  auto j = nlohmann::json::parse(platform::PlayerPrefs::GetString(IAPPackageProcess::kGrantedKey, "[]"), nullptr, false);
  std::vector<std::string> keys;
  if (j.is_array())
    for (const auto& id : j)
      if (id.is_string() && !id.get<std::string>().empty()) keys.push_back(IAPPackageProcess::GrantKey(id.get<std::string>()));
  if (!j.is_array()) platform::Log::Error("The list of granted purchases of an earlier version is unreadable");
  // The journal must hold the keys before the old list is deleted. If remembering fails, the list
  // stays for the next call; deleting first could lose the ids and let an old transaction be
  // granted again.
  if (!GrantJournal::RememberKeys(keys)) return;
  platform::PlayerPrefs::DeleteKey(IAPPackageProcess::kGrantedKey);
  platform::PlayerPrefs::Save();
}

}  // namespace

// An empty function is accepted here and skipped when an entry is built.
void IAPPackageProcess::AddGrantPart(GrantPart part) { GrantParts().push_back(std::move(part)); }

// Transaction "42" becomes "purchase:42". Takeover, lookup and recording share this function,
// because a key spelled differently in one of them would not be recognised in the others.
std::string IAPPackageProcess::GrantKey(const std::string& transactionId) { return "purchase:" + transactionId; }

bool IAPPackageProcess::WasGranted(const std::string& transactionId) {
  if (transactionId.empty()) return false;
  TakeOverGrantedList();
  const std::string key = GrantKey(transactionId);
  // A key that is known but still open belongs to an entry not yet finished, so it does not count
  // as granted.
  return GrantJournal::Knows(key) && !GrantJournal::IsOpen(key);
}

PurchaseProcessingResult IAPPackageProcess::ProcessPurchase(const StoreProduct& product, const PackagePtr& inStorePackage,
                                                            const OnSucceeded& onSucceeded, const OnFailed& onFailed) {
  (void)kKinds;
  platform::Log::Info("Purchase OK: " + product.id);
  // Must come before the lookups below, or a transaction held only in the old list would look new.
  TakeOverGrantedList();
  // Without a transaction id there is no key to look up, so the product goes straight to a new
  // grant.
  if (!product.transactionId.empty()) {
    const std::string key = GrantKey(product.transactionId);
    // Open is asked before known: WasGranted shows that a known key can still be open, and asking
    // the other way round would answer complete and leave that entry unfinished.
    if (GrantJournal::IsOpen(key)) {
      // Paid and recorded before the app stopped: finished now, and complete.
      platform::Log::Info("Transaction " + product.transactionId + " was recorded already; finishing it");
      GrantJournal::Apply(key);
      if (onSucceeded) onSucceeded(PurchaseProcessingResult::Complete);
      return PurchaseProcessingResult::Complete;
    }
    if (GrantJournal::Knows(key)) {
      platform::Log::Info("Transaction " + product.transactionId + " was granted already");
      return PurchaseProcessingResult::Complete;
    }
  }
  // ConsumeProduct has already called onFailed by the time it returns false, so the failure is not
  // reported again here.
  if (!ConsumeProduct(product, inStorePackage, onFailed)) return PurchaseProcessingResult::Pending;
  if (onSucceeded) onSucceeded(PurchaseProcessingResult::Complete);
  return PurchaseProcessingResult::Complete;
}

// Sends one purchase to both trackers. It is called by the revenue step, with a product rebuilt
// from the entry rather than the one the store delivered.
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
  // A package passed in decides which product id is looked up; the delivered id is used only
  // without one.
  const std::string id = inStorePackage ? inStorePackage->AvailableProductId() : product.id;
  auto* asset = IAPPackageAsset::Ins();
  auto definition = asset ? asset->Find(id) : nullptr;
  if (!definition) {
    platform::Log::Error("Can not find package with product id " + product.id + " in IAPPackageAsset");
    if (onFailed) onFailed(platform::PurchaseFailureReason::ProductUnavailable);
    return false;
  }
  auto* store = UserStore::Ins();
  PackagePtr record = inStorePackage;
  // A delivery without a package finds its record through the definition's id. A package passed in
  // is used as it is, even when there is no UserStore.
  if (!record && store) record = store->Find(definition->id);
  if (!record) {
    platform::Log::Error("Can not find In Store Package with product id " + product.id + " in User Store");
    if (onFailed) onFailed(platform::PurchaseFailureReason::ProductUnavailable);
    return false;
  }
  auto detail = record->GetDetail();
  platform::Log::Info(std::string(platform::ToString(product.type)) + " Package: " + (detail ? detail->name : "") +
                      " - " + (detail ? detail->productId : ""));
  auto group = store ? store->FindGroup(record->GroupId()) : nullptr;
  auto groupDetail = group ? group->GetDetail() : nullptr;
  // The count is read before the entry's own packageBought step raises it. In a group with
  // x2FirstBuy, a count of 0 gives 2, so a reward of 100 becomes 200; from a count of 1 on the
  // factor is 1. Without a group or its detail it is also 1.
  const int multiply = groupDetail && groupDetail->x2FirstBuy && record->PurchaseCount() == 0 ? 2 : 1;

  GrantEntry entry;
  // Without a transaction id the entry gets a fresh id and is marked as not keyed, so a later
  // delivery cannot be matched to it.
  entry.id = product.transactionId.empty() ? GrantJournal::NewId("purchase-") : GrantKey(product.transactionId);
  entry.keyed = !product.transactionId.empty();
  entry.source = "purchase of " + product.id + (entry.keyed ? " (" + product.transactionId + ")" : "");
  RewardConsumer::AddPackage(entry, *record, multiply);
  entry.Add(kPackageBought, {{"package", record->detailId}});
  // Each part is called for every product and has to decide from the product whether it adds
  // anything. Calling an empty std::function would throw, hence the test.
  for (const auto& part : GrantParts())
    if (part) part(product, entry);
  // Revenue goes out once, after the grant: a purchase that stays pending is reported when it is granted.
  entry.Add(kRevenue, RevenueStep(product));
  if (!GrantJournal::Record(entry)) {
    // Nothing granted and nothing finished: the store delivers it again.
    if (onFailed) onFailed(platform::PurchaseFailureReason::Unknown);
    return false;
  }
  // Paying comes after recording and goes by the entry's id. If the app stops between the two, the
  // entry stays open and ProcessPurchase finishes it at the next delivery.
  RewardConsumer::PayIAPPackage(entry.id, *record);
  return true;
}

// ---- purchased products ----

namespace {
// The outer optional tells "not loaded yet" from "loaded and empty". The reset hook, added once,
// clears it so that the next use reads the preferences again.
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
  // Set before the early returns, so an absent or unreadable list counts as loaded and empty and
  // is not read again on each call.
  ids.emplace();
  if (!platform::PlayerPrefs::HasKey(key)) return;
  auto j = nlohmann::json::parse(platform::PlayerPrefs::GetString(key), nullptr, false);
  if (!j.is_array()) return;
  // A stored element that is not text keeps its place as null: ["a", 5] loads as "a" and null, and
  // Save writes it back as ["a", null].
  for (const auto& e : j) ids->push_back(e.is_string() ? std::optional<std::string>(e.get<std::string>()) : std::nullopt);
}

void PurchasedProducts::Save() {
  // Loading first keeps a save made before any other use from dereferencing an unset list.
  InitProducts();
  nlohmann::json j = nlohmann::json::array();
  for (const auto& id : *Ids()) j.push_back(id ? nlohmann::json(*id) : nlohmann::json());
  platform::PlayerPrefs::SetString(key, j.dump());
  platform::PlayerPrefs::Save();
}

// Duplicates are kept: adding an id twice stores it twice. Each call rewrites the whole array.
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

// Returns the shared list itself, not a copy. A later AddProduct shows in it and may invalidate
// iterators, and a reset ends its life.
const std::vector<std::optional<std::string>>& PurchasedProducts::ProductIds() {
  InitProducts();
  return *Ids();
}

}  // namespace zelko
