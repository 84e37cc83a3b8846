#include "player/UserGatcha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/CoreHandler.h"
#include "player/SeasonDesign.h"
#include "player/UserData.h"

namespace cloud_test {
namespace {

using platform::Calendar;
using zelko::GatchaAsset;
using zelko::LuckyBoxes;
using zelko::Spin;
using zelko::SpinItemConfig;
using zelko::UserGatcha;

// Wheels A and B and boards X and Y; a wheel lives 3 days, a board 2.
constexpr int32_t kWheelA = 501, kWheelB = 502, kBoardX = 601, kBoardY = 602;
constexpr int64_t kSpinCost = 10;  // Coin; the wallet starts with 50

// Slots of 1 Cash (weight 100) and 3 Cash (weight 300); a milestone at 2 points pays 7 Cash.
std::shared_ptr<zelko::SpinDetail> Wheel(int32_t id, bool points = true) {
  auto wheel = std::make_shared<zelko::SpinDetail>("Wheel " + std::to_string(id));
  wheel->id = id;
  wheel->cost = zelko::PriceConfig(ids::kCoin, kSpinCost);
  wheel->multiSpin = 3;
  wheel->multiSpinDiscount = 0.5f;  // 30 -> 15
  for (const auto& [slotId, weight, cash] : {std::tuple{1, 100, 1}, std::tuple{2, 300, 3}}) {
    auto slot = std::make_shared<SpinItemConfig>("Slot " + std::to_string(slotId));
    slot->id = slotId;
    slot->weight = weight;
    slot->reward = CashReward(cash);
    wheel->spinItems.push_back(slot);
  }
  wheel->pointEnabled = points;
  auto milestone = std::make_shared<zelko::PointReward>();
  milestone->point = 2;
  milestone->reward = CashReward(7);
  wheel->pointRewards = {milestone};
  return wheel;
}

// Nine boxes of equal weight, box i paying i Cash; each tap costs 1 Coin.
std::shared_ptr<zelko::LuckyBoxesDetail> Board(int32_t id) {
  return LuckyBoard(id, "Board " + std::to_string(id), 1, [](size_t i) { return static_cast<int>(i + 1); });
}

class UserGatchaTest : public SeasonTest {
 protected:
  void SetUp() override {
    SeasonTest::SetUp();
    design.spinDuration = 3;
    design.luckyBoxDuration = 2;
    design.spins = {Wheel(kWheelA)};
    design.luckyBoxes = {Board(kBoardX)};
  }
  void TearDown() override {
    connections.clear();
    SeasonTest::TearDown();
  }
  void WriteDesign() { Write("GatchaAsset", design); }
  // The design written and the wheel of the first login day on offer; `fullDay` moves on to the next
  // day, when the wheel has its free spin.
  Spin* OfferedWheel(bool fullDay = false) {
    WriteDesign();
    NextDay(0);
    if (fullDay) NextDay(1);
    return Gatcha().Spin().get();
  }

  static UserGatcha& Gatcha() { return *UserGatcha::Ins(); }
  static double Cash() { return zelko::UserCurrency::Get(ids::kCash)->Value(); }
  static double Coin() { return CoinBalance(); }
  // Device calendar `days` on, then the new day's gatcha step.
  static void NextDay(double days = 1) {
    JumpDays(days);
    Gatcha().UpdateNewDayLogin();
  }
  // The boot's core handler and its first login pass.
  static zelko::CoreHandler& Boot() {
    auto* core = zelko::CoreHandler::Ins();
    core->Init();
    auto pass = core->DoLogin();
    EXPECT_TRUE(pass.IsCompleted());
    return *core;
  }
  // Runs the session up to `hours` after the next midnight (the core handler's next-day pass).
  void RunPastMidnight(double hours = 1) {
    const double seconds = zelko::UserData::SecondsForNextDay() + hours * 3600;
    Advance(seconds, 60);
  }
  static int32_t WheelId() { return Gatcha().Spin() ? Gatcha().Spin()->Id() : -1; }
  static int32_t BoardId() { return Gatcha().LuckyBoxes() ? Gatcha().LuckyBoxes()->Id() : -1; }

