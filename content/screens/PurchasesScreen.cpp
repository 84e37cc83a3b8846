// The purchases screen: a purchase button for each shipped package, the package group as cards (price,
// double-reward badge, sold-out and free states), and the restore button. Prices come from the store
// once it has started; until then the widgets keep what is built here.
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "definitions/IAPPackageAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "ui/widgets/UIIAPButton.h"
#include "ui/widgets/UIIAPPackage.h"
#include "ui/widgets/UIIAPPackageGroup.h"

namespace content {
namespace {

using platform::Ref;
using platform::TextAnchor;

constexpr int32_t kGamesGroup = 1100;
// Each id gets a purchase button of its own in BuildButtons, in this order.
constexpr int32_t kPackages[] = {1101, 1102};
const platform::Color kDark{0.12f, 0.1f, 0.05f, 1};

// A missing asset and an unknown id end the same way, with a made-up name such as "Package 1101",
// so the screen can be built without the package data.
std::string NameOf(int32_t packageId) {
  auto* asset = zelko::IAPPackageAsset::Ins();
  const auto detail = asset ? asset->Find(packageId) : nullptr;
  return detail ? detail->name : "Package " + std::to_string(packageId);
}

void BuildButtons(platform::GameObject* body) {
  auto* card = kit::Card("Buttons", body, 24, 330, "Purchase buttons");
  // The rows start at 80 and step by 120, so two packages put their pills at 80 and 200 and the
  // last ends at 300 of the card's 330. A third package needs a taller card, and the cards below
  // it moved down.
  float top = 80;
  for (int32_t id : kPackages) {
    const std::string name = "Buy" + std::to_string(id);
    auto* title = kit::Caption(name + "Title", card, 28, top + 10, {360, 44}, NameOf(id), 28);
    auto* regular = kit::Caption(name + "Regular", card, 28, top + 58, {360, 34}, "", 22, TextAnchor::MiddleLeft,
                                 kit::kMuted);
    // The regular price has nothing to show yet, so it starts hidden; the widget gets it below as
    // its promotion price text.
    regular->gameObject()->SetActive(false);
    auto* pill = kit::Pill(name, card, 400, top, {244, 100}, "Price", {}, "w_pill");
    // The pill starts out of use, since "Price" is a placeholder and there is nothing to buy at
    // yet. Nothing in this function enables it again.
    pill->set_interactable(false);
    auto* widget = pill->gameObject()->AddComponent<zelko::UIIAPButton>();
    widget->packageId = ::IAPPackageId(id);
    widget->titleText = Ref<platform::Text>(title);
    // The pill's own caption doubles as the price text. It is found by the child name "Label", so
    // this depends on how the kit names it.
    widget->priceText = Ref<platform::Text>(pill->gameObject()->transform().Find("Label")->gameObject()->GetComponent<platform::Text>());
    widget->promotionPriceText = Ref<platform::Text>(regular);
    top += 120;
  }
}

// One card of the group: the template the group copies for each of its packages.
void BuildCardTemplate(platform::GameObject* list) {
  auto* row = platform::GameObject::Create("Package", list);
  kit::TopLeft(row, 0, 0, {616, 170});
  AddImage(row, "w_row", {1, 1, 1, 0.12f});
  auto* card = row->AddComponent<zelko::UIIAPPackage>();
  card->hideWhenUnavailable = false;
  card->titleText = Ref<platform::Text>(kit::Caption("Title", row, 24, 18, {340, 44}, "", 30));
  card->descriptionText =
      Ref<platform::Text>(kit::Caption("Description", row, 24, 64, {340, 36}, "", 22, TextAnchor::MiddleLeft, kit::kMuted));
  // The rewards side by side: a small icon and the amount of each.
  auto* rewards = platform::GameObject::Create("Rewards", row);
  kit::TopLeft(rewards, 24, 102, {340, 40});
  // The layout places the pieces but leaves their size alone. Two pieces of 165 and the spacing of
  // 10 fill the 340 wide line exactly.
  auto* line = rewards->AddComponent<platform::HorizontalLayoutGroup>();
  line->spacing = 10;
  line->childForceExpandWidth = false;
  line->childControlWidth = false;
  line->childControlHeight = false;
  auto* piece = platform::GameObject::Create("Reward", rewards);
  platform::RectTransform::Of(piece)->set_sizeDelta({165, 40});
  // Repeats the width from the size above; change the two together.
  piece->AddComponent<platform::LayoutElement>()->set_preferredWidth(165);
  auto* view = piece->AddComponent<zelko::UIReward>();
  auto* picture = platform::GameObject::Create("Icon", piece);
  kit::TopLeft(picture, 0, 4, {32, 32});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  view->amountText = Ref<platform::Text>(kit::Caption("Amount", piece, 38, 0, {127, 40}, "", 22, TextAnchor::MiddleLeft, kit::kGold));
  // Added once the reward piece is in place beneath it, as that piece is the pattern for the
  // rewards shown.
  card->rewards = Ref<zelko::UIRewardDetail>(rewards->AddComponent<zelko::UIRewardDetail>());
  // The pill is given an empty caption because the price and the "Free" mark are separate
  // children, which lets either be shown without the other.
  auto* buy = kit::Pill("Buy", row, 388, 45, {204, 80}, "", {}, "w_pill");
  card->purchaseButton = Ref<platform::Button>(buy);
  auto* price = AddText(Stretch("Price", buy->gameObject()), "", 28, TextAnchor::MiddleCenter, kDark);
  card->priceText = Ref<platform::Text>(price);
  card->oldPriceText = Ref<platform::Text>(kit::Caption("OldPrice", row, 388, 130, {204, 30}, "", 20,
                                                        TextAnchor::MiddleCenter, kit::kMuted));
  // A child of the buy pill with the pill's full size, so it moves and hides together with the
  // button.
  auto* free = platform::GameObject::Create("Free", buy->gameObject());
  kit::TopLeft(free, 0, 0, {204, 80});
  AddText(free, "Free", 30, TextAnchor::MiddleCenter, kDark);
  card->freeNode = Ref<platform::GameObject>(free);
  // Made after the pill, so it is drawn over it where they meet: the badge reaches down to 48 and
  // the pill starts at 45.
  auto* x2 = platform::GameObject::Create("X2", row);
  kit::TopLeft(x2, 532, 8, {72, 40});
  AddImage(x2, "w_pill", kit::kGold);
  AddText(Stretch("Label", x2), "x2", 24, TextAnchor::MiddleCenter, kDark);
  card->x2Node = Ref<platform::GameObject>(x2);
  // Has the same rectangle as the buy pill but belongs to the row, so it can stand in the pill's
  // place while the pill itself is hidden.
  auto* soldOut = platform::GameObject::Create("SoldOut", row);
  kit::TopLeft(soldOut, 388, 45, {204, 80});
  AddImage(soldOut, "w_pill", {0.35f, 0.37f, 0.45f, 1});
  AddText(Stretch("Label", soldOut), "Sold out", 26, TextAnchor::MiddleCenter, kit::kInk);
  card->outStockNode = Ref<platform::GameObject>(soldOut);
  // The marks of the special states start hidden, so a card that has not been filled in yet does
  // not claim to be free, doubled or sold out.
  for (auto* node : {free, x2, soldOut}) node->SetActive(false);
  card->oldPriceText->gameObject()->SetActive(false);
}

// The three cards of the screen are placed by hand with gaps of 24: 24 + 330 + 24 = 378 here, and
// 378 + 460 + 24 = 862 for the restore card. A new height means moving the cards that follow.
void BuildGroup(platform::GameObject* body) {
  auto* card = kit::Card("Group", body, 378, 460, "A package group");
  // 356 holds two cards of 170 with the spacing of 16 between them.
  auto* list = kit::Column("Packages", card, 28, 80, {616, 356}, 16)->gameObject();
  // The list stays inactive until the template, the group id and the countdown are all in place,
  // so the group does not wake half wired. The template comes before the group component because
  // the group copies it.
  list->SetActive(false);
  BuildCardTemplate(list);
  auto* group = list->AddComponent<zelko::UIIAPPackageGroup>();
  group->groupId = ::IAPGroupId{kGamesGroup};
  // Hangs on the card and not on the list, so the column does not lay it out as if it were one
  // more package.
  auto* refresh = platform::GameObject::Create("Refresh", card);
  kit::TopLeft(refresh, 28, 410, {616, 40});
  refresh->AddComponent<zelko::TickInterval>();
  auto* countdown = refresh->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<platform::Text>(AddText(refresh, "", 24, TextAnchor::MiddleLeft, kit::kMuted));
  group->refreshTime = Ref<zelko::UICountDownTime>(countdown);
  list->SetActive(true);
}

void BuildRestore(platform::GameObject* body) {
  auto* card = kit::Card("Restore", body, 862, 220, "Restore purchases");
  kit::Caption("Hint", card, 28, 62, {616, 40}, "Brings back what was bought for good.", 24, TextAnchor::MiddleLeft,
               kit::kMuted);
  auto* pill = kit::Pill("RestoreButton", card, 28, 112, {300, 84}, "Restore");
  // The pill is made without a press handler of its own; the restore component on the same object
  // is what gives the button its purpose.
  pill->gameObject()->AddComponent<zelko::UIIAPRestore>();
}

// The functions do not depend on each other: each adds its own card to the body at a fixed height,
// so their order here does not affect the layout.
const bool registered = ScreenList::Register("purchases", "Purchase widgets",
                                             [](platform::GameObject* body) {
                                               BuildButtons(body);
                                               BuildGroup(body);
                                               BuildRestore(body);
                                             });

}  // namespace
}  // namespace content
