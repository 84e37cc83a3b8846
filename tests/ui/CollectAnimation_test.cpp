// The flying-icon layouts (how many units, where they go, how they fly and bump) and the collect
// queue with its handlers: who plays which request, when popups hold them back, how counters and stat
// texts count up, and what happens to requests nothing can take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlayerWidgetFixture.h"
#include "platform/ui/FlowPopup.h"
#include "player/Item.h"
#include "player/UICurrency.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserInventory.h"
#include "ui/widgets/AnimConfig.h"
#include "ui/widgets/CollectHandler.h"
#include "ui/widgets/CollectingManager.h"
#include "ui/widgets/UIUserTexts.h"

using namespace platform;
using namespace zelko;
namespace ids = cloud_test::ids;
namespace inv = cloud_test::inv;

namespace widget_test {
namespace {

using Arrivals = std::vector<std::pair<int32_t, float>>;

// Drives one layout at a time by stepping the clock. Each unit that arrives reports its running
// number and the share of the collect that is in, and arrivals_ keeps these pairs in order for the
// tests to read.
class LayoutTest : public PlayerWidgetTest {
 protected:
  // A layout in the middle of the screen flying to a target 600 above it, durations fixed.
  template <class Layout>
  Layout* MakeLayout() {
    target_ = Node("Target");
    target_->transform().set_position(Centre() + Vector3{0, 600, 0});
    auto* object = Node("Layout");
    object->transform().set_position(Centre());
    auto* layout = object->AddComponent<Layout>();
    layout->target = Ref<GameObject>(target_);
    layout->set_Icon(SpriteRef("CoinIcon"));
    // The callback writes to the fixture, so a layout must not report after the fixture is gone.
    layout->onAnimDone = [this](int32_t count, float percent) { arrivals_.emplace_back(count, percent); };
    return layout;
  }
  static Vector3 Centre() { return {500, 1000, 0}; }
  // The image units out now.
  static std::vector<GameObject*> Flying() {
    // Inactive images are skipped, so units lying in the pool do not count as flying.
    std::vector<GameObject*> out;
    for (Image* image : FindObjectsOfType<Image>(false))
      if (image->sprite() == "CoinIcon") out.push_back(image->gameObject());
    return out;
  }
  static size_t AllUnits() {
    size_t n = 0;
    // Inactive images count here, so a unit put back in the pool stays in the total. An unchanged
    // total across a collect therefore means that units were reused.
    for (Image* image : FindObjectsOfType<Image>(true)) n += image->gameObject()->name() != "FlyingIcon" ? 1 : 0;
    return n;
  }

