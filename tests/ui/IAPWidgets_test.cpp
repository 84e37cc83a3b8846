// The purchase widgets over the local store: the button's and the card's states and texts, a purchase
// from a click, free packages, the group's status sort and refresh countdown, and restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/iap/IAPManager.h"
#include "platform/LocalStore.h"
#include "player/InventoryDesign.h"
#include "player/UserCurrency.h"
#include "player/UserStore.h"
#include "support/TrackingProbe.h"
#include "ui/widgets/UIIAPButton.h"
#include "ui/widgets/UIIAPPackage.h"
#include "ui/widgets/UIIAPPackageGroup.h"

namespace cloud_test {
namespace {

using platform::GameObject;
using platform::LocalStore;
using platform::Text;
using zelko::IAPManager;
using zelko::UserStore;

// Shop group (doubled on first buy): 10 sells at "1.99 USD" with a 30% badge, 11 has a promotion
// product, 13 is free with one to claim. Daily group (refreshing): 20 and 21.
nlohmann::json Packages() {
  auto asset = PackageAssetJson();
  // Taken by reference so the edits land in the asset itself; a copy would leave package 10
  // without its badge, name and decoration.
  for (auto& p : asset["datas"]) {
    if (p["id"] == 10) {
      p["saleOff"] = 30;
      p["displayName"] = "Coin bag";
      p["decorContent"] = "Best";
    }
  }
  auto free = Package(13, inv::kShopGroup, "");
  free["free"] = true;
  // A stock of one is what lets the free-package test tell a first claim from a second, which has
  // to find nothing left.
  free["quantity"] = 1;
  free["displayName"] = "Gift";
  asset["datas"].push_back(free);
  return asset;
}

// Each text sits on a child object of its own, so hiding one label shows in that child's active
// flag and leaves the rest of the card as it was.
Text* Label(GameObject* parent, const char* name) { return GameObject::Create(name, parent)->AddComponent<Text>(); }

// Shared setup for the purchase widgets. The package asset and the prices are written first, and
// each test then starts the store itself, so a test can also look at a widget before the store is
// ready.
class IAPWidgetsTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    Write("IAPPackageAsset", Packages());
    // Prices are keyed by product, not by package. Package 11 has two products with different
    // amounts, so the price on screen tells which one a widget chose: 0.99 during the promotion,
    // 2.99 outside it.
    LocalStore::SetPrice("p10", {"1.99", "USD"});
    LocalStore::SetPrice("p11", {"2.99", "USD"});
    LocalStore::SetPrice("p11promo", {"0.99", "USD"});
    test_support::TrackingProbe::Start();
  }
  static void StartStore() { IAPManager::Ins()->Init(); }
  static UserStore& Store() { return *UserStore::Ins(); }
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }

  // A card with every part, bound to a package or left for a group.
  static zelko::UIIAPPackage* Card(GameObject* parent, int packageId) {
    auto* object = GameObject::Create("Card", parent);
    // The card stays inactive while its parts are attached, so it wakes at the SetActive(true)
    // below with every reference and its package id in place.
    object->SetActive(false);
    auto* card = object->AddComponent<zelko::UIIAPPackage>();
    card->packageId = ::IAPPackageId(packageId);
    card->purchaseButton = GameObject::Create("Buy", object)->AddComponent<platform::Button>();
    card->titleText = Label(object, "Title");
    card->priceText = Label(object, "Price");
    card->oldPriceText = Label(object, "OldPrice");
    card->quantityText = Label(object, "Quantity");
    card->saleOffNode = GameObject::Create("SaleOff", object);
    // The badge's text is a child of the badge node, so hiding the node hides the text as well.
    // Tests therefore check the node for visibility and the text only for its content.
    card->saleOffText = Label(card->saleOffNode.get(), "SaleOffText");
    card->promotionNode = GameObject::Create("Promotion", object);
    card->decorNode = GameObject::Create("Decor", object);
    card->decorText = Label(card->decorNode.get(), "DecorText");
    card->freeNode = GameObject::Create("Free", object);
    card->freeNotifyNode = GameObject::Create("FreeNotify", object);
    card->outStockNode = GameObject::Create("OutStock", object);
    card->x2Node = GameObject::Create("X2", object);
    auto* rewards = GameObject::Create("Rewards", object);
    // The reward view is not handed to the reward detail; it is only placed beneath it. The card
    // test later gets exactly this one view back through UIRewards().
    auto* reward = GameObject::Create("Reward", rewards)->AddComponent<zelko::UIReward>();
    reward->amountText = Label(reward->gameObject(), "Amount");
    card->rewards = rewards->AddComponent<zelko::UIRewardDetail>();
    object->SetActive(true);
    return card;
  }
  // Reads the node's own flag, not whether its ancestors are active, so a node of a hidden card
  // can still count as shown.
  static bool Shown(const platform::Ref<GameObject>& node) { return node->activeSelf(); }
  // For components, whose visibility is that of the object they sit on. A Ref<GameObject> still
  // goes to the overload above, because a plain function wins over a template when both match
  // exactly.
  template <class T>
  static bool Shown(const platform::Ref<T>& c) {
    return c->gameObject()->activeSelf();
  }
};

