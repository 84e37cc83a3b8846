/*
 * Runs purchases through one shared State in memory and a JSON ledger on disk. InitiatePurchase
 * only marks a product as waiting; Confirm records a transaction in the ledger and hands it to
 * Deliver, which stamps a receipt on the catalogue entry and calls the listener, while Refuse ends
 * it through Fail. The ledger is read afresh for each operation and never cached, so listener
 * callbacks may start further store calls that change it. Initialize must come first, as it fills
 * the catalogue that the other steps look products up in.
 */
#include "platform/LocalStore.h"

#include <deque>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

namespace {

// One payment as the ledger keeps it. The product type and period aren't stored here: they come
// from the catalogue and the settings when a receipt is written, so a transaction whose product is
// not in the catalogue is left alone.
struct Transaction {
  std::string id;
  std::string productId;
  bool finished = false;
  // Unix milliseconds; 0 in ledgers written before it was kept.
  int64_t purchaseTime = 0;
  // When another subscription replaced this one; 0 while it runs its course.
  int64_t cancelTime = 0;
};

constexpr int64_t kTicksPerMs = 10'000;

// A tick is 100 nanoseconds, so 10,000 make a millisecond; the division drops the remainder.
// FromMs goes the other way for times read out of receipts.
int64_t NowMs() { return (Calendar::UtcNow().Ticks() - DateTime::UnixEpochTicks) / kTicksPerMs; }
DateTime FromMs(int64_t ms) { return DateTime(DateTime::UnixEpochTicks + ms * kTicksPerMs); }

struct State {
  IStoreListener* listener = nullptr;
  bool initialized = false;
  std::vector<StoreProduct> catalogue;
  std::map<std::string, LocalStore::Price> prices;
  std::optional<InitializationFailureReason> failInit;
  bool failRestore = false;
  // The purchase waiting for the player's answer; deferred ones keep waiting.
  std::optional<std::string> waiting;
  // The subscription the waiting purchase replaces once paid.
  std::optional<std::string> replacing;
  bool restoring = false;
  std::string storeName = "GooglePlay";
  std::map<std::string, TimeSpan> periods;
  std::string lastErrorCode = "Ok";
  std::optional<PurchaseFailureDescription> lastFailure;
  std::function<void(const StoreProduct&)> interceptor;
  // Promoted purchases held by the app, then continued ones waiting for their turn.
  std::vector<std::string> held;
  std::deque<std::string> continued;
  std::set<std::string> promotionVisible;
};

State& S() {
  static State state;
  // The static makes the hook register once, on first use. A reset assigns a new State in place,
  // so references from S() stay valid while the listener, catalogue and settings behind them are
  // gone; the ledger file is not touched.
  static const bool hooked = (Application::AddResetHook([] { state = State{}; }), true);
  (void)hooked;
  return state;
}

// The store's own ledger, kept apart from the game's saves (it stands for the store's servers).
std::filesystem::path LedgerPath() { return Files::PersistentDataPath() / "local_store_ledger.json"; }

struct Ledger {
  std::vector<Transaction> transactions;
};

// A damaged ledger is kept aside under a name of its own, so the store starts again without losing it.
void KeepDamagedLedger(const std::string& why) {
  const auto path = LedgerPath();
  std::error_code ec;
  // Tries the suffixes 1 to 999 and skips names already taken: with ".damaged-1" present the
  // ledger becomes ".damaged-2". A rename that fails ends the search at once.
  for (int n = 1; n < 1000; ++n) {
    auto aside = path;
    aside += ".damaged-" + std::to_string(n);
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (!ec) {
      Log::Error("Local store: its ledger was unreadable (" + why + "); kept as " + aside.string() +
                 ", starting a new one");
      return;
    }
    break;
  }
  Log::Error("Local store: its ledger was unreadable (" + why + ") and could not be kept aside");
}

Ledger ReadLedger() {
  Ledger ledger;
  // No ledger yet is the empty ledger of a store where nothing was bought.
  if (!Files::Exists(LedgerPath())) return ledger;
  auto text = Files::ReadAllText(LedgerPath());
  if (!text) return ledger;
  // With exceptions turned off, text that doesn't parse gives a discarded value, which is no
  // object and so takes the damaged path below. That path moves the file away, so the next read
  // finds no ledger and starts empty.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  const auto list = j.is_object() ? j.find("transactions") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    KeepDamagedLedger(j.is_object() ? "no list of transactions" : "not a JSON object");
    return ledger;
  }
  for (const auto& t : *list)
    if (t.is_object())
      ledger.transactions.push_back({t.value("id", ""), t.value("productId", ""), t.value("finished", false),
                                     t.value("purchaseTime", int64_t{0}), t.value("cancelTime", int64_t{0})});
  return ledger;
}