  GatchaAsset design;
  std::vector<platform::Connection> connections;
};

// A wheel on offer stays for its three days, getting its free spin each later day and keeping its
// points, then a board takes its place for two days, then a wheel again: one pass per midnight of a
// running session.
TEST_F(UserGatchaTest, EachOfferLivesForItsDurationAcrossLoginDays) {
  WriteDesign();
  const auto day1 = Calendar::Today();
  Boot();
  ASSERT_EQ(WheelId(), kWheelA);
  EXPECT_EQ(BoardId(), -1);
  EXPECT_FALSE(Gatcha().Spin()->FreeSpin()) << "a new wheel has no free spin on its first day";
  EXPECT_EQ(Gatcha().endTime, day1.AddDays(3));
  EXPECT_NEAR(Gatcha().LastSeconds(), (day1.AddDays(3) - Calendar::Now()).TotalSeconds(), 1e-6);
  Gatcha().Spin()->AddPoint(4);
  const auto wheel = Gatcha().Spin();

  for (int day = 2; day <= 3; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    RunPastMidnight();
    EXPECT_EQ(Calendar::Today(), day1.AddDays(day - 1));
    ASSERT_EQ(Gatcha().Spin(), wheel) << "the same wheel";
    EXPECT_EQ(Gatcha().Spin()->Point(), 4);
    EXPECT_TRUE(Gatcha().Spin()->FreeSpin());
    EXPECT_EQ(Gatcha().endTime, day1.AddDays(3)) << "the wheel keeps its end";
    Gatcha().Spin()->set_FreeSpin(false);
  }

  Probe probe;
  Gatcha().Subscribe(&probe);
  probe.count = 0;
  RunPastMidnight();  // day 4: the wheel's three days are over
  EXPECT_EQ(probe.count, 1) << "the gatcha button hears of the new offer";
  Gatcha().Unsubscribe(&probe);
  EXPECT_EQ(WheelId(), -1);
  ASSERT_EQ(BoardId(), kBoardX);
  EXPECT_EQ(Gatcha().endTime, day1.AddDays(5));
  EXPECT_EQ(Gatcha().luckyBoxTime, day1.AddDays(5));
  const auto board = Gatcha().LuckyBoxes();
  ASSERT_NE(board->OpenBox(*board->Boxes()[0]), nullptr);

  RunPastMidnight();  // day 5
  ASSERT_EQ(Gatcha().LuckyBoxes(), board) << "the board stays its two days";
  EXPECT_EQ(Gatcha().LuckyBoxes()->openedBoxIds.size(), 1u);

  RunPastMidnight();  // day 6
  EXPECT_EQ(BoardId(), -1);
  ASSERT_EQ(WheelId(), kWheelA);
  EXPECT_EQ(Gatcha().Spin()->Point(), 0) << "a new wheel starts from nothing";
  EXPECT_EQ(Gatcha().endTime, day1.AddDays(8));
}

// A player away for longer than an offer's life gets the next offer on return, and a day at which
// nothing is due leaves the offer alone whatever the day count.
TEST_F(UserGatchaTest, ALateReturnReplacesTheOfferOnceByTheOtherKind) {
  WriteDesign();
  const auto day1 = Calendar::Today();
  NextDay(0);
  ASSERT_EQ(WheelId(), kWheelA);
  NextDay(10);
  ASSERT_EQ(BoardId(), kBoardX);
  EXPECT_EQ(Gatcha().endTime, day1.AddDays(12)) << "counted from the day it came";
  NextDay(1);
  EXPECT_EQ(BoardId(), kBoardX);
}

TEST_F(UserGatchaTest, TheReplacementPicksAnotherDefinitionOfTheSameKindWhenTheOtherKindHasNone) {
  struct Case {
    const char* what;
    std::vector<int32_t> wheels;
    std::vector<int32_t> boards;
    std::vector<int32_t> expected;  // the wheel, else the board, after each replacement
  };
  const std::vector<Case> cases = {
      {"two wheels take turns", {kWheelA, kWheelB}, {}, {kWheelA, kWheelB, kWheelA, kWheelB}},
      {"one wheel comes again", {kWheelA}, {}, {kWheelA, kWheelA, kWheelA}},
      {"two boards take turns", {}, {kBoardX, kBoardY}, {kBoardX, kBoardY, kBoardX, kBoardY}},
      {"wheel and board take turns", {kWheelA}, {kBoardX}, {kWheelA, kBoardX, kWheelA, kBoardX}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    design.spins.clear();
    design.luckyBoxes.clear();
    for (const int32_t id : c.wheels) design.spins.push_back(Wheel(id));
    for (const int32_t id : c.boards) design.luckyBoxes.push_back(Board(id));
    WriteDesign();
    platform::Random::InitState(7);
    // The first offer of a two-wheel list is either; fix it to A so the turns are known.
    for (size_t i = 0; i < c.expected.size(); ++i) {
      NextDay(i == 0 ? 0 : 3);
      if (i == 0 && c.wheels.size() == 2 && WheelId() != kWheelA) NextDay(3);
      if (i == 0 && c.boards.size() == 2 && BoardId() != kBoardX) NextDay(2);
      EXPECT_EQ(WheelId() != -1 ? WheelId() : BoardId(), c.expected[i]) << "replacement " << i;
      EXPECT_FALSE(Gatcha().Spin() && Gatcha().LuckyBoxes()) << "one offer at a time";
    }
    zelko::LocalData::DeleteAll();
    Restart();
  }
}

TEST_F(UserGatchaTest, WithoutDefinitionsNothingIsOfferedAndTheEndStays) {
  design.spins.clear();
  design.luckyBoxes.clear();
  WriteDesign();
  const auto end = Gatcha().endTime;
  EXPECT_EQ(end, Calendar::Today()) << "a new record ends today";
  EXPECT_EQ(Gatcha().type, 0);
  NextDay();
  EXPECT_EQ(Gatcha().Spin(), nullptr);
  EXPECT_EQ(Gatcha().LuckyBoxes(), nullptr);
  EXPECT_EQ(Gatcha().endTime, end);
  EXPECT_TRUE(Gatcha().dirty);
}

// A restart keeps the wheel with its points, milestones and free spin, the board with what it has
// revealed, and their end; a restart on a later day before the end keeps them as well.
TEST_F(UserGatchaTest, ARestartKeepsTheWheelTheBoardAndTheOpenedBoxes) {
  WriteDesign();
  Boot();
  ASSERT_EQ(WheelId(), kWheelA);
  Gatcha().Spin()->AddPoint(3);
  ASSERT_TRUE(Gatcha().Spin()->ClaimReward(2));
  Gatcha().Spin()->set_FreeSpin(true);
  const auto end = Gatcha().endTime;
  Gatcha().Save();  // setting the free spin only stores it
  Restart();
  Boot();  // the same day: a plain login
  ASSERT_EQ(WheelId(), kWheelA);
  EXPECT_EQ(Gatcha().Spin()->Point(), 3);
  EXPECT_EQ(Gatcha().Spin()->claimedPoints, (std::vector<int32_t>{2}));
  EXPECT_TRUE(Gatcha().Spin()->FreeSpin());
  EXPECT_EQ(Gatcha().endTime, end);
  EXPECT_EQ(Gatcha().type, 1);

  JumpDays(3);
  Restart();
  Boot();
  ASSERT_EQ(BoardId(), kBoardX);
  auto board = Gatcha().LuckyBoxes();
  std::vector<int32_t> revealed;
  for (const size_t index : {4u, 0u, 8u}) {
    const auto config = board->OpenBox(*board->Boxes()[index]);
    ASSERT_NE(config, nullptr);
    revealed.push_back(config->id);
  }
  JumpDays(1);  // within the board's two days
  Restart();
  Boot();
  ASSERT_EQ(BoardId(), kBoardX);
  board = Gatcha().LuckyBoxes();
  EXPECT_EQ(board->openedBoxIds, revealed);
  ASSERT_EQ(board->Boxes().size(), 9u);
  EXPECT_EQ(board->Boxes()[4]->Id(), revealed[0]);
  ASSERT_NE(board->Boxes()[8]->Config(), nullptr);
  EXPECT_EQ(board->Boxes()[8]->Config()->id, revealed[2]);
  EXPECT_FALSE(board->Boxes()[1]->Opened());
  EXPECT_EQ(board->Boxes()[1]->Config(), nullptr);
  // What is left to draw is what was not revealed before the restart.
  std::set<int32_t> rest;
  for (const auto& box : board->Boxes()) {
    if (box->Opened()) continue;
    const auto config = board->OpenBox(*box);
    ASSERT_NE(config, nullptr);
    rest.insert(config->id);
  }
  EXPECT_EQ(rest.size(), 6u);
  for (const int32_t id : revealed) EXPECT_EQ(rest.count(id), 0u);
}

TEST_F(UserGatchaTest, ASpinUsesTheFreeSpinElseChargesTheCost) {
  Spin* offered = OfferedWheel(true);
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  ASSERT_TRUE(wheel.FreeSpin());
  platform::Random::InitState(3);

  const double cash = Cash();
  auto slot = wheel.DoSpin();
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(wheel.FreeSpin());
  EXPECT_EQ(Coin(), 50) << "the free spin costs nothing";
  EXPECT_EQ(Cash(), cash + (slot->id == 1 ? 1 : 3)) << "the landed slot pays";
  EXPECT_EQ(wheel.Point(), 1);
  EXPECT_FALSE(Gatcha().dirty) << "written at once";

  for (int spent = 1; spent <= 5; ++spent) {
    ASSERT_TRUE(wheel.CanSpin());
    ASSERT_NE(wheel.DoSpin(), nullptr);
    EXPECT_EQ(Coin(), 50 - spent * kSpinCost);
  }
  EXPECT_EQ(wheel.Point(), 6);
  // Nothing left to pay with: nothing is taken, nothing lands.
  const double before = Cash();
  EXPECT_FALSE(wheel.CanSpin());
  EXPECT_EQ(wheel.DoSpin(), nullptr);
  EXPECT_EQ(Coin(), 0);
  EXPECT_EQ(Cash(), before);
  EXPECT_EQ(wheel.Point(), 6);
}

TEST_F(UserGatchaTest, AMultiSpinChargesTheDiscountedPriceAndSpinsEachTime) {
  Spin* offered = OfferedWheel(true);
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  ASSERT_TRUE(wheel.FreeSpin());
  std::vector<std::pair<int32_t, int32_t>> updates;
  connections.push_back(wheel.onPointUpdated.Connect([&](int32_t last, int32_t now) { updates.push_back({last, now}); }));

  const double cash = Cash();
  const auto landed = wheel.DoMultiSpin();
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_EQ(Coin(), 50 - 15) << "3 spins of 10 at half price";
  EXPECT_TRUE(wheel.FreeSpin()) << "a multi-spin never takes the free spin";
  double paid = 0;
  for (const auto& slot : landed) paid += slot->id == 1 ? 1 : 3;
  EXPECT_EQ(Cash(), cash + paid);
  EXPECT_EQ(wheel.Point(), 3);
  EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}}));

  ASSERT_EQ(wheel.DoMultiSpin().size(), 3u);
  ASSERT_EQ(wheel.DoMultiSpin().size(), 3u);
  EXPECT_EQ(Coin(), 5);
  EXPECT_FALSE(wheel.CanMultiSpin());
  EXPECT_TRUE(wheel.DoMultiSpin().empty());
  EXPECT_EQ(Coin(), 5);
  EXPECT_EQ(wheel.Point(), 9);
}