  GameObject* target_ = nullptr;
  Arrivals arrivals_;
};

TEST_F(LayoutTest, AnExplodeLayoutBurstsAtMostItsUnitsOntoTheRingAndFliesThemInInSine) {
  auto* layout = MakeLayout<AnimExploseConfig>();
  layout->cachePoint = true;
  // A range with equal ends leaves no randomness in the duration, so the steps below can stop
  // exactly at the end of the burst and halfway through the flight.
  layout->exploseDuration = Range(0.5f, 0.5f);
  layout->flyDuration = Range(0.4f, 0.4f);
  Frames(1);
  const auto points = layout->Points();
  ASSERT_EQ(points.size(), 10u) << "made when it started, one per unit it may spawn";
  for (const Vector3& p : points) {
    // The radius lies between about 70.7 and 100. The inner bound is the root of one half times
    // 100, so the points keep to the outer half of the disc's area.
    const float r = std::sqrt(p.x * p.x + p.y * p.y);
    EXPECT_GE(r, std::sqrt(0.5f) * 100 - 0.01f);
    EXPECT_LE(r, 100.01f);
  }

  layout->Collect(25);
  EXPECT_EQ(layout->MaxUnit(), 10);
  ASSERT_EQ(Flying().size(), 10u);
  const auto units = Flying();
  Step(0.5);
  std::vector<Vector3> burst;
  for (GameObject* unit : units) burst.push_back(unit->transform().position());
  for (size_t i = 0; i < burst.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(burst[i].x, Centre().x + points[i].x, 0.01f);
    EXPECT_NEAR(burst[i].y, Centre().y + points[i].y, 0.01f);
  }
  const float to = target_->transform().position().y;
  // This is 0.2 s of a 0.4 s flight. At half time the ease gives 1 - 0.707, so each unit has
  // covered about 0.293 of its own way, measured from where its burst left it.
  Step(0.2);
  // Half the fly in InSine covers 1 - cos(pi / 4) of the way.
  for (size_t i = 0; i < units.size(); ++i) {
    const float covered = (units[i]->transform().position().y - burst[i].y) / (to - burst[i].y);
    EXPECT_NEAR(covered, 1 - std::cos(std::numbers::pi_v<float> / 4), 0.01f) << i;
  }
  // Together with the step before, 0.45 s have passed since the burst, which is beyond the 0.4 s
  // flight, so all ten have arrived. The reports run from (1, 0.1) to (10, 1.0).
  Step(0.25);
  ASSERT_EQ(arrivals_.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(arrivals_[i].first, i + 1);
    EXPECT_FLOAT_EQ(arrivals_[i].second, (i + 1) / 10.0f);
  }
  EXPECT_TRUE(Flying().empty()) << "arrived units are put away";

  // The cached points again, in the same order, on units from the pool.
  const size_t made = AllUnits();
  arrivals_.clear();
  // The share counts against the units of this collect and not against the maximum of ten, so the
  // last of three reports 1.0.
  layout->Collect(3);
  EXPECT_EQ(layout->Points(), points);
  EXPECT_EQ(Flying().size(), 3u);
  EXPECT_EQ(AllUnits(), made) << "no new unit while the pool holds enough";
  Step(0.5);
  const auto again = Flying();
  ASSERT_EQ(again.size(), 3u);
  Step(0.5);
  EXPECT_EQ(arrivals_.back(), (std::pair<int32_t, float>{3, 1.0f}));

  arrivals_.clear();
  layout->Collect(0);
  Step(2);
  EXPECT_TRUE(Flying().empty());
  EXPECT_TRUE(arrivals_.empty()) << "a collect of 0 spawns nothing";
}

TEST_F(LayoutTest, ADropLayoutLandsItsUnitsBelowAndBesideItWithinThePaddingAndSpread) {
  auto* layout = MakeLayout<AnimDropConfig>();
  layout->dropDuration = Range(0.5f, 0.5f);
  // A slow fly, so the landing places can be read before the units move on.
  layout->flyDuration = Range(100, 100);
  Frames(1);
  EXPECT_EQ(layout->expand, Range(-200, 200));
  layout->Collect(10);
  Step(0.5);
  Step(1.0 / 60);
  const auto units = Flying();
  ASSERT_EQ(units.size(), 10u);
  for (GameObject* unit : units) {
    const Vector3 at = unit->transform().position();
    const float dx = std::abs(at.x - Centre().x);
    // A unit lands either straight below or to one side. Sideways it keeps at least 50 away, and
    // 250 is that padding plus the 200 that `expand` allows.
    EXPECT_TRUE(dx < 0.01f || (dx >= 50 - 0.01f && dx <= 250.01f)) << dx;
    EXPECT_NEAR(at.y, Centre().y - 100, 0.1f);
    const float s = unit->transform().localScale.x;
    EXPECT_TRUE(s >= 0.7f - 1e-4f && s <= 1 + 1e-4f) << s;
  }
}

TEST_F(LayoutTest, EachArrivalBumpsTheTargetFromItsRestingScaleBackToIt) {
  auto* layout = MakeLayout<AnimExploseConfig>();
  // The resting scale is 2 so that a bump which returned to a fixed scale of 1 would be caught.
  target_->transform().localScale = Vector3{2, 2, 2};
  layout->bumpTarget = true;
  layout->exploseDuration = Range(0.1f, 0.1f);
  layout->flyDuration = Range(0.2f, 0.2f);
  Frames(1);
  layout->Collect(2);
  // One step ends the burst and the next ends the flight, so both units arrive in the same step
  // and their bumps overlap. A bump that took the already swollen scale as its resting scale would
  // leave the target larger than 2.
  Step(0.1);
  Step(0.2);
  ASSERT_EQ(arrivals_.size(), 2u);
  Step(0.1);
  EXPECT_GT(target_->transform().localScale.x, 2.01f) << "bumping";
  Advance(1);
  EXPECT_EQ(target_->transform().localScale, (Vector3{2, 2, 2}));
}

TEST_F(LayoutTest, UnitsInTheAirTouchNothingOnceTheirLayoutIsGone) {
  auto* layout = MakeLayout<AnimDropConfig>();
  layout->bumpTarget = true;
  Frames(1);
  layout->Collect(5);
  // The layout is destroyed while its five units are still out. Three more seconds give a late
  // arrival time to call back or bump the target, and arrivals_ must stay empty.
  Step(0.3);
  DestroyImmediate(layout->gameObject());
  Advance(3);
  EXPECT_TRUE(arrivals_.empty());
}

// ---------------------------------------------------------------- the collect queue and its handlers

class CollectTest : public LayoutTest {
 protected:
  // The design is written before the manager is initialised, and the tests rely on this one Init;
  // a second call is only logged.
  void SetUp() override {
    LayoutTest::SetUp();
    WriteDesign();
    Manager()->Init();
  }
  static CollectingManager* Manager() { return CollectingManager::Ins(); }