// Replaces the whole file with the given list. The keys must match those in ReadLedger, which
// silently falls back to defaults for a missing one. False means the change was not recorded;
// Confirm relies on that answer.
bool WriteLedger(const Ledger& ledger) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& t : ledger.transactions)
    list.push_back({{"id", t.id},
                    {"productId", t.productId},
                    {"finished", t.finished},
                    {"purchaseTime", t.purchaseTime},
                    {"cancelTime", t.cancelTime}});
  if (Files::WriteAllText(LedgerPath(), nlohmann::json{{"transactions", list}}.dump())) return true;
  Log::Error("Local store: could not write its ledger");
  return false;
}

// Never repeats, whatever happened to the ledger: random, not a count kept in it.
std::string NewTransactionId() { return "local-" + Crypto::ToHexUpper(Crypto::RandomBytes(10)); }

// The pointer leads into the catalogue vector, so it is good only until Initialize, Shutdown or an
// engine reset clears that vector. Code that calls the listener and needs the product afterwards
// has to copy it first, as Deliver does.
StoreProduct* Find(const std::string& id) {
  for (auto& p : S().catalogue)
    if (p.id == id) return &p;
  return nullptr;
}

TimeSpan PeriodOf(const std::string& productId) {
  const auto it = S().periods.find(productId);
  return it == S().periods.end() ? TimeSpan::FromDays(30) : it->second;
}

// The purchase details the receipt carries, as the store's own JSON.
nlohmann::json PurchaseDetails(const StoreProduct& p, const Transaction& t) {
  nlohmann::json inner = {{"orderId", t.id},
                          {"productId", p.id},
                          {"purchaseTime", t.purchaseTime},
                          {"purchaseState", 0},
                          {"purchaseToken", "local-token-" + t.id}};
  if (p.type == StoreProductType::Subscription) {
    // Bought at 1,000,000 ms with the 30-day default (2,592,000,000 ms), it expires at
    // 2,593,000,000. Replaced at 5,000,000, it expires there and stops renewing. A replacement
    // after the natural expiry leaves that expiry as it is but still turns renewing off.
    int64_t expiry = t.purchaseTime + PeriodOf(p.id).Ticks() / kTicksPerMs;
    if (t.cancelTime > 0 && t.cancelTime < expiry) expiry = t.cancelTime;
    inner["autoRenewing"] = t.cancelTime == 0;
    inner["expiryTimeMillis"] = expiry;
  }
  return inner;
}

// The receipt wrapper of the transaction, in this store's form.
void Stamp(StoreProduct& p, const Transaction& t) {
  const auto inner = PurchaseDetails(p, t).dump();
  // The details are nested as text, not as objects: for "GooglePlay" they sit in a "json" string
  // inside the "Payload" string, for other names directly in "Payload". ReceiptDetails unwraps the
  // same layers, so both must change together. The store name is taken at stamping time; receipts
  // written earlier keep theirs.
  const std::string payload =
      S().storeName == "GooglePlay" ? nlohmann::json{{"json", inner}, {"signature", "local"}}.dump() : inner;
  p.transactionId = t.id;
  p.receipt = nlohmann::json{{"Store", S().storeName}, {"TransactionID", t.id}, {"Payload", payload}}.dump();
}

const char* StoreErrorCode(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::UserCancelled: return "USER_CANCELED";
    case PurchaseFailureReason::ProductUnavailable: return "ITEM_UNAVAILABLE";
    case PurchaseFailureReason::PurchasingUnavailable: return "BILLING_UNAVAILABLE";
    case PurchaseFailureReason::DuplicateTransaction: return "ITEM_ALREADY_OWNED";
    case PurchaseFailureReason::ExistingPurchasePending: return "DEVELOPER_ERROR";
    // SignatureInvalid, PaymentDeclined and Unknown have no code of their own and end up here.
    default: return "ERROR";
  }
}

// Gives the listener a product carrying the requested id when the catalogue has none, so a failure
// callback can still tell which purchase it concerns.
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