TEST_F(IAPWidgetsTest, AButtonWaitsForTheStoreThenShowsItsPricesAndBuys) {
  auto* object = GameObject::Create("Button");
  object->SetActive(false);
  auto* button = object->AddComponent<platform::Button>();
  // Starts disabled so that the later change to interactable can only come from the widget
  // reacting to the store.
  button->set_interactable(false);
  auto* widget = object->AddComponent<zelko::UIIAPButton>();
  widget->packageId = ::IAPPackageId(11);
  widget->titleText = Label(object, "Title");
  widget->priceText = Label(object, "Price");
  widget->promotionPriceText = Label(object, "Regular");
  int clicks = 0;
  widget->onPerformPurchase = [&](zelko::UIIAPButton*) { ++clicks; };
  // Creates the manager without initialising it, so the widget is enabled against a store that
  // exists but is not up yet.
  IAPManager::Ins();
  object->SetActive(true);
  platform::Application::Step(1.0 / 60);
  EXPECT_FALSE(button->interactable()) << "the scene's state, until the store is up";
  EXPECT_EQ(widget->priceText->text(), "");

  // Has to be set before the store starts: the widget renders on that start, and no explicit
  // refresh follows before the promotion price is checked.
  Store().Find(11)->promotionEndTime = platform::Calendar::Now().AddMinutes(30);
  StartStore();
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(widget->ProductId(), "p11promo");
  EXPECT_EQ(widget->priceText->text(), "0.99 USD");
  EXPECT_TRUE(Shown(widget->promotionPriceText));
  EXPECT_EQ(widget->promotionPriceText->text(), "2.99 USD");

  // One second in the past ends the promotion. No frame is stepped here, so the refresh is asked
  // for directly; the price goes from 0.99 to 2.99 and the regular-price label disappears.
  Store().Find(11)->promotionEndTime = platform::Calendar::Now().AddSeconds(-1);
  widget->UpdateUI();
  EXPECT_EQ(widget->priceText->text(), "2.99 USD");
  EXPECT_FALSE(Shown(widget->promotionPriceText));
  EXPECT_EQ(widget->titleText->text(), "P11");

  const double before = Coins();
  // The click reports to the callback at once but leaves the purchase waiting in the store. The
  // purchase count is read only after Confirm, which completes it.
  button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(LocalStore::HasWaitingPurchase());
  LocalStore::Confirm();
  EXPECT_EQ(Store().Find(11)->PurchaseCount(), 1);
  EXPECT_GE(Coins(), before);
}

