#pragma once
// The purchase listener hooks of the purchase manager, and the scene component that game purchase
// handlers derive from: it is registered with the manager while it is enabled.
#include <cstdint>

#include "platform/GameObject.h"
#include "platform/LocalStore.h"

namespace zelko {

class IPurchaseListener {
 public:
  virtual ~IPurchaseListener() = default;
  virtual void OnPurchaseBegin() = 0;
  virtual void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) = 0;
  virtual void OnPurchaseCompleted(const platform::StoreProduct& product, const platform::StoreProduct& args) = 0;
  virtual void OnRestorePurchaseBegin() = 0;
  virtual void OnRestorePurchaseFailed() = 0;
  virtual void OnRestorePurchaseSuccess(int32_t restoredTransactionCount) = 0;
};

class BaseIAPPurchaseHandler : public platform::Component, public IPurchaseListener {
 public:
  void OnEnable() override;
  // Does nothing once the manager is gone (at quit).
  void OnDisable() override;
  void OnRestorePurchaseBegin() override {}
  void OnRestorePurchaseSuccess(int32_t) override {}
  void OnRestorePurchaseFailed() override {}
};

}  // namespace zelko
