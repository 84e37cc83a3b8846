// The shop screen: the wallet with its debug top-ups, and the shipped rotating shop "Daily deals" as
// rows of offers with their prices, sold-out marks and the countdown to the next rotation. A press of a
// price buys the offer when the balance allows it; every purchase is one grant of the journal.
#include <memory>
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ShopAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "player/UICurrency.h"
#include "ui/screens/UIShop.h"
#include "ui/widgets/CheatButton.h"
#include "ui/widgets/UIPrice.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;
using platform::TextAnchor;

// Used for both the card's title and the shop's id, so the heading and the rows stay those of the
// same shop.
constexpr int32_t kDailyDeals = 5601;
const platform::Color kDark{0.12f, 0.1f, 0.05f, 1};
const platform::Color kPanel{0.07f, 0.09f, 0.22f, 1};

// The shop of the screen: each row is named after its offer ("Offer560102"), for tests and tools.
class DealsShop : public zelko::UIShop {
 public:
  // The base class goes first, so the names are taken from the offers the rows hold after the
  // update. Rows that are gone or have no offer keep the name they had.
  void UpdateShopItems() override {
    UIShop::UpdateShopItems();
    for (const auto& ref : UIShopItems())
      if (zelko::UIShopItem* row = ref.get(); row && row->ShopItem)
        row->gameObject()->set_name("Offer" + std::to_string(row->ShopItem->detailId));
  }
};

// Gives -1 when the definitions are absent or know no such name; Counter stores that id unchecked.
int32_t CurrencyId(const std::string& name) {
  auto* definitions = zelko::GameDefinitionAsset::Ins();
  const auto found = definitions ? definitions->FindCurrencyByName(name) : nullptr;
  return found ? found->id : -1;
}

// A counter of one currency.
void Counter(GameObject* card, const std::string& name, float left, float width, const std::string& icon) {
  auto* box = GameObject::Create(name, card);
  kit::TopLeft(box, left, 76, {width, 76});
  AddImage(box, "w_track", kPanel);
  auto* picture = GameObject::Create("Icon", box);
  kit::TopLeft(picture, 12, 8, {60, 60});
  auto* image = AddImage(picture, icon);
  auto* value = kit::Caption("Value", box, 86, 0, {width - 100, 76}, "", 34, TextAnchor::MiddleLeft, kit::kInk);
  // Off until the counter's id, icon and text are set, so that it does not wake with empty fields.
  box->SetActive(false);
  auto* counter = box->AddComponent<zelko::UICurrency>();
  // The outer name is the global id type and the inner one the function above, which hides the
  // type inside this namespace; the leading :: is needed to reach it. The object's name doubles as
  // the currency's, so renaming the box would change what it counts.
  counter->currencyId = ::CurrencyId(CurrencyId(name));
  counter->icon = Ref<platform::Image>(image);
  counter->valueText = Ref<Text>(value);
  box->SetActive(true);
}

// A debug top-up of the currency; shown where the profile allows cheats.
void TopUp(GameObject* card, const std::string& name, float left, float width, const std::string& currency,
           int32_t value, const std::string& label) {
  // The pill gets no click function; the cheat component on the same object carries the currency
  // and the amount.
  auto* pill = kit::Pill(name, card, left, 168, {width, 64}, label);
  auto* cheat = pill->gameObject()->AddComponent<zelko::CheatCurrencyBtn>();
  cheat->currencyName = currency;
  cheat->value = value;
  // The card must already have a ShowCheats, as the result is used without a test; BuildWallet
  // adds it before the first call.
  card->GetComponent<kit::ShowCheats>()->cheats.emplace_back(pill->gameObject());
}

void BuildWallet(GameObject* body) {
  auto* card = kit::Card("Wallet", body, 24, 250, "Wallet and debug top-ups");
  card->AddComponent<kit::ShowCheats>();
  Counter(card, "Cash", 28, 300, "cashIcon");
  Counter(card, "Coin", 352, 292, "coinIcon");
  // The value and the label are separate arguments, so 100000 and "+100K cash" must be changed
  // together.
  TopUp(card, "AddCash", 28, 300, "Cash", 100000, "+100K cash");
  TopUp(card, "AddCoins", 352, 292, "Coin", 100, "+100 coins");
}

