// The gatcha screens of the development list in a real window, booted as the app's "--screen NAME"
// does: the wheel spun free, then five at once, caught mid-spin and at rest, a milestone claimed, and
// the lucky boxes opened; kept as screenshots at 540 x 960 and in a landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "player/UserCurrency.h"
#include "player/UserGatcha.h"
#include "support/DevScreenFixture.h"
#include "ui/screens/UILuckyBoxes.h"
#include "ui/screens/UISpin.h"
#include "ui/screens/UISpinPointProgress.h"

using namespace platform;

namespace desktop_test {
namespace {

// Plays the wheel and the lucky boxes by mouse clicks and checks the coin balance, the wheel's
// points and the nodes shown. The wheel test is one long run: its points carry over from spin to
// spin, so its steps can't be reordered without new numbers. Both tests reach copied list items
// through their widgets, then give them a name of their own so that they can be clicked by path.
// Balances are read before the step they measure, since prizes change them too.
const std::string kWheel = "DevScreenCanvas/Column/Body/WheelCard/";

class GatchaScreensTest : public DevScreenTest {
 protected:
  void Shot(const std::string& name) { EXPECT_FALSE(game_->Screenshot(name).empty()); }
  // The new size counts only once the resize has reached Screen, hence the wait of up to 5
  // seconds; two more frames let the layout follow. The game runs on meanwhile, so a turning wheel
  // keeps turning.
  void Landscape(bool on) {
    SDL_SetWindowSize(game_->window().window(), on ? 1280 : 540, on ? 720 : 960);
    ASSERT_TRUE(game_->StepUntil([on] { return Screen::height() == (on ? 720 : 960); }, 5));
    game_->StepFrames(2);
  }
  void Shots(const std::string& name) {
    Shot(name + "-540x960");
    Landscape(true);
    Shot(name + "-landscape");
    Landscape(false);
  }
  static zelko::UISpin* Wheel() {
    auto* object = GameObject::Find(kWheel + "Holder/Wheel");
    return object ? object->GetComponent<zelko::UISpin>() : nullptr;
  }
  static double Coin() {
    const auto coin = zelko::UserCurrency::Get("Coin");
    return coin ? coin->Value() : -1;
  }
  // The object's path from its root, once it is named apart from its copies.
  static std::string PathOf(GameObject* object, const std::string& name) {
    // The rename lasts: the path is good for a lookup only while the object keeps this name and
    // its place in the tree.
    object->set_name(name);
    std::string path = name;
    for (auto* parent = object->transform().parent(); parent; parent = parent->parent())
      path = parent->gameObject()->name() + "/" + path;
    return path;
  }
};

TEST_F(GatchaScreensTest, TheWheelSpinsFreeThenFiveAtOnceAndPaysItsMilestones) {
  Open("gatcha");
  zelko::UISpin* wheel = Wheel();
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(wheel->spin, nullptr);
  ASSERT_EQ(wheel->spinItems.size(), 8u);
  EXPECT_FALSE(wheel->spin->FreeSpin()) << "a new wheel has its first free spin the next day";
  Shots("screen-gatcha");

  // A paid spin, caught turning and at rest.
  ASSERT_TRUE(ClickWhenReachable(kBody + "Wallet/AddCoins", 5));
  game_->StepFrames(2);
  double coins = Coin();
  ASSERT_TRUE(ClickWhenReachable(kWheel + "SpinButton", 5));
  // Checked right after the click, before the wheel lands, because a prize in coins would hide the
  // price.
  EXPECT_EQ(Coin(), coins - 100) << "a spin costs 100 coins";
  // Two seconds catch the wheel midway; the landscape picture and 4 more seconds see the spin out,
  // so a change to its length must still fit these times.
  game_->StepSeconds(2, kDt);
  EXPECT_TRUE(wheel->spining);
  Shot("screen-gatcha-spinning-540x960");
  Landscape(true);
  EXPECT_TRUE(wheel->spining);
  Shot("screen-gatcha-spinning-landscape");
  Landscape(false);
  game_->StepSeconds(4, kDt);
  ASSERT_FALSE(wheel->spining);
  ASSERT_NE(wheel->selectedItem.get(), nullptr);
  // Eight even slices would be 45 degrees wide with their edges 22.5 from the centre, so an angle
  // of 15 is well inside the slice.
  EXPECT_LE(std::fabs(wheel->selectedItem.get()->transform().rotation().EulerZ()), 15.01f) << "under the pointer";
  EXPECT_EQ(wheel->spin->Point(), 1);
  Shots("screen-gatcha-landed");

  // The next day brings the free spin, which hides the multi-spin and costs nothing.
  const DateTime tomorrow = Calendar::UtcNow().AddDays(1);
  // The date is captured once, so the calendar stands still from here on. The new-day update has
  // to come after this, or it would still see today.
  Calendar::SetSource([tomorrow] { return tomorrow; });
  zelko::UserGatcha::Ins()->UpdateNewDayLogin();
  game_->StepFrames(2);
  ASSERT_TRUE(wheel->spin->FreeSpin());
  EXPECT_EQ(TextAt(kWheel + "SpinButton/Price/Amount"), "Free");
  EXPECT_FALSE(GameObject::Find(kWheel + "MultiSpinButton")) << "hidden while the free spin is there";
  Shots("screen-gatcha-free");
  coins = Coin();
  ASSERT_TRUE(ClickWhenReachable(kWheel + "SpinButton", 5));
  ASSERT_TRUE(game_->StepUntil([&] { return !wheel->spining; }, 10, kDt));
  EXPECT_EQ(wheel->spin->Point(), 2);
  EXPECT_FALSE(wheel->spin->FreeSpin());
  game_->StepSeconds(1, kDt);

  // Coins to play with, then five spins at once, twice.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(ClickWhenReachable(kBody + "Wallet/AddCoins", 5));
    game_->StepFrames(2);
    ASSERT_TRUE(ClickWhenReachable(kWheel + "MultiSpinButton", 5));
    if (round == 0) {
      game_->StepSeconds(2.5, kDt);
      Shot("screen-gatcha-multispin-540x960");
    }
    // A wheel at rest may just be between two spins, and a count of 0 may come with the last one
    // still turning, so both are awaited.
    ASSERT_TRUE(game_->StepUntil([&] { return wheel->multiSpinCount == 0 && !wheel->spining; }, 60, kDt));
    game_->StepSeconds(1, kDt);
  }
  // One point a spin: 1 paid + 1 free + 2 rounds of 5 = 12.
  EXPECT_EQ(wheel->spin->Point(), 12);

