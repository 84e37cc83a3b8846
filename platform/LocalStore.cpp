#include "platform/LocalStore.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

namespace {

struct Transaction {
  std::string id;
  std::string productId;
  bool finished = false;
};

struct State {
  IStoreListener* listener = nullptr;
  bool initialized = false;
  std::vector<StoreProduct> catalogue;
  std::map<std::string, LocalStore::Price> prices;
  std::optional<InitializationFailureReason> failInit;
  bool failRestore = false;
  // The purchase waiting for the player's answer; deferred ones keep waiting.
  std::optional<std::string> waiting;
  bool restoring = false;
};

State& S() {
  static State state;
  static const bool hooked = (Application::AddResetHook([] { state = State{}; }), true);
  (void)hooked;
  return state;
}

// The store's own ledger, kept apart from the game's saves (it stands for the store's servers).
std::filesystem::path LedgerPath() { return Files::PersistentDataPath() / "local_store_ledger.json"; }

struct Ledger {
  int64_t next = 1;
  std::vector<Transaction> transactions;
};

Ledger ReadLedger() {
  Ledger ledger;
  auto text = Files::ReadAllText(LedgerPath());
  if (!text) return ledger;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("Local store: unreadable ledger, starting empty");
    return ledger;
  }
  ledger.next = j.value("next", int64_t{1});
  if (auto it = j.find("transactions"); it != j.end() && it->is_array())
    for (const auto& t : *it)
      if (t.is_object())
        ledger.transactions.push_back({t.value("id", ""), t.value("productId", ""), t.value("finished", false)});
  return ledger;
}

void WriteLedger(const Ledger& ledger) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& t : ledger.transactions)
    list.push_back({{"id", t.id}, {"productId", t.productId}, {"finished", t.finished}});
  if (!Files::WriteAllText(LedgerPath(), nlohmann::json{{"next", ledger.next}, {"transactions", list}}.dump()))
    Log::Error("Local store: could not write its ledger");
}

StoreProduct* Find(const std::string& id) {
  for (auto& p : S().catalogue)
    if (p.id == id) return &p;
  return nullptr;
}

StoreProduct Unavailable(const std::string& id) {
  StoreProduct p;
  p.id = id;
  p.storeSpecificId = id;
  p.availableToPurchase = false;
  return p;
}

}  // namespace

const char* ToString(StoreProductType type) {
  switch (type) {
    case StoreProductType::Consumable: return "Consumable";
    case StoreProductType::NonConsumable: return "NonConsumable";
    case StoreProductType::Subscription: return "Subscription";
  }
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

void LocalStore::SetPrice(const std::string& productId, Price price) { S().prices[productId] = std::move(price); }
void LocalStore::FailInitialization(std::optional<InitializationFailureReason> reason) { S().failInit = reason; }
void LocalStore::FailNextRestore() { S().failRestore = true; }

void LocalStore::Initialize(IStoreListener* listener, const std::vector<StoreProductDefinition>& products) {
  State& s = S();
  s.listener = listener;
  s.initialized = false;
  s.catalogue.clear();
  if (s.failInit) {
    auto reason = *s.failInit;
    s.failInit.reset();
    if (listener) listener->OnInitializeFailed(reason, "local store refused to start");
    return;
  }
  if (products.empty()) {
    if (listener) listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable, "no products");
    return;
  }
  for (const auto& d : products) {
    if (Find(d.id)) continue;
    StoreProduct p;
    p.id = d.id;
    p.storeSpecificId = d.id;
    p.type = d.type;
    Price price = s.prices.count(d.id) ? s.prices[d.id] : Price{};
    p.localizedPrice = price.localizedPrice;
    p.isoCurrencyCode = price.isoCurrencyCode;
    p.localizedPriceString = price.localizedPrice + " " + price.isoCurrencyCode;
    s.catalogue.push_back(std::move(p));
  }
  s.initialized = true;
  if (listener) listener->OnInitialized();
  // What was paid and never finished comes again.
  for (const auto& t : ReadLedger().transactions)
    if (!t.finished && Find(t.productId) && S().initialized) Deliver(t.id);
}

void LocalStore::Shutdown() {
  State& s = S();
  s.listener = nullptr;
  s.initialized = false;
  s.catalogue.clear();
  s.waiting.reset();
}

