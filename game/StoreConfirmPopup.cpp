/*
 * Keeps a confirmation popup in step with the purchase the local store is waiting on.
 * StoreConfirmation polls the store every frame, shows a popup for the waiting product and hides
 * one whose product no longer waits. SetProduct ties the popup to a product id, and Buy and Cancel
 * send their answer to the store only while that same id is still waiting.
 */
#include "game/StoreConfirmPopup.h"

#include <exception>

#include "definitions/IAPPackageAsset.h"
#include "platform/Log.h"
#include "platform/ui/FlowPopup.h"

StoreConfirmPopup* StoreConfirmPopup::Show(const platform::StoreProduct& product) {
  StoreConfirmPopup* popup = nullptr;
  try {
    // Not queued: the waiting popup of the purchase is up already.
    popup = BasePopup::Show<StoreConfirmPopup>(kName, zelko::PopupShowMethod::NO_QUEUE);
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
  }
  if (popup) popup->SetProduct(product);
  return popup;
}

std::string StoreConfirmPopup::TitleOf(const platform::StoreProduct& product) {
  if (auto* asset = zelko::IAPPackageAsset::Ins())
    if (auto package = asset->Find(product.id)) {
      if (!package->displayName.empty()) return package->displayName;
      if (!package->name.empty()) return package->name;
    }
  return product.id;
}

void StoreConfirmPopup::SetProduct(const platform::StoreProduct& product) {
  productId_ = product.id;
  // Cleared for each product, as a popup that kept the mark would ignore both buttons.
  answered_ = false;
  if (auto* title = titleText.get()) title->set_text(TitleOf(product));
  if (auto* price = priceText.get()) price->set_text(product.localizedPriceString);
}

bool StoreConfirmPopup::StillWaiting() const {
  const platform::StoreProduct* waiting = platform::LocalStore::WaitingProduct();
  return !answered_ && waiting && waiting->id == productId_;
}

void StoreConfirmPopup::Buy() {
  // A double click, or a purchase settled meanwhile, pays for nothing else.
  if (StillWaiting()) {
    // Marked before the store is told, so a Buy or Cancel that arrives while Confirm runs finds
    // nothing left to answer.
    answered_ = true;
    platform::LocalStore::Confirm();
  }
  Hide();
}

void StoreConfirmPopup::Cancel() {
  if (StillWaiting()) {
    answered_ = true;
    platform::LocalStore::Refuse(platform::PurchaseFailureReason::UserCancelled);
  }
  Hide();
}

void StoreConfirmPopup::Awake() {
  BasePopup::Awake();
  if (auto* button = buyButton.get()) buy_ = button->onClick.Connect([this] { Buy(); });
  if (auto* button = cancelButton.get()) cancel_ = button->onClick.Connect([this] { Cancel(); });
}

// The copy constructor takes over references to the template's own widgets; the map turns them
// into those of the copy.
void StoreConfirmPopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  titleText = map.Map(titleText);
  priceText = map.Map(priceText);
  buyButton = map.Map(buyButton);
  cancelButton = map.Map(cancelButton);
}

namespace {
// Either state counts, so a popup that is showing but not yet visible is not doubled by a second
// one.
bool Showing(StoreConfirmPopup* popup) {
  auto* shown = popup ? popup->popup() : nullptr;
  return shown && (shown->isVisible() || shown->isShowing());
}
}  // namespace

void StoreConfirmation::Update() {
  const platform::StoreProduct* waiting = platform::LocalStore::WaitingProduct();
  StoreConfirmPopup* popup = popup_.get();
  // A popup that was hidden without an answer counts as none, so it is shown anew below while the
  // store still waits.
  if (popup && !Showing(popup)) popup = nullptr;
  if (popup && (!waiting || waiting->id != popup->productId())) {
    // Settled without the popup: nothing left to answer.
    popup->Hide();
    popup = nullptr;
  }
  if (!popup && waiting) popup = StoreConfirmPopup::Show(*waiting);
  // If the popup could not be shown, this stays empty and the next frame tries again.
  popup_ = platform::Ref<StoreConfirmPopup>(popup);
}