// The row every offer is shown in: the picture, name and amount, and its price on the buy button.
void BuildRow(GameObject* list) {
  auto* row = GameObject::Create("Offer", list);
  kit::TopLeft(row, 0, 0, {616, 120});
  AddImage(row, "w_row", {0.19f, 0.24f, 0.48f, 1});
  auto* view = row->AddComponent<zelko::UIShopItem>();
  auto* picture = GameObject::Create("Icon", row);
  kit::TopLeft(picture, 18, 20, {80, 80});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  view->nameText = Ref<Text>(kit::Caption("Name", row, 116, 14, {280, 48}, "", 28, TextAnchor::MiddleLeft, kit::kInk));
  view->valueText =
      Ref<Text>(kit::Caption("Amount", row, 116, 62, {280, 44}, "", 28, TextAnchor::MiddleLeft, kit::kGold));
  view->alwaysShowValue = true;

  // The press is left to the row's view, which receives the button below; Pill adds no listener
  // here.
  auto* buy = kit::Pill("Buy", row, 404, 24, {196, 72}, "", {}, "w_pill");
  view->button = Ref<platform::Button>(buy);
  auto* coin = GameObject::Create("CurrencyIcon", buy->gameObject());
  kit::TopLeft(coin, 16, 16, {40, 40});
  auto* priceIcon = AddImage(coin, "");
  // The icon and the amount lie over the button, so they are taken out of hit testing and the
  // press lands on the button's own image.
  priceIcon->raycastTarget = false;
  auto* amount = kit::Caption("Price", buy->gameObject(), 56, 0, {128, 72}, "", 30, TextAnchor::MiddleCenter, kDark);
  amount->raycastTarget = false;
  auto* price = buy->gameObject()->AddComponent<zelko::UIPrice>();
  price->icon = Ref<platform::Image>(priceIcon);
  price->priceText = Ref<Text>(amount);
  price->color = kDark;
  price->cantPayColor = {0.72f, 0.1f, 0.08f, 1};
  view->price = Ref<zelko::UIPrice>(price);

  auto* soldOut = GameObject::Create("SoldOut", row);
  // Has the same place and size as the buy button and is created after it, so it covers the button
  // when shown. Moving one means moving the other.
  kit::TopLeft(soldOut, 404, 24, {196, 72});
  AddImage(soldOut, "w_pill", {0.35f, 0.37f, 0.45f, 1});
  AddText(Stretch("Label", soldOut), "Sold out", 28, TextAnchor::MiddleCenter, kit::kInk);
  soldOut->SetActive(false);
  view->outStockNode = Ref<GameObject>(soldOut);
}

// Falls back to "Shop" in three cases: no shop asset, no shop with this id, or a shop whose
// display name is empty.
std::string ShopTitle() {
  const zelko::ShopAsset* asset = zelko::ShopAsset::Ins();
  const auto detail = asset ? asset->FindShop(kDailyDeals) : nullptr;
  return detail && !detail->displayName.empty() ? detail->displayName : "Shop";
}

void BuildShop(GameObject* body) {
  auto* card = kit::Card("Shop", body, 290, 850, ShopTitle());
  kit::Caption("RefreshLabel", card, 28, 70, {250, 40}, "New offers in", 26, TextAnchor::MiddleLeft, kit::kMuted);
  auto* refresh = GameObject::Create("Refresh", card);
  kit::TopLeft(refresh, 220, 70, {200, 40});
  refresh->AddComponent<zelko::TickInterval>();
  auto* countdown = refresh->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(AddText(refresh, "", 28, TextAnchor::MiddleLeft, kit::kGold));

  // Five rows of 120 with four gaps of 12 take exactly 648, and the list ends at 124 + 648 = 772,
  // just above the status line at 786.
  auto* list = kit::Column("Offers", card, 28, 124, {616, 648}, 12)->gameObject();
  // The list stays off until the row, the shop's id, its countdown and the buy listener are all in
  // place, so the shop wakes complete.
  list->SetActive(false);
  BuildRow(list);
  auto* shop = list->AddComponent<DealsShop>();
  shop->shopId = ::ShopId{kDailyDeals};
  shop->refreshTime = Ref<zelko::UICountDownTime>(countdown);

  auto* status = kit::Caption("Status", card, 28, 786, {616, 44}, "Tap a price to buy.", 26, TextAnchor::MiddleLeft,
                              kit::kMuted);
  const Ref<Text> line(status);
  // The listener holds a Ref to the line and writes nothing if the label is gone.
  shop->onBuyShopItem.Add([line](zelko::UIShopItem* row) {
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the handler. A null row, a row without an offer or an offer without detail all
    // end in "an offer".
    const auto& detail = row && row->ShopItem ? row->ShopItem->Detail() : nullptr;
    if (Text* shown = line.get()) shown->set_text("Bought: " + (detail ? detail->name : std::string("an offer")));
  });
  // Must stay the last step, after everything the shop uses on waking has been set.
  list->SetActive(true);
}

// Registers the screen while the program's static objects are initialised; the constant exists
// just to make that call. The cards go straight onto the body without a scroll area: the wallet
// ends at 274 and the shop runs from 290 to 1140.
const bool registered = ScreenList::Register("shop", "A rotating shop", [](GameObject* body) {
  BuildWallet(body);
  BuildShop(body);
});

}  // namespace
}  // namespace content