TEST_F(IAPWidgetsTest, ACardShowsPriceBadgesAndStockAndNoticesThePromotionsEnd) {
  StartStore();
  auto* paid = Card(nullptr, 10);
  platform::Application::Step(1.0 / 60);
  EXPECT_EQ(paid->priceText->text(), "1.99 USD");
  EXPECT_EQ(paid->titleText->text(), "Coin bag");
  EXPECT_TRUE(Shown(paid->saleOffNode));
  EXPECT_EQ(paid->saleOffText->text(), "30%");
  EXPECT_TRUE(Shown(paid->decorNode));
  EXPECT_EQ(paid->decorText->text(), "Best");
  EXPECT_TRUE(Shown(paid->x2Node)) << "the group doubles the first buy";
  EXPECT_FALSE(Shown(paid->freeNode));
  EXPECT_FALSE(Shown(paid->promotionNode));
  // The number is printed as it stands, -1 included, with no other text put in its place.
  EXPECT_EQ(paid->quantityText->text(), "-1");
  const auto& rewardViews = paid->rewards->UIRewards();
  // Stops the test if the size is wrong, since the next lines index the first element.
  ASSERT_EQ(rewardViews.size(), 1u);
  EXPECT_TRUE(rewardViews[0]->gameObject()->activeSelf());
  EXPECT_EQ(rewardViews[0]->amountText->text(), "100") << "the package's coins";

  // No frame is stepped between the confirmation and the check, so the badge has to go through the
  // notification rather than through a periodic update.
  paid->purchaseButton->Click();
  LocalStore::Confirm();
  EXPECT_FALSE(Shown(paid->x2Node)) << "re-rendered on the purchase's notification";

  // Two seconds outlast the single 1/60 s frame that follows but not the three-second advance, so
  // the same card is seen on both sides of the promotion's end without any call to refresh it.
  Store().Find(11)->promotionEndTime = platform::Calendar::Now().AddSeconds(2);
  auto* promoted = Card(nullptr, 11);
  platform::Application::Step(1.0 / 60);
  EXPECT_EQ(promoted->priceText->text(), "0.99 USD");
  EXPECT_EQ(promoted->oldPriceText->text(), "2.99 USD");
  EXPECT_TRUE(Shown(promoted->promotionNode));
  EXPECT_FALSE(Shown(promoted->saleOffNode));
  platform::Application::Advance(3);
  EXPECT_EQ(promoted->priceText->text(), "2.99 USD");
  EXPECT_FALSE(Shown(promoted->promotionNode));
  EXPECT_FALSE(Shown(promoted->oldPriceText));
}

TEST_F(IAPWidgetsTest, ACardOfAPackageThatSellsOutHidesOrShowsItsSoldOutState) {
  StartStore();
  auto* hidden = Card(nullptr, 11);
  auto* kept = Card(nullptr, 11);
  // Both cards show package 11 and differ only in these two flags, so any difference after the
  // purchase comes from them.
  kept->hideWhenUnavailable = false;
  kept->hideWhenOutStock = false;
  platform::Application::Step(1.0 / 60);
  // Makes sure the card was visible beforehand; otherwise its being hidden later would prove
  // nothing about the purchase.
  ASSERT_TRUE(hidden->gameObject()->activeSelf());
  // Bought through the manager and not through either card, so both have to learn of it from the
  // outside. One purchase is enough to exhaust this package.
  IAPManager::Ins()->DoPurchase(Store().Find(11));
  LocalStore::Confirm();
  EXPECT_TRUE(Store().Find(11)->OutStock());
  EXPECT_FALSE(hidden->gameObject()->activeSelf());
  EXPECT_TRUE(kept->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(kept->outStockNode));
}

