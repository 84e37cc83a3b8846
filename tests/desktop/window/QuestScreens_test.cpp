// The quests and achievements screens of the development list in a real window, booted as the app's
// "--screen NAME" does, driven by clicks and kept as screenshots at 540 x 960 and in a landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "player/Quest.h"
#include "player/UserCurrency.h"
#include "support/DevScreenFixture.h"
#include "ui/quests/UIAchievement.h"
#include "ui/quests/UIQuest.h"
#include "ui/quests/UIQuestGroup.h"
#include "ui/quests/UIQuestPointProgress.h"
#include "ui/screens/QuestProgressDrawer.h"
#include "ui/widgets/UIProgress.h"

using namespace platform;

namespace desktop_test {
namespace {

// Follows quests and achievements from progress to payment: a finished one is claimed, and the
// balances before and after are compared. Claimed quests also give points, which unlock the
// rewards along the bar: 3 for the login, 4 for spending and 3 for finishing two make 10. A drawer
// that reports progress covers the bar for a while, so the quest test lets it finish at several
// points before it goes on. Both tests also click buttons that must not pay, to show that the
// balance stays.
class QuestScreensTest : public DevScreenTest {
 protected:
  // Only three frames pass after the boot, so the drawer's report on the login is still to come
  // when the test starts to watch for it.
  void Open(const std::string& name) {
    Boot(name);
    game_->StepFrames(3);
  }
  // A click at the middle of the object, as the player makes it.
  void Click(Component* component) {
    ASSERT_NE(component, nullptr);
    auto* rect = component->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The click is made whether or not the button is interactable, which lets the tests show that
    // a locked or used claim pays nothing.
    game_->ClickAt(RectTransformUtility::ScreenRect(rect).center());
  }
  static double Coins() { return zelko::UserCurrency::Get("Coin")->Value(); }
  static double Cash() { return zelko::UserCurrency::Get("Cash")->Value(); }
};

class QuestScreensQuests : public QuestScreensTest {
 protected:
  zelko::UIQuestGroup* Screen() {
    auto* object = GameObject::Find("DevScreenCanvas/Column/Body/Scroll/Content/Quests");
    return object ? object->GetComponent<zelko::UIQuestGroup>() : nullptr;
  }
  // Finds a row by its quest's name in the data, not by its place in the list. Rows without a view
  // or a quest are skipped, and null means that none matched.
  zelko::UIQuest* Row(const std::string& questName) {
    for (const auto& ref : Screen()->listContainer.UIList)
      if (auto* row = ref.get(); row && row->Quest() && row->Quest()->Detail()->name == questName) return row;
    return nullptr;
  }
  zelko::UIQuestPointReward* Reward(int32_t point) {
    for (const auto& ref : Screen()->pointProgress->listContainer.UIList)
      if (auto* view = ref.get(); view && view->Reward() && view->Reward()->point == point) return view;
    return nullptr;
  }
  int32_t Points() { return Screen()->QuestGroup()->point; }
  // Every report shown and the drawer gone from over the bar.
  bool DrawerDone() {
    // Closed is not enough: the drawer may be shut between two reports while more quests are
    // queued or an opening is set for the next frame.
    auto* drawer = UIDrawer::Get(zelko::QuestProgressDrawer::drawerName);
    return drawer && drawer->isClosed() && zelko::QuestProgressDrawer::PendingQuests().empty() &&
           !zelko::QuestProgressDrawer::OpenInNextFrame();
  }
};

TEST_F(QuestScreensQuests, TheDailyQuestsAreClaimedAndTheirPointsPayThePointRewards) {
  Open("quests");
  zelko::UIQuestGroup* screen = Screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->QuestGroup(), nullptr) << "the daily group is active after the boot's login";
  ASSERT_EQ(screen->listContainer.List().size(), 3u);

  // The day's login advanced the login quest during the boot: the drawer reports it now.
  auto* drawer = UIDrawer::Get(zelko::QuestProgressDrawer::drawerName);
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(game_->StepUntil([&] { return drawer->isVisible(); }, 3, 1.0 / 60));
  ASSERT_NE(zelko::QuestProgressDrawer::CurrentQuest(), nullptr);
  EXPECT_EQ(zelko::QuestProgressDrawer::CurrentQuest()->Detail()->name, "DailyLogin");
  game_->StepSeconds(0.7);
  EXPECT_FALSE(game_->Screenshot("screen-quests-drawer-540x960").empty());
  ASSERT_TRUE(game_->StepUntil([&] { return DrawerDone(); }, 5, kDt));

  // The time left depends on when the test runs, so only the colon of a clock text is looked for.
  EXPECT_EQ(TextAt("DevScreenCanvas/Column/Body/Scroll/Content/Quests/Refresh").find(':') != std::string::npos, true);
  Shots("screen-quests");

  // Claiming the login quest: 3 points fly to the star.
  zelko::UIQuest* login = Row("DailyLogin");
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->claimButton->interactable());
  const double coins = Coins();
  Click(login->claimButton.get());
  // Coins and points are in before the points are seen flying, so the animation only shows a
  // payment already made.
  EXPECT_EQ(Coins(), coins + 20);
  EXPECT_EQ(Points(), 3);
  game_->StepSeconds(0.15);
  EXPECT_FALSE(game_->Screenshot("screen-quests-points-flying-540x960").empty());
  game_->StepSeconds(1);

