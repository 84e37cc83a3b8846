// Reward views and tooltips: one reward, a bundle's list, granted rewards, claimable reward nodes and
// the tooltip requests of the info buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayerWidgetFixture.h"
#include "definitions/ChestAsset.h"
#include "definitions/Currency.h"
#include "definitions/ItemAsset.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowErrors.h"
#include "player/ConsumedRewards.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/UIBaseRewardNode.h"
#include "ui/widgets/UIConsumedReward.h"
#include "ui/widgets/UIProgressReward.h"
#include "ui/widgets/UIReward.h"

using namespace platform;
using namespace zelko;
namespace ids = cloud_test::ids;
namespace inv = cloud_test::inv;

namespace widget_test {
namespace {

// The view of an item kind, made from an object template.
class TestItemView : public platform::Cloneable<TestItemView, UIItemDetail> {
 public:
  // The detail is ignored because these tests check which view is copied, where it is placed and
  // when it goes, not what it displays.
  void SetItemDetail(std::shared_ptr<ItemDetail>) override {}
};

// Each path is used three times: written into the item definitions, registered as an object
// template, and unregistered in TearDown. All three must use the same string for an item to find
// its view.
constexpr const char* kWeaponView = "Tests/WeaponView";
constexpr const char* kPotionView = "Tests/PotionView";

// Both ends of the range get the same number, so the amount is fixed and shows as one figure: 20
// becomes 20 to 20, not a spread.
std::shared_ptr<CurrencyReward> Currency(int32_t id, float amount) {
  auto r = std::make_shared<CurrencyReward>();
  r->contentId = id;
  r->amount = ::Range(amount, amount);
  return r;
}
// The meaning of the id depends on the type. With Specific it is an item's id; with Random it is
// looked up as a random detail, as the tooltip tests do with kTable.
std::shared_ptr<ItemReward> Item(int32_t id, float amount, ItemRewardType type = ItemRewardType::Specific) {
  auto r = std::make_shared<ItemReward>();
  r->contentId = id;
  r->type = type;
  r->amount = ::Range(amount, amount);
  return r;
}
std::shared_ptr<ChestReward> Chest(int32_t id) {
  auto r = std::make_shared<ChestReward>();
  r->contentId = id;
  return r;
}
// The value is stored both as the stat's value and as a fixed amount range, so a stat of 2 reads
// "2" in the amount label. The display name is "Level" whatever the id.
std::shared_ptr<StatReward> Stat(int32_t id, int32_t value) {
  auto r = std::make_shared<StatReward>();
  r->contentId = id;
  r->displayName = "Level";
  r->value = value;
  r->amount = ::Range(static_cast<float>(value), static_cast<float>(value));
  return r;
}

class RewardViewTest : public PlayerWidgetTest {
 protected:
  // The base fixture goes first; the changed item and currency data is then written over what it
  // prepared, before a test builds a view.
  void SetUp() override {
    PlayerWidgetTest::SetUp();
    // Weapons and potions have views of their own.
    auto items = cloud_test::ItemAssetJson();
    // Definitions are picked by position, so reordering them in the shared JSON would hand these
    // views to other kinds and break the sword and potion tests.
    items["definitions"][0]["uiPrefab"] = kWeaponView;
    items["definitions"][2]["uiPrefab"] = kPotionView;
    Write("ItemAsset", items);
    // Rewards show a currency's big icon.
    GameDefinitionAsset definitions;
    cloud_test::FillGameDefinitions(definitions);
    // The big icon gets a name of its own, such as "CoinBig" for Coin, so a test can tell from the
    // sprite that the big icon was chosen.
    for (auto& currency : definitions.currencies) currency->bigIcon = SpriteRef(currency->name + "Big");
    WriteDefinitions(definitions);
    for (const char* path : {kWeaponView, kPotionView})
      ObjectTemplates::Register(path, [](GameObject* root) {
        // The template needs a RectTransform because the granted rewards test reads the anchored
        // position of a copy made from it.
        RectTransform::Of(root);
        root->AddComponent<TestItemView>();
      });
  }
  // Templates are registered through static calls and not held by the fixture, so each path
  // registered in SetUp is given back here, before the base fixture is taken down.
  void TearDown() override {
    ObjectTemplates::Unregister(kWeaponView);
    ObjectTemplates::Unregister(kPotionView);
    PlayerWidgetTest::TearDown();
  }

