/*
 * Wraps the AppsFlyer SDK in static calls: Init configures and starts it, the purchase calls
 * report subscriptions, and the ad revenue calls pass impression earnings on. A purchase enters
 * through TrackingPurchasing, which lets only subscriptions through to the event built in
 * TrackingSubscription. The three ad revenue entry points differ only in the mediation network
 * they name and meet in LogRevenue.
 */
#include "tracking/AppsFlyerTracking.h"

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "platform/analytics/AppsFlyer.h"
#include "tracking/TrackingConfig.h"

namespace zelko::tracking {
namespace {

using platform::analytics::AppsFlyerAdRevenue;

// The revenue is passed on unchanged in the caller's currency; the ad format travels as the one
// extra parameter, under "placement".
void LogRevenue(const std::string& monetizationNetwork, AppsFlyerAdRevenue::MediationNetwork mediation,
                double eventRevenue, const std::string& revenueCurrency, const std::string& adFormat) {
  AppsFlyerAdRevenue::logAdRevenue(monetizationNetwork, mediation, eventRevenue, revenueCurrency,
                                   {{"placement", adFormat}});
}

// The receipt's "TransactionID"; empty when the receipt does not carry one.
std::string TransactionId(const std::string& receipt) {
  // Parsed with exceptions off: malformed or empty text gives a discarded value, which is not an
  // object, so a bad receipt ends in an empty id and not in a throw.
  const auto json = nlohmann::json::parse(receipt, nullptr, false);
  if (!json.is_object()) return {};
  const auto it = json.find("TransactionID");
  // An id of another JSON type counts as missing: {"TransactionID": 12} gives empty text.
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string PurchasedProduct::TypeName(ProductType type) {
  switch (type) {
    case ProductType::Consumable: return "Consumable";
    case ProductType::NonConsumable: return "NonConsumable";
    case ProductType::Subscription: return "Subscription";
  }
  // Reached only by a value outside the three enumerators, such as one cast from a number.
  return {};
}

std::string AppsFlyerTracking::AppToken() { return TrackingConfig::FromThirdPartyConfig().appFlyerKey; }

void AppsFlyerTracking::Init() {
  using platform::analytics::AppsFlyer;
  const std::string token = AppToken();
  // An empty token is only logged; the start goes on with it.
  if (token.empty()) platform::Log::Error("AppToken of AppsFlyer is empty!!");
  // The debug flags are set before either module is started, so they hold from the start; both
  // follow the log's own switch.
  if (platform::Log::Enabled()) {
    AppsFlyer::setIsDebug(true);
    AppsFlyerAdRevenue::setIsDebug(true);
  }
  AppsFlyer::initSDK(token, GlobalConfig::Ins()->iosAppId, Ins());
  AppsFlyer::startSDK();
  AppsFlyerAdRevenue::start();
}

// Consumable and non-consumable purchases send nothing from here.
void AppsFlyerTracking::TrackingPurchasing(const PurchasedProduct& purchasedProduct) {
  if (purchasedProduct.type == PurchasedProduct::ProductType::Subscription) TrackingSubscription(purchasedProduct);
}

void AppsFlyerTracking::TrackingSubscription(const PurchasedProduct& product) {
  const auto price = static_cast<float>(product.localizedPrice.ToDouble());
  // Revenue is reported as 70 percent of the localized price: 9.99 gives about 6.99. The full
  // price goes separately as af_price, in the same currency.
  const float revenue = price * 70.0f / 100.0f;
  // All parameters are text, so both amounts are formatted first. af_order_id is sent even when
  // the receipt has no id, and is then empty.
  platform::analytics::AppsFlyer::sendEvent(
      "af_subscribe", {{"af_revenue", platform::Culture::ToString(revenue)},
                       {"af_content_type", PurchasedProduct::TypeName(product.type)},
                       {"af_content_id", product.productId},
                       {"af_price", platform::Culture::ToString(price)},
                       {"af_currency", product.isoCurrencyCode},
                       {"af_quantity", "1"},
                       {"af_order_id", TransactionId(product.receipt)},
                       {"af_content", product.localizedTitle},
                       {"renewal", "true"}});
}

// Call the entry point that matches the mediation that served the ad: monetizationNetwork is
// passed on as given and is not checked against it.
void AppsFlyerTracking::OnAdRevenueMax(const std::string& monetizationNetwork, double eventRevenue,
                                       const std::string& revenueCurrency, const std::string& adFormat) {
  LogRevenue(monetizationNetwork, AppsFlyerAdRevenue::MediationNetwork::ApplovinMax, eventRevenue, revenueCurrency,
             adFormat);
}

void AppsFlyerTracking::OnAdRevenueIronSource(const std::string& monetizationNetwork, double eventRevenue,
                                              const std::string& revenueCurrency, const std::string& adFormat) {
  LogRevenue(monetizationNetwork, AppsFlyerAdRevenue::MediationNetwork::IronSource, eventRevenue, revenueCurrency,
             adFormat);
}

// As with the other two, nothing is filtered here: a zero revenue is passed on as well.
void AppsFlyerTracking::OnAdRevenueAdmob(const std::string& monetizationNetwork, double eventRevenue,
                                         const std::string& revenueCurrency, const std::string& adFormat) {
  LogRevenue(monetizationNetwork, AppsFlyerAdRevenue::MediationNetwork::GoogleAdMob, eventRevenue, revenueCurrency,
             adFormat);
}

}  // namespace zelko::tracking