  static size_t Pending(CollectType type) {
    // Passing false looks without taking, so a test can ask repeatedly and the requests stay
    // queued. A kind without a list counts as 0.
    const auto list = Manager()->Find(type, false);
    return list ? list->size() : 0;
  }

  // A quick explode layout under `parent` flying to it; the units arrive over about half a second.
  AnimExploseConfig* QuickLayout(GameObject* parent) {
    auto* layout = Node("Fly", parent)->AddComponent<AnimExploseConfig>();
    layout->target = Ref<GameObject>(parent);
    layout->exploseDuration = Range(0.1f, 0.1f);
    // The flight time is random within this range, so units arrive one after another and the
    // counter shows values in between. A fixed time would land them together.
    layout->flyDuration = Range(0.1f, 0.5f);
    return layout;
  }
  // A handler of kind H on a new object; `fill` sets it up before it is enabled.
  template <class H, class Fill>
  H* MakeHandler(const std::string& name, Fill fill) {
    // The object stays inactive while the handler gets its layout, its fields and its two
    // listeners. Enabling a handler can play a waiting request at once, so listeners connected
    // after that would miss its start.
    auto* object = Node(name);
    object->SetActive(false);
    auto* handler = object->AddComponent<H>();
    handler->animConfig = Ref<AnimConfig>(QuickLayout(object));
    fill(object, handler);
    connections_.push_back(handler->OnStart.Connect([this, name] { started_.push_back(name); }));
    connections_.push_back(handler->OnEnd.Connect([this, name] { ended_.push_back(name); }));
    object->SetActive(true);
    return handler;
  }
  // The coin counter with its currency handler.
  CollectCurrencyHandler* CoinCounter() {
    return MakeHandler<CollectCurrencyHandler>("Coins", [this](GameObject* object, CollectCurrencyHandler* handler) {
      auto* counter = object->AddComponent<UICurrency>();
      counter->currencyId = ids::kCoin;
      counter->valueText = Ref<Text>(Label("Value", object));
      handler->uiCurrency = Ref<UICurrency>(counter);
      counter_ = counter;
    });
  }
  std::string Shown() const { return counter_->valueText.get()->text(); }
  // The texts the counter shows while `seconds` pass.
  std::vector<std::string> Watch(double seconds) {
    // The list begins with the text shown now and grows only when the text changes, so a size of 1
    // means that the counter never moved.
    std::vector<std::string> seen{Shown()};
    for (double t = 0; t < seconds; t += kFrame) {
      Step(kFrame);
      if (seen.back() != Shown()) seen.push_back(Shown());
    }
    return seen;
  }
  UIPopup* QueuePopup() {
    UIPopupManager::RegisterTemplate("CollectTestPopup", [](GameObject* root) {
      RectTransform::Of(root);
      root->AddComponent<UIPopup>();
    });
    UIPopup* popup = UIPopupManager::GetPopup("CollectTestPopup");
    UIPopupManager::ShowPopup(popup, true, true);
    Step();
    return popup;
  }