// Read only while Initialize builds the catalogue: a price set later shows up at the next
// Initialize, not in products already listed.
void LocalStore::SetPrice(const std::string& productId, Price price) { S().prices[productId] = std::move(price); }
// Used up by the next Initialize, so the one after it can succeed; passing none withdraws a
// failure not yet used.
void LocalStore::FailInitialization(std::optional<InitializationFailureReason> reason) { S().failInit = reason; }
void LocalStore::FailNextRestore() { S().failRestore = true; }
void LocalStore::SetStoreName(const std::string& name) { S().storeName = name; }
// The period is not kept with the transaction. A receipt already stamped holds its old expiry, but
// the next stamping, such as the one in Initialize, works out the expiry of an old purchase with
// the new period.
void LocalStore::SetSubscriptionPeriod(const std::string& productId, TimeSpan period) { S().periods[productId] = period; }

void LocalStore::Initialize(IStoreListener* listener, const std::vector<StoreProductDefinition>& products) {
  State& s = S();
  // The listener stays set even when the start fails below, so a purchase tried afterwards is
  // answered with ProductUnavailable instead of silence.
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
    // When an id is defined twice the first definition wins, which keeps ids unique for Find.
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
  // What the player owns carries the receipt of its latest transaction, as a real store's catalogue does.
  for (const auto& t : ReadLedger().transactions)
    if (StoreProduct* p = Find(t.productId); p && t.finished && p->type != StoreProductType::Consumable) Stamp(*p, t);
  // Set before the callback so that the listener can already start a purchase inside
  // OnInitialized. The redelivery loop below tests it again for each transaction, because a
  // callback may have called Shutdown.
  s.initialized = true;
  if (listener) listener->OnInitialized();
  // What was paid and never finished comes again.
  for (const auto& t : ReadLedger().transactions)
    if (!t.finished && Find(t.productId) && S().initialized) Deliver(t.id);
}

// Drops a waiting purchase without telling the listener. Prices, periods, the store name, the last
// failure and the promotion visibility stay, and so does the ledger, so unfinished transactions
// come back at the next Initialize.
void LocalStore::Shutdown() {
  State& s = S();
  s.listener = nullptr;
  s.initialized = false;
  s.catalogue.clear();
  s.waiting.reset();
  s.replacing.reset();
  s.interceptor = nullptr;
  s.held.clear();
  s.continued.clear();
}

bool LocalStore::Initialized() { return S().initialized; }

const StoreProduct* LocalStore::GetProduct(const std::string& id) { return Find(id); }

std::vector<const StoreProduct*> LocalStore::Products() {
  std::vector<const StoreProduct*> out;
  for (const auto& p : S().catalogue) out.push_back(&p);
  return out;
}

// Without a listener nothing happens, since nobody could hear the outcome. The sale check comes
// before the waiting check, so an unknown id reports ProductUnavailable even while another
// purchase waits. On success the product is only marked; no money is taken and no ledger entry
// made until Confirm.
void LocalStore::InitiatePurchase(const std::string& productId) {
  State& s = S();
  if (!s.listener) return;
  StoreProduct* p = s.initialized ? Find(productId) : nullptr;
  if (!p || !p->availableToPurchase) {
    Fail(p ? *p : Unavailable(productId), PurchaseFailureReason::ProductUnavailable, "the product is not for sale");
    return;
  }
  if (s.waiting) {
    Fail(*p, PurchaseFailureReason::ExistingPurchasePending, "another purchase is waiting");
    return;
  }
  s.waiting = productId;
}

void LocalStore::Fail(const StoreProduct& product, PurchaseFailureReason reason, const std::string& message) {
  State& s = S();
  // Both records are written before the callback, so a listener that asks for the last error code
  // or description inside OnPurchaseFailed gets this failure.
  s.lastErrorCode = StoreErrorCode(reason);
  s.lastFailure = PurchaseFailureDescription{product.id, reason, message};
  if (s.listener) s.listener->OnPurchaseFailed(product, reason);
}

void LocalStore::StartNextContinued() {
  // A held promoted purchase that was continued gets its turn once nothing waits.
  State& s = S();
  // Loops because InitiatePurchase can fail and leave nothing waiting. With an unknown A, then B
  // and C continued, A fails, B becomes the waiting purchase and the loop stops; C gets its turn
  // after B is confirmed or refused.
  while (!s.waiting && !s.continued.empty() && s.listener) {
    const std::string next = s.continued.front();
    s.continued.pop_front();
    InitiatePurchase(next);
  }
}

bool LocalStore::HasWaitingPurchase() { return S().waiting.has_value(); }

const StoreProduct* LocalStore::WaitingProduct() {
  const State& s = S();
  return s.waiting ? Find(*s.waiting) : nullptr;
}