  // A reward view: icon, item view container, name, amount and info button.
  UIReward* MakeView(GameObject* parent) {
    auto* object = Node("Reward", parent);
    auto* view = object->AddComponent<UIReward>();
    view->icon = Ref<Image>(Picture("Icon", object));
    view->prefabContainer = Ref<GameObject>(Node("View", object));
    view->nameText = Ref<Text>(Label("Name", object));
    view->amountText = Ref<Text>(Label("Amount", object));
    view->infoButton = Ref<Button>(Press("Info", object));
    return view;
  }
  // A list with one view, made inactive so its views wake with the copy's references in place.
  UIRewardDetail* MakeList() {
    // The order matters: the object is switched off before the list and its view are added, and on
    // again only once the view's references are set.
    auto* object = Node("Rewards");
    object->SetActive(false);
    auto* list = object->AddComponent<UIRewardDetail>();
    MakeView(object);
    object->SetActive(true);
    return list;
  }
  // Five rewards of four kinds. The fields are filled in a different order from the one the list
  // shows, so the order test can't pass by following this one. The 12345 is there to show the
  // thousands separator.
  static std::shared_ptr<RewardDetail> Bundle() {
    auto bundle = std::make_shared<RewardDetail>("bundle");
    bundle->items = {Item(inv::kSword, 1)};
    bundle->currencies = {Currency(ids::kCoin, 20), Currency(ids::kCash, 12345)};
    bundle->stats = {Stat(ids::kLevel, 2)};
    bundle->chests = {Chest(inv::kGoldChest)};
    return bundle;
  }
  // Views that are no longer needed stay under the list but are hidden, so only those whose own
  // object is active count. They come in hierarchy order, which the tests use as display order.
  static std::vector<UIReward*> Shown(UIRewardDetail* list) {
    std::vector<UIReward*> out;
    for (UIReward* view : list->gameObject()->GetComponentsInChildren<UIReward>())
      if (view->gameObject()->activeSelf()) out.push_back(view);
    return out;
  }
  static std::string Name(UIReward* view) { return view->nameText.get()->text(); }
  static std::string Amount(UIReward* view) { return view->amountText.get()->text(); }
};

TEST_F(RewardViewTest, ABundleShowsChestsThenCurrenciesItemsAndStatsInViewsCopiedFromTheFirst) {
  UIRewardDetail* list = MakeList();
  list->SetData(Bundle());
  const auto views = Shown(list);
  ASSERT_EQ(views.size(), 5u);
  EXPECT_EQ(list->UIRewards().size(), 5u);
  // The bundle's one chest comes first, then coin and cash, the sword and the stat, so indexes 0
  // to 4 below refer to these rewards.
  const std::vector<RewardType> order = {RewardType::Chest, RewardType::Currency, RewardType::Currency,
                                         RewardType::Item, RewardType::Stat};
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]->Reward()->type, order[i]) << i;
  EXPECT_EQ(Name(views[0]), "Golden chest");
  EXPECT_EQ(Name(views[1]), "Coin");
  EXPECT_EQ(Amount(views[2]), "12,345");
  EXPECT_EQ(Name(views[3]), "Sword");
  EXPECT_EQ(Name(views[4]), "Level");
  EXPECT_EQ(Amount(views[4]), "2");
  EXPECT_EQ(views[1]->icon.get()->sprite(), "CoinBig");
  EXPECT_TRUE(views[1]->icon.get()->gameObject()->activeSelf());
  EXPECT_FALSE(views[1]->prefabContainer.get()->activeSelf());