TEST_F(IAPWidgetsTest, AFreePackageIsClaimedWithoutTheStoreAndCountedOnce) {
  StartStore();
  auto* card = Card(nullptr, 13);
  card->hideWhenUnavailable = false;
  platform::Application::Step(1.0 / 60);
  EXPECT_TRUE(Shown(card->freeNode));
  EXPECT_TRUE(Shown(card->freeNotifyNode));
  EXPECT_FALSE(Shown(card->priceText));
  EXPECT_FALSE(Shown(card->oldPriceText));
  EXPECT_FALSE(Shown(card->saleOffNode));
  // Remembered so the check is relative: two clicks must raise the total by exactly one. There is
  // no Confirm in this test, because the claim completes within the click.
  const int bought = Store().TotalBuy();
  card->purchaseButton->Click();
  card->purchaseButton->Click();
  EXPECT_FALSE(LocalStore::HasWaitingPurchase()) << "no store purchase";
  EXPECT_EQ(Store().TotalBuy(), bought + 1) << "a second click finds nothing left to claim";
  EXPECT_EQ(Store().Find(13)->PurchaseCount(), 1);
  EXPECT_FALSE(Shown(card->freeNotifyNode));
  EXPECT_TRUE(Shown(card->outStockNode));
}

TEST_F(IAPWidgetsTest, AStatusSortedGroupListsPaidThenFreeThenSoldOutAndCountsDownWhenItRefreshes) {
  StartStore();
  // Emptied directly, without a purchase, and before the group wakes, since the order is read
  // right after activation with no frame in between.
  Store().Find(11)->quantity = 0;  // sold out
  auto* root = GameObject::Create("Group");
  root->SetActive(false);
  auto* group = root->AddComponent<zelko::UIIAPPackageGroup>();
  group->groupId = ::IAPGroupId{inv::kShopGroup};
  group->statusSort = true;
  auto* countdown = GameObject::Create("Refresh", root);
  countdown->AddComponent<zelko::TickInterval>();
  group->refreshTime = countdown->AddComponent<zelko::UICountDownTime>();
  auto* content = GameObject::Create("Content", root);
  (void)content;
  // The only card made by hand, bound to no package by its id of -1; the group supplies the
  // others, as four are found below. With the flag cleared, the sold-out card stays active and can
  // be collected.
  Card(root, -1)->hideWhenUnavailable = false;
  root->SetActive(true);
  std::vector<int> order;
  // The display order is the order of the children. The countdown and content objects carry no
  // card and are passed over, as are unbound and inactive cards.
  for (const auto& child : root->children()) {
    auto* card = child->GetComponent<zelko::UIIAPPackage>();
    if (card && card->InStorePackage && child->activeSelf()) order.push_back(card->InStorePackage->detailId);
  }
  // Must stop the test on a mismatch: with fewer than two entries, size() - 2 would wrap around
  // and index out of range.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order.back(), 11) << "sold out last";
  EXPECT_EQ(order[order.size() - 2], 13) << "free before it";
  EXPECT_FALSE(countdown->activeSelf()) << "the shop group does not refresh";
  EXPECT_EQ(group->EditorName(), "UIIAPGroup - Shop");

  auto* daily = GameObject::Create("Daily");
  auto* refresh = daily->AddComponent<zelko::UIIAPPackageGroupRefreshTime>();
  daily->AddComponent<zelko::TickInterval>();
  auto* count = daily->AddComponent<zelko::UICountDownTime>();
  // Called by hand to let the component find the countdown on its own object, which is why the
  // countdown is added first.
  refresh->Reset();
  EXPECT_EQ(refresh->refreshTime.get(), count);
  // The group is chosen after the component is already awake; the step that follows gives it the
  // chance to look the group up.
  refresh->groupId = ::IAPGroupId{inv::kDailyGroup};
  platform::Application::Step(1.0 / 60);
  EXPECT_TRUE(daily->activeSelf());
  EXPECT_EQ(refresh->group, Store().FindGroup(inv::kDailyGroup));
}

TEST_F(IAPWidgetsTest, TheRestoreButtonAsksTheStore) {
  StartStore();
  auto* object = GameObject::Create("Restore");
  auto* button = object->AddComponent<platform::Button>();
  // The restore component is given no reference to the button, so it has to find the one on its
  // own object; the button is therefore added before it.
  object->AddComponent<zelko::UIIAPRestore>();
  button->Click();
  EXPECT_TRUE(log_.Contains("Transactions restored"));
}

}  // namespace
}  // namespace cloud_test