TEST_F(UserGatchaTest, AWheelWithoutPointsOrSlotsCountsAndChargesNothing) {
  design.spins = {Wheel(kWheelA, false)};
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  ASSERT_NE(wheel.DoSpin(), nullptr);
  EXPECT_EQ(wheel.Point(), 0);
  EXPECT_EQ(Coin(), 40);

  design.spins[0]->spinItems.clear();
  WriteDesign();
  Restart();
  ASSERT_NE(Gatcha().Spin(), nullptr);
  Spin& bare = *Gatcha().Spin();
  log_.Clear();
  EXPECT_EQ(bare.DoSpin(), nullptr);
  EXPECT_TRUE(bare.DoMultiSpin().empty());
  EXPECT_EQ(Coin(), 40);
  EXPECT_TRUE(log_.Contains("UserGatcha: the wheel 501 has no slot to land on"));
}

// A spin is charged at its start and its reward is owed until it lands: a stop in between pays it at
// the next start, once; a landing shown twice pays once.
TEST_F(UserGatchaTest, ASpinOwedAcrossAStopIsPaidOnceAtTheNextStart) {
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  const double cash = Cash();
  auto landing = offered->StartSpin();
  ASSERT_TRUE(landing.has_value());
  const double pays = landing->slot->id == 1 ? 1 : 3;
  EXPECT_EQ(Coin(), 40);
  EXPECT_EQ(Cash(), cash) << "owed until it lands";
  EXPECT_EQ(offered->Point(), 1);
  ASSERT_EQ(zelko::GrantJournal::OpenEntries().size(), 1u);

  Restart();  // the app stopped mid-spin
  WriteDesign();
  zelko::GrantJournal::ApplyOpen();
  EXPECT_EQ(Cash(), cash + pays);
  EXPECT_EQ(Coin(), 40);
  EXPECT_EQ(Gatcha().Spin()->Point(), 1);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());

  // Landed in the same run: paid once however often it is shown.
  auto again = Gatcha().Spin()->StartSpin();
  ASSERT_TRUE(again.has_value());
  ASSERT_NE(Gatcha().Spin()->Land(*again), nullptr);
  const double landed = Cash();
  EXPECT_EQ(Gatcha().Spin()->Land(*again), nullptr);
  EXPECT_EQ(Cash(), landed);
  EXPECT_EQ(Coin(), 30);
}