  UICurrency* counter_ = nullptr;
  std::vector<std::string> started_, ended_;
  std::vector<Connection> connections_;
};

TEST_F(CollectTest, AGainWaitsBehindAPopupThenFliesAndTheCounterCountsUpFromTheOldBalance) {
  CoinCounter();
  ASSERT_EQ(Shown(), "50");
  UIPopup* popup = QueuePopup();
  ASSERT_EQ(UIPopupManager::QueueCount(), 1);
  // The balance is 100 from here on, while the text stays at 50 until units arrive. The counter
  // must therefore not redraw from the balance while a request is pending.
  UserCurrency::Get(ids::kCoin)->AddValue(50);
  Frames(10);
  EXPECT_EQ(Shown(), "50") << "the counter keeps the old value while the flight waits";
  ASSERT_TRUE(Manager()->FindCurrency(ids::kCoin, false));
  EXPECT_TRUE(started_.empty());

  // Nothing calls Notify here: emptying the popup queue is enough to start the waiting flight.
  popup->Hide(true);
  Step();
  ASSERT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_EQ(started_, (std::vector<std::string>{"Coins"}));
  EXPECT_FALSE(Manager()->FindCurrency(ids::kCoin, false)) << "taken when it plays";
  const auto seen = Watch(1);
  ASSERT_GE(seen.size(), 3u) << "it counts up unit by unit";
  EXPECT_EQ(seen.front(), "50");
  EXPECT_EQ(seen.back(), "100");
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(std::stoi(seen[i]), std::stoi(seen[i - 1]));
  EXPECT_EQ(ended_, (std::vector<std::string>{"Coins"}));
}

TEST_F(CollectTest, TwoGainsMergeAndTheFlightCountsOverTheLaterOneSpendsRedrawAtOnce) {
  CoinCounter();
  Manager()->set_AllowCollect(false);
  auto coin = UserCurrency::Get(ids::kCoin);
  // From 50 the balance goes to 80 and then to 92, and the two gains become one request of 42. The
  // count-up still begins at 80, so it covers only the last 12.
  coin->AddValue(30);
  coin->AddValue(12);
  const auto pending = Manager()->Find(CollectType::Currency, false);
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), 1u);
  EXPECT_EQ(pending->front()->amount, 42);
  EXPECT_TRUE(started_.empty()) << "collecting is switched off";

  Manager()->set_AllowCollect(true);
  Manager()->Notify(CollectType::Currency);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(Shown(), "80") << "the value before the later gain: the currency keeps only its last change";
  EXPECT_EQ(Watch(1).back(), "92");

