// The gatcha screens driven by clicks: the wheel's free, paid and multi-spin landing on the drawn slot,
// its point milestones, the lucky boxes and the entry button.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/util/UICountDownTime.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/GrantJournal.h"
#include "player/UserCurrency.h"
#include "player/UserGatcha.h"
#include "player/SeasonDesign.h"
#include "ui/PlayerWidgetFixture.h"
#include "ui/screens/UIGatchaButton.h"
#include "ui/screens/UILuckyBoxes.h"
#include "ui/screens/UISpin.h"
#include "ui/screens/UISpinPointProgress.h"
#include "ui/widgets/UIPrice.h"

namespace widget_test {
namespace {

using platform::GameObject;
using platform::Ref;
using zelko::UISpin;
using zelko::UISpinItem;
using zelko::UserGatcha;
namespace ids = cloud_test::ids;
using cloud_test::CashReward;

constexpr int32_t kWheel = 501, kBoard = 601;

// Three slots paying 1, 10 and 100 Cash; a spin costs 100 Coin, five spins 400.
std::shared_ptr<zelko::SpinDetail> Wheel(std::vector<int32_t> weights = {1000, 1000, 1000}) {
  auto wheel = std::make_shared<zelko::SpinDetail>("Wheel");
  wheel->id = kWheel;
  wheel->cost = zelko::PriceConfig(ids::kCoin, 100);
  wheel->multiSpin = 5;
  wheel->multiSpinDiscount = 0.8f;
  int cash = 1;
  for (size_t i = 0; i < weights.size(); ++i, cash *= 10) {
    auto slot = std::make_shared<zelko::SpinItemConfig>("Slot " + std::to_string(i));
    slot->id = static_cast<int32_t>(i + 1);
    slot->weight = weights[i];
    slot->reward = CashReward(cash);
    slot->isBigReward = i == 2;
    wheel->spinItems.push_back(slot);
  }
  wheel->pointEnabled = true;
  for (const auto& [point, amount] : std::vector<std::pair<int32_t, int>>{{5, 7}, {10, 11}, {20, 13}}) {
    auto milestone = std::make_shared<zelko::PointReward>();
    milestone->point = point;
    milestone->reward = CashReward(amount);
    wheel->pointRewards.push_back(milestone);
  }
  return wheel;
}

// Nine boxes, box i paying i Cash; a tap costs 30 Coin.
std::shared_ptr<zelko::LuckyBoxesDetail> Board() {
  return cloud_test::LuckyBoard(kBoard, "Board", 30, [](size_t i) { return static_cast<int>(i + 1); });
}

class GatchaScreensTest : public PlayerWidgetTest {
 protected:
  void TearDown() override {
    connections_.clear();
    PlayerWidgetTest::TearDown();
  }
  // The design written and its first offer (a wheel unless there is none).
  void Offer(std::shared_ptr<zelko::SpinDetail> wheel, std::shared_ptr<zelko::LuckyBoxesDetail> board = nullptr) {
    zelko::GatchaAsset design;
    if (wheel) design.spins = {std::move(wheel)};
    if (board) design.luckyBoxes = {std::move(board)};
    Write("GatchaAsset", design);
    Gatcha().UpdateNewDayLogin();
  }
  static UserGatcha& Gatcha() { return *UserGatcha::Ins(); }
  static double Cash() { return zelko::UserCurrency::Get(ids::kCash)->Value(); }
  static double Coin() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  static void SetCoin(double value) {
    auto coin = zelko::UserCurrency::Get(ids::kCoin);
    coin->AddValue(value - coin->Value());
  }

  zelko::UIPrice* Price(const std::string& name, GameObject* parent) {
    auto* object = Node(name, parent);
    auto* price = object->AddComponent<zelko::UIPrice>();
    price->priceText = Ref<platform::Text>(Label("Amount", object));
    return price;
  }