// Weights 1000, 1000 and 0: the empty slot never lands, and a wheel of empty slots has none to land on.
TEST_F(UserGatchaTest, ASlotWithoutWeightNeverLands) {
  design.spins[0]->spinItems[0]->weight = 0;
  design.spins[0]->spinItems[1]->weight = 1000;
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  platform::Random::InitState(1);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(offered->DrawSlot()->id, 2);
  design.spins[0]->spinItems[1]->weight = 0;
  WriteDesign();
  Gatcha().Save();
  Restart();
  ASSERT_NE(Gatcha().Spin(), nullptr);
  EXPECT_EQ(Gatcha().Spin()->DrawSlot(), nullptr);
  EXPECT_EQ(Gatcha().Spin()->DoSpin(), nullptr);
  EXPECT_EQ(Coin(), 50) << "nothing taken";
}

// The landing slot is drawn by weight: 100 against 300, and the same seed lands the same slots.
TEST_F(UserGatchaTest, TheLandingSlotIsDrawnByWeightAndRepeatsWithTheSeed) {
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  const auto draw = [&](uint32_t seed) {
    platform::Random::InitState(seed);
    std::vector<int32_t> slots;
    for (int i = 0; i < 4000; ++i) slots.push_back(wheel.DrawSlot()->id);
    return slots;
  };
  const auto first = draw(42);
  EXPECT_EQ(draw(42), first);
  const auto light = std::count(first.begin(), first.end(), 1);
  EXPECT_GT(light, 850);
  EXPECT_LT(light, 1150);  // about a quarter
}

