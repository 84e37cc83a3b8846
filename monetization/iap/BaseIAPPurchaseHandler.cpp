/*
 * Keeps a handler registered only while it is enabled; disabling uses Existing() so that teardown
 * creates no manager.
 */
#include "monetization/iap/IAPManager.h"
#include "monetization/iap/IPurchaseListener.h"

namespace zelko {

void BaseIAPPurchaseHandler::OnEnable() {
  if (auto* manager = IAPManager::Ins()) manager->AddListener(this);
}

void BaseIAPPurchaseHandler::OnDisable() {
  if (auto* manager = IAPManager::Existing()) manager->RemoveListener(this);
}

}  // namespace zelko