  // The wheel: slots at 0, 120 and 240 degrees, its two buttons and prices, and its points bar with
  // milestones on a 200-wide track starting at x = -100.
  UISpin* BuildWheel() {
    auto* wheelObject = Node("Wheel");
    wheelObject->SetActive(false);
    auto* wheel = wheelObject->AddComponent<UISpin>();
    wheel->Reset();
    for (int i = 0; i < 3; ++i) {
      auto* slot = Node("Slot" + std::to_string(i), wheelObject);
      slot->transform().set_localEulerAngles({0, 0, 120.0f * static_cast<float>(i)});
      slot->AddComponent<UISpinItem>()->Reset();
    }
    auto* controls = Node("Controls");
    wheel->price = Ref<zelko::UIPrice>(Price("Price", controls));
    wheel->spinButton = Ref<platform::Button>(Press("Spin", controls));
    wheel->multiSpinPrice = Ref<zelko::UIPrice>(Price("MultiPrice", controls));
    wheel->multiSpinButton = Ref<platform::Button>(Press("MultiSpin", controls));
    wheel->multiSpinText = Ref<platform::Text>(Label("MultiText", controls));

    auto* barObject = Node("Points", controls);
    auto* bar = barObject->AddComponent<zelko::UISpinPointProgress>();
    bar->progressor = Ref<platform::ProgressIndicator>(barObject->AddComponent<platform::ProgressIndicator>());
    auto* track = Node("Track", barObject);
    platform::RectTransform::Of(track)->set_sizeDelta({200, 40});
    bar->rewardContainer = Ref<GameObject>(track);
    auto* milestone = Node("Milestone", track);
    auto* view = milestone->AddComponent<zelko::UISpinPointReward>();
    view->pointText = Ref<platform::Text>(Label("Point", milestone));
    view->lockNode = Ref<GameObject>(Node("Lock", milestone));
    view->canClaimNode = Ref<GameObject>(Node("Ready", milestone));
    view->claimedNode = Ref<GameObject>(Node("Claimed", milestone));
    view->button = Ref<platform::Button>(Press("Claim", milestone));
    wheel->progress = Ref<zelko::UISpinPointProgress>(bar);

    connections_.push_back(wheel->onSpinStart.Connect([this] { ++starts_; }));
    connections_.push_back(wheel->onSpinStop.Connect([this](UISpinItem* slot) { stops_.push_back(slot); }));
    connections_.push_back(wheel->onMultiSpinStart.Connect([this] { ++multiStarts_; }));
    connections_.push_back(wheel->onMultiSpinStop.Connect([this] { ++multiStops_; }));
    wheelObject->SetActive(true);
    Frames(2);  // the wheel binds its milestones, which wire their buttons the frame after
    return wheel;
  }
  static float WorldZ(const platform::Component& c) { return c.transform().rotation().EulerZ(); }
  static float LocalZ(const UISpin& wheel) { return wheel.rotator.get()->transform().localEulerAngles().z; }
  // Runs `seconds` of frames of 1/20 s.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 20)); ++i) Step(0.05);
  }
  std::vector<zelko::UISpinPointReward*> Milestones(UISpin& wheel) {
    std::vector<zelko::UISpinPointReward*> out;
    for (const auto& ref : wheel.progress.get()->listContainer.UIList) out.push_back(ref.get());
    return out;
  }