TEST_F(UserGatchaTest, AMilestoneIsClaimedOnceAndOnlyWhenReached) {
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  std::vector<int32_t> claims;
  connections.push_back(
      Gatcha().onPointRewardClaimed.Connect([&](Spin&, int32_t point) { claims.push_back(point); }));

  EXPECT_TRUE(wheel.CanClaim(2));
  EXPECT_FALSE(wheel.CanClaimReward(2)) << "not reached";
  EXPECT_FALSE(wheel.ClaimReward(2));
  wheel.AddPoint(2);
  EXPECT_FALSE(wheel.CanClaimReward(5)) << "no such milestone";
  const double cash = Cash();
  ASSERT_TRUE(wheel.ClaimReward(2));
  EXPECT_EQ(Cash(), cash + 7);
  EXPECT_FALSE(wheel.CanClaim(2));
  EXPECT_FALSE(wheel.ClaimReward(2));
  wheel.DoClaim(2);
  EXPECT_EQ(Cash(), cash + 7);
  EXPECT_EQ(wheel.claimedPoints, (std::vector<int32_t>{2}));
  EXPECT_EQ(claims, (std::vector<int32_t>{2}));

  // A claim with a multiplier pays it that many times.
  Restart();
  NextDay(3);
  NextDay(2);
  ASSERT_EQ(WheelId(), kWheelA);
  Gatcha().Spin()->AddPoint(2);
  const double again = Cash();
  ASSERT_TRUE(Gatcha().Spin()->ClaimReward(2, 2));
  EXPECT_EQ(Cash(), again + 14);
}