  // The sword has a view of its kind: a copy of it shows instead of the icon.
  EXPECT_FALSE(views[3]->icon.get()->gameObject()->activeSelf());
  // This must stop the test on failure, because the next lines dereference the copy.
  ASSERT_TRUE(views[3]->uiPrefab);
  EXPECT_EQ(views[3]->uiPrefab.get()->transform().parent(), &views[3]->prefabContainer.get()->transform());
  EXPECT_NE(views[3]->uiPrefab.get()->GetComponent<TestItemView>(), nullptr);

  // A smaller bundle hides the views left over; no bundle hides them all.
  auto two = std::make_shared<RewardDetail>("two");
  // One currency and one item fill two of the five existing views, so three have to be hidden.
  two->currencies = {Currency(ids::kCoin, 5)};
  two->items = {Item(inv::kPotion, 3)};
  list->SetData(two);
  ASSERT_EQ(Shown(list).size(), 2u);
  // With a null bundle the list must also forget the previous one, not just hide its views.
  list->SetData(std::shared_ptr<RewardDetail>());
  EXPECT_TRUE(Shown(list).empty());
  EXPECT_EQ(list->RewardDetail(), nullptr);
}

TEST_F(RewardViewTest, AViewChangingItemViewsReplacesItsCopyAndGoesBackToTheIconForACurrency) {
  UIReward* view = MakeView(nullptr);
  view->SetData(std::make_shared<RewardObject>(Item(inv::kSword, 1)));
  // The reference is kept across the next SetData so that it can be tested afterwards: it turns
  // false once the object it points to is destroyed.
  const Ref<GameObject> sword = view->uiPrefab;
  ASSERT_TRUE(sword);
  view->SetData(std::make_shared<RewardObject>(Item(inv::kPotion, 2)));
  // A frame passes before the checks so that a destruction put off until then has taken effect.
  // Otherwise the old sword copy could still be counted beside the potion's.
  Frames(1);
  EXPECT_FALSE(sword) << "the view's own copy is released";
  ASSERT_TRUE(view->uiPrefab);
  EXPECT_EQ(view->prefabContainer.get()->transform().childCount(), 1);
  view->SetData(std::make_shared<RewardObject>(Currency(ids::kCoin, 3)));
  EXPECT_FALSE(view->prefabContainer.get()->activeSelf());
  EXPECT_TRUE(view->icon.get()->gameObject()->activeSelf());

  // A view placed in the layout is only hidden.
  UIReward* preset = MakeView(nullptr);
  const Ref<GameObject> placed(Node("Placed", preset->prefabContainer.get()));
  // The object is assigned before any data is set, so the view did not create it and must not
  // destroy it. After the sword's own view is made, the placed object has to be alive but
  // inactive.
  preset->uiPrefab = placed;
  preset->SetData(std::make_shared<RewardObject>(Item(inv::kSword, 1)));
  Frames(1);
  ASSERT_TRUE(placed);
  EXPECT_FALSE(placed->activeSelf());
}

TEST_F(RewardViewTest, NamesShowForStatsOnlyWhenAskedAndAmountsTakeTheirX) {
  UIReward* view = MakeView(nullptr);
  view->nameTextForStatOnly = true;
  view->prefixX = true;
  // Passed as a general RewardObject, a currency does take the prefix, giving "x20". The typed
  // currency form in the next test does not.
  view->SetData(std::make_shared<RewardObject>(Currency(ids::kCoin, 20)));
  EXPECT_FALSE(view->nameText.get()->gameObject()->activeSelf());
  EXPECT_EQ(Amount(view), "x20");
  view->SetData(std::make_shared<RewardObject>(Stat(ids::kLevel, 1)));
  EXPECT_TRUE(view->nameText.get()->gameObject()->activeSelf());
  EXPECT_EQ(Name(view), "Level");
}