bool LocalStore::Initialized() { return S().initialized; }

const StoreProduct* LocalStore::GetProduct(const std::string& id) { return Find(id); }

std::vector<const StoreProduct*> LocalStore::Products() {
  std::vector<const StoreProduct*> out;
  for (const auto& p : S().catalogue) out.push_back(&p);
  return out;
}

void LocalStore::InitiatePurchase(const std::string& productId) {
  State& s = S();
  if (!s.listener) return;
  StoreProduct* p = s.initialized ? Find(productId) : nullptr;
  if (!p || !p->availableToPurchase) {
    s.listener->OnPurchaseFailed(p ? *p : Unavailable(productId), PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (s.waiting) {
    s.listener->OnPurchaseFailed(*p, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  s.waiting = productId;
}

bool LocalStore::HasWaitingPurchase() { return S().waiting.has_value(); }

const StoreProduct* LocalStore::WaitingProduct() {
  const State& s = S();
  return s.waiting ? Find(*s.waiting) : nullptr;
}

void LocalStore::Confirm() {
  State& s = S();
  if (!s.waiting) return;
  const std::string productId = *s.waiting;
  s.waiting.reset();
  Ledger ledger = ReadLedger();
  const std::string id = "local-" + std::to_string(ledger.next++);
  ledger.transactions.push_back({id, productId, false});
  // Paid before delivery: a kill from here on finds it again at the next start.
  WriteLedger(ledger);
  Deliver(id);
}

void LocalStore::Refuse(PurchaseFailureReason reason) {
  State& s = S();
  if (!s.waiting) return;
  const std::string productId = *s.waiting;
  s.waiting.reset();
  if (!s.listener) return;
  const StoreProduct* p = Find(productId);
  s.listener->OnPurchaseFailed(p ? *p : Unavailable(productId), reason);
}

void LocalStore::Defer() {
  State& s = S();
  if (!s.waiting || !s.listener) return;
  if (const StoreProduct* p = Find(*s.waiting)) s.listener->OnPurchaseDeferred(*p);
}

namespace {
// Finishes the first unfinished transaction that the test accepts.
template <class Pred>
void Finish(Pred pred) {
  Ledger ledger = ReadLedger();
  for (auto& t : ledger.transactions)
    if (!t.finished && pred(t)) {
      t.finished = true;
      WriteLedger(ledger);
      return;
    }
}
}  // namespace

void LocalStore::ConfirmPendingPurchase(const std::string& productId) {
  Finish([&](const Transaction& t) { return t.productId == productId; });
}

void LocalStore::Deliver(const std::string& transactionId) {
  State& s = S();
  Ledger ledger = ReadLedger();
  Transaction* t = nullptr;
  for (auto& entry : ledger.transactions)
    if (entry.id == transactionId) t = &entry;
  StoreProduct* p = t ? Find(t->productId) : nullptr;
  if (!t || !p || !s.listener) return;
  p->transactionId = t->id;
  p->receipt = nlohmann::json{{"Store", "fake"}, {"TransactionID", t->id}, {"Payload", "ThisIsFakeReceiptData"}}.dump();
  const StoreProduct delivered = *p;
  const bool wasFinished = t->finished;
  if (s.listener->ProcessPurchase(delivered) == PurchaseProcessingResult::Complete && !wasFinished)
    Finish([&](const Transaction& entry) { return entry.id == delivered.transactionId; });
}

void LocalStore::RestoreTransactions(std::function<void(bool, const std::string&)> onResult) {
  State& s = S();
  if (s.failRestore) {
    s.failRestore = false;
    if (onResult) onResult(false, "restore refused");
    return;
  }
  for (const auto& t : ReadLedger().transactions) {
    const StoreProduct* p = Find(t.productId);
    if (t.finished && p && p->type != StoreProductType::Consumable) Deliver(t.id);
  }
  if (onResult) onResult(true, "");
}

std::vector<std::string> LocalStore::PendingTransactions() {
  std::vector<std::string> out;
  for (const auto& t : ReadLedger().transactions)
    if (!t.finished) out.push_back(t.id);
  return out;
}

}  // namespace platform