void LocalStore::Confirm() {
  State& s = S();
  if (!s.waiting) return;
  // Copied and cleared before anything is delivered, so the listener can start its next purchase
  // from inside ProcessPurchase without meeting ExistingPurchasePending.
  const std::string productId = *s.waiting;
  const auto replacing = s.replacing;
  s.waiting.reset();
  s.replacing.reset();
  Ledger ledger = ReadLedger();
  const std::string id = NewTransactionId();
  const int64_t now = NowMs();
  // The old subscription ends at the same millisecond the new one begins. The new transaction is
  // appended after this loop, so it isn't cancelled itself even when a product replaces itself.
  // These edits are in the local copy only and vanish if the write fails.
  if (replacing)
    for (auto& t : ledger.transactions)
      if (t.productId == *replacing && t.cancelTime == 0) t.cancelTime = now;
  ledger.transactions.push_back({id, productId, false, now, 0});
  // Paid before delivery: a kill from here on finds it again at the next start. A payment that can not
  // be recorded is not taken.
  if (!WriteLedger(ledger)) {
    const StoreProduct* p = Find(productId);
    Fail(p ? *p : Unavailable(productId), PurchaseFailureReason::PurchasingUnavailable,
         "the payment could not be recorded");
    StartNextContinued();
    return;
  }
  // Rewrites the old product's receipt with its cancel time before the new one is delivered, so
  // the listener already finds the old subscription ended. The last finished transaction in the
  // ledger decides the receipt.
  if (replacing)
    if (StoreProduct* old = Find(*replacing))
      for (const auto& t : ledger.transactions)
        if (t.productId == *replacing && t.finished) Stamp(*old, t);
  Deliver(id);
  StartNextContinued();
}

// Clearing the replacement along with the purchase leaves the old subscription running, as its
// cancel time is written only in Confirm.
void LocalStore::Refuse(PurchaseFailureReason reason, const std::string& message) {
  State& s = S();
  if (!s.waiting) return;
  const std::string productId = *s.waiting;
  s.waiting.reset();
  s.replacing.reset();
  if (!s.listener) return;
  const StoreProduct* p = Find(productId);
  Fail(p ? *p : Unavailable(productId), reason, message);
  StartNextContinued();
}

// The purchase stays in `waiting`, so it keeps blocking new ones with ExistingPurchasePending
// until it is settled.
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

// Meant for a listener that answered Pending and has now granted the goods. With two unfinished
// transactions of one product, a call finishes only the one recorded first; the other needs a
// second call.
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
  Stamp(*p, *t);
  // A copy, because ProcessPurchase may restart or shut down the store and clear the catalogue
  // under `p`. For the same reason the result is recorded through Finish, which reads the ledger
  // again: the copy read above may be outdated by then.
  const StoreProduct delivered = *p;
  // Restoring replays transactions that are already finished, and those need no second write
  // whatever the listener answers.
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
  // Walks the ledger as it was when the restore began. Expired and replaced subscriptions are
  // replayed too, so the listener has to look at the expiry in the receipt. The result is reported
  // after the last delivery and doesn't depend on what the listener answered.
  for (const auto& t : ReadLedger().transactions) {
    const StoreProduct* p = Find(t.productId);
    if (t.finished && p && p->type != StoreProductType::Consumable) Deliver(t.id);
  }
  if (onResult) onResult(true, "");
}

// Lists transactions of products outside the current catalogue as well, although Initialize
// doesn't deliver those.
std::vector<std::string> LocalStore::PendingTransactions() {
  std::vector<std::string> out;
  for (const auto& t : ReadLedger().transactions)
    if (!t.finished) out.push_back(t.id);
  return out;
}

}  // namespace platform

