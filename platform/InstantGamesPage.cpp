/*
 * Imitates the web page around a game. While a page is open, a page function records its call and,
 * where it has an answer, works it out from the catalogue, purchases, Graph answers and planned
 * failures in one shared PageState; Answer then posts it to the main thread as a message to the
 * receiver. Opening, closing and resetting replace that state whole, so a page has to be set up
 * after Open.
 */
#include "platform/InstantGamesPage.h"

#include <algorithm>
#include <set>

#include "platform/Application.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/MainThread.h"
#include "platform/NativeMessages.h"

namespace platform {
namespace {

struct PageState {
  bool open = false;
  bool autoAnswer = true;
  std::string secret;
  std::vector<InstantGamesPage::Call> calls;
  std::vector<nlohmann::json> catalog;
  std::vector<nlohmann::json> purchases;
  std::map<std::string, std::string> graph;
  // Kinds whose next load or show fails. Being sets, they turn two requests made before the same
  // load into one failure.
  std::set<std::string> failLoad;
  std::set<std::string> failShow;
  bool cancelPurchase = false;
  int64_t nextId = 0;
  // Which page this is: an answer of a page closed meanwhile is never sent.
  uint64_t generation = 0;
};

// The counter lives outside PageState, so replacing the state cannot bring an old number back. An
// answer posted by page 1 is dropped once Close has made the generation 2, and stays dropped when
// Open makes it 3.
uint64_t NextGeneration() {
  static uint64_t generations = 0;
  return ++generations;
}

PageState& State() {
  static PageState state;
  // The comma expression only gives the static a value to hold; its purpose is to add the hook
  // once, on the first call.
  static const bool hooked = (Application::AddResetHook([] {
                                State() = PageState();
                                State().generation = NextGeneration();
                              }),
                              true);
  (void)hooked;
  return state;
}

// The page answers later, as a page script does: never inside the game's own call.
void Answer(const std::string& method, const std::string& text = "") {
  // With automatic answers off, the call has still been recorded and its changes to the state
  // remain; a message then goes out only through Send.
  if (!State().autoAnswer) return;
  MainThread::Post([method, text, generation = State().generation] {
    if (State().open && State().generation == generation) InstantGamesPage::Send(method, text);
  });
}

bool TakeOnce(std::set<std::string>& set, const std::string& kind) { return set.erase(kind) > 0; }

// The kind becomes part of the method name: "RewardedAd" gives "OnRewardedAdLoaded", or
// "OnRewardedAdLoadFailed" when a failure was planned. The plan is taken before Answer runs, so it
// is used up even with automatic answers off.
void AnswerLoad(const std::string& kind) {
  Answer("On" + kind + (TakeOnce(State().failLoad, kind) ? "LoadFailed" : "Loaded"));
}

void AnswerShow(const std::string& kind) {
  Answer("On" + kind + (TakeOnce(State().failShow, kind) ? "ShowFailed" : "ShowSucceeded"));
}

}  // namespace

void InstantGamesPage::Open(const std::string& appSecret, bool autoAnswer) {
  auto& s = State();
  s = PageState();
  s.open = true;
  s.autoAnswer = autoAnswer;
  s.secret = appSecret;
  s.generation = NextGeneration();
}

void InstantGamesPage::Close() {
  State() = PageState();
  State().generation = NextGeneration();
}
bool InstantGamesPage::IsOpen() { return State().open; }

// The page functions test IsOpen before they come here, so calls made while no page is open leave
// no trace.
void InstantGamesPage::Record(const char* function, const std::string& argument) {
  State().calls.push_back({function, argument});
}

void InstantGamesPage::InitializeJS() {
  if (!IsOpen()) return;
  Record("InitializeJS", "");
  Answer("Initialized");
}

void InstantGamesPage::GraphJS(const std::string& query) {
  if (!IsOpen()) return;
  Record("GraphJS", query);
  // The query text must match exactly. The answer repeats it before a "|", which tells the
  // receiver which query was answered.
  const auto it = State().graph.find(query);
  if (it != State().graph.end())
    Answer("OnGraphCallbackDone", query + "|" + it->second);
  else
    Answer("OnGraphCallbackError", query + "|Unknown query");
}

void InstantGamesPage::RetrieveProductsJS(const std::string& products) {
  if (!IsOpen()) return;
  Record("RetrieveProductsJS", products);
  // The catalogue of the asked ids; every product when the request names none.
  std::set<std::string> asked;
  // Exceptions are off, so malformed text gives a discarded value, which is no array. The set of
  // asked ids then stays empty and the whole catalogue is returned, as it is for a list without
  // usable ids.
  const auto request = nlohmann::json::parse(products, nullptr, false);
  if (request.is_array())
    for (const auto& d : request)
      if (d.is_object() && d.contains("id") && d["id"].is_string()) asked.insert(d["id"].get<std::string>());
  nlohmann::json answer{{"catalog", nlohmann::json::array()}, {"purchases", nlohmann::json::array()}};
  for (const auto& p : State().catalog)
    if (asked.empty() || asked.count(p.value("productID", std::string()))) answer["catalog"].push_back(p);
  // Purchases are not filtered by the asked ids; one drops out only when it has been consumed.
  for (const auto& p : State().purchases)
    if (!p.value("isConsumed", false)) answer["purchases"].push_back(p);
  Answer("RetrieveProducts", answer.dump());
}

void InstantGamesPage::PurchaseProductJS(const std::string& product) {
  if (!IsOpen()) return;
  Record("PurchaseProductJS", product);
  auto& s = State();
  // Tested before the product is looked up, so a planned cancel also answers for an unknown
  // product. It works once.
  if (s.cancelPurchase) {
    s.cancelPurchase = false;
    Answer("PurchaseFailed", "USER_INPUT");
    return;
  }
  const auto it = std::find_if(s.catalog.begin(), s.catalog.end(),
                               [&](const nlohmann::json& p) { return p.value("productID", std::string()) == product; });
  if (it == s.catalog.end()) {
    Answer("PurchaseFailed", "INVALID_PARAM");
    return;
  }
  // Starts from 1 on each page, so the first purchase is "payment-1" with the token "token-1".
  const int64_t n = ++s.nextId;
  const std::string time = std::to_string(Calendar::UtcNow().ToUnixSeconds());
  // The amount is stored as text: a numeric priceAmount of 5 becomes "5", and a product without
  // one gets "0".
  nlohmann::json purchase{{"developerPayload", ""},
                          {"isConsumed", false},
                          {"paymentActionType", "charge"},
                          {"paymentID", "payment-" + std::to_string(n)},
                          {"productID", product},
                          {"purchasePlatform", "FB"},
                          {"purchasePrice",
                           {{"amount", it->value("priceAmount", nlohmann::json(0)).dump()},
                            {"currency", it->value("priceCurrencyCode", std::string("USD"))}}},
                          {"purchaseTime", time},
                          {"purchaseToken", "token-" + std::to_string(n)}};
  // Repeats fields of the record under other key names. The text is fixed here: consuming the
  // purchase later changes isConsumed in the record, not the signed is_consumed.
  purchase["signedRequest"] = Sign({{"algorithm", "HMAC-SHA256"},
                                    {"issued_at", time},
                                    {"payment_id", purchase["paymentID"]},
                                    {"product_id", product},
                                    {"purchase_time", time},
                                    {"purchase_token", purchase["purchaseToken"]},
                                    {"developer_payload", ""},
                                    {"is_consumed", false}},
                                   s.secret);
  s.purchases.push_back(purchase);
  Answer("PurchaseSuccess", purchase.dump());
}

void InstantGamesPage::ConsumePurchaseJS(const std::string& purchaseToken) {
  if (!IsOpen()) return;
  Record("ConsumePurchaseJS", purchaseToken);
  // The record stays in the list, marked as consumed, so a second attempt with the same token
  // finds no match and fails like an unknown one.
  for (auto& p : State().purchases)
    if (p.value("purchaseToken", std::string()) == purchaseToken && !p.value("isConsumed", false)) {
      p["isConsumed"] = true;
      Answer("ConsumeSuccess");
      return;
    }
  Answer("ConsumeFailed", "INVALID_PARAM");
}

// Has no failing answer to plan, unlike the other ad loads.
void InstantGamesPage::LoadBannerJS(const std::string& adPlacementId) {
  if (!IsOpen()) return;
  Record("LoadBannerJS", adPlacementId);
  Answer("OnBannerShowed");
}

void InstantGamesPage::HideBannerJS() {
  if (IsOpen()) Record("HideBannerJS", "");
}

void InstantGamesPage::LoadInterstitialJS(const std::string& adPlacementId) {
  if (!IsOpen()) return;
  Record("LoadInterstitialJS", adPlacementId);
  // The placement id is only recorded; failures are planned by kind, whatever the placement.
  AnswerLoad("InterstitialAd");
}

void InstantGamesPage::ShowInterstitialJS() {
  if (!IsOpen()) return;
  Record("ShowInterstitialJS", "");
  // Does not ask for an earlier load: without a planned failure the show succeeds.
  AnswerShow("InterstitialAd");
}

void InstantGamesPage::LoadRewardedAdJS(const std::string& adPlacementId) {
  if (!IsOpen()) return;
  Record("LoadRewardedAdJS", adPlacementId);
  AnswerLoad("RewardedAd");
}

void InstantGamesPage::ShowRewardedAdJS() {
  if (!IsOpen()) return;
  Record("ShowRewardedAdJS", "");
  AnswerShow("RewardedAd");
}

void InstantGamesPage::LoadRewardInterJS(const std::string& adPlacementId) {
  if (!IsOpen()) return;
  Record("LoadRewardInterJS", adPlacementId);
  AnswerLoad("RewardInter");
}

void InstantGamesPage::ShowRewardInterJS() {
  if (!IsOpen()) return;
  Record("ShowRewardInterJS", "");
  AnswerShow("RewardInter");
}

// Refers to the live list: later page calls append to it and Open or Close empties it, so copy it
// to keep it.
const std::vector<InstantGamesPage::Call>& InstantGamesPage::Calls() { return State().calls; }
void InstantGamesPage::ClearCalls() { State().calls.clear(); }

// Goes straight to NativeMessages, past the open and generation tests that Answer makes.
bool InstantGamesPage::Send(const std::string& method, const std::string& text) {
  return NativeMessages::Send(kReceiver, method, text);
}

// The product must be a JSON object, because the lookups call value(), which throws on other
// types.
void InstantGamesPage::AddProduct(const nlohmann::json& product) { State().catalog.push_back(product); }
void InstantGamesPage::SetGraphAnswer(const std::string& query, const std::string& result) {
  State().graph[query] = result;
}
// The kind must be spelled as the page functions pass it: "InterstitialAd", "RewardedAd" or
// "RewardInter". Any other text is stored but matches no load or show.
void InstantGamesPage::FailNextLoad(const std::string& kind) { State().failLoad.insert(kind); }
void InstantGamesPage::FailNextShow(const std::string& kind) { State().failShow.insert(kind); }
void InstantGamesPage::CancelNextPurchase() { State().cancelPurchase = true; }
std::vector<nlohmann::json> InstantGamesPage::Purchases() { return State().purchases; }

std::string InstantGamesPage::Sign(const nlohmann::json& payload, const std::string& secret) {
  // The code is computed over the encoded text, not the JSON, so a reader verifies the part after
  // the "." before decoding it. Base64url has no "." of its own, so the split is unambiguous.
  const std::string body = Base64::EncodeUrl(payload.dump());
  const auto mac = Crypto::HmacSha256(std::span(reinterpret_cast<const uint8_t*>(secret.data()), secret.size()),
                                      std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  return Base64::EncodeUrl(mac) + "." + body;
}

}  // namespace platform