TEST_F(RewardViewTest, TheTypedFormsTouchOnlyIconNameAndAmount) {
  UIReward* view = MakeView(nullptr);
  view->prefixX = true;
  // Passing the CurrencyReward itself, without a RewardObject around it, selects the typed form.
  view->SetData(Currency(ids::kCoin, 40));
  EXPECT_EQ(view->Reward()->type, RewardType::Currency);
  EXPECT_EQ(view->icon.get()->sprite(), "CoinBig");
  EXPECT_EQ(Name(view), "Coin");
  EXPECT_EQ(Amount(view), "40") << "a currency amount never takes the x";

  auto maybe = Item(inv::kSword, 5);
  // A chance below one means the reward may not be given, so the fixed amount of 5 is shown as a
  // spread from 0. With the prefix on, each end takes its own x: "x0 ~ x5".
  maybe->probability = 0.5f;
  view->SetData(maybe);
  EXPECT_EQ(Amount(view), "x0 ~ x5");
  view->prefixX = false;
  // The same reward is set again so that the text is rebuilt with the prefix off.
  view->SetData(maybe);
  EXPECT_EQ(Amount(view), "0 ~ 5");
  EXPECT_EQ(view->icon.get()->sprite(), "SwordIcon");
  EXPECT_FALSE(view->uiPrefab) << "the typed forms make no item view";

  // An item name goes through the label's localisation component.
  UIReward* localized = MakeView(nullptr);
  // The component has to be on the label before the data is set. The item's name then serves as
  // the term, and the English entry turns "Sword" into "Blade".
  localized->nameText.get()->gameObject()->AddComponent<Localize>();
  Localization::AddTerm("Sword", "English", "Blade");
  localized->SetData(Item(inv::kSword, 1));
  EXPECT_EQ(Name(localized), "Blade");
}

class TooltipTest : public RewardViewTest {
 protected:
  // One recorded tooltip request. The target is kept only to compare addresses, and the id stays
  // -1 where a request gives none.
  struct Asked {
    std::string kind;
    Transform* target = nullptr;
    int32_t id = -1;
  };
  void HookAll() {
    Tooltip::requestCurrencyTooltip = [this](Transform* t, std::shared_ptr<CurrencyDefinition> c) {
      asked.push_back({"currency", t, c->id});
    };
    Tooltip::requestItemTooltip = [this](Transform* t, std::shared_ptr<ItemDetail> i) { asked.push_back({"item", t, i->id}); };
    Tooltip::requestRandomItemTooltip = [this](Transform* t, std::shared_ptr<RandomDetail> r) {
      asked.push_back({"random", t, r->id});
    };
    Tooltip::requestChestTooltip = [this](Transform* t, std::shared_ptr<ChestDetail> c) { asked.push_back({"chest", t, c->id}); };
    // The stat hook is set even though no request is expected: if a stat did ask, it would appear
    // as an extra entry and break the count.
    Tooltip::requestStatTooltip = [this](Transform* t, std::shared_ptr<StatDetail>) { asked.push_back({"stat", t, -1}); };
  }
  std::vector<Asked> asked;
};

TEST_F(TooltipTest, WithoutHooksNoInfoButtonCanBePressed) {
  UIRewardDetail* list = MakeList();
  list->SetData(Bundle());
  // HookAll is not called in this test, so no kind of tooltip has anyone to show it and each of
  // the five buttons must be disabled.
  for (UIReward* view : Shown(list)) EXPECT_FALSE(view->infoButton.get()->interactable()) << Name(view);
  // A reward of no kind leaves its button as it was.
  UIReward* none = MakeView(nullptr);
  none->SetData(std::make_shared<RewardObject>());
  EXPECT_TRUE(none->infoButton.get()->interactable());
}