  int starts_ = 0, multiStarts_ = 0, multiStops_ = 0;
  std::vector<UISpinItem*> stops_;
  std::vector<platform::Connection> connections_;
};

double PayOf(const UISpinItem* slot) {
  return slot->Config()->reward->currencies.front()->amount.min;
}

// The free spin charges nothing and hides the multi-spin; the wheel turns ten turns and a little in 5 s
// with an in-out quintic ease and rests with the drawn slot at the pointer, give or take 15 degrees, and
// the slot's reward arrives when it rests. The next spin charges the whole cost.
TEST_F(GatchaScreensTest, AFreeSpinThenAPaidSpinLandOnTheDrawnSlot) {
  Offer(Wheel());
  Gatcha().Spin()->set_FreeSpin(true);
  SetCoin(150);
  platform::Random::InitState(4);
  UISpin* wheel = BuildWheel();
  ASSERT_EQ(wheel->spinItems.size(), 3u);
  EXPECT_EQ(wheel->price.get()->priceText.get()->text(), "Free");
  EXPECT_FALSE(wheel->multiSpinButton.get()->gameObject()->activeSelf()) << "hidden while the free spin is there";
  EXPECT_EQ(wheel->multiSpinText.get()->text(), "x5");

  for (int spin = 0; spin < 2; ++spin) {
    SCOPED_TRACE(spin == 0 ? "free" : "paid");
    const double cash = Cash();
    ASSERT_TRUE(wheel->spinButton.get()->Click());
    EXPECT_EQ(Coin(), spin == 0 ? 150 : 50) << "charged at the click";
    ASSERT_TRUE(wheel->spining);
    UISpinItem* slot = wheel->selectedItem.get();
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(wheel->spinButton.get()->gameObject()->activeSelf());
    EXPECT_FALSE(wheel->multiSpinButton.get()->gameObject()->activeSelf());
    EXPECT_EQ(starts_, spin + 1);
    // The angle travelled, unwrapped frame by frame, against the tween's own time.
    std::vector<std::pair<float, float>> path;
    float last = LocalZ(*wheel), travelled = 0;
    wheel->dt.OnUpdate([&] {
      float step = LocalZ(*wheel) - last;
      step -= 360.0f * std::round(step / 360.0f);
      travelled += step;
      last = LocalZ(*wheel);
      path.push_back({wheel->dt.Elapsed(), travelled});
    });
    Frames(150);
    EXPECT_EQ(Cash(), cash) << "the reward waits for the wheel to rest";
    EXPECT_TRUE(wheel->spining);
    Frames(160);
    EXPECT_FALSE(wheel->spining);
    ASSERT_FALSE(path.empty());
    EXPECT_FLOAT_EQ(path.back().first, 5.0f);
    const float total = path.back().second;
    EXPECT_LE(total, -3600.0f) << "ten full turns backwards";
    EXPECT_GT(total, -3960.0f) << "and less than one turn more";
    for (const auto& [at, angle] : path) {
      const float t = at / 5.0f;
      const float eased = t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
      EXPECT_NEAR(angle / total, eased, 1e-3f) << "at " << at << " s";
    }
    // At rest: the won slot at the pointer within the padding.
    EXPECT_LE(std::fabs(WorldZ(*slot)), 15.01f);
    EXPECT_EQ(Cash(), cash + PayOf(slot));
    ASSERT_EQ(stops_.size(), static_cast<size_t>(spin + 1));
    EXPECT_EQ(stops_.back(), slot);
    EXPECT_EQ(Gatcha().Spin()->Point(), spin + 1);
    EXPECT_TRUE(wheel->spinButton.get()->gameObject()->activeSelf());
  }
  EXPECT_FALSE(wheel->spinButton.get()->interactable()) << "50 coins left of a 100 cost";
  EXPECT_TRUE(wheel->multiSpinButton.get()->gameObject()->activeSelf());
  EXPECT_FALSE(wheel->spinButton.get()->Click());
  EXPECT_EQ(Coin(), 50);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}


// Five spins at 0.8 of 100 each charge 400 once, then land 3 s apart, each paying its own slot and
// adding its point; the free spin is neither used nor counted.
TEST_F(GatchaScreensTest, AMultiSpinChargesOnceAndLandsEachSpinInTurn) {
  Offer(Wheel());
  SetCoin(450);
  platform::Random::InitState(8);
  UISpin* wheel = BuildWheel();
  EXPECT_EQ(wheel->multiSpinPrice.get()->priceText.get()->text(), "400");
  ASSERT_TRUE(wheel->multiSpinButton.get()->gameObject()->activeSelf());
  const double cash = Cash();
  ASSERT_TRUE(wheel->multiSpinButton.get()->Click());
  EXPECT_EQ(Coin(), 50);
  EXPECT_EQ(multiStarts_, 1);
  EXPECT_EQ(wheel->multiSpinCount, 5);
  double paid = 0;
  // Seconds of 1/20 s frames until `done`, at most `limit`.
  const auto until = [this](const std::function<bool()>& done, double limit) {
    double waited = 0;
    while (!done() && waited < limit) {
      Step(0.05);
      waited += 0.05;
    }
    return waited;
  };
  for (int spin = 1; spin <= 5; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    UISpinItem* slot = wheel->selectedItem.get();
    ASSERT_NE(slot, nullptr);
    EXPECT_NEAR(until([&] { return !wheel->spining; }, 6), 5.05, 0.06) << "each spin turns 5 s";
    ASSERT_EQ(stops_.size(), static_cast<size_t>(spin));
    EXPECT_EQ(stops_.back(), slot);
    EXPECT_LE(std::fabs(WorldZ(*slot)), 15.01f);
    paid += PayOf(slot);
    EXPECT_EQ(Cash(), cash + paid) << "each landing pays its own slot";
    EXPECT_FLOAT_EQ(wheel->progress.get()->progressor.get()->value(), spin / 20.0f) << "a point per landing";
    if (spin < 5) {
      EXPECT_FALSE(wheel->multiSpinButton.get()->gameObject()->activeSelf());
      EXPECT_FALSE(wheel->spinButton.get()->gameObject()->activeSelf()) << "hidden between the spins";
      EXPECT_NEAR(until([&] { return wheel->spining; }, 4), 3.0, 0.06) << "3 s between the spins";
    }
  }
  EXPECT_EQ(multiStops_, 1);
  EXPECT_EQ(starts_, 5);
  EXPECT_EQ(Gatcha().Spin()->Point(), 5);
  EXPECT_EQ(Coin(), 50) << "charged once";
  EXPECT_TRUE(wheel->spinButton.get()->gameObject()->activeSelf());
  EXPECT_TRUE(wheel->multiSpinButton.get()->gameObject()->activeSelf());
  EXPECT_FALSE(wheel->multiSpinButton.get()->interactable());
  EXPECT_FALSE(wheel->multiSpinButton.get()->Click());
}

// Weights 1000, 1000 and 0: the empty slot never wins, spin after spin.
TEST_F(GatchaScreensTest, TheSlotWithoutWeightNeverWins) {
  Offer(Wheel({1000, 1000, 0}));
  SetCoin(100 * 20);
  UISpin* wheel = BuildWheel();
  std::map<int32_t, int> wins;
  for (int spin = 0; spin < 20; ++spin) {
    ASSERT_TRUE(wheel->spinButton.get()->Click());
    Run(5.1);
    ASSERT_FALSE(stops_.empty());
    ++wins[stops_.back()->Config()->id];
  }
  EXPECT_EQ(wins[3], 0);
  EXPECT_EQ(wins[1] + wins[2], 20);
}

// Milestones at 5, 10 and 20 on the 200-wide track starting at -100 sit at -50, 0 and 100; one reached
// is claimed once, one above the points stays locked.
TEST_F(GatchaScreensTest, AMilestoneIsPlacedByItsPointsAndClaimedOnce) {
  Offer(Wheel());
  UISpin* wheel = BuildWheel();
  const auto milestones = Milestones(*wheel);
  ASSERT_EQ(milestones.size(), 3u);
  const std::vector<float> xs = {-50, 0, 100};
  for (size_t i = 0; i < 3; ++i) {
    const auto at = platform::RectTransform::Of(milestones[i]->gameObject())->localPosition();
    EXPECT_FLOAT_EQ(at.x, xs[i]);
    EXPECT_FLOAT_EQ(at.y, 0);
  }
  EXPECT_EQ(milestones[1]->pointText.get()->text(), "10");
  EXPECT_EQ(wheel->progress.get()->MaxRequired(), 20);

  Gatcha().Spin()->AddPoint(12);  // heard on the wheel's scope
  EXPECT_FLOAT_EQ(wheel->progress.get()->progressor.get()->value(), 0.6f);
  auto* ten = milestones[1];
  auto* twenty = milestones[2];
  EXPECT_TRUE(ten->canClaimNode.get()->activeSelf());
  EXPECT_FALSE(ten->lockNode.get()->activeSelf());
  EXPECT_TRUE(twenty->lockNode.get()->activeSelf());
  EXPECT_FALSE(twenty->button.get()->interactable());
  EXPECT_FALSE(twenty->button.get()->Click());

  const double cash = Cash();
  ASSERT_TRUE(ten->button.get()->Click());
  EXPECT_EQ(Cash(), cash + 11);
  EXPECT_FALSE(ten->button.get()->interactable());
  EXPECT_TRUE(ten->claimedNode.get()->activeSelf());
  EXPECT_FALSE(ten->canClaimNode.get()->activeSelf());
  wheel->progress.get()->OnRewardClicked(ten);
  EXPECT_EQ(Cash(), cash + 11) << "a second claim does nothing";
  // Drawn again from the state, it stays claimed.
  wheel->progress.get()->SetValue(Gatcha().Spin()->Point());
  EXPECT_FALSE(ten->button.get()->interactable());
  EXPECT_TRUE(ten->claimedNode.get()->activeSelf());
}

// A rotation cut short by closing the wheel still pays what was bought, once.
TEST_F(GatchaScreensTest, AWheelClosedMidSpinPaysWhatItOwes) {
  Offer(Wheel());
  SetCoin(400);
  UISpin* wheel = BuildWheel();
  const double cash = Cash();
  ASSERT_TRUE(wheel->multiSpinButton.get()->Click());
  Run(7);  // the first landed, the second not yet
  ASSERT_EQ(stops_.size(), 1u);
  wheel->gameObject()->SetActive(false);
  EXPECT_EQ(multiStops_, 1);
  EXPECT_FALSE(wheel->spining);
  EXPECT_EQ(wheel->multiSpinCount, 0);
  const double after = Cash();
  EXPECT_GT(after, cash);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty()) << "every spin paid";
  Run(20);
  EXPECT_EQ(Cash(), after) << "nothing more when time goes on";
  EXPECT_EQ(stops_.size(), 1u);
  EXPECT_EQ(Gatcha().Spin()->Point(), 5);
  wheel->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(wheel->spinButton.get()->gameObject()->activeSelf());
}