  // Not yet 4 points: the first point reward does not pay.
  Click(Reward(4)->button.get());
  EXPECT_EQ(Coins(), coins + 20);

  // Spending 100 coins finishes the spending quest.
  auto* content = "DevScreenCanvas/Column/Body/Scroll/Content/";
  ASSERT_TRUE(game_->StepUntil([&] { return DrawerDone(); }, 10, kDt));
  ASSERT_TRUE(game_->Click(std::string(content) + "Wallet/Collect"));
  // Four spends of 25 make the quest's 100: one here and three after the landscape picture.
  // Collect brings in the same 100, so the balance ends back at coins + 20.
  ASSERT_TRUE(game_->Click(std::string(content) + "Wallet/Spend"));
  // The drawer reports the spending quest's first quarter, in a landscape window too.
  ASSERT_TRUE(game_->StepUntil([&] { return drawer->isVisible(); }, 3, 1.0 / 60));
  EXPECT_EQ(zelko::QuestProgressDrawer::CurrentQuest()->Detail()->name, "SpendCoins");
  SDL_SetWindowSize(game_->window().window(), 1280, 720);
  // Functions are not considered for a name before ::, so Screen means the platform class here and
  // not the fixture's method of that name.
  ASSERT_TRUE(game_->StepUntil([] { return Screen::height() == 720 && Screen::width() <= 1280; }, 5));
  game_->StepSeconds(0.7);
  EXPECT_FALSE(game_->Screenshot("screen-quests-drawer-landscape").empty());
  SDL_SetWindowSize(game_->window().window(), 540, 960);
  ASSERT_TRUE(game_->StepUntil([] { return Screen::height() == 960; }, 5));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game_->Click(std::string(content) + "Wallet/Spend"));
  EXPECT_EQ(Coins(), coins + 20);
  zelko::UIQuest* spender = Row("SpendCoins");
  ASSERT_TRUE(spender->claimButton->interactable());
  const double cash = Cash();
  Click(spender->claimButton.get());
  EXPECT_EQ(Cash(), cash + 5000);
  EXPECT_EQ(Points(), 7);
  // The drawer reports each spend and the busy day, one opening each.
  ASSERT_TRUE(game_->StepUntil([&] { return DrawerDone(); }, 30, kDt));

  Click(Reward(4)->button.get());
  // With 7 points the 4-point reward is open; it adds 30 coins to the 20 from the login quest.
  EXPECT_EQ(Coins(), coins + 50);
  Click(Reward(4)->button.get());
  EXPECT_EQ(Coins(), coins + 50) << "paid once";
  Click(Reward(10)->button.get());
  EXPECT_EQ(Coins(), coins + 50) << "not reached";

  zelko::UIQuest* busy = Row("FinishTwo");
  // The login and spending quests, both finished by now, are what completed this one.
  ASSERT_TRUE(busy->claimButton->interactable());
  Click(busy->claimButton.get());
  EXPECT_EQ(Points(), 10);
  game_->StepSeconds(1.5);
  Click(Reward(7)->button.get());
  // 5000 from the spending quest and 10000 from the 7-point reward, counted from the balance
  // before both.
  EXPECT_EQ(Cash(), cash + 15000);
  game_->StepSeconds(0.5);
  Shots("screen-quests-claimed");
}

TEST_F(QuestScreensTest, QuestScreensAchievementsAreClaimedOnceTheirVipLevelIsReached) {
  Open("achievements");
  auto* list = GameObject::Find("DevScreenCanvas/Column/Body/Scroll/Content/Achievements/List");
  ASSERT_NE(list, nullptr);
  auto* group = list->GetComponent<zelko::UIAchievementGroup>();
  ASSERT_EQ(group->UIAchievements().size(), 3u);
  // The same view is kept from locked through claimable to claimed, so the checks below see it
  // change in place.
  zelko::UIAchievement* first = group->UIAchievements()[0].get();
  EXPECT_EQ(first->titleText->text(), "VIP 1");
  EXPECT_EQ(first->progress->progressText->text(), "0 / 1");
  EXPECT_FALSE(first->claimButton->interactable());
  Shots("screen-achievements");

  const double coins = Coins();
  Click(first->claimButton.get());
  // At 0 of 1 the claim is still locked, so a click on it must leave the balance alone; one raise
  // of the VIP level then opens it.
  EXPECT_EQ(Coins(), coins);
  ASSERT_TRUE(game_->Click("DevScreenCanvas/Column/Body/Scroll/Content/Vip/Raise"));
  ASSERT_TRUE(first->claimButton->interactable());
  Click(first->claimButton.get());
  EXPECT_EQ(Coins(), coins + 50);
  EXPECT_EQ(first->claimedText->text(), "Claimed");
  Click(first->claimButton.get());
  EXPECT_EQ(Coins(), coins + 50) << "paid once";
  ASSERT_TRUE(game_->Click("DevScreenCanvas/Column/Body/Scroll/Content/Vip/Raise"));
  game_->StepSeconds(0.5);
  Shots("screen-achievements-claimed");
}

}  // namespace
}  // namespace desktop_test
