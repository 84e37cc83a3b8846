#pragma once
// Starts the AppsFlyer SDK and its ad revenue module, reports subscription purchases and reports ad
// revenue for the three mediation networks.
#include <string>

#include "core/util/Singleton.h"
#include "tracking/TrackingValue.h"

namespace zelko::tracking {

// What the purchase flow knows of a completed store purchase.
struct PurchasedProduct {
  enum class ProductType { Consumable, NonConsumable, Subscription };

  std::string productId;
  ProductType type = ProductType::Consumable;
  Decimal localizedPrice;
  std::string isoCurrencyCode;
  std::string localizedTitle;
  // The store's receipt, a JSON object carrying "TransactionID".
  std::string receipt;

  static std::string TypeName(ProductType type);
};

class AppsFlyerTracking : public SingletonMono<AppsFlyerTracking> {
 public:
  // The AppsFlyer dev key of the tracking settings.
  static std::string AppToken();

  static void Init();
  static void TrackingPurchasing(const PurchasedProduct& purchasedProduct);
  static void TrackingSubscription(const PurchasedProduct& purchasedProduct);

  static void OnAdRevenueMax(const std::string& monetizationNetwork, double eventRevenue,
                             const std::string& revenueCurrency, const std::string& adFormat);
  static void OnAdRevenueIronSource(const std::string& monetizationNetwork, double eventRevenue,
                                    const std::string& revenueCurrency, const std::string& adFormat);
  static void OnAdRevenueAdmob(const std::string& monetizationNetwork, double eventRevenue,
                               const std::string& revenueCurrency, const std::string& adFormat);
};

}  // namespace zelko::tracking