// Points move under the one scope the spin screen listens on, never below 0.
TEST_F(UserGatchaTest, PointsNotifyTheSpinScope) {
  Spin* offered = OfferedWheel();
  ASSERT_NE(offered, nullptr);
  Spin& wheel = *offered;
  wheel.AddPoint(3);
  std::vector<std::pair<int32_t, int32_t>> updates;
  connections.push_back(wheel.onPointUpdated.Connect([&](int32_t last, int32_t now) { updates.push_back({last, now}); }));
  int spinScope = 0;
  const auto key = Gatcha().Subscribe("spin", [&](zelko::BaseUserData*) { ++spinScope; }, false);
  Gatcha().dirty = false;

  wheel.AddPoint(-5);
  EXPECT_EQ(wheel.Point(), 0);
  EXPECT_EQ(spinScope, 1);
  EXPECT_TRUE(Gatcha().dirty);
  EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));
  ASSERT_NE(wheel.DoSpin(), nullptr);
  EXPECT_EQ(spinScope, 2);
  Gatcha().Unsubscribe("spin", key);
}

TEST_F(UserGatchaTest, EveryBoxOfABoardOpensOnceThenTheBoardIsFull) {
  design.luckyBoxes = {Board(kBoardX)};
  design.spins.clear();
  WriteDesign();
  NextDay(0);
  ASSERT_NE(Gatcha().LuckyBoxes(), nullptr);
  LuckyBoxes& board = *Gatcha().LuckyBoxes();
  ASSERT_EQ(board.Boxes().size(), 9u);
  int opened = 0;
  connections.push_back(board.onBoxOpened.Connect([&](zelko::LuckyBox&) { ++opened; }));
  platform::Random::InitState(11);

  const double cash = Cash();
  std::set<int32_t> seen;
  double paid = 0;
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE("tap " + std::to_string(i + 1));
    ASSERT_TRUE(board.CanOpenBox());
    const auto config = board.OpenBox(*board.Boxes()[i]);
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(seen.insert(config->id).second) << "a config is revealed once";
    EXPECT_EQ(board.Boxes()[i]->Id(), config->id);
    EXPECT_EQ(board.Boxes()[i]->Config(), config);
    paid += config->id;
    EXPECT_EQ(Coin(), 50 - static_cast<double>(i + 1));
  }
  EXPECT_EQ(Cash(), cash + paid);
  EXPECT_EQ(opened, 9);
  EXPECT_TRUE(board.AllOpened());
  EXPECT_FALSE(board.CanOpenBox());
  EXPECT_EQ(board.OpenRandomBox(), nullptr);
  EXPECT_EQ(board.OpenBox(*board.Boxes()[0]), nullptr) << "an opened box";
  EXPECT_EQ(Coin(), 41) << "a full board takes nothing";
  EXPECT_EQ(opened, 9);
}

TEST_F(UserGatchaTest, ABoxIsOpenedOnlyWhenPaidForAndOnlyOnce) {
  design.spins.clear();
  design.luckyBoxes[0]->cost = zelko::PriceConfig(ids::kCoin, 30);
  WriteDesign();
  NextDay(0);
  ASSERT_NE(Gatcha().LuckyBoxes(), nullptr);
  LuckyBoxes& board = *Gatcha().LuckyBoxes();
  ASSERT_NE(board.OpenBox(*board.Boxes()[2]), nullptr);
  EXPECT_EQ(Coin(), 20);
  EXPECT_EQ(board.OpenBox(*board.Boxes()[2]), nullptr) << "the same box again";
  EXPECT_EQ(Coin(), 20);
  EXPECT_FALSE(board.CanOpenBox());
  EXPECT_EQ(board.OpenBox(*board.Boxes()[3]), nullptr) << "too dear";
  EXPECT_FALSE(board.Boxes()[3]->Opened());
  zelko::LuckyBox stranger;
  zelko::UserCurrency::Get(ids::kCoin)->AddValue(100);
  EXPECT_EQ(board.OpenBox(stranger), nullptr) << "not a box of this board";
  EXPECT_EQ(board.openedBoxIds.size(), 1u);
}