// Each tap on a closed box pays 30 coins and reveals a prize paid with it; an opened box can not be
// tapped, and a tap the player can not pay does nothing.
TEST_F(GatchaScreensTest, ALuckyBoxTapChargesAndGrantsOnce) {
  Offer(nullptr, Board());
  ASSERT_NE(Gatcha().LuckyBoxes(), nullptr);
  SetCoin(70);
  auto* root = Node("Boxes");
  root->SetActive(false);
  auto* board = root->AddComponent<zelko::UILuckyBoxesController>();
  board->Reset();
  board->price = Ref<zelko::UIPrice>(Price("Price", Node("Header")));
  auto* box = Node("Box", root);
  auto* view = box->AddComponent<zelko::UILuckyBox>();
  view->openButton = Ref<platform::Button>(Press("Open", box));
  view->closeNode = Ref<GameObject>(Node("Closed", box));
  view->openedNode = Ref<GameObject>(Node("Opened", box));
  root->SetActive(true);
  Frames(1);
  const auto& views = board->listContainer.UIList;
  ASSERT_EQ(views.size(), 9u);
  EXPECT_EQ(board->price.get()->priceText.get()->text(), "30");
  Frames(1);

  const double cash = Cash();
  auto* first = views[4].get();
  ASSERT_TRUE(first->openButton.get()->Click());
  EXPECT_EQ(Coin(), 40);
  ASSERT_TRUE(first->LuckyBox()->Opened());
  const int32_t prize = first->LuckyBox()->Id();
  EXPECT_EQ(Cash(), cash + prize) << "box " << prize << " pays " << prize;
  EXPECT_TRUE(first->openedNode.get()->activeSelf());
  EXPECT_FALSE(first->closeNode.get()->activeSelf());
  EXPECT_FALSE(first->openButton.get()->Click()) << "an opened box";
  board->OnBoxClicked(first);
  EXPECT_EQ(Coin(), 40);

  ASSERT_TRUE(views[0].get()->openButton.get()->Click());
  EXPECT_EQ(Coin(), 10);
  ASSERT_TRUE(views[1].get()->openButton.get()->Click());
  EXPECT_EQ(Coin(), 10) << "too dear now";
  EXPECT_FALSE(views[1].get()->LuckyBox()->Opened());
  EXPECT_EQ(Gatcha().LuckyBoxes()->openedBoxIds.size(), 2u);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

// The entry button shows what is on offer and raises the event of the one to open.
TEST_F(GatchaScreensTest, TheEntryButtonOpensWhatIsOnOffer) {
  Offer(Wheel(), Board());
  auto* object = Node("Entry");
  object->SetActive(false);
  auto* entry = object->AddComponent<zelko::UIGatchaButton>();
  object->AddComponent<platform::Image>();
  object->AddComponent<platform::Button>();
  entry->Reset();
  EXPECT_EQ(object->name(), "UIGatchaButton");
  entry->spinNode = Ref<GameObject>(Node("SpinIcon", object));
  entry->luckyBoxesNode = Ref<GameObject>(Node("BoxesIcon", object));
  auto* countdown = Node("Time", object)->AddComponent<zelko::UICountDownTime>();
  entry->countDownTime = Ref<zelko::UICountDownTime>(countdown);
  int spins = 0, boxes = 0;
  connections_.push_back(entry->onSpinClick.Connect([&] { ++spins; }));
  connections_.push_back(entry->onLuckyBoxClick.Connect([&] { ++boxes; }));
  object->SetActive(true);
  Frames(1);
  EXPECT_TRUE(entry->spinNode.get()->activeSelf());
  EXPECT_FALSE(entry->luckyBoxesNode.get()->activeSelf());
  EXPECT_NEAR(countdown->Seconds(), Gatcha().LastSeconds(), 1.0);
  ASSERT_TRUE(entry->button.get()->Click());
  EXPECT_EQ(spins, 1);

  // Days on, the board replaces the wheel.
  platform::Application::UseVirtualCalendar(
      platform::Calendar::UtcNow().AddDays(5).AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  Gatcha().UpdateNewDayLogin();
  ASSERT_NE(Gatcha().LuckyBoxes(), nullptr);
  EXPECT_FALSE(entry->spinNode.get()->activeSelf());
  EXPECT_TRUE(entry->luckyBoxesNode.get()->activeSelf());
  ASSERT_TRUE(entry->button.get()->Click());
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(spins, 1);
}

}  // namespace
}  // namespace widget_test