TEST_F(TooltipTest, AnInfoPressAsksForTheTooltipOfItsRewardPointingAtTheButton) {
  HookAll();
  UIRewardDetail* list = MakeList();
  auto bundle = Bundle();
  // The random item joins the sword in the item group, so it is shown fifth and the stat moves to
  // sixth.
  bundle->items.push_back(Item(inv::kTable, 1, ItemRewardType::Random));
  list->SetData(bundle);
  const auto views = Shown(list);
  ASSERT_EQ(views.size(), 6u);
  for (UIReward* view : views) {
    EXPECT_TRUE(view->infoButton.get()->interactable()) << Name(view);
    EXPECT_TRUE(view->infoButton.get()->Click());
  }
  ASSERT_EQ(asked.size(), 5u) << "a stat has no tooltip to show";
  const std::vector<std::string> kinds = {"chest", "currency", "currency", "item", "random"};
  const std::vector<int32_t> shownIds = {inv::kGoldChest, ids::kCoin, ids::kCash, inv::kSword, inv::kTable};
  // Requests and views can share an index only because the stat, which asks for nothing, is the
  // last view. A silent reward earlier in the order would shift the pairs.
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].kind, kinds[i]);
    EXPECT_EQ(asked[i].id, shownIds[i]);
    EXPECT_EQ(asked[i].target, &views[i]->infoButton.get()->transform());
  }
}

TEST_F(TooltipTest, ARewardWhoseDefinitionIsGoneAsksNothingAndSaysSo) {
  HookAll();
  const std::vector<std::pair<std::shared_ptr<RewardObject>, std::string>> cases = {
      {std::make_shared<RewardObject>(Currency(4040, 1)), "can not find currency id 4040"},
      {std::make_shared<RewardObject>(Item(4041, 1)), "can not find item detail id 4041"},
      {std::make_shared<RewardObject>(Item(4042, 1, ItemRewardType::Random)), "can not find random detail id 4042"},
      {std::make_shared<RewardObject>(Chest(4043)), "can not find chest detail id 4043"}};
  for (const auto& [reward, line] : cases) {
    UIReward* view = MakeView(nullptr);
    view->SetData(reward);
    // The handler is called directly, so the lookup runs whether or not the button could be
    // pressed.
    view->OnInfoClick();
    EXPECT_TRUE(log_.Contains(line)) << line;
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(log_.errors().empty()) << "plain information lines";
}

TEST_F(TooltipTest, TheShowOperationsRefuseAMissingDetail) {
  try {
    Tooltip::ShowChestTooltip(nullptr, nullptr);
    // Reaching this line means nothing was thrown. The try block is used here because the message
    // is checked too, while the checks below look only at the exception type.
    FAIL();
  } catch (const NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "ShowChestTooltip null chest detail");
  }
  EXPECT_THROW(Tooltip::ShowItemTooltip(nullptr, nullptr), NullReferenceException);
  EXPECT_THROW(Tooltip::ShowRandomItemTooltip(nullptr, nullptr), NullReferenceException);
  EXPECT_THROW(Tooltip::ShowCurrencyTooltip(nullptr, nullptr), NullReferenceException);
  // Without a hook, a found detail is simply not shown.
  EXPECT_NO_THROW(Tooltip::ShowCurrencyTooltip(nullptr, GameDefinitionAsset::Ins()->FindCurrency(ids::kCoin)));
}

