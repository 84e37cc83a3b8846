/*
 * Checks how player actions, location entries and player data turn into purchase offers. Boot
 * writes the triggers to the IAPPackageAsset, makes the core handler and adds an OfferScreen that
 * records what it hears. Run then plays a script of one-letter steps through CoreHandler, and the
 * tests compare the recorded package ids with the expected ones, often along with the controller's
 * own state. A trigger becomes ready through counted actions, fires when its location is entered
 * and its conditions hold, then counts afresh until its limit for the run. Restart comes before a
 * second Boot, because those counts belong to one run.
 */
#include "monetization/iap/IAPTriggerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/CoreHandler.h"
#include "player/PlayerCloudTest.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "ui/widgets/UILocation.h"

namespace cloud_test {
namespace {

using zelko::ActionData;
using zelko::CompareFunc;
using zelko::CoreHandler;
using zelko::IAPTrigger;
using zelko::IAPTriggerCondition;
using zelko::IAPTriggerController;
using zelko::TriggerType;

constexpr int32_t kPlay = 501, kWin = 502;
constexpr int32_t kShopLocation = 3, kMenuLocation = 4;

// Writes down the package id of every offer it hears.
class OfferScreen : public zelko::IAPTriggerListener {
 public:
  std::vector<int32_t> offers;
  std::function<void()> onOffer;
  void OnIAPTrigger(const std::shared_ptr<IAPPackageId>& id) override {
    // A null package is noted as -1, so it fails the comparison of ids instead of crashing the
    // test.
    offers.push_back(id ? id->id : -1);
    // Runs after the id is stored, so a callback that changes the scene cannot lose the offer
    // being delivered.
    if (onOffer) onOffer();
  }
};

std::shared_ptr<IAPPackageId> Package(int32_t id) { return std::make_shared<IAPPackageId>(id); }

IAPTriggerCondition Condition(IAPTriggerCondition::Scope scope, int32_t contentId, CompareFunc compare, int32_t value) {
  IAPTriggerCondition c;
  c.scope = scope;
  c.contentId = contentId;
  c.compareType = compare;
  c.value = value;
  return c;
}

zelko::ComparableValueInt StatTest(int32_t statId, CompareFunc compare, int32_t value) {
  zelko::ComparableValueInt c;
  c.contentId = statId;
  c.compareType = compare;
  c.value = value;
  return c;
}

// Pairs one package with the stat tests that a player must pass to be offered it. An empty stats
// list sets no test.
std::shared_ptr<zelko::IAPTriggerTargetedContent> Targeted(std::vector<zelko::ComparableValueInt> stats, int32_t package) {
  auto content = std::make_shared<zelko::IAPTriggerTargetedContent>("content" + std::to_string(package));
  content->userStats = std::move(stats);
  content->contents = {Package(package)};
  return content;
}

// A trigger at the shop, counting plays, offering package 7 unless a case changes it.
std::shared_ptr<IAPTrigger> ShopTrigger(const std::string& name) {
  auto trigger = std::make_shared<IAPTrigger>(name);
  trigger->locationId = kShopLocation;
  trigger->actions = {ActionId(kPlay)};
  trigger->nonTargetedPackageIds = {Package(7)};
  return trigger;
}

class IAPTriggerTest : public PlayerCloudTest {
 protected:
  void Boot(std::vector<std::shared_ptr<IAPTrigger>> triggers) {
    zelko::IAPPackageAsset asset;
    asset.triggers = std::move(triggers);
    // Has to come before CoreHandler::Ins(), or the handler would start without these triggers.
    Write("IAPPackageAsset", asset);
    // The core handler readies the triggers when it is made.
    CoreHandler::Ins();
    screen = platform::GameObject::Create("Offers")->AddComponent<OfferScreen>();
  }
  // Dereferences the existing controller without a check, so call it after Boot.
  static IAPTriggerController& Controller() { return *IAPTriggerController::Existing(); }
  // "a": a play, "w": a win, "E": entering the shop, "M": entering the menu.
  static void Run(const std::string& script) {
    // Steps run in the order written, and a letter other than these four is skipped silently, so a
    // typing error in a script looks like a step that did nothing.
    for (const char c : script) {
      if (c == 'a') CoreHandler::DoAction(ActionData(kPlay), 1);
      if (c == 'w') CoreHandler::DoAction(ActionData(kWin), 1);
      if (c == 'E') CoreHandler::EnterLocation(LocationId(kShopLocation));
      if (c == 'M') CoreHandler::EnterLocation(LocationId(kMenuLocation));
    }
  }
  // Null until Boot runs. Boot replaces it with a new screen, so the offers of an earlier run are
  // not mixed in.
  OfferScreen* screen = nullptr;
};

struct OfferCase {
  std::string name;
  // Changes the default shop trigger before Boot writes it; an empty lambda tests the defaults.
  std::function<void(IAPTrigger&)> setup;
  std::string script;
  std::vector<int32_t> offers;
  // Tells apart two reasons for silence: true means that the trigger is still waiting to fire at
  // the shop, false that it never got ready or has already fired.
  bool readyAfter;
};

TEST_F(IAPTriggerTest, OffersFollowTheirConditionsAndPerRunCounters) {
  using Scope = IAPTriggerCondition::Scope;
  const std::vector<OfferCase> cases = {
      {"defaults fire once per run", [](IAPTrigger&) {}, "aEaEaE", {7}, false},
      {"no entry, no offer", [](IAPTrigger&) {}, "aaa", {}, true},
      {"another location offers nothing", [](IAPTrigger&) {}, "aMM", {}, true},
      {"an entry before the action offers nothing", [](IAPTrigger&) {}, "E", {}, false},
      {"three actions ready it", [](IAPTrigger& t) { t.frequences = 3; }, "aaEaE", {7}, false},
      {"after firing three more are needed",
       [](IAPTrigger& t) {
         // Traced through the script: three plays ready it and the first entry fires. Two more
         // plays are too few for the second entry, the next play makes three, and the third entry
         // fires.
         t.frequences = 3;
         // The limit of two is then used up, so the last three plays do not ready the trigger
         // again.
         t.sessionEvent = 2;
       },
       "aaaEaaEaEaaaE", {7, 7}, false},
      {"ten actions before the entry fire once",
       [](IAPTrigger& t) {
         // Ten plays would be worth three rounds of three, but surplus plays are not saved up: the
         // first entry fires and the second finds nothing ready.
         t.frequences = 3;
         t.sessionEvent = 5;
       },
       "aaaaaaaaaaEE", {7}, false},
      {"other actions do not count", [](IAPTrigger&) {}, "wwE", {}, false},
      {"an action listed twice counts two steps",
       [](IAPTrigger& t) {
         // The play is listed twice and so adds 2. The first play gives 2, the win 3 and the
         // second play 5, which passes 4; the entry after the first play comes too early.
         t.frequences = 4;
         t.actions = {ActionId(kPlay), ActionId(kWin), ActionId(kPlay)};
       },
       "aEwaE", {7}, false},
      {"any condition matched with none fires", [](IAPTrigger& t) { t.triggerType = TriggerType::AnyConditionMatched; },
       "aE", {7}, false},
      {"all conditions: one false keeps it ready",
       [](IAPTrigger& t) {
         // A new player has level 1, so the first condition holds and the second fails. The failed
         // entry does not use up the trigger, which stays ready through both.
         t.conditions = {Condition(Scope::UserStat, ids::kLevel, CompareFunc::GreaterOrEqual, 1),
                         Condition(Scope::UserStat, ids::kLevel, CompareFunc::Greater, 1)};
       },
       "aEE", {}, true},
      {"all conditions holding fire",
       [](IAPTrigger& t) {
         t.conditions = {Condition(Scope::UserStat, ids::kLevel, CompareFunc::Equal, 1),
                         Condition(Scope::UserCurrency, ids::kCoin, CompareFunc::GreaterOrEqual, 50)};
       },
       "aE", {7}, false},
      {"any condition: one holding is enough",
       [](IAPTrigger& t) {
         // The coin test fails, as the player starts with at least 50, and the gem test holds with
         // 3 gems, so the offer rests on the second condition alone.
         t.triggerType = TriggerType::AnyConditionMatched;
         t.conditions = {Condition(Scope::UserCurrency, ids::kCoin, CompareFunc::LessThan, 10),
                         Condition(Scope::UserStat, ids::kGems, CompareFunc::NotEqual, 0)};
       },
       "aE", {7}, false},
      {"a stat the player lacks counts as 0",
       [](IAPTrigger& t) { t.conditions = {Condition(Scope::UserStat, 999, CompareFunc::Equal, 0)}; }, "aE", {7},
       false},
      {"a currency the player lacks never holds",
       [](IAPTrigger& t) { t.conditions = {Condition(Scope::UserCurrency, 999, CompareFunc::LessOrEqual, 0)}; }, "aE",
       {}, true},
      {"targeted without contents offers the plain packages", [](IAPTrigger& t) { t.userTargeted = true; }, "aE", {7},
       false},
      {"targeted contents of which none matches keep it ready",
       [](IAPTrigger& t) {
         t.userTargeted = true;
         // Level 1 is not above 5, so nothing matches. The plain package 7 is no fallback here,
         // unlike in the case with no targeted contents at all.
         t.targetedContents = {Targeted({StatTest(ids::kLevel, CompareFunc::Greater, 5)}, 8)};
       },
       "aE", {}, true},
      {"the first matching targeted content wins",
       [](IAPTrigger& t) {
         t.userTargeted = true;
         // Package 8 needs a level above 5 and is passed over. Package 9 passes both its tests,
         // and package 10, which has none, comes too late in the list.
         t.targetedContents = {Targeted({StatTest(ids::kLevel, CompareFunc::Greater, 5)}, 8),
                               Targeted({StatTest(ids::kLevel, CompareFunc::Equal, 1),
                                         StatTest(ids::kGems, CompareFunc::Equal, 3)},
                                        9),
                               Targeted({}, 10)};
       },
       "aE", {9}, false},
      {"targeted contents are ignored when not targeted",
       [](IAPTrigger& t) { t.targetedContents = {Targeted({}, 10)}; }, "aE", {7}, false},
      {"nothing to offer keeps it ready", [](IAPTrigger& t) { t.nonTargetedPackageIds = {nullptr}; }, "aEE", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the counts and the handler of the case before, so that a spent trigger cannot affect
    // the next one.
    Restart();
    auto trigger = ShopTrigger(c.name);
    c.setup(*trigger);
    Boot({trigger});
    Run(c.script);
    EXPECT_EQ(screen->offers, c.offers);
    // There is one trigger per case, so the list holds one entry or none.
    EXPECT_EQ(Controller().ActivableTriggers(kShopLocation).size(), c.readyAfter ? 1u : 0u);
  }
}

TEST_F(IAPTriggerTest, AConditionThatFailedHoldsLaterAndTheOfferComes) {
  auto trigger = ShopTrigger("level up");
  // The player starts at level 1, so the first entry fails this test and leaves the trigger ready.
  trigger->conditions = {Condition(IAPTriggerCondition::Scope::UserStat, ids::kLevel, CompareFunc::GreaterOrEqual, 3)};
  Boot({trigger});
  Run("aE");
  EXPECT_TRUE(screen->offers.empty());
  zelko::UserData::SetStat(ids::kLevel, zelko::StatValue(3));
  // No new play is needed: the readiness earned before the failed entry still counts.
  Run("E");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7}));
  const auto& data = *Controller().TriggerDatas().front();
  // Firing puts the progress back to 0 and adds one to the event count; the failed entry added
  // nothing.
  EXPECT_EQ(data.progress, 0);
  EXPECT_EQ(data.eventCount, 1);
}

