/*
 * Draws a package card and keeps it current through the store's notifications. SetData binds a
 * package, looks up its group, arms the promotion tick and subscribes under the package's id;
 * OnNotify then decides whether the card shows and passes a visible one to UpdateUI, which has a
 * separate path for free packages. Nothing subscribes until the store has initialised, so OnEnable
 * may first wait for that event. A packageId of -1 marks a card bound from outside, whose
 * subscription follows enabling and disabling; a card with its own id keeps its subscription until
 * it is rebound or destroyed.
 */
#include "ui/widgets/UIIAPPackage.h"

#include "monetization/iap/IAPManager.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "player/UserStore.h"
#include "ui/widgets/UIIAPButton.h"

namespace zelko {
namespace {

// A missing manager counts as not ready, the same as one still initialising.
bool StoreReady() {
  auto* manager = IAPManager::Existing();
  return manager && manager->InitializationComplete;
}

void SetActive(platform::GameObject* node, bool active) {
  if (node) node->SetActive(active);
}

// For components the whole game object is switched, not just the component; an unset reference is
// ignored.
template <class C>
void SetActive(C* component, bool active) {
  if (component) component->gameObject()->SetActive(active);
}

// The term of the label's own localisation component when it has one, else the plain text.
void SetTerm(platform::Localize* loc, platform::Text* label, const std::string& text) {
  if (loc) loc->SetTerm(text);
  else if (label) label->set_text(text);
}

// Fills the cached reference on first use. Only a hit is remembered, so a label without the
// component is searched again on the next call.
template <class T>
T* Lookup(platform::Ref<T>& ref, platform::Text* label) {
  if (!ref.get() && label) ref = platform::Ref<T>(label->GetComponent<T>());
  return ref.get();
}

}  // namespace

// Finds or adds the ticking component on first use. Code that merely wants to stop the tick reads
// run_.tickInterval instead, so that a card never in promotion does not gain one.
TickInterval* UIIAPPackage::tickInterval() {
  if (!run_.tickInterval.get()) {
    auto* tick = GetComponent<TickInterval>();
    if (!tick) tick = gameObject()->AddComponent<TickInterval>();
    run_.tickInterval = platform::Ref<TickInterval>(tick);
  }
  return run_.tickInterval.get();
}

platform::Localize* UIIAPPackage::TitleLoc() { return Lookup(run_.titleLoc, titleText.get()); }
platform::Localize* UIIAPPackage::DescLoc() { return Lookup(run_.descLoc, descriptionText.get()); }
platform::Localize* UIIAPPackage::PromoDescLoc() { return Lookup(run_.promoDescLoc, promotionDescriptionText.get()); }
platform::Localize* UIIAPPackage::DecorLoc() { return Lookup(run_.decorLoc, decorText.get()); }
platform::LocalizationParams* UIIAPPackage::QuantityParam() { return Lookup(run_.quantityParam, quantityText.get()); }

void UIIAPPackage::Start() {
  if (auto* button = purchaseButton.get()) run_.clicked = button->onClick.Connect([this] { OnPurchaseClicked(); });
  if (packageId.id == -1) return;
  if (auto* store = UserStore::Ins())
    if (auto package = store->Find(packageId.id)) SetData(package);
}

void UIIAPPackage::OnEnable() {
  if (!StoreReady()) {
    // One-shot wait: the handler disconnects itself before subscribing, and OnDisable cancels it
    // if the card is disabled first.
    if (auto* manager = IAPManager::Existing())
      run_.initialized = manager->onInitialized.Connect([this] {
        run_.initialized.Disconnect();
        Subscribe();
      });
    return;
  }
  // A card with its own id is left out here because OnDisable did not end its subscription.
  if (packageId.id == -1) Subscribe();
}

void UIIAPPackage::OnDisable() {
  run_.initialized.Disconnect();
  // A card with its own id stays subscribed while inactive: OnNotify may itself have hidden it,
  // and a later notification is what shows it again.
  if (packageId.id == -1) Unsubscribe();
}

void UIIAPPackage::OnDestroy() {
  run_.initialized.Disconnect();
  Unsubscribe();
}

void UIIAPPackage::SetData(PackagePtr package) {
  // Ends the old package's subscription before the pointer changes; otherwise the card would go on
  // hearing about a package it no longer shows.
  Unsubscribe();
  InStorePackage = std::move(package);
  auto* store = UserStore::Ins();
  Group = InStorePackage && store ? store->FindGroup(InStorePackage->GroupId()) : nullptr;
  UpdatePromotion();
  if (StoreReady()) Subscribe();
}

void UIIAPPackage::Subscribe() {
  auto* store = UserStore::Ins();
  if (!InStorePackage || !store) return;
  // Set only once a package and a store are known, so that Unsubscribe undoes just what was really
  // subscribed.
  run_.subscribed = true;
  store->Subscribe(this, std::to_string(InStorePackage->detailId));
}

void UIIAPPackage::Unsubscribe() {
  // Makes repeated calls harmless, as when OnDisable is followed by OnDestroy.
  if (!run_.subscribed) return;
  run_.subscribed = false;
  if (auto* store = UserStore::Ins()) store->Unsubscribe(static_cast<IObserver*>(this));
}

void UIIAPPackage::OnNotify(IObservable*, const std::vector<std::string>&) {
  if (!InStorePackage) return;
  // With the default flags, an unavailable package hides the card, while being out of stock does
  // not by itself. A hidden card is not redrawn; the notification that shows it again also redraws
  // it.
  const bool visible = (!hideWhenUnavailable || InStorePackage->Available()) &&
                       (!hideWhenOutStock || !InStorePackage->OutStock());
  gameObject()->SetActive(visible);
  if (visible) UpdateUI();
}

void UIIAPPackage::UpdatePromotion() {
  if (InStorePackage && InStorePackage->InPromotion()) {
    auto* tick = tickInterval();
    tick->set_enabled(true);
    // Each tick does nothing while the promotion runs. The first tick after its end stops the
    // ticking and redraws once, which brings back the regular title and price without waiting for
    // a notification.
    tick->onTick = [this] {
      if (InStorePackage && InStorePackage->InPromotion()) return;
      if (auto* t = run_.tickInterval.get()) t->set_enabled(false);
      UpdateUI();
    };
  } else if (auto* tick = run_.tickInterval.get()) {
    tick->set_enabled(false);
  }
}

// Needs a bound package, which both callers have checked. A label with localisation parameters
// keeps its translated sentence and gets just the number filled in; a plain label becomes the bare
// number.
void UIIAPPackage::ShowQuantity() {
  const std::string quantity = std::to_string(InStorePackage->Quantity());
  if (auto* param = QuantityParam()) param->SetParameterValue(quantityParamName, quantity, true);
  else if (auto* label = quantityText.get()) label->set_text(quantity);
}

void UIIAPPackage::UpdateUI() {
  const auto detail = InStorePackage ? InStorePackage->GetDetail() : nullptr;
  if (!detail) return;
  if (detail->free) {
    UpdateUIFreePackage();
    return;
  }
  auto* manager = IAPManager::Existing();
  // The available product supplies the main price and decides whether the button can be clicked;
  // the origin product supplies the old price, shown during a promotion.
  const auto* product = manager ? manager->GetProduct(InStorePackage->AvailableProductId()) : nullptr;
  const auto* regular = manager ? manager->GetProduct(InStorePackage->OriginProductId()) : nullptr;
  const bool inPromotion = InStorePackage->InPromotion();
  if (auto* button = purchaseButton.get()) button->set_interactable(product != nullptr);
  if (auto* image = icon.get()) image->set_sprite(detail->icon.name);
  SetTerm(TitleLoc(), titleText.get(), inPromotion ? detail->promotionTitle : detail->displayName);
  SetTerm(DescLoc(), descriptionText.get(), inPromotion ? detail->promotionDescription : detail->description);
  if (auto* view = rewards.get()) view->SetData(InStorePackage->RewardDetail());
  SetActive(outStockNode.get(), InStorePackage->OutStock());
  ShowQuantity();
  if (auto* label = priceText.get(); label && product) {
    // Reactivated explicitly, since drawing a free package hides this label. Without a product,
    // both its text and its visibility stay as they were.
    label->gameObject()->SetActive(true);
    label->set_text(product->localizedPriceString);
  }
  if (auto* label = oldPriceText.get(); label && regular && inPromotion) {
    label->gameObject()->SetActive(true);
    label->set_text(regular->localizedPriceString);
  }
  if (auto* label = oldPriceText.get(); label && !inPromotion) label->gameObject()->SetActive(false);
  SetActive(promotionNode.get(), inPromotion);
  SetActive(promotionTime.get(), inPromotion);
  SetActive(promotionIcon.get(), inPromotion);
  SetActive(promotionDescriptionText.get(), inPromotion);
  const auto groupDetail = Group ? Group->GetDetail() : nullptr;
  // The badge needs a group that offers it and a package never bought: a PurchaseCount of 0 shows
  // it, 1 hides it.
  SetActive(x2Node.get(), groupDetail && groupDetail->x2FirstBuy && InStorePackage->PurchaseCount() == 0);
  // Clears what an earlier free package may have left on the same card.
  SetActive(freeNode.get(), false);
  SetActive(freeNotifyNode.get(), false);
  SetActive(decorNode.get(), !detail->decorContent.empty());
  if (auto* image = decorBackground.get(); image && detail->decorBackground) image->set_sprite(detail->decorBackground.name);
  SetTerm(DecorLoc(), decorText.get(), detail->decorContent);
  if (auto* node = saleOffNode.get()) {
    // A saleOff of 30 shows the badge with "30%"; 0 hides both the node and its label.
    node->SetActive(detail->saleOff > 0);
    SetActive(saleOffText.get(), detail->saleOff > 0);
    if (auto* label = saleOffText.get()) label->set_text(std::to_string(detail->saleOff) + "%");
  }
  if (inPromotion) {
    // Restarted from the package's remaining seconds on every redraw, so the countdown is
    // corrected each time.
    if (auto* countdown = promotionTime.get()) countdown->StartWithDuration(static_cast<float>(InStorePackage->PromotionLastSeconds()));
    if (auto* image = promotionIcon.get()) image->set_sprite(detail->promotionIcon.name);
    SetTerm(PromoDescLoc(), promotionDescriptionText.get(), detail->promotionDescription);
  }
}

// Called from UpdateUI after it has found a definition, so neither the package nor the detail is
// checked again. There is no store product to ask for, so both price labels are hidden.
void UIIAPPackage::UpdateUIFreePackage() {
  const auto detail = InStorePackage->GetDetail();
  if (auto* image = icon.get()) image->set_sprite(detail->icon.name);
  if (auto* loc = TitleLoc()) loc->SetTerm(detail->displayName);
  if (auto* loc = DescLoc()) loc->SetTerm(detail->description);
  if (auto* view = rewards.get()) view->SetData(InStorePackage->RewardDetail());
  SetActive(outStockNode.get(), InStorePackage->OutStock());
  ShowQuantity();
  // The notification mark shows only while the free package can be taken, whereas the free node
  // shows regardless.
  SetActive(freeNotifyNode.get(), InStorePackage->Available());
  SetActive(freeNode.get(), true);
  SetActive(decorNode.get(), false);
  SetActive(saleOffNode.get(), false);
  SetActive(priceText.get(), false);
  SetActive(oldPriceText.get(), false);
}

void UIIAPPackage::OnPurchaseClicked() {
  const auto detail = InStorePackage ? InStorePackage->GetDetail() : nullptr;
  // A free package is consumed directly, without going through the store's purchase.
  if (detail && detail->free) IAPPackageProcess::ConsumePackage(InStorePackage, platform::StoreProductType::Consumable);
  else if (auto* manager = IAPManager::Existing()) manager->DoPurchase(InStorePackage);
  onPerformPurchase(this);
}

// Points the copied references at the copy's own objects; without this a copy would draw into the
// original card. A new reference field needs a line here. The lookups cached in run_ do not, as a
// copy starts with an empty run_ and finds its own.
void UIIAPPackage::RemapReferences(const platform::CloneMap& map) {
  icon = map.Map(icon);
  purchaseButton = map.Map(purchaseButton);
  titleText = map.Map(titleText);
  descriptionText = map.Map(descriptionText);
  priceText = map.Map(priceText);
  oldPriceText = map.Map(oldPriceText);
  rewards = map.Map(rewards);
  quantityText = map.Map(quantityText);
  promotionNode = map.Map(promotionNode);
  promotionIcon = map.Map(promotionIcon);
  promotionTime = map.Map(promotionTime);
  promotionDescriptionText = map.Map(promotionDescriptionText);
  saleOffNode = map.Map(saleOffNode);
  saleOffText = map.Map(saleOffText);
  decorNode = map.Map(decorNode);
  decorBackground = map.Map(decorBackground);
  decorText = map.Map(decorText);
  freeNode = map.Map(freeNode);
  freeNotifyNode = map.Map(freeNotifyNode);
  outStockNode = map.Map(outStockNode);
  x2Node = map.Map(x2Node);
}

}  // namespace zelko
