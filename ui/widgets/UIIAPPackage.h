#pragma once
// A package card: icon, title, description, rewards, quantity, prices (the regular one beside the
// promotion's), the promotion with its countdown, the sale-off badge, the decoration ribbon, the
// double-reward badge, and the free and sold-out states. A card bound in the scene finds its package
// by id; a card of a group is bound by the group. It renders once the store has initialised, then on
// every notification of its package, and notices the end of a promotion within a second.
#include <functional>
#include <memory>
#include <string>

#include "core/ui/BaseUIData.h"
#include "core/util/ObserverProvider.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"
#include "player/InStorePackage.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

class UIIAPPackage : public platform::Cloneable<UIIAPPackage, BaseUIData<std::shared_ptr<InStorePackage>>>,
                     public IObserver {
 public:
  using PackagePtr = std::shared_ptr<zelko::InStorePackage>;

  IAPPackageId packageId{-1};
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Button> purchaseButton;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> oldPriceText;
  // What the package gives, a view a reward.
  platform::Ref<UIRewardDetail> rewards;
  platform::Ref<platform::Text> quantityText;
  std::string quantityParamName = "count";
  platform::Ref<platform::GameObject> promotionNode;
  platform::Ref<platform::Image> promotionIcon;
  platform::Ref<UICountDownTime> promotionTime;
  platform::Ref<platform::Text> promotionDescriptionText;
  platform::Ref<platform::GameObject> saleOffNode;
  platform::Ref<platform::Text> saleOffText;
  platform::Ref<platform::GameObject> decorNode;
  platform::Ref<platform::Image> decorBackground;
  platform::Ref<platform::Text> decorText;
  platform::Ref<platform::GameObject> freeNode;
  platform::Ref<platform::GameObject> freeNotifyNode;
  platform::Ref<platform::GameObject> outStockNode;
  platform::Ref<platform::GameObject> x2Node;
  bool hideWhenUnavailable = true;
  bool hideWhenOutStock = false;
  PackagePtr InStorePackage;
  std::shared_ptr<InStorePackageGroup> Group;
  std::function<void(UIIAPPackage*)> onPerformPurchase = [](UIIAPPackage*) {};

  TickInterval* tickInterval();
  platform::Localize* TitleLoc();
  platform::Localize* DescLoc();
  platform::Localize* PromoDescLoc();
  platform::LocalizationParams* QuantityParam();
  platform::Localize* DecorLoc();

  void SetData(PackagePtr package) override;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  virtual void UpdateUI();
  virtual void UpdatePromotion();
  virtual void OnPurchaseClicked();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Subscribe();
  void Unsubscribe();
  void UpdateUIFreePackage();
  void ShowQuantity();

  // Running state, which a copy of the card does not take.
  struct Run {
    platform::Ref<TickInterval> tickInterval;
    platform::Connection clicked, initialized;
    bool subscribed = false;
    platform::Ref<platform::Localize> titleLoc, descLoc, promoDescLoc, decorLoc;
    platform::Ref<platform::LocalizationParams> quantityParam;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
