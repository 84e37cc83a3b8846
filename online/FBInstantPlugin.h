#pragma once
// The game's side of the Instant Games page bridge: ad, purchase and Graph requests go to the page's
// functions (platform/InstantGamesPage.h), and the page answers through messages to the scene object
// "FBInstantObject", whose component FBInstantObject takes them by method name. Outside a web build the
// page is absent: the calls do nothing and nothing answers.
//
// A purchase the page reports as paid is taken only when its signed request carries the app's
// signature (HMAC-SHA256 under the app secret, the setting "fbInstantAppSecret") over a payload naming
// the same product and purchase token; anything else is refused as a failed purchase.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/JsonMapper.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace zelko {

class FBIGStore;

struct FBIGProduct {
  std::string productID;
  std::string title;
  std::string description;
  std::string imageURI;
  std::string price;
  double priceAmount = 0;
  std::string priceCurrencyCode;
  ZELKO_JSON_FIELDS(FBIGProduct, productID, title, description, imageURI, price, priceAmount, priceCurrencyCode)
};

struct PurchasePrice {
  std::string amount;
  std::string currency;
  ZELKO_JSON_FIELDS(PurchasePrice, amount, currency)
};

struct FBIGPurchase {
  std::string developerPayload;
  bool isConsumed = false;
  std::string paymentActionType;
  std::string paymentID;
  std::string productID;
  std::string purchasePlatform;
  PurchasePrice purchasePrice;
  std::string purchaseTime;
  std::string purchaseToken;
  std::string signedRequest;
  ZELKO_JSON_FIELDS(FBIGPurchase, developerPayload, isConsumed, paymentActionType, paymentID, productID,
                    purchasePlatform, purchasePrice, purchaseTime, purchaseToken, signedRequest)
};

struct RetrieveProductObject {
  std::vector<FBIGProduct> catalog;
  std::vector<FBIGPurchase> purchases;
  ZELKO_JSON_FIELDS(RetrieveProductObject, catalog, purchases)
};

struct FBIGPictureData {
  int32_t height = 0;
  int32_t width = 0;
  bool is_silhouette = false;
  std::string url;
  ZELKO_JSON_FIELDS(FBIGPictureData, height, width, is_silhouette, url)
};

struct FBIGPicture {
  FBIGPictureData data;
  ZELKO_JSON_FIELDS(FBIGPicture, data)
};

struct FBIGProfileData {
  std::string id;
  std::string name;
  FBIGPicture picture;
  ZELKO_JSON_FIELDS(FBIGProfileData, id, name, picture)
};

// The receiver of the page's messages, on its persistent object "FBInstantObject".
class FBInstantObject : public platform::Component {
 public:
  static constexpr const char* kObjectName = "FBInstantObject";

  void Awake() override;
  // One page message; false for a method it does not have.
  bool Receive(const std::string& method, const std::string& text);

  void Initialized();
  void OnGraphCallbackDone(const std::string& text);
  void OnGraphCallbackError(const std::string& text);
  void OnBannerShowed();
  void RetrieveProducts(const std::string& json);
  void PurchaseSuccess(const std::string& json);
  void PurchaseFailed(const std::string& message);
  void ConsumeSuccess();
  void ConsumeFailed(const std::string& message);

 private:
  platform::Connection messages_;
};

class FBInstantPlugin {
 public:
  using ProductsCallback = std::function<void(const std::vector<FBIGProduct>&, const std::vector<FBIGPurchase>&)>;
  using GraphCallback = std::function<void(const std::optional<std::string>& result, const std::optional<std::string>& error)>;

  static constexpr const char* kMyProfileQuery = "/me?fields=id,name,picture.width(128).height(128)";
  static constexpr const char* kAppSecretSetting = "fbInstantAppSecret";

  static void Initialize();
  static FBInstantObject* fBInstantObject();
  static FBIGStore* store();
  static void set_store(FBIGStore* store);

  static platform::Task<std::optional<FBIGProfileData>> GetMyProfile();
  // One pending callback per query text: a later request for the same text takes it over.
  static void Graph(const std::string& query, GraphCallback callback);
  static void RetrieveProducts(const std::string& products, ProductsCallback callback);
  static void PurchaseProduct(const std::string& productId, std::function<void(const FBIGPurchase&)> onSuccess,
                              std::function<void()> onFailed);
  static void FinishTransaction(const std::string& purchaseToken);

  static void LoadBanner(const std::string& adPlacementId);
  static void HideBanner();
  static void LoadInterstitial(const std::string& adPlacementId);
  static void ShowInterstitial();
  static void LoadRewardAd(const std::string& adPlacementId);
  static void ShowRewardAd();
  static void LoadRewardInterAd(const std::string& adPlacementId);
  static void ShowRewardInterAd();

  // The ad events; each starts with one handler that does nothing.
  static platform::Event<>& OnInterstitialAdReadyEvent();
  static platform::Event<>& OnInterstitialAdLoadFailedEvent();
  static platform::Event<>& OnInterstitialAdShowSucceededEvent();
  static platform::Event<>& OnInterstitialAdShowFailedEvent();
  static platform::Event<>& OnRewardedAdReadyEvent();
  static platform::Event<>& OnRewardedAdLoadFailedEvent();
  static platform::Event<>& OnRewardedAdShowSucceededEvent();
  static platform::Event<>& OnRewardedAdShowFailedEvent();
  static platform::Event<>& OnRewardInterReadyEvent();
  static platform::Event<>& OnRewardInterLoadFailedEvent();
  static platform::Event<>& OnRewardInterShowSucceededEvent();
  static platform::Event<>& OnRewardInterShowFailedEvent();

  static void OnInterstitialAdReady() { OnInterstitialAdReadyEvent().Invoke(); }
  static void OnInterstitialAdLoadFailed() { OnInterstitialAdLoadFailedEvent().Invoke(); }
  static void OnInterstitialAdShowSucceeded() { OnInterstitialAdShowSucceededEvent().Invoke(); }
  static void OnInterstitialAdShowFailed() { OnInterstitialAdShowFailedEvent().Invoke(); }
  static void OnRewardedAdReady() { OnRewardedAdReadyEvent().Invoke(); }
  static void OnRewardedAdLoadFailed() { OnRewardedAdLoadFailedEvent().Invoke(); }
  static void OnRewardedAdShowSucceeded() { OnRewardedAdShowSucceededEvent().Invoke(); }
  static void OnRewardedAdShowFailed() { OnRewardedAdShowFailedEvent().Invoke(); }
  static void OnRewardInterReady() { OnRewardInterReadyEvent().Invoke(); }
  static void OnRewardInterLoadFailed() { OnRewardInterLoadFailedEvent().Invoke(); }
  static void OnRewardInterShowSucceeded() { OnRewardInterShowSucceededEvent().Invoke(); }
  static void OnRewardInterShowFailed() { OnRewardInterShowFailedEvent().Invoke(); }

  // Whether the purchase's signed request is the app's, for that product and token; the reason when not.
  static std::optional<std::string> RefusalOf(const FBIGPurchase& purchase);

 private:
  friend class FBInstantObject;
  static void OnGraphAnswer(const std::string& text, bool done);
  static void OnProductsRetrieved(const RetrieveProductObject& answer);
  static void OnPurchaseSuccess(const FBIGPurchase& purchase);
  static void OnPurchaseFailed();
};

}  // namespace zelko