TEST_F(IAPTriggerTest, ReadyTriggersOfOneLocationFireInTheOrderTheyBecameReady) {
  auto plays = ShopTrigger("plays");
  // Needing two plays makes this trigger ready later than the others, although it is first in the
  // asset.
  plays->frequences = 2;
  auto wins = ShopTrigger("wins");
  wins->actions = {ActionId(kWin)};
  wins->nonTargetedPackageIds = {Package(8)};
  auto menu = ShopTrigger("menu");
  menu->locationId = kMenuLocation;
  menu->nonTargetedPackageIds = {Package(9)};
  Boot({plays, wins, menu});
  // The first play readies the menu trigger, the win readies package 8 and the second play readies
  // package 7. The shop entry therefore gives 8 before 7, against the order of the asset.
  Run("awaE");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{8, 7})) << "the menu's trigger waits for the menu";
  Run("M");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{8, 7, 9}));
}

TEST_F(IAPTriggerTest, EveryListenerHearsTheSameDrawnPackage) {
  auto trigger = ShopTrigger("draw");
  trigger->nonTargetedPackageIds = {Package(7), Package(8), Package(9)};
  // Must be at least the 30 rounds below, or the offers would stop early.
  trigger->sessionEvent = 50;
  Boot({trigger});
  auto* second = platform::GameObject::Create("Second")->AddComponent<OfferScreen>();
  for (int i = 0; i < 30; ++i) Run("aE");
  ASSERT_EQ(screen->offers.size(), 30u);
  EXPECT_EQ(second->offers, screen->offers);
  for (const int32_t id : screen->offers) EXPECT_TRUE(id >= 7 && id <= 9) << id;
  // With three equally likely packages, thirty equal draws have a chance of about 1 in 70 million
  // million, so this should not fail by luck.
  EXPECT_NE(std::count(screen->offers.begin(), screen->offers.end(), screen->offers.front()), 30)
      << "one package out of three thirty times in a row is no draw";
}