TEST_F(RewardViewTest, GrantedRewardsShowNameAmountAndIconOrACopyOfTheirItemView) {
  auto* object = Node("Granted");
  // As with the reward list, the object stays inactive until the single template view has its
  // references.
  object->SetActive(false);
  auto* list = object->AddComponent<UIConsumedRewards>();
  auto* first = Node("Granted", object);
  auto* view = first->AddComponent<UIConsumedReward>();
  view->nameText = Ref<Text>(Label("Name", first));
  view->amountText = Ref<Text>(Label("Amount", first));
  view->icon = Ref<Image>(Picture("Icon", first));
  view->prefabContainer = Ref<GameObject>(Node("View", first));
  object->SetActive(true);

  ConsumedRewards results;
  results.list.push_back(std::make_shared<ConsumedReward>("Coin", SpriteRef("CoinIcon"), 12345));
  auto sword = ItemAsset::Ins()->Find(inv::kSword);
  // The second argument decides how a result is shown: a sprite goes to the icon, while an item's
  // prefab is copied into the view's container.
  results.list.push_back(std::make_shared<ConsumedReward>("Sword", sword->UIPrefab(), 1));
  list->SetData(results);
  // Emptying the caller's results after SetData shows that the list does not depend on them: it
  // must still hold two.
  results.list.clear();
  ASSERT_EQ(list->RewardResults().list.size(), 2u) << "a copy is kept";
  const auto views = object->GetComponentsInChildren<UIConsumedReward>();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->nameText.get()->text(), "Coin");
  EXPECT_EQ(views[0]->amountText.get()->text(), "x12,345");
  EXPECT_EQ(views[0]->icon.get()->sprite(), "CoinIcon");
  EXPECT_EQ(views[0]->RewardPrefab(), nullptr);
  const Ref<GameObject> copy(views[1]->RewardPrefab());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{0, 0}));

  // The next results first destroy the copies made before.
  ConsumedRewards again;
  // Both results now use a prefab, so the first view has to switch from icon to copy and the
  // second has to replace the copy it holds.
  again.list.push_back(std::make_shared<ConsumedReward>("Sword", sword->UIPrefab(), 2));
  again.list.push_back(std::make_shared<ConsumedReward>("Sword", sword->UIPrefab(), 3));
  list->SetData(again);
  Frames(1);
  EXPECT_FALSE(copy);
  // One child means the old copy is gone and the new one is in place. The views found earlier are
  // still used, since the list refills them.
  EXPECT_EQ(views[1]->prefabContainer.get()->transform().childCount(), 1);
}

TEST_F(RewardViewTest, AClaimableNodeShowsItsMarkersAndAPressClaimsOnlyWhileItCan) {
  auto* object = Node("Node");
  object->SetActive(false);
  auto* node = object->AddComponent<UIProgressReward>();
  node->reward = Ref<UIRewardDetail>(Node("Rewards", object)->AddComponent<UIRewardDetail>());
  MakeView(node->reward.get()->gameObject());
  node->claimNode = Ref<GameObject>(Node("Claim", object));
  node->lockedNode = Ref<GameObject>(Node("Locked", object));
  node->claimedNode = Ref<GameObject>(Node("Claimed", object));
  Button* claim = Press("ClaimButton", object);
  node->claimButton = Ref<Button>(claim);
  int claims = 0;
  node->onClaimClicked.Add([&] { ++claims; });
  object->SetActive(true);
  // A frame runs after activation so that the node's start-up work is done before its state is set
  // and its button pressed.
  Frames(1);

  node->SetReward(Bundle());
  EXPECT_EQ(node->reward.get()->gameObject()->GetComponentsInChildren<UIReward>().size(), 5u);
  // The three states are set separately, and each drives its own marker: locked shows while not
  // unlocked, claim while claimable, claimed once claimed.
  node->set_Unlocked(false);
  node->set_CanClaim(false);
  node->set_Claimed(false);
  EXPECT_TRUE(node->lockedNode.get()->activeSelf());
  EXPECT_FALSE(node->claimNode.get()->activeSelf());
  // The refused press must not reach the handler. The count of exactly 1 after the later press
  // confirms that it did not.
  EXPECT_FALSE(claim->Click());
  node->set_Unlocked(true);
  node->set_CanClaim(true);
  EXPECT_FALSE(node->lockedNode.get()->activeSelf());
  EXPECT_TRUE(node->claimNode.get()->activeSelf());
  EXPECT_TRUE(claim->Click());
  EXPECT_EQ(claims, 1);
  // The test itself moves the node to its claimed state after the press; the handler here only
  // counts. Clearing the claimable state is what disables the button again.
  node->set_CanClaim(false);
  node->set_Claimed(true);
  EXPECT_TRUE(node->claimedNode.get()->activeSelf());
  EXPECT_FALSE(claim->interactable());
}

}  // namespace
}  // namespace widget_test