namespace platform {

std::string LocalStore::LastStoreSpecificPurchaseErrorCode() { return S().lastErrorCode; }
std::optional<PurchaseFailureDescription> LocalStore::LastPurchaseFailureDescription() { return S().lastFailure; }

namespace {
// The purchase details inside a receipt of this store's form; none when it cannot be read.
std::optional<nlohmann::json> ReceiptDetails(const std::string& receipt) {
  auto wrapper = nlohmann::json::parse(receipt, nullptr, false);
  // The reverse of the nesting in Stamp. The receipt's own "Store" decides how many layers to
  // open, not the current store name, so receipts stay readable after SetStoreName. Text that
  // doesn't parse fails the object or string tests and gives none.
  if (!wrapper.is_object() || !wrapper.contains("Payload") || !wrapper["Payload"].is_string()) return std::nullopt;
  auto payload = nlohmann::json::parse(wrapper["Payload"].get<std::string>(), nullptr, false);
  if (wrapper.value("Store", "") == "GooglePlay") {
    if (!payload.is_object() || !payload.contains("json") || !payload["json"].is_string()) return std::nullopt;
    payload = nlohmann::json::parse(payload["json"].get<std::string>(), nullptr, false);
  }
  if (!payload.is_object()) return std::nullopt;
  return payload;
}
}  // namespace

// Works from the receipt in the product passed in, not from the ledger, so a copy taken before a
// replacement still shows the old expiry. A transaction without a recorded time has purchaseTime
// 0: with the default period it expires 30 days after the start of 1970 and reads as expired.
std::optional<SubscriptionInfo> LocalStore::ReadSubscriptionInfo(const StoreProduct& product) {
  if (product.type != StoreProductType::Subscription || !product.receipt) return std::nullopt;
  const auto details = ReceiptDetails(*product.receipt);
  if (!details || details->value("productId", "") != product.id) return std::nullopt;
  const auto purchase = details->find("purchaseTime");
  const auto expiry = details->find("expiryTimeMillis");
  if (purchase == details->end() || expiry == details->end() || !purchase->is_number_integer() ||
      !expiry->is_number_integer())
    return std::nullopt;
  SubscriptionInfo info;
  info.productId = product.id;
  info.purchaseDate = FromMs(purchase->get<int64_t>());
  info.expireDate = FromMs(expiry->get<int64_t>());
  info.cancelled = !details->value("autoRenewing", true);
  return info;
}

// Only reads: nothing is bought or cancelled, and the new product id is ignored. An expired
// subscription still counts as owned here, since its receipt remains. When the check fails the
// callback is not called.
void LocalStore::UpdateSubscription(const std::string& oldProductId, const std::string&,
                                    std::function<void(const std::string&)> onProductInfo) {
  const StoreProduct* old = S().initialized ? Find(oldProductId) : nullptr;
  const auto details = old && old->receipt ? ReceiptDetails(*old->receipt) : std::nullopt;
  if (!old || old->type != StoreProductType::Subscription || !details) {
    Log::Error("Local store: " + oldProductId + " is not an owned subscription");
    return;
  }
  if (onProductInfo) onProductInfo(details->dump());
}

void LocalStore::UpgradeDowngradeSubscription(const std::string& oldProductId, const std::string& newProductId) {
  State& s = S();
  const StoreProduct* next = s.initialized ? Find(newProductId) : nullptr;
  if (!next || next->type != StoreProductType::Subscription) {
    Log::Error("Local store: " + newProductId + " is not a subscription");
    return;
  }
  // Needed because the new product may already be waiting as an ordinary purchase.
  // InitiatePurchase then fails but `waiting` still equals the new id, and without this test that
  // earlier purchase would end the old subscription.
  const bool wasWaiting = s.waiting.has_value();
  InitiatePurchase(newProductId);
  if (!wasWaiting && s.waiting == newProductId) s.replacing = oldProductId;
}

void LocalStore::SetPromotionalPurchaseInterceptor(std::function<void(const StoreProduct&)> interceptor) {
  S().interceptor = std::move(interceptor);
}

void LocalStore::StartPromotionalPurchase(const std::string& productId) {
  State& s = S();
  const StoreProduct* p = s.initialized ? Find(productId) : nullptr;
  if (!p) {
    Log::Error("Local store: no promoted product " + productId);
    return;
  }
  if (!s.interceptor) {
    InitiatePurchase(productId);
    return;
  }
  // Held before the interceptor is called, so the interceptor may call
  // ContinuePromotionalPurchases straight away and find this product in the list.
  s.held.push_back(productId);
  // A copy: the interceptor may replace itself.
  const auto interceptor = s.interceptor;
  interceptor(*p);
}

// Moves the held ids behind those already queued and empties the list before any purchase starts,
// so a callback can't continue the same id twice. If a purchase is waiting, they stay queued until
// it is settled.
void LocalStore::ContinuePromotionalPurchases() {
  State& s = S();
  for (auto& id : s.held) s.continued.push_back(std::move(id));
  s.held.clear();
  StartNextContinued();
}

// Products already continued but still queued for their turn are not included.
std::vector<std::string> LocalStore::HeldPromotionalPurchases() { return S().held; }

// Only recorded for StorePromotionVisible; StartPromotionalPurchase doesn't consult it.
void LocalStore::SetStorePromotionVisibility(const std::string& productId, bool visible) {
  if (visible)
    S().promotionVisible.insert(productId);
  else
    S().promotionVisible.erase(productId);
}

bool LocalStore::StorePromotionVisible(const std::string& productId) { return S().promotionVisible.count(productId) > 0; }

}  // namespace platform