// The nine equal weights: with one candidate left the last tap takes it without a draw.
TEST_F(UserGatchaTest, TheLastBoxIsRevealedWithoutADraw) {
  auto board = Board(kBoardX);
  LuckyBoxes boxes(*board);
  design.spins.clear();
  design.luckyBoxes = {board};
  WriteDesign();
  for (int i = 0; i < 8; ++i) boxes.SetBoxOpened(*boxes.boxes[static_cast<size_t>(i)], *boxes.OpenRandomBox());
  platform::Random::InitState(5);
  const auto last = boxes.OpenRandomBox();
  const float next = platform::Random::Value();
  platform::Random::InitState(5);
  EXPECT_EQ(platform::Random::Value(), next) << "no random number used";
  ASSERT_NE(last, nullptr);
  boxes.SetBoxOpened(*boxes.boxes[8], *last);
  EXPECT_EQ(boxes.OpenRandomBox(), nullptr);
  std::set<int32_t> all(boxes.openedBoxIds.begin(), boxes.openedBoxIds.end());
  EXPECT_EQ(all.size(), 9u);
}

TEST_F(UserGatchaTest, ADamagedSaveStartsFromTheNeutralState) {
  WriteDesign();
  NextDay(0);
  Gatcha().Spin()->AddPoint(3);
  Gatcha().Save();
  const std::string password = platform::BuildSettings::GetString(zelko::LocalData::kPasswordSetting).value_or("");
  const std::string file = zelko::LocalData::FileIdentifier("UserGatcha");
  struct Case {
    const char* what;
    nlohmann::json save;
  };
  const std::vector<Case> cases = {
      {"a wheel that is not an object", {{"type", 1}, {"spin", 5}}},
      {"an end that is not a date", {{"type", 1}, {"endTime", "tomorrow"}}},
      {"boxes of the wrong shape", {{"luckyBoxes", {{"id", kBoardX}, {"boxes", {1, 2}}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();  // the quit save first, then the damage
    ASSERT_TRUE(platform::SaveStore::SaveJson(file, c.save, password));
    log_.Clear();
    EXPECT_EQ(Gatcha().Spin(), nullptr);
    EXPECT_EQ(Gatcha().LuckyBoxes(), nullptr);
    EXPECT_EQ(Gatcha().type, 0);
    EXPECT_EQ(Gatcha().endTime, Calendar::Today());
    EXPECT_TRUE(log_.Contains("LocalData failed to UserGatcha data with Exception: "));
    // And the next new day offers a wheel as for a new player.
    NextDay(1);
    EXPECT_EQ(WheelId(), kWheelA);
  }
}

TEST_F(UserGatchaTest, ASavedOfferWhoseDefinitionIsGoneIsLoggedAndReplacedAtTheNextDay) {
  WriteDesign();
  NextDay(0);
  ASSERT_EQ(WheelId(), kWheelA);
  Gatcha().Save();
  design.spins = {Wheel(kWheelB)};
  WriteDesign();
  Restart();
  log_.Clear();
  ASSERT_EQ(WheelId(), kWheelA) << "kept as saved";
  EXPECT_TRUE(log_.Contains("UserGatcha: the saved wheel 501 is not in the design data; it is replaced at the next new day"));
  EXPECT_FALSE(Gatcha().Spin()->CanSpin());
  EXPECT_EQ(Gatcha().Spin()->DoSpin(), nullptr);
  EXPECT_EQ(Coin(), 50);
  NextDay(1);  // well before the wheel's end
  EXPECT_EQ(BoardId(), kBoardX);
}

TEST_F(UserGatchaTest, AMissingSaveIsANewPlayer) {
  WriteDesign();
  log_.Clear();
  EXPECT_EQ(Gatcha().Spin(), nullptr);
  EXPECT_EQ(Gatcha().LuckyBoxes(), nullptr);
  EXPECT_EQ(Gatcha().endTime, Calendar::Today());
  EXPECT_LE(Gatcha().LastSeconds(), 0);
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
}  // namespace cloud_test
