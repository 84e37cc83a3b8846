#include "monetization/iap/IAPManager.h"

#include "platform/Log.h"

namespace zelko {

void IAPManager::DoPurchase(const std::string& productId) {
  // The catalogue is empty until the store layer lands.
  platform::Log::Error("No product has id " + productId);
}

void IAPManager::Init() {}

}  // namespace zelko