  // The milestone at 10 points is claimable, the one at 20 locked.
  auto* bar = wheel->progress.get();
  ASSERT_NE(bar, nullptr);
  zelko::UISpinPointReward* ten = nullptr;
  zelko::UISpinPointReward* twenty = nullptr;
  for (const auto& ref : bar->listContainer.UIList) {
    // Entries without a view or a reward are passed over; the milestones are picked by their
    // points, not by their place in the list.
    if (!ref.get() || !ref.get()->Reward()) continue;
    if (ref.get()->Reward()->point == 10) ten = ref.get();
    if (ref.get()->Reward()->point == 20) twenty = ref.get();
  }
  ASSERT_TRUE(ten && twenty);
  EXPECT_TRUE(twenty->lockNode.get()->activeSelf());
  Shots("screen-gatcha-points");
  // Read only now, as the prizes of the spins have moved the balance.
  const double before = Coin();
  const std::string tenPath = PathOf(ten->gameObject(), "Milestone10");
  ASSERT_TRUE(ClickWhenReachable(tenPath + "/Claim", 5));
  game_->StepFrames(3);
  EXPECT_EQ(Coin(), before + 100) << "the 10-point milestone pays 100 coins";
  EXPECT_TRUE(ten->claimedNode.get()->activeSelf());
  game_->StepSeconds(2, kDt);
  Shots("screen-gatcha-claimed");
}

TEST_F(GatchaScreensTest, LuckyBoxesOpenOneByOneForTheirPrice) {
  Open("luckyboxes");
  auto* grid = GameObject::Find(kBody + "BoxesCard/Boxes");
  ASSERT_NE(grid, nullptr);
  auto* board = grid->GetComponent<zelko::UILuckyBoxesController>();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->listContainer.UIList.size(), 9u);
  Shots("screen-luckyboxes");
  ASSERT_TRUE(ClickWhenReachable(kBody + "Wallet/AddCoins", 5));
  game_->StepFrames(2);
  const double coins = Coin();
  double coinPrizes = 0;
  for (const int index : {4, 0, 8}) {
    auto* box = board->listContainer.UIList[static_cast<size_t>(index)].get();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(ClickWhenReachable(PathOf(box->gameObject(), "Box" + std::to_string(index)) + "/Closed", 5));
    game_->StepFrames(2);
    ASSERT_TRUE(box->LuckyBox()->Opened());
    ASSERT_NE(box->LuckyBox()->Config(), nullptr);
    // The expected sum takes amount.min as the amount paid, which holds for a prize of a fixed
    // size; pieces in other currencies do not count.
    for (const auto& piece : box->LuckyBox()->Config()->reward->currencies)
      if (piece->contentId == zelko::UserCurrency::Get("Coin")->Id()) coinPrizes += piece->amount.min;
  }
  // With coin prizes of, say, 80 in all, the balance ends 150 - 80 = 70 lower.
  EXPECT_EQ(Coin(), coins - 3 * 50 + coinPrizes) << "each box costs 50 coins, once, and pays its prize";
  EXPECT_EQ(zelko::UserGatcha::Ins()->LuckyBoxes()->openedBoxIds.size(), 3u);
  game_->StepSeconds(2, kDt);
  Shots("screen-luckyboxes-opened");
}

}  // namespace
}  // namespace desktop_test
