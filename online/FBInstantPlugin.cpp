/*
 * Bridges the game and the Instant Games page. Requests store their callback in one shared state
 * and then call the page's script; answers come back later as named messages to FBInstantObject,
 * which hands them to the matching FBInstantPlugin handler. Ad results go to shared events instead
 * of per-request callbacks. A purchase reaches its success callback only after RefusalOf has
 * checked its signature and that it names the same product and token. Initialize has to come
 * first, since it creates the object that receives the messages.
 */
#include "online/FBInstantPlugin.h"

#include <array>
#include <memory>

#include "online/FBIGStore.h"
#include "online/SerializeHelper.h"
#include "platform/Application.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Crypto.h"
#include "platform/InstantGamesPage.h"
#include "platform/Log.h"
#include "platform/NativeMessages.h"

namespace zelko {

using platform::InstantGamesPage;
using platform::Log;

namespace {

// What is waiting for the page's answer. There is room for one product request and one purchase at
// a time, and a new one replaces the callbacks of the one before; graph queries wait side by side
// under their own texts.
struct PluginState {
  platform::Ref<FBInstantObject> receiver;
  // Not owned: the store registers itself in Initialize and clears the pointer in its destructor.
  FBIGStore* store = nullptr;
  FBInstantPlugin::ProductsCallback onProductsRetrieved;
  std::function<void(const FBIGPurchase&)> onPurchaseSuccess;
  std::function<void()> onPurchaseFailed;
  // By query text, which is what the hash of the text stood for.
  std::map<std::string, FBInstantPlugin::GraphCallback> graphCallbacks;
};

// The second static exists to add the reset hook exactly once, on first use. A reset replaces the
// whole state, so waiting callbacks are dropped without being called, and the receiver and store
// are forgotten.
PluginState& State() {
  static PluginState state;
  static const bool hooked = (platform::Application::AddResetHook([] { State() = PluginState(); }), true);
  (void)hooked;
  return state;
}

// Indexes into the array behind AdEvent. kAdEventCount must stay last, as it gives the array its
// size: 12 for the twelve events before it.
enum AdEventIndex {
  kInterReady, kInterLoadFailed, kInterShowSucceeded, kInterShowFailed,
  kRewardReady, kRewardLoadFailed, kRewardShowSucceeded, kRewardShowFailed,
  kRwdInterReady, kRwdInterLoadFailed, kRwdInterShowSucceeded, kRwdInterShowFailed,
  kAdEventCount
};

// The array is made once and not freed. A reset assigns fresh events into the same slots, so
// references handed out earlier stay valid, but the handlers added to them are gone and must be
// added again.
platform::Event<>& AdEvent(int index) {
  static auto* events = [] {
    auto* e = new std::array<platform::Event<>, kAdEventCount>();
    auto fill = [e] {
      for (auto& event : *e) {
        event = platform::Event<>();
        event.Add([] {});
      }
    };
    fill();
    platform::Application::AddResetHook(fill);
    return e;
  }();
  return (*events)[index];
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A purchase answer of the page for the pending purchase; the callbacks are used once.
void TakePurchaseCallbacks(std::function<void(const FBIGPurchase&)>& success, std::function<void()>& failed) {
  // Both callbacks leave the shared state before either runs, so a callback can start another
  // purchase without its new pair being wiped afterwards. The explicit nullptr is needed because a
  // moved-from std::function is not guaranteed to be empty.
  success = std::move(State().onPurchaseSuccess);
  failed = std::move(State().onPurchaseFailed);
  State().onPurchaseSuccess = nullptr;
  State().onPurchaseFailed = nullptr;
}

}  // namespace

// ---- receiver ----

void FBInstantObject::Awake() {
  // The page's messages come on the main thread, through the one message mechanism.
  messages_ = platform::NativeMessages::Register(
      kObjectName, [self = platform::Ref<FBInstantObject>(this)](const std::string& method, const std::string& text) {
        FBInstantObject* receiver = self.get();
        if (receiver && !receiver->Receive(method, text)) Log::Warning("FBInstantObject: no message " + method);
      });
}

bool FBInstantObject::Receive(const std::string& method, const std::string& text) {
  // Messages that carry no data worth reading map straight to a static handler; text is ignored
  // for them. The table is built on the first message and then reused.
  static const std::map<std::string, void (*)()> raisers{
      {"OnInterstitialAdLoaded", &FBInstantPlugin::OnInterstitialAdReady},
      {"OnInterstitialAdLoadFailed", &FBInstantPlugin::OnInterstitialAdLoadFailed},
      {"OnInterstitialAdShowSucceeded", &FBInstantPlugin::OnInterstitialAdShowSucceeded},
      {"OnInterstitialAdShowFailed", &FBInstantPlugin::OnInterstitialAdShowFailed},
      {"OnRewardedAdLoaded", &FBInstantPlugin::OnRewardedAdReady},
      {"OnRewardedAdLoadFailed", &FBInstantPlugin::OnRewardedAdLoadFailed},
      {"OnRewardedAdShowSucceeded", &FBInstantPlugin::OnRewardedAdShowSucceeded},
      {"OnRewardedAdShowFailed", &FBInstantPlugin::OnRewardedAdShowFailed},
      {"OnRewardInterLoaded", &FBInstantPlugin::OnRewardInterReady},
      {"OnRewardInterLoadFailed", &FBInstantPlugin::OnRewardInterLoadFailed},
      {"OnRewardInterShowSucceeded", &FBInstantPlugin::OnRewardInterShowSucceeded},
      {"OnRewardInterShowFailed", &FBInstantPlugin::OnRewardInterShowFailed},
  };
  if (const auto it = raisers.find(method); it != raisers.end()) {
    Log::Info("FBInstantObject - " + method);
    it->second();
    return true;
  }
  // These messages need their text or have handling of their own. Returning false for an unknown
  // name is what makes the caller log a warning.
  if (method == "Initialized") Initialized();
  else if (method == "OnGraphCallbackDone") OnGraphCallbackDone(text);
  else if (method == "OnGraphCallbackError") OnGraphCallbackError(text);
  else if (method == "OnBannerShowed") OnBannerShowed();
  else if (method == "RetrieveProducts") RetrieveProducts(text);
  else if (method == "PurchaseSuccess") PurchaseSuccess(text);
  else if (method == "PurchaseFailed") PurchaseFailed(text);
  else if (method == "ConsumeSuccess") ConsumeSuccess();
  else if (method == "ConsumeFailed") ConsumeFailed(text);
  else return false;
  return true;
}

void FBInstantObject::Initialized() { Log::Info("FBInstantObject - Initialized"); }
void FBInstantObject::OnGraphCallbackDone(const std::string& text) { FBInstantPlugin::OnGraphAnswer(text, true); }
void FBInstantObject::OnGraphCallbackError(const std::string& text) { FBInstantPlugin::OnGraphAnswer(text, false); }
void FBInstantObject::OnBannerShowed() { Log::Info("FBInstantObject - OnBannerShowed"); }

void FBInstantObject::RetrieveProducts(const std::string& json) {
  // If parsing throws, answer keeps its default value and is still passed on, so the waiting
  // request hears of the failure as an answer instead of waiting on.
  RetrieveProductObject answer;
  try {
    answer = SerializeHelper::Deserialize<RetrieveProductObject>(json);
  } catch (const std::exception&) {
    Log::Error("FBInstantObject - RetrieveProducts: the answer is not JSON");
  }
  FBInstantPlugin::OnProductsRetrieved(answer);
}

void FBInstantObject::PurchaseSuccess(const std::string& json) {
  Log::Info("FBInstantObject - PurchaseSuccess");
  FBIGPurchase purchase;
  try {
    purchase = SerializeHelper::Deserialize<FBIGPurchase>(json);
  } catch (const std::exception&) {
    Log::Error("FBInstantObject - PurchaseSuccess: the purchase is not JSON; refused");
    // An unreadable purchase ends as a failed one, so the pending callbacks are released and the
    // buyer's side is told.
    FBInstantPlugin::OnPurchaseFailed();
    return;
  }
  // The check runs before the success callback is taken, so a refused purchase can still be
  // reported through the failure callback.
  if (const auto refusal = FBInstantPlugin::RefusalOf(purchase)) {
    Log::Error("FBInstantObject - PurchaseSuccess refused: " + *refusal);
    FBInstantPlugin::OnPurchaseFailed();
    return;
  }
  FBInstantPlugin::OnPurchaseSuccess(purchase);
}

void FBInstantObject::PurchaseFailed(const std::string& message) {
  Log::Info("FBInstantObject - PurchaseFailed - " + message);
  FBInstantPlugin::OnPurchaseFailed();
}

void FBInstantObject::ConsumeSuccess() { Log::Info("FBInstantObject - ConsumeSuccess"); }
void FBInstantObject::ConsumeFailed(const std::string& message) { Log::Info("FBInstantObject - ConsumeFailed - " + message); }

// ---- plugin ----

void FBInstantPlugin::Initialize() {
  // Repeated calls do nothing while the receiver lives; a reset clears the reference, and the next
  // call sets up a new one.
  if (State().receiver.get()) return;
  platform::GameObject* object = platform::GameObject::Create(FBInstantObject::kObjectName);
  State().receiver = platform::Ref<FBInstantObject>(object->AddComponent<FBInstantObject>());
  platform::DontDestroyOnLoad(object);
  // Last, so that the receiver is in place before the page starts and can send its first message.
  InstantGamesPage::InitializeJS();
}

FBInstantObject* FBInstantPlugin::fBInstantObject() { return State().receiver.get(); }
FBIGStore* FBInstantPlugin::store() { return State().store; }
void FBInstantPlugin::set_store(FBIGStore* store) { State().store = store; }

void FBInstantPlugin::Graph(const std::string& query, GraphCallback callback) {
  // Stored before the page is asked, so even an immediate answer finds it. The map keeps one
  // callback per query text, the latest given.
  State().graphCallbacks[query] = std::move(callback);
  InstantGamesPage::GraphJS(query);
}

platform::Task<std::optional<FBIGProfileData>> FBInstantPlugin::GetMyProfile() {
  platform::TaskCompletionSource<std::optional<FBIGProfileData>> done;
  // The lambda holds its own copy of done, since the answer comes after this method has returned.
  // An error from the page or an unreadable profile completes the task with no value rather than
  // failing it.
  Graph(kMyProfileQuery, [done](const std::optional<std::string>& result, const std::optional<std::string>& error) mutable {
    if (error) {
      Log::Error(*error);
      done.TrySetResult(std::nullopt);
      return;
    }
    Log::Info(result.value_or(""));
    std::optional<FBIGProfileData> profile;
    try {
      profile = SerializeHelper::Deserialize<FBIGProfileData>(result.value_or(""));
    } catch (const std::exception&) {
      Log::Error("FBInstantPlugin: the profile is not JSON");
    }
    done.TrySetResult(std::move(profile));
  });
  return done.Task();
}

// The text is the query, a bar, then the result or the error. For "q|ok|x" the bars are at 1 and
// 4, so the query is "q" and the second part has 4 - 1 - 1 = 2 characters, "ok"; what follows the
// second bar is dropped. Without a bar the whole text is the query and the second part is empty.
// An answer to a query nobody waits for is ignored.
void FBInstantPlugin::OnGraphAnswer(const std::string& text, bool isDone) {
  const auto bar = text.find('|');
  const std::string query = text.substr(0, bar);
  std::string second;
  if (bar != std::string::npos) {
    const auto next = text.find('|', bar + 1);
    second = text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  }
  auto& callbacks = State().graphCallbacks;
  const auto it = callbacks.find(query);
  if (it == callbacks.end()) return;
  // Moved out and erased before the call, so the callback may send the same query again: its new
  // entry is not erased here, and no iterator is in use while the map changes.
  GraphCallback callback = std::move(it->second);
  callbacks.erase(it);
  if (!callback) return;
  if (isDone) callback(second, std::nullopt);
  else callback(std::nullopt, second);
}

void FBInstantPlugin::RetrieveProducts(const std::string& products, ProductsCallback callback) {
  Log::Info(products);
  State().onProductsRetrieved = std::move(callback);
  InstantGamesPage::RetrieveProductsJS(products);
}

// The callback is copied and stays registered, so a later list from the page reaches it too. The
// local copy also keeps it alive if it starts a new request while running, which replaces the
// stored one.
void FBInstantPlugin::OnProductsRetrieved(const RetrieveProductObject& answer) {
  // A product list without a request waiting for it goes nowhere.
  ProductsCallback callback = State().onProductsRetrieved;
  if (callback) callback(answer.catalog, answer.purchases);
}

void FBInstantPlugin::PurchaseProduct(const std::string& productId, std::function<void(const FBIGPurchase&)> onSuccess,
                                      std::function<void()> onFailed) {
  Log::Info("FBInstantPlugin::PurchaseProduct " + productId);
  // Both must be in place before the page is called; its answer takes the pair and uses one of
  // them.
  State().onPurchaseSuccess = std::move(onSuccess);
  State().onPurchaseFailed = std::move(onFailed);
  InstantGamesPage::PurchaseProductJS(productId);
}

void FBInstantPlugin::OnPurchaseSuccess(const FBIGPurchase& purchase) {
  std::function<void(const FBIGPurchase&)> success;
  std::function<void()> failed;
  // Taking the pair also drops the failure callback, so a second answer to the same purchase finds
  // nothing to call.
  TakePurchaseCallbacks(success, failed);
  if (success) success(purchase);
}

void FBInstantPlugin::OnPurchaseFailed() {
  std::function<void(const FBIGPurchase&)> success;
  std::function<void()> failed;
  TakePurchaseCallbacks(success, failed);
  if (failed) failed();
}

void FBInstantPlugin::FinishTransaction(const std::string& purchaseToken) {
  Log::Info("FBInstantPlugin::FinishTransaction " + purchaseToken);
  InstantGamesPage::ConsumePurchaseJS(purchaseToken);
}

// Returns the reason to refuse a purchase, or nothing when it is accepted. The signed request is a
// signature and a payload, both base64url, joined by a dot. The signature is verified first, and
// only then is the payload decoded and compared with the purchase's own fields, so no decision
// rests on unsigned content. Describe uses the same check for purchases listed with the products.
std::optional<std::string> FBInstantPlugin::RefusalOf(const FBIGPurchase& purchase) {
  const auto secret = platform::BuildSettings::GetString(kAppSecretSetting);
  // Without a secret nothing can be verified, so each purchase is refused rather than let through.
  if (!secret || secret->empty()) return std::string("no app secret is set to check it with");
  const auto dot = purchase.signedRequest.find('.');
  if (dot == std::string::npos) return std::string("the signed request is malformed");
  // The views point into the purchase's own string, which outlives them here.
  const std::string_view request(purchase.signedRequest);
  const auto signature = platform::Base64::DecodeUrl(request.substr(0, dot));
  const std::string_view body = request.substr(dot + 1);
  if (!signature || body.empty()) return std::string("the signed request is malformed");
  const auto key = Bytes(*secret);
  // The hash covers the payload as it was sent, still encoded; hashing the decoded bytes would
  // give a different value.
  const auto expected = platform::Crypto::HmacSha256(key, Bytes(body));
  // The comparison takes the same time wherever the bytes differ, so its duration does not tell
  // how much of a signature matches.
  if (!platform::Crypto::ConstantTimeEquals(*signature, expected)) return std::string("the signature does not match");
  const auto payloadBytes = platform::Base64::DecodeUrl(body);
  if (!payloadBytes) return std::string("the signed payload is malformed");
  // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
  // object and is refused on the next line.
  const auto payload = nlohmann::json::parse(payloadBytes->begin(), payloadBytes->end(), nullptr, false);
  if (!payload.is_object()) return std::string("the signed payload is malformed");
  // A missing member and one that is not a text both read as empty, which is why the checks below
  // refuse an empty id or token before comparing.
  auto text = [&](const char* key) {
    const auto it = payload.find(key);
    return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (text("algorithm") != "HMAC-SHA256") return std::string("the signed request uses another algorithm");
  // Ties the signature to this product: a request validly signed for "coins" is refused when the
  // purchase says "gems".
  if (purchase.productID.empty() || text("product_id") != purchase.productID)
    return std::string("the signed request is for another product");
  // Likewise for the token, so a valid signature from one purchase cannot vouch for another of the
  // same product.
  if (purchase.purchaseToken.empty() || text("purchase_token") != purchase.purchaseToken)
    return std::string("the signed request is for another purchase");
  return std::nullopt;
}

// The ad calls just pass the request to the page and return nothing. How a load or show went comes
// back later as a message that FBInstantObject::Receive dispatches; for banners the one message
// handled is only logged.
void FBInstantPlugin::LoadBanner(const std::string& adPlacementId) { InstantGamesPage::LoadBannerJS(adPlacementId); }
void FBInstantPlugin::HideBanner() { InstantGamesPage::HideBannerJS(); }
void FBInstantPlugin::LoadInterstitial(const std::string& adPlacementId) {
  InstantGamesPage::LoadInterstitialJS(adPlacementId);
}
void FBInstantPlugin::ShowInterstitial() { InstantGamesPage::ShowInterstitialJS(); }
void FBInstantPlugin::LoadRewardAd(const std::string& adPlacementId) { InstantGamesPage::LoadRewardedAdJS(adPlacementId); }
void FBInstantPlugin::ShowRewardAd() { InstantGamesPage::ShowRewardedAdJS(); }
void FBInstantPlugin::LoadRewardInterAd(const std::string& adPlacementId) {
  InstantGamesPage::LoadRewardInterJS(adPlacementId);
}
void FBInstantPlugin::ShowRewardInterAd() { InstantGamesPage::ShowRewardInterJS(); }

// Each accessor gives the one shared event of its kind. Subscribe again after an application
// reset, which empties them all.
platform::Event<>& FBInstantPlugin::OnInterstitialAdReadyEvent() { return AdEvent(kInterReady); }
platform::Event<>& FBInstantPlugin::OnInterstitialAdLoadFailedEvent() { return AdEvent(kInterLoadFailed); }
platform::Event<>& FBInstantPlugin::OnInterstitialAdShowSucceededEvent() { return AdEvent(kInterShowSucceeded); }
platform::Event<>& FBInstantPlugin::OnInterstitialAdShowFailedEvent() { return AdEvent(kInterShowFailed); }
platform::Event<>& FBInstantPlugin::OnRewardedAdReadyEvent() { return AdEvent(kRewardReady); }
platform::Event<>& FBInstantPlugin::OnRewardedAdLoadFailedEvent() { return AdEvent(kRewardLoadFailed); }
platform::Event<>& FBInstantPlugin::OnRewardedAdShowSucceededEvent() { return AdEvent(kRewardShowSucceeded); }
platform::Event<>& FBInstantPlugin::OnRewardedAdShowFailedEvent() { return AdEvent(kRewardShowFailed); }
platform::Event<>& FBInstantPlugin::OnRewardInterReadyEvent() { return AdEvent(kRwdInterReady); }
platform::Event<>& FBInstantPlugin::OnRewardInterLoadFailedEvent() { return AdEvent(kRwdInterLoadFailed); }
platform::Event<>& FBInstantPlugin::OnRewardInterShowSucceededEvent() { return AdEvent(kRwdInterShowSucceeded); }
platform::Event<>& FBInstantPlugin::OnRewardInterShowFailedEvent() { return AdEvent(kRwdInterShowFailed); }

}  // namespace zelko
