/*
 * Keeps a purchase button's labels, price and clickability in step with the store catalogue. A
 * package arrives through SetData, from Start by its id or from a caller, and is drawn at once
 * when the store has initialised; otherwise OnEnable waits for that event and draws then. A click
 * hands the bound package to the manager, and the restore button asks the same manager to restore
 * earlier purchases.
 */
#include "ui/widgets/UIIAPButton.h"

#include "monetization/iap/IAPManager.h"
#include "platform/ui/Localize.h"
#include "player/UserStore.h"

namespace zelko {

void SetTermOrText(platform::Text* label, const std::string& text) {
  if (!label) return;
  if (auto* loc = label->GetComponent<platform::Localize>()) loc->SetTerm(text);
  else label->set_text(text);
}

// ---- purchase button ----

platform::Button* UIIAPButton::Button() {
  if (!_button.get()) _button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  return _button.get();
}

// Empty while no package or definition is bound; during a promotion the promotion's product id
// replaces the regular one.
std::string UIIAPButton::ProductId() const {
  const auto detail = InStorePackage ? InStorePackage->GetDetail() : nullptr;
  if (!detail) return {};
  return InStorePackage->InPromotion() ? detail->promotionProductId : detail->productId;
}

void UIIAPButton::Start() {
  if (auto* button = Button()) clicked_ = button->onClick.Connect([this] { OnPurchaseClicked(); });
  if (auto* store = UserStore::Ins())
    if (auto package = store->Find(packageId.id)) SetData(package);
}

void UIIAPButton::SetData(std::shared_ptr<zelko::InStorePackage> package) {
  InStorePackage = std::move(package);
  if (auto* manager = IAPManager::Existing(); manager && manager->InitializationComplete) UpdateUI();
}

void UIIAPButton::OnEnable() {
  auto* manager = IAPManager::Existing();
  if (!manager) return;
  if (manager->InitializationComplete) {
    UpdateUI();
    return;
  }
  // Once: the connection goes with the button, so a button gone first is never updated.
  initialized_ = manager->onInitialized.Connect([this] {
    initialized_.Disconnect();
    UpdateUI();
  });
}

// Drops a pending wait; the next OnEnable checks the store again and either draws or waits afresh.
void UIIAPButton::OnDisable() { initialized_.Disconnect(); }

void UIIAPButton::UpdateUI() {
  auto* button = Button();
  // Disabled first, so that the early returns below leave a button that cannot be clicked.
  if (button) button->set_interactable(false);
  const auto detail = InStorePackage ? InStorePackage->GetDetail() : nullptr;
  auto* manager = IAPManager::Existing();
  if (!detail || !manager) return;
  const auto* product = manager->GetProduct(detail->productId);
  const auto* promo = manager->GetProduct(detail->promotionProductId);
  const bool inPromotion = InStorePackage->InPromotion();
  if (button) button->set_interactable(product != nullptr);
  if (!product) return;
  const bool usePromo = promo && inPromotion;
  SetTermOrText(titleText.get(), usePromo ? detail->promotionTitle : detail->name);
  SetTermOrText(descriptionText.get(), usePromo ? detail->promotionDescription : detail->description);
  // With a regular price of 1.99 and a promotion at 0.99, this label shows 0.99 and
  // promotionPriceText shows 1.99. If the catalogue lacks the promotion's product, the regular
  // price goes here and the other label is hidden.
  if (auto* label = priceText.get()) label->set_text(usePromo ? promo->localizedPriceString : product->localizedPriceString);
  if (auto* label = promotionPriceText.get()) {
    label->gameObject()->SetActive(usePromo);
    label->set_text(product->localizedPriceString);
  }
}

void UIIAPButton::OnPurchaseClicked() {
  if (auto* manager = IAPManager::Existing()) manager->DoPurchase(InStorePackage);
  // Reports the click, not its outcome: it runs even when there is no manager.
  onPerformPurchase(this);
}

// ---- restore ----

platform::Button* UIIAPRestore::Button() {
  if (!_button.get()) _button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  return _button.get();
}

void UIIAPRestore::Awake() {
  if (auto* button = Button())
    clicked_ = button->onClick.Connect([] {
      if (auto* manager = IAPManager::Existing()) manager->RestoreTransaction();
    });
}

}  // namespace zelko