  // A loss makes no request and no flight, so 92 turns to 82 in the same call.
  coin->AddValue(-10);
  EXPECT_EQ(Shown(), "82");
  EXPECT_EQ(Pending(CollectType::Currency), 0u);
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(CollectTest, ItemsWaitForAHandlerOfTheirKindAndTheFirstHandlerTakesThem) {
  auto potions = [](GameObject*, CollectItemHandler* h) { h->itemType = inv::kPotionKind; };
  MakeHandler<CollectItemHandler>("Potions", potions);
  // The sword has no matching handler, yet its request is kept, because the potion handler is an
  // item handler too. A request is dropped only when its whole kind has no handler.
  UserInventory::FindOrCreate(inv::kSword)->AddAmount(2);
  UserInventory::FindOrCreate(inv::kElixir)->AddAmount(1);
  EXPECT_EQ(started_, (std::vector<std::string>{"Potions"}));
  const auto weapons = Manager()->FindItems(inv::kWeapon, false);
  ASSERT_TRUE(weapons);
  ASSERT_FALSE(weapons->empty()) << "no handler of its kind: it waits";
  EXPECT_EQ(weapons->back()->amount, 2);

  MakeHandler<CollectItemHandler>("Weapons", [](GameObject*, CollectItemHandler* h) { h->itemType = inv::kWeapon; });
  EXPECT_EQ(started_, (std::vector<std::string>{"Potions", "Weapons"})) << "played when the handler was enabled";
  EXPECT_TRUE(Manager()->FindItems(inv::kWeapon, false)->empty());

  // A second potion handler finds nothing left of its own.
  MakeHandler<CollectItemHandler>("MorePotions", potions);
  Manager()->Notify(CollectType::Item);
  EXPECT_EQ(started_.size(), 2u);
  Advance(1);
  // Flight times are random, so the two handlers may end in either order. The names are searched
  // for instead of compared as a list.
  EXPECT_NE(std::find(ended_.begin(), ended_.end(), "Weapons"), ended_.end());
  EXPECT_NE(std::find(ended_.begin(), ended_.end(), "Potions"), ended_.end());
  EXPECT_EQ(std::find(ended_.begin(), ended_.end(), "MorePotions"), ended_.end());
}

TEST_F(CollectTest, AStatRiseShowsTheOldValueThenCountsUpAndARiseWhileOneWaitsAddsNothing) {
  UIUserStat* text = nullptr;
  auto* handler = MakeHandler<CollectStatHandler>("Level", [&](GameObject* object, CollectStatHandler* h) {
    text = object->AddComponent<UIUserStat>();
    text->stat = ids::kLevel;
    text->prefix = "Lv ";
    text->target = Ref<Text>(Label("Value", object));
    h->uiUserStat = Ref<UIUserStat>(text);
  });
  const auto shown = [&] { return text->target.get()->text(); };
  Frames(1);
  // The test never sets `statId` itself; the handler has it from its stat text once a frame has
  // passed.
  ASSERT_EQ(handler->statId.id, ids::kLevel);
  ASSERT_EQ(shown(), "Lv 1");

  // The rise from 1 to 6 is worth five units, each counting for one level.
  UserData::SetStat(ids::kLevel, StatValue(6));
  EXPECT_EQ(shown(), "Lv 1") << "the old value until the flight";
  EXPECT_TRUE(started_.empty()) << "queued a frame later";
  Step();
  ASSERT_EQ(started_.size(), 1u);
  std::vector<std::string> seen{shown()};
  for (int i = 0; i < 60; ++i) {
    Step();
    if (seen.back() != shown()) seen.push_back(shown());
  }
  // One unit a level, so every text on the way is a whole level.
  EXPECT_EQ(seen.front(), "Lv 1");
  EXPECT_EQ(seen.back(), "Lv 6");
  EXPECT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) {
    // The prefix has to be at the very start of the text, because the comparison cuts off three
    // characters before it reads the number.
    ASSERT_EQ(seen[i].rfind("Lv ", 0), 0u);
    EXPECT_GT(std::stoi(seen[i].substr(3)), std::stoi(seen[i - 1].substr(3))) << seen[i];
  }

  Manager()->set_AllowCollect(false);
  UserData::SetStat(ids::kLevel, StatValue(8));
  Step();
  ASSERT_TRUE(Manager()->FindStat(ids::kLevel, false));
  EXPECT_EQ(Manager()->FindStat(ids::kLevel, false)->amount, 2);
  // The level goes from 8 to 11, but the waiting request keeps the 2 from the rise of 6 to 8.
  // Stats differ here from currencies, whose gains are added together.
  UserData::SetStat(ids::kLevel, StatValue(11));
  Frames(2);
  EXPECT_EQ(Manager()->FindStat(ids::kLevel, false)->amount, 2) << "a gain while one waits adds no request";
  EXPECT_EQ(Pending(CollectType::Stat), 1u);
}

