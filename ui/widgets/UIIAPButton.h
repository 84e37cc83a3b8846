#pragma once
// A purchase button bound to one package: its title, description and price from the store catalogue,
// the regular price beside the promotion price while a promotion runs. It stays as the scene made it
// until the store has initialised. Also the restore-purchases button and the purchase outcome events.
#include <functional>
#include <memory>
#include <string>

#include "definitions/IAPPackageAsset.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/LocalStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/InStorePackage.h"

namespace zelko {

// A purchase outcome for handlers bound in a scene; nothing here raises them.
using OnPurchaseCompletedEvent = platform::Event<const platform::StoreProduct&>;
using OnPurchaseFailedEvent = platform::Event<const platform::StoreProduct&, platform::PurchaseFailureReason>;

// A label's text: the term of its localisation component when it has one, else the plain text.
void SetTermOrText(platform::Text* label, const std::string& text);

class UIIAPButton : public platform::Component {
 public:
  using OnPurchaseCompletedEvent = zelko::OnPurchaseCompletedEvent;
  using OnPurchaseFailedEvent = zelko::OnPurchaseFailedEvent;

  IAPPackageId packageId;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> promotionPriceText;
  std::shared_ptr<zelko::InStorePackage> InStorePackage;
  std::function<void(UIIAPButton*)> onPerformPurchase = [](UIIAPButton*) {};

  platform::Button* Button();
  std::string ProductId() const;

  void SetData(std::shared_ptr<zelko::InStorePackage> package);
  virtual void UpdateUI();
  virtual void OnPurchaseClicked();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Ref<platform::Button> _button;
  platform::Connection clicked_, initialized_;
};

class UIIAPRestore : public platform::Component {
 public:
  platform::Button* Button();
  void Awake() override;

 private:
  platform::Ref<platform::Button> _button;
  platform::Connection clicked_;
};

}  // namespace zelko