TEST_F(IAPTriggerTest, AnOfferFiresWithoutListenersAndOnlyEnabledListenersHearIt) {
  auto trigger = ShopTrigger("quiet");
  trigger->sessionEvent = 3;
  Boot({trigger});
  // The inactive screen hears nothing, yet the firing still takes one of the three allowed.
  screen->gameObject()->SetActive(false);
  Run("aE");
  EXPECT_EQ(Controller().TriggerDatas().front()->eventCount, 1) << "it fired to nobody";
  screen->gameObject()->SetActive(true);
  // A listener that hides another while it is told: the hidden one hears nothing, and nothing breaks.
  auto* hidden = platform::GameObject::Create("Hidden")->AddComponent<OfferScreen>();
  screen->onOffer = [&] { platform::DestroyImmediate(hidden->gameObject()); };
  Run("aE");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7}));
  // The callback refers to an object that is destroyed by now, so it must not run again.
  screen->onOffer = nullptr;
  // This is the third and last firing the limit allows; the screen has heard two of them.
  Run("aE");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7, 7}));
}

TEST_F(IAPTriggerTest, EnablingALocationWidgetRaisesItsOffer) {
  auto trigger = ShopTrigger("shop widget");
  Boot({trigger});
  auto* object = platform::GameObject::Create("ShopScreen");
  // Kept inactive while the widget is added, so that it is not enabled before its locationId is
  // set.
  object->SetActive(false);
  auto* location = object->AddComponent<zelko::UILocation>();
  location->locationId = LocationId(kShopLocation);
  Run("a");
  EXPECT_TRUE(screen->offers.empty());
  // Enabling the widget acts as entering its location, which is what the script letter E does
  // elsewhere.
  object->SetActive(true);
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7}));
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7})) << "spent for this run";
}

TEST_F(IAPTriggerTest, ANewRunStartsEveryTriggerAgain) {
  Boot({ShopTrigger("per run")});
  // The second play and entry give nothing, which shows the trigger is spent before the restart.
  Run("aEaE");
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7}));
  Restart();
  Boot({ShopTrigger("per run")});
  Run("aE");
  // The screen is new as well, so this 7 was offered in the second run and is not left over from
  // the first.
  EXPECT_EQ(screen->offers, (std::vector<int32_t>{7}));
}

}  // namespace
}  // namespace cloud_test