TEST_F(CollectTest, PopupsHoldCollectsBackUnlessTheAllowStackSaysOtherwise) {
  auto* handler = CoinCounter();
  QueuePopup();
  EXPECT_FALSE(handler->CanPlayCollect());
  // Two pushes need two pops: after the first pop collects may still play over the popup, after
  // the second they may not. A third pop has nothing to undo, so it is logged and the answer stays
  // no.
  CollectingManager::PushAllowPopup();
  CollectingManager::PushAllowPopup();
  EXPECT_TRUE(Manager()->AllowPopupCollect());
  EXPECT_TRUE(handler->CanPlayCollect());
  UserCurrency::Get(ids::kCoin)->AddValue(5);
  EXPECT_EQ(started_.size(), 1u) << "played over the popup";
  CollectingManager::PopAllowPopup();
  EXPECT_TRUE(handler->CanPlayCollect());
  CollectingManager::PopAllowPopup();
  EXPECT_FALSE(handler->CanPlayCollect());
  log_.Clear();
  CollectingManager::PopAllowPopup();
  EXPECT_TRUE(log_.Contains("PopAllowPopup without a matching PushAllowPopup"));
  EXPECT_FALSE(Manager()->AllowPopupCollect());
}

TEST_F(CollectTest, ASecondInitIsIgnoredSoAGainQueuesOnce) {
  log_.Clear();
  Manager()->Init();
  EXPECT_TRUE(log_.Contains("Init was called again"));
  CoinCounter();
  Manager()->set_AllowCollect(false);
  // SetUp has already initialised the manager. Had the second Init subscribed again, this gain
  // would be heard twice and the merged request would read 14 instead of 7.
  UserCurrency::Get(ids::kCoin)->AddValue(7);
  ASSERT_TRUE(Manager()->FindCurrency(ids::kCoin, false));
  EXPECT_EQ(Manager()->FindCurrency(ids::kCoin, false)->amount, 7);
}

TEST_F(CollectTest, RequestsNothingCanTakeAreDroppedAndAKindKeepsABoundedQueue) {
  log_.Clear();
  auto key = UserInventory::FindOrCreateChestKey(inv::kKeyChest);
  key->AddAmount(3);
  EXPECT_FALSE(Manager()->Find(CollectType::ChestKey, false)) << "no chest-key handler: dropped";
  EXPECT_TRUE(log_.Contains("no collect handler of kind ChestKey"));

  MakeHandler<CollectChestKeyHandler>("Keys", [](GameObject*, CollectChestKeyHandler*) {});
  Manager()->set_AllowCollect(false);
  log_.Clear();
  // Chest-key gains are not merged, so each call queues its own request, with amounts from 1 up to
  // six more than the limit. The first six are pushed out, which leaves 7 at the front and the
  // full total at the back.
  const int total = static_cast<int>(CollectingManager::kMaxPendingPerKind) + 6;
  for (int i = 1; i <= total; ++i) key->AddAmount(i);
  const auto pending = Manager()->Find(CollectType::ChestKey, false);
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), CollectingManager::kMaxPendingPerKind);
  EXPECT_EQ(pending->front()->amount, 7) << "the oldest went first";
  EXPECT_EQ(pending->back()->amount, total);
  EXPECT_TRUE(log_.Contains("are dropped, the oldest first"));

  Manager()->set_AllowCollect(true);
  Manager()->Notify(CollectType::ChestKey);
  EXPECT_EQ(started_, (std::vector<std::string>{"Keys"})) << "the chest-key handler takes every key at once";
  EXPECT_FALSE(Manager()->Find(CollectType::ChestKey, false));
}

TEST_F(CollectTest, AHandlerGoneMidFlightIsNeverCalledAndItsCounterIsLeftAlone) {
  CoinCounter();
  UserCurrency::Get(ids::kCoin)->AddValue(20);
  ASSERT_EQ(started_.size(), 1u);
  // After 0.15 s the burst of 0.1 s is over and the units are on their way, as no flight is
  // shorter than 0.1 s.
  Step(0.15);
  // The handler sits on the same object as the counter and the layout is its child, so all three
  // go at once. From here counter_ dangles, and Shown must not be called.
  DestroyImmediate(counter_->gameObject());
  Advance(1);
  EXPECT_TRUE(ended_.empty());
  UserCurrency::Get(ids::kCoin)->AddValue(5);
  EXPECT_FALSE(Manager()->FindCurrency(ids::kCoin, false)) << "no currency handler is left to take it";
}

}  // namespace
}  // namespace widget_test
