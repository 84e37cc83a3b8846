#pragma once
// The web page that hosts a game built for Instant Games, as far as the game's page bridge sees it: the
// page offers the game thirteen functions (all arguments texts) and answers by messages to the scene
// object "FBInstantObject" (NativeMessages, on the main thread). This build is not a web build: the page
// is absent, so every page function does nothing, unless a page is opened (tests, tools). An open page
// records each call and, with its automatic answers on, plays the platform's side: its catalogue,
// purchases it signs with the app secret as the platform does, Graph answers, and ad loads and shows.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class InstantGamesPage {
 public:
  static constexpr const char* kReceiver = "FBInstantObject";

  struct Call {
    std::string function;
    std::string argument;
  };

  // Opens a page whose purchases are signed with `appSecret`; answers automatically when `autoAnswer`.
  static void Open(const std::string& appSecret, bool autoAnswer = true);
  static void Close();
  static bool IsOpen();

  // The page functions.
  static void InitializeJS();
  static void GraphJS(const std::string& query);
  static void RetrieveProductsJS(const std::string& products);
  static void PurchaseProductJS(const std::string& product);
  static void ConsumePurchaseJS(const std::string& purchaseToken);
  static void LoadBannerJS(const std::string& adPlacementId);
  static void HideBannerJS();
  static void LoadInterstitialJS(const std::string& adPlacementId);
  static void ShowInterstitialJS();
  static void LoadRewardedAdJS(const std::string& adPlacementId);
  static void ShowRewardedAdJS();
  static void LoadRewardInterJS(const std::string& adPlacementId);
  static void ShowRewardInterJS();

  // The page's side.
  static const std::vector<Call>& Calls();
  static void ClearCalls();
  // A message to the receiver; false when nothing receives it.
  static bool Send(const std::string& method, const std::string& text = "");
  // A product of the catalogue, as the platform describes it (productID, title, price, ...).
  static void AddProduct(const nlohmann::json& product);
  // The answer to a Graph query; without one the page answers with an error.
  static void SetGraphAnswer(const std::string& query, const std::string& result);
  // The next ad load, or show, of the kind ("Interstitial", "RewardedAd", "RewardInter") fails once.
  static void FailNextLoad(const std::string& kind);
  static void FailNextShow(const std::string& kind);
  // The next purchase is cancelled by the player.
  static void CancelNextPurchase();
  // The purchases the page knows, consumed or not (JSON of the platform's purchase record).
  static std::vector<nlohmann::json> Purchases();

  // A signed request as the platform writes it: the Base64url HMAC-SHA256 of the Base64url payload
  // under the secret, ".", the Base64url payload.
  static std::string Sign(const nlohmann::json& payload, const std::string& secret);

 private:
  static void Record(const char* function, const std::string& argument);
};

}  // namespace platform
