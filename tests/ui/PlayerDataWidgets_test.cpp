// The widgets that follow the player data: prices, badges, the feature lock, the profile id, unlock
// conditions, attributes, stats and the progress displays; and that none is called after it is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerWidgetFixture.h"
#include "definitions/ShopAsset.h"
#include "player/UserAchievement.h"
#include "player/UserArena.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserQuest.h"
#include "player/UserShop.h"
#include "player/UserStore.h"
#include "ui/widgets/UIFeatureInfo.h"
#include "ui/widgets/UINotify.h"
#include "ui/widgets/UIPrice.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIUnlockContent.h"
#include "ui/widgets/UIUserTexts.h"

using namespace platform;
using namespace zelko;
namespace ids = cloud_test::ids;
namespace inv = cloud_test::inv;

namespace widget_test {
namespace {

// ---------------------------------------------------------------- prices

class PriceTest : public PlayerWidgetTest {
 protected:
  // A price widget over a label (with a localisation component when `localized`) and an icon.
  UIPrice* MakePrice(bool localized = false) {
    // Label and icon get child objects of their own, so the widget can hide the icon while the
    // text stays visible.
    auto* object = Node("Price");
    auto* price = object->AddComponent<UIPrice>();
    price->priceText = Ref<Text>(Label("Amount", object, localized));
    price->icon = Ref<Image>(Picture("Icon", object));
    return price;
  }
  // Sets the player's coins. A price widget reads the balance when it draws, so call this before
  // SetPrice or follow it with UpdateUI.
  static void Balance(double coins) { UserCurrency::Get(ids::kCoin)->SetValue(coins); }
  static bool IconShown(UIPrice* price) { return price->icon.get()->gameObject()->activeSelf(); }
  static std::string Shown(UIPrice* price) { return price->priceText.get()->text(); }
  static Color Colour(UIPrice* price) { return price->priceText.get()->color(); }
};

TEST_F(PriceTest, AmountsInShortFormRedWhenThePlayerCannotPay) {
  struct Case {
    double balance;
    int64_t value;
    int32_t digit, precision;
    std::string text;
    bool canPay;
  };
  // Digits that do not fit are cut, not rounded: 12345 fits in 6 digits and stays whole, 1234567
  // has 7 and becomes 1,234K, and 1234567890 with one decimal gives 1,234.5M, where rounding would
  // give 1,234.6M. On the balance side 1000 pays for 1000, while 999.5 does not.
  const std::vector<Case> cases = {
      {5000, 950, 6, 0, "950", true},          {20000, 12345, 6, 0, "12,345", true},
      {2e6, 1234567, 6, 0, "1,234K", true},     {999.5, 1000, 6, 0, "1,000", false},
      {1000, 1000, 6, 0, "1,000", true},       {0, 1234567890, 6, 1, "1,234.5M", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new widget for each case, so no colour or text can carry over from the one before.
    UIPrice* price = MakePrice();
    price->digit = c.digit;
    price->precision = c.precision;
    Balance(c.balance);
    price->SetPrice(PriceConfig(ids::kCoin, c.value));
    EXPECT_EQ(Shown(price), c.text);
    EXPECT_EQ(price->UserCanPay(), c.canPay);
    EXPECT_EQ(Colour(price), c.canPay ? price->color : price->cantPayColor);
    EXPECT_TRUE(IconShown(price));
    EXPECT_EQ(price->icon.get()->sprite(), "CoinIcon") << "the currency's icon";
  }
}

TEST_F(PriceTest, AFreePriceShowsItsTermOrFreeHidesTheIconAndCountsAsPayable) {
  Localization::AddTerm(UIPrice::kFreeTerm, "English", "No charge");
  Balance(0);
  // The label of this one has a localisation component, so a free price is shown through the term
  // and its translation. The plain one below has none and falls back to the fixed word.
  UIPrice* localized = MakePrice(true);
  localized->SetPrice(PriceConfig(ids::kCoin, 0));
  EXPECT_EQ(Shown(localized), "No charge");
  EXPECT_EQ(localized->PriceLoc()->Term(), UIPrice::kFreeTerm);
  EXPECT_FALSE(IconShown(localized));
  EXPECT_TRUE(localized->UserCanPay());
  EXPECT_EQ(Colour(localized), localized->color);

  UIPrice* plain = MakePrice();
  plain->SetPrice(PriceConfig(ids::kCoin, 0));
  EXPECT_EQ(Shown(plain), "Free");
  EXPECT_FALSE(IconShown(plain));

  // Back to a number: the term is switched off, so a change of language leaves the number.
  Balance(100);
  // Leaving the free state has to undo both of its effects: the icon comes back and the label no
  // longer belongs to the term.
  localized->SetPriceValue(40);
  EXPECT_EQ(Shown(localized), "40");
  EXPECT_TRUE(IconShown(localized));
  Localization::AddTerm(UIPrice::kFreeTerm, "French", "Gratuit");
  // A term still active on the label would now replace the 40 with "Gratuit".
  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(Shown(localized), "40");
}

TEST_F(PriceTest, SetPriceValueMakesAPriceInTheWidgetsCurrencyAndNeverChangesTheCallers) {
  UIPrice* price = MakePrice();
  // No price has been set yet, so SetPriceValue has to build one, and it takes the currency from
  // this field.
  price->currencyId = ids::kCoin;
  price->SetPriceValue(250);
  ASSERT_TRUE(price->PriceConfig());
  EXPECT_EQ(price->PriceConfig()->currencyId, ids::kCoin);
  EXPECT_EQ(Shown(price), "250");

  const PriceConfig callers(ids::kCoin, 30);
  price->SetPrice(callers);
  // The widget changes its own copy: it shows 70, while the caller's price keeps its 30.
  price->SetPriceValue(70);
  EXPECT_EQ(callers.value, 30);
  EXPECT_EQ(Shown(price), "70");
}

TEST_F(PriceTest, WithoutAPriceOrWithACurrencyThePlayerLacksNothingChanges) {
  UIPrice* price = MakePrice();
  price->priceText.get()->set_text("authored");
  // Drawing without a price must leave the text from the scene alone, and a widget without a price
  // counts as not payable.
  price->UpdateUI();
  EXPECT_EQ(Shown(price), "authored");
  EXPECT_FALSE(price->UserCanPay());
  // The player has no currency 999, so Currency() is null. The price is neither drawn nor payable,
  // even though it is a valid non-zero amount.
  price->SetPrice(PriceConfig(999, 5));
  EXPECT_EQ(Shown(price), "authored");
  EXPECT_FALSE(price->UserCanPay());
  EXPECT_EQ(price->Currency(), nullptr);
}

TEST_F(PriceTest, ThePriceDoesNotFollowTheBalanceUntilItsOwnerRedraws) {
  Balance(10);
  UIPrice* price = MakePrice();
  price->SetPrice(PriceConfig(ids::kCoin, 20));
  EXPECT_EQ(Colour(price), price->cantPayColor);
  // 25 now covers the price of 20, but the widget does not listen to the balance. The colour stays
  // wrong until UpdateUI, which is the owner's job to call.
  Balance(25);
  EXPECT_EQ(Colour(price), price->cantPayColor);
  price->UpdateUI();
  EXPECT_EQ(Colour(price), price->color);
}

// ---------------------------------------------------------------- progress

class ProgressTest : public PlayerWidgetTest {
 protected:
  // Builds a counter text with a nested bar that has its own fill image and percent label. The
  // tests reach the bar both through progress->SetProgress and directly through the bar pointer.
  void SetUp() override {
    PlayerWidgetTest::SetUp();
    auto* object = Node("Progress");
    progress = object->AddComponent<UIProgress>();
    progress->progressText = Ref<Text>(Label("Count", object));
    auto* barObject = Node("Bar", object);
    bar = barObject->AddComponent<UIProgressBar>();
    bar->image = Ref<Image>(Picture("Fill", barObject));
    bar->progressText = Ref<Text>(Label("Percent", barObject));
    progress->progressBar = Ref<UIProgressBar>(bar);
  }
  float Fill() const { return bar->image.get()->fillAmount(); }
  std::string Percent() const { return bar->progressText.get()->text(); }
  std::string Count() const { return progress->progressText.get()->text(); }

  // Plain pointers into the scene, owned by their objects. Once a test destroys the bar's object,
  // bar must not be read again.
  UIProgress* progress = nullptr;
  UIProgressBar* bar = nullptr;
};

TEST_F(ProgressTest, TheTextCountsAndTheBarFillsToTheFraction) {
  struct Case {
    int64_t progress, require;
    std::string count, percent;
    float fill;
  };
  // The count is written as given, while the bar stays within 0 to 1: 12 / 10 reads "12 / 10" but
  // fills to 100%. A requirement of 0 must not divide: 0 / 0 is empty and 4 / 0 is full.
  const std::vector<Case> cases = {{7, 10, "7 / 10", "70%", 0.7f},    {12, 10, "12 / 10", "100%", 1},
                                   {0, 10, "0 / 10", "0%", 0},        {1, 3, "1 / 3", "33%", 1.0f / 3},
                                   {0, 0, "0 / 0", "0%", 0},          {4, 0, "4 / 0", "100%", 1}};
  // The cases share one widget, so the bar also has to fall again, as from 12 / 10 back to 0 / 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    progress->SetProgress(c.progress, c.require, 0);
    EXPECT_EQ(Count(), c.count);
    // The count is right at once; the bar gets two frames before it is read.
    Frames(2);
    EXPECT_NEAR(Fill(), c.fill, 1e-6);
    EXPECT_EQ(Percent(), c.percent);
  }
  progress->SetText("done");
  EXPECT_EQ(Count(), "done");
}

TEST_F(ProgressTest, TheImmediateFormKeepsTheFractionButWritesItAsGivenAndInverseFillsTheRest) {
  // Three results from one value: the fill and the stored fraction are limited to 1, but the label
  // still says 150%.
  bar->SetPercent(1.5f);
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_EQ(Percent(), "150%");
  EXPECT_FLOAT_EQ(bar->percent, 1);
  bar->SetPercent(-0.2f);
  EXPECT_FLOAT_EQ(bar->percent, 0);
  EXPECT_EQ(Percent(), "-20%");
  bar->inverse = true;
  // Inverse fills 1 - 0.25 = 0.75.
  bar->SetPercent(0.25f);
  EXPECT_FLOAT_EQ(Fill(), 0.75f);
  // The plain formula would give 1 - 0 = 1, a full bar for no progress, so zero is an exception.
  bar->SetPercent(0);
  EXPECT_FLOAT_EQ(Fill(), 0) << "an empty bar stays empty under inverse";
}

TEST_F(ProgressTest, TheAnimatedFormMovesFromTheStoredFractionAndCallsBackAtTheEnd) {
  // Gives the animation a known start; the immediate form stores 0.2 and draws it without a frame.
  bar->SetPercent(0.2f);
  int done = 0;
  // Moves for 1 second after a delay of 0.5, so it ends 1.5 seconds from here.
  bar->SetPercent(0.8f, 1.0f, 0.5f, [&] { ++done; });
  EXPECT_FLOAT_EQ(bar->percent, 0.8f) << "stored at once";
  Advance(0.45);
  EXPECT_FLOAT_EQ(Fill(), 0.2f) << "still waiting for its delay";
  // 1.05 seconds in total, so about half of the move is done. The wide bounds keep the check
  // independent of the easing curve.
  Advance(0.6);
  EXPECT_GT(Fill(), 0.3f);
  EXPECT_LT(Fill(), 0.8f);
  EXPECT_EQ(done, 0);
  // 1.65 seconds in total, past the end at 1.5, so the callback has run exactly once.
  Advance(0.6);
  EXPECT_FLOAT_EQ(Fill(), 0.8f);
  EXPECT_EQ(Percent(), "80%");
  EXPECT_EQ(done, 1);
  // A bar destroyed while it moves is left alone by its tween.
  bar->SetPercent(0.1f, 1.0f, 0, [&] { ++done; });
  // The tween outlives its bar here. It must neither touch the destroyed image nor call back, so
  // done stays at 1.
  DestroyImmediate(bar->gameObject());
  Advance(1.5);
  EXPECT_EQ(done, 1);
}

// ---------------------------------------------------------------- profile texts

TEST_F(PlayerWidgetTest, AStatShowsBetweenItsTranslatedPrefixAndSuffixAndFollowsTheStat) {
  Localization::AddTerm("TXT_LEVEL", "English", "Level ");
  auto* object = Node("Stat");
  // The object is inactive while its fields are filled, because the widget reads the stat and
  // draws when it is enabled. The other tests of such widgets do the same.
  object->SetActive(false);
  auto* stat = object->AddComponent<UIUserStat>();
  stat->stat = ids::kLevel;
  stat->prefix = "TXT_LEVEL";
  stat->target = Ref<Text>(Label("Value", object));
  object->SetActive(true);
  EXPECT_EQ(stat->target.get()->text(), "Level 1");
  // No frame is stepped: the stat's notification redraws the text within this call.
  UserData::SetStat(ids::kLevel, StatValue(4));
  EXPECT_EQ(stat->target.get()->text(), "Level 4");
  // Changing the fields redraws nothing by itself; the new prefix and suffix show with the next
  // UpdateText.
  stat->prefix = "NO_SUCH_TERM";
  stat->suffix = "TXT_LEVEL";
  stat->UpdateText("7");
  EXPECT_EQ(stat->target.get()->text(), "NO_SUCH_TERM7Level ") << "a key without translation is shown as it is";

  UserData::SetStat(ids::kSpeed, StatValue(2.5f));
  stat->prefix = stat->suffix = "";
  // The stat id is read on enabling, so switching to another stat takes a disable and an enable
  // around the change.
  object->SetActive(false);
  stat->stat = ids::kSpeed;
  object->SetActive(true);
  EXPECT_EQ(stat->target.get()->text(), "2.5");
  object->SetActive(false);
  UserData::SetStat(ids::kSpeed, StatValue(3.5f));
  EXPECT_EQ(stat->target.get()->text(), "2.5") << "a disabled stat text is not told";
}

TEST_F(PlayerWidgetTest, AnAttributeGoesToBothLabelsAndWithoutAnIdTheAuthoredTextStays) {
  auto* object = Node("Attribute");
  object->SetActive(false);
  auto* attribute = object->AddComponent<UIUserAttribute>();
  attribute->target = Ref<Text>(Label("Plain", object));
  attribute->tmTarget = Ref<Text>(Label("Rich", object));
  attribute->target.get()->set_text("authored");
  // No attribute id is set yet, so enabling has nothing to look up and must not blank the label.
  object->SetActive(true);
  EXPECT_EQ(attribute->target.get()->text(), "authored");
  object->SetActive(false);
  // Set while disabled, so that the next enabling finds the attribute and fills both labels.
  attribute->attribute = ids::kNick;
  object->SetActive(true);
  EXPECT_EQ(attribute->target.get()->text(), "nick");
  EXPECT_EQ(attribute->tmTarget.get()->text(), "nick");
  UserData::SetAttr(ids::kNick, std::string("ace"));
  EXPECT_EQ(attribute->tmTarget.get()->text(), "ace");
}

TEST_F(PlayerWidgetTest, TheProfileIdFollowsTheProfile) {
  auto* object = Node("Profile");
  object->SetActive(false);
  auto* widget = object->AddComponent<UIProfileID>();
  widget->profileId = Ref<Text>(Label("Id", object));
  UserData::set_ProfileId("P-1");
  // Enabling shows the id that is already set; the change below arrives through the subscription.
  object->SetActive(true);
  EXPECT_EQ(widget->profileId.get()->text(), "P-1");
  UserData::set_ProfileId("P-2");
  EXPECT_EQ(widget->profileId.get()->text(), "P-2");
}

TEST_F(PlayerWidgetTest, TheFeatureLockShowsNodesButtonsAndDescriptionAndFollowsTheUnlock) {
  auto* object = Node("Map");
  object->SetActive(false);
  auto* info = object->AddComponent<UIFeatureInfo>();
  info->featureId = ids::kMap;
  info->uiNode = Ref<GameObject>(Node("Open", object));
  info->lockNode = Ref<GameObject>(Node("Lock", object));
  Button* go = Press("Go", object);
  info->buttons = {Ref<Button>(go)};
  info->lockDescriptionText = Ref<Text>(Label("Why", object));
  // Enabling looks up the feature by its id and applies its locked state: content hidden, lock
  // shown, button off.
  object->SetActive(true);
  EXPECT_FALSE(info->uiNode.get()->activeSelf());
  EXPECT_TRUE(info->lockNode.get()->activeSelf());
  EXPECT_FALSE(go->interactable());

  // Goes through the feature the widget itself found, and all three parts must turn over without a
  // frame or another enabling.
  info->feature->Unlock();
  EXPECT_TRUE(info->uiNode.get()->activeSelf());
  EXPECT_FALSE(info->lockNode.get()->activeSelf());
  EXPECT_TRUE(go->interactable());

  // Without hiding, a locked feature's node shows; an unknown feature subscribes nothing.
  auto* other = Node("Club");
  other->SetActive(false);
  auto* unknown = other->AddComponent<UIFeatureInfo>();
  // An id with no feature behind it: the lookup leaves feature null, and the node keeps the state
  // it had.
  unknown->featureId = 4242;
  unknown->uiNode = Ref<GameObject>(Node("Open", other));
  other->SetActive(true);
  EXPECT_EQ(unknown->feature, nullptr);
  EXPECT_TRUE(unknown->uiNode.get()->activeSelf());
}

TEST_F(PlayerWidgetTest, TheUnlockInfoJoinsPrefixConditionAndSuffixAndAnUnknownIdChangesNothing) {
  Localization::AddTerm("TXT_AT", "English", "Opens at ");
  auto* info = Node("Unlock")->AddComponent<UIUnlockInfo>();
  info->target = Ref<Text>(Label("Text", info->gameObject()));
  info->prefix = "TXT_AT";
  // This has no translation either, so it is shown as it stands.
  info->suffix = "!";
  // SetUnlockId does the drawing here, so the widget need not be disabled while it is set up.
  info->SetUnlockId(inv::kUnlockCondition);
  EXPECT_EQ(info->target.get()->text(), "Opens at Level 3!");
  info->SetUnlockId(inv::kOtherCondition);
  EXPECT_EQ(info->target.get()->text(), "Opens at Level 9!");
  // An unknown condition is logged and the last good text stays, rather than an empty or
  // half-joined one.
  info->SetUnlockId(555);
  EXPECT_EQ(info->target.get()->text(), "Opens at Level 9!");
  EXPECT_TRUE(log_.Contains("no unlock condition 555"));
}

TEST_F(PlayerWidgetTest, UnlockContentsShowTheirNamesAndIconsInViewsCopiedFromTheFirst) {
  auto items = cloud_test::ItemAssetJson();
  // The views show display names, so each item gets its plain name as one. This is written before
  // any content is looked up.
  for (auto& item : items["items"]) item["displayName"] = item["name"];
  Write("ItemAsset", items);
  auto* list = Node("Contents");
  auto* contents = list->AddComponent<UIUnlockContents>();
  // The one view placed by hand. SetData uses it for the first entry and copies it for the others.
  auto* first = Node("Content", list);
  auto* view = first->AddComponent<UIUnlockContent>();
  view->nameText = Ref<Text>(Label("Name", first));
  view->icon = Ref<Image>(Picture("Icon", first));
  view->prefabContainer = Ref<GameObject>(Node("View", first));
  auto ruby = UnlockContentAsset::Ins()->FindContent(inv::kUnlockContent);
  ASSERT_TRUE(ruby);
  // Made by hand rather than read from the asset; its contentId points at the sword item, from
  // which the icon comes.
  auto sword = std::make_shared<UnlockContentDetail>("Sword");
  sword->contentId = inv::kSword;
  // This first call fixes the list at one view, before SetData makes a copy. The second call still
  // returns one, so the list must not be used to count the views on screen.
  ASSERT_EQ(contents->UnlockContents().size(), 1u);
  contents->SetData({ruby, sword});
  EXPECT_EQ(contents->UnlockContents().size(), 1u) << "looked up once";
  const auto views = list->GetComponentsInChildren<UIUnlockContent>();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->nameText.get()->text(), "Ruby");
  EXPECT_EQ(views[1]->nameText.get()->text(), "Sword");
  EXPECT_EQ(views[1]->icon.get()->sprite(), "SwordIcon");
  EXPECT_TRUE(views[1]->icon.get()->gameObject()->activeSelf());
  EXPECT_FALSE(views[1]->prefabContainer.get()->activeSelf()) << "no item view: the icon shows";
  // One entry for two views. The spare is switched off and not destroyed, so the pointers in views
  // stay valid.
  contents->SetData({sword});
  EXPECT_FALSE(views[1]->gameObject()->activeSelf()) << "a view left over is hidden";
}

// ---------------------------------------------------------------- badges

class BadgeTest : public PlayerWidgetTest {
 protected:
  // A badge of `kind` that starts on the next frame.
  UINotify* MakeBadge(NotifyType kind, const std::function<void(UINotify&)>& ids) {
    auto* badge = Node("Badge")->AddComponent<UINotify>();
    badge->notify = kind;
    // The kind and ids must be set before the frame below, in which the badge starts and
    // subscribes by them.
    ids(*badge);
    Frames(1);
    return badge;
  }
  // A badge switches its own object on and off. Its subscription therefore has to survive being
  // hidden, unlike that of UIUserStat, or a dark badge could never light up again.
  static bool Lit(UINotify* badge) { return badge->gameObject()->activeSelf(); }
  // An achievement that waits for its claim once the player's level reaches the given one, and
  // pays 5 coins.
  static std::shared_ptr<AchievementDetail> NeedsLevel(int32_t id, int32_t level) {
    auto a = std::make_shared<AchievementDetail>("achievement" + std::to_string(id), 1);
    a->id = id;
    a->require.statId = ids::kLevel;
    a->require.value = level;
    a->reward = quest_test::Coins(5);
    return a;
  }
};

TEST_F(BadgeTest, AnAchievementBadgeLightsWhileOneOfItsGroupWaitsAndGoesOutWithTheClaim) {
  auto group = std::make_shared<AchievementGroupDetail>("levels");
  group->id = 1;
  achievements.groups = {group};
  achievements.datas = {NeedsLevel(11, 3)};
  WriteDesign();
  // Made before the level is reached, while the second badge is made after it. Both must go dark
  // when the one achievement is claimed.
  UINotify* early = MakeBadge(NotifyType::Achievement, [](UINotify& b) { b.achievementGroupId = 1; });
  EXPECT_FALSE(Lit(early));
  UserData::SetStat(ids::kLevel, StatValue(3));
  UINotify* badge = MakeBadge(NotifyType::Achievement, [](UINotify& b) { b.achievementGroupId = 1; });
  EXPECT_TRUE(Lit(badge)) << "right from the start";
  UserAchievement::Ins()->Claim(UserAchievement::Ins()->Find(11));
  EXPECT_FALSE(Lit(badge));
  EXPECT_FALSE(Lit(early));
}

TEST_F(BadgeTest, AQuestGroupBadgeLightsForAPointRewardEvenWhenEveryQuestIsClaimed) {
  // Any number will do, as long as the quest and the action below share it.
  constexpr int32_t kPlay = 777;
  auto group = quest_test::MakeGroup(10);
  group->pointEnabled = true;
  auto milestone = std::make_shared<PointReward>();
  milestone->point = 5;
  group->pointRewards = {milestone};
  auto quest = quest_test::MakeQuest(1, 10, kPlay);
  // Claiming this quest yields exactly the 5 points the milestone asks for.
  quest->point = 5;
  quests.groups = {group};
  quests.datas = {quest};
  WriteDesign();
  UINotify* badge = MakeBadge(NotifyType::QuestGroup, [](UINotify& b) { b.questGroupId = 10; });
  UINotify* one = MakeBadge(NotifyType::Quest, [](UINotify& b) { b.questId = QuestId(10, 1); });
  EXPECT_FALSE(Lit(badge));
  EXPECT_FALSE(Lit(one));
  // One action completes the quest, which lights both the group's badge and the quest's own.
  UserQuest::DoAction(ActionData(kPlay));
  EXPECT_TRUE(Lit(badge));
  EXPECT_TRUE(Lit(one));
  // The claim settles the quest but earns the points, so the group still has something to collect:
  // its badge must look at point rewards as well as at quests.
  UserQuest::DoClaim(Live(1));
  EXPECT_FALSE(Lit(one)) << "claimed";
  EXPECT_TRUE(Lit(badge)) << "the group's 5 points reached the milestone";
  // Takes the reward of the 5-point milestone, the last thing waiting in the group.
  UserQuest::Ins()->FindGroup(10)->DoClaim(5);
  EXPECT_FALSE(Lit(badge));
  // Group 10 has no quest 99, so this badge hides itself.
  UINotify* missing = MakeBadge(NotifyType::Quest, [](UINotify& b) { b.questId = QuestId(10, 99); });
  EXPECT_FALSE(Lit(missing));
}

TEST_F(BadgeTest, ABattlePassBadgeIsRefreshedOnlyByNotificationsWithoutScope) {
  UINotify* badge = MakeBadge(NotifyType::BattlePass, [](UINotify&) {});
  EXPECT_FALSE(Lit(badge));
  // Written straight into the data, which notifies nobody. The two Notify calls below decide when
  // the badge looks at it.
  UserArena::Ins()->claims = {1};
  // A notification with a scope does not reach this badge, although there is a claim to show by
  // now.
  UserArena::Ins()->Notify("1");
  EXPECT_FALSE(Lit(badge));
  UserArena::Ins()->Notify();
  EXPECT_TRUE(Lit(badge));
}

TEST_F(BadgeTest, APackageBadgeLightsForAFreePackageOfItsGroup) {
  auto packages = cloud_test::PackageAssetJson();
  // A free package is enough to light the badge of its group when the badge starts.
  packages["datas"][0]["free"] = true;  // package 10, in the kept Shop group
  Write("IAPPackageAsset", packages);
  UINotify* badge = MakeBadge(NotifyType::IAP, [](UINotify& b) { b.iapGroupId = inv::kShopGroup; });
  EXPECT_TRUE(Lit(badge));
  UINotify* other = MakeBadge(NotifyType::IAP, [](UINotify& b) { b.iapGroupId = inv::kPinnedGroup; });
  EXPECT_FALSE(Lit(other)) << "a group the player does not have yet";
}

TEST_F(BadgeTest, AShopBadgeLightsForAFreeOfferInStockAndAMissingShopIsHidden) {
  ShopAsset shops;
  auto shop = std::make_shared<ShopDetail>();
  shop->id = 14;
  shop->name = "Keep";
  // Builds an offer of shop 14 with one piece in stock; the two offers differ just in id and
  // price.
  auto offer = [](int32_t id, int64_t price) {
    auto o = std::make_shared<ShopItemDetail>("Offer " + std::to_string(id));
    o->id = id;
    o->shopId = 14;
    o->kind = ShopItemKind::Many;
    o->quantity = 1;
    o->price = PriceConfig(ids::kCoin, price);
    o->type = ShopItemType::Currency;
    o->contentId = ids::kCash;
    return o;
  };
  shops.groups = {shop};
  // Offer 1401 costs 10 coins and 1402 nothing, so the badge lights because of the second one.
  shops.datas = {offer(1401, 10), offer(1402, 0)};
  Write("ShopAsset", shops);
  UINotify* badge = MakeBadge(NotifyType::Shop, [](UINotify& b) { b.shopId = 14; });
  EXPECT_TRUE(Lit(badge));
  UINotify* missing = MakeBadge(NotifyType::Shop, [](UINotify& b) { b.shopId = 77; });
  EXPECT_FALSE(Lit(missing));
}

TEST_F(BadgeTest, ABadgeOfAGroupThePlayerLacksIsHiddenAndLoggedOnce) {
  WriteDesign();
  // The design holds no achievement group 3, so the badge has nothing to follow.
  UINotify* badge = MakeBadge(NotifyType::Achievement, [](UINotify& b) { b.achievementGroupId = 3; });
  EXPECT_FALSE(Lit(badge));
  EXPECT_EQ(log_.errors().size(), 1u);
  // This is the scope such a badge would listen to. The error count stays at 1, so the missing
  // group is not logged again with every notification.
  UserAchievement::Ins()->Notify("3");
  EXPECT_EQ(log_.errors().size(), 1u);
  // A value outside the enum, as unmatched data could hold. It must pass through the start without
  // hiding the badge.
  UINotify* unknownKind = MakeBadge(static_cast<NotifyType>(9), [](UINotify&) {});
  EXPECT_TRUE(Lit(unknownKind)) << "an unknown kind subscribes nothing and is left as authored";
}

// ---------------------------------------------------------------- lifetimes

// Every widget here that follows the player data ends its subscription with itself: a notification
// after it is destroyed reaches nothing of it (the sanitizers report any use after free).
TEST_F(PlayerWidgetTest, NoWidgetIsToldAfterItIsDestroyed) {
  // The achievement badge below needs an existing group 1 to subscribe to; for a missing group it
  // would just hide and log.
  auto group = std::make_shared<AchievementGroupDetail>("levels");
  group->id = 1;
  achievements.groups = {group};
  achievements.datas = {};
  WriteDesign();
  // Every listener of the player data these widgets follow.
  const auto listeners = [] {
    size_t n = 0;
    // Adds up the observers and handlers of all scopes in the six data objects, so a subscription
    // left behind under any scope shows in the total.
    for (BaseUserData* data : std::vector<BaseUserData*>{UserData::Ins(), UserAchievement::Ins(), UserQuest::Ins(),
                                                         UserArena::Ins(), UserStore::Ins(), UserShop::Ins()}) {
      for (const auto& [scope, list] : data->provider.ObserverMaps()) n += list.size();
      for (const auto& [scope, list] : data->provider.HandlerMaps()) n += list.size();
    }
    return n;
  };
  // A baseline, because the data objects may have listeners of their own that are no concern of
  // the widgets.
  const size_t before = listeners();
  std::vector<GameObject*> widgets;
  auto make = [&](const std::string& name, const std::function<void(GameObject*)>& fill) {
    auto* object = Node(name);
    // Filled while inactive, so that enabling finds the ids and subscribes by them.
    object->SetActive(false);
    fill(object);
    object->SetActive(true);
    widgets.push_back(object);
  };
  make("Stat", [&](GameObject* o) {
    auto* w = o->AddComponent<UIUserStat>();
    w->stat = ids::kLevel;
    w->target = Ref<Text>(Label("T", o));
  });
  make("Attribute", [&](GameObject* o) { o->AddComponent<UIUserAttribute>()->attribute = ids::kNick; });
  make("Profile", [&](GameObject* o) { o->AddComponent<UIProfileID>(); });
  make("Feature", [&](GameObject* o) { o->AddComponent<UIFeatureInfo>()->featureId = ids::kMap; });
  // One badge of each kind. Every one gets the same two ids, and each kind uses the one that
  // concerns it, if any.
  for (NotifyType kind : {NotifyType::Achievement, NotifyType::QuestGroup, NotifyType::BattlePass, NotifyType::IAP,
                          NotifyType::Shop, NotifyType::Quest})
    make("Badge", [&](GameObject* o) {
      auto* b = o->AddComponent<UINotify>();
      b->notify = kind;
      b->achievementGroupId = 1;
      b->iapGroupId = inv::kShopGroup;
    });
  // Badges subscribe when they start, a frame later than the widgets that subscribe on enabling.
  // Counting before this frame would miss them.
  Frames(1);
  // Four widgets and six badges with one subscription each make 10. A widget that subscribes twice
  // or not at all shows up here, before the destruction is tested.
  EXPECT_EQ(listeners(), before + 10);
  // Destroys at once rather than at the end of the frame, so the next count already sees the
  // result.
  for (GameObject* object : widgets) DestroyImmediate(object);
  EXPECT_EQ(listeners(), before) << "every subscription went with its widget";
  // From here on each call would reach a destroyed widget if its subscription were still there.
  // There is nothing to expect after them: a stale call shows up as a use after free.
  UserData::SetStat(ids::kLevel, StatValue(5));
  UserData::SetAttr(ids::kNick, std::string("gone"));
  UserData::set_ProfileId("P-9");
  UserData::Ins()->FindFeature(ids::kMap)->Unlock();
  UserAchievement::Ins()->Notify("1");
  UserArena::Ins()->Notify();
  UserQuest::Ins()->Notify("-1");
}

}  // namespace
}  // namespace widget_test
