// The widget screens of the development list in a real window (under the private Xvfb server of
// run-under-xvfb): each boots as the app's "--screen NAME" does, is used by clicks and drags at screen
// points, and is kept as screenshots at 540 x 960, at 1080 x 1920 and in a landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "core/audio/SoundMixer.h"
#include "platform/Localization.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Image.h"
#include "player/UserData.h"
#include "support/GameWindowFixture.h"
#include "ui/widgets/FixContentSizeFitter.h"
#include "ui/widgets/UILanguageScroller.h"
#include "ui/widgets/UIPages.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UITab.h"
#include "ui/tutorial/TutorialManager.h"
#include "ui/tutorial/UITutorialDialog.h"
#include "ui/tutorial/UITutorialInstruction.h"

using namespace platform;

namespace desktop_test {
namespace {

// Ends with a slash so that relative widget paths can be appended directly. A lookup of the body
// object itself has to cut that slash off, as EveryListedScreenOpens does.
const std::string kBody = "DevScreenCanvas/Column/Body/";

// Paths come in two forms here: At and ClickPath take them relative to kBody, while Get, Shown,
// TextAt, GameObject::Find and game_->ScreenRect take them from the root. Objects on the master or
// tutorial canvas lie outside kBody, so they need the second form. Open comes first in a test,
// because the lookups find nothing until the screen's scene is loaded.
class WidgetScreensTest : public GameWindowTest {
 protected:
  void TearDown() override {
    content::ScreenList::Select("");
    // The language is static state that outlives the test: TogglesAndSmallWidgets leaves it at
    // French. Without this line a later test in the same process could compare its English texts
    // with French ones.
    Localization::SetCurrentLanguage("English");
    GameWindowTest::TearDown();
  }
  // Boots as the app does with --screen `name`, until the screen is shown; without `boot` the screen's
  // scene is loaded at once (the screens here need nothing of the boot but the localisation tables).
  void Open(const std::string& name, bool boot = false) {
    // A failed ASSERT leaves this function but not the test that called it, so after a failed Open
    // the test goes on to its own lookups and fails there as well. The first message in the output
    // is the one to read.
    ASSERT_TRUE(content::ScreenList::Select(name));
    ASSERT_TRUE(zelko::GlobalConfig::Ins()->SelectProfileNamed("Development")) << "as the app does for a screen";
    if (!boot) {
      Localization::Initialize();
      ASSERT_TRUE(SceneManager::LoadScene(content::ScreenList::kSceneName));
      game_->StepFrames(3, kDt);
      return;
    }
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    // The boot changes scenes by itself when it is done, so the sign of success is the name of the
    // active scene and not the return of LoadScene, which has merely started the boot.
    ASSERT_TRUE(game_->StepUntil([] { return SceneManager::GetActiveScene()->name() == content::ScreenList::kSceneName; },
                                 60, kDt))
        << "the boot did not reach the screen";
    game_->StepSeconds(1, kDt);
  }
  // Null both when the path finds nothing and when the object there has no T. Tests that keep the
  // pointer for later assert on it first; the live pointer then shows state changes without
  // another lookup.
  template <class T>
  static T* Get(const std::string& path) {
    auto* object = GameObject::Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Gives the place at the moment of the call, so a rectangle kept across steps is the old place,
  // which is how the tests compare before and after. Screen y grows upwards: yMax is the top edge
  // and yMin the bottom one.
  std::optional<Rect> At(const std::string& path) { return game_->ScreenRect(kBody + path); }
  bool ClickPath(const std::string& path) {
    // Waits for the control to become reachable, up to the limit of 5, so a widget still moving or
    // covered does not need a separate wait. The result is false when it stays out of reach, hence
    // the ASSERT_TRUE around the calls.
    return ClickWhenReachable(kBody + path, 5);
  }
  // Screenshots at the three window sizes; the window ends at 540 x 960 again.
  void Shots(const std::string& name) {
    // Taken without a resize, so the window must already be at 540 x 960 when Shots is called.
    EXPECT_FALSE(game_->Screenshot(name + "-540x960").empty());
    for (auto [w, h, tag] : {std::tuple{1080, 1920, "1080x1920"}, std::tuple{1280, 720, "landscape"}}) {
      SDL_SetWindowSize(game_->window().window(), w, h);
      // The resize takes effect while frames are stepped, so it is waited for. The height must
      // match exactly but the width may be smaller: a landscape window shows the portrait screen
      // between bars, about 405 wide at a height of 720. The captures are written as w = w because
      // a lambda cannot portably capture structured bindings by name in C++17.
      ASSERT_TRUE(game_->StepUntil([w = w, h = h] { return Screen::height() == h && Screen::width() <= w; }, 5))
          << "no resize to " << tag;
      // A few frames for the layout to follow the new size; a capture straight after the resize
      // could show the old arrangement.
      game_->StepFrames(3);
      EXPECT_FALSE(game_->Screenshot(name + "-" + tag).empty());
    }
    // Going back to the first size keeps rectangles measured before the call usable after it.
    // TabsAndPages relies on this: it drags from the centre of an area it measured before its
    // Shots.
    SDL_SetWindowSize(game_->window().window(), 540, 960);
    ASSERT_TRUE(game_->StepUntil([] { return Screen::height() == 960; }, 5));
    game_->StepFrames(3);
  }
  // The whole portrait column shows in the window.
  void ExpectColumnInView() {
    // The width has to fit inside the screen and may be narrower, while the height has to equal
    // the screen's. One pixel of tolerance absorbs rounding from canvas units to screen pixels.
    const auto column = game_->ScreenRect("DevScreenCanvas/Column");
    ASSERT_TRUE(column);
    EXPECT_GE(column->xMin(), -1);
    EXPECT_LE(column->xMax(), Screen::width() + 1);
    EXPECT_NEAR(column->height, Screen::height(), 1);
  }
};

// Every screen of the list opens, builds without an error and draws something; screens that later
// issues add are covered here from the day they are listed.
TEST_F(WidgetScreensTest, EveryListedScreenOpens) {
  for (const content::DevScreen& screen : content::ScreenList::All()) {
    SCOPED_TRACE(screen.name);
    // Cleared for each screen, so an error found below belongs to the screen named in the trace
    // and not to one opened earlier in the loop.
    log_.Clear();
    // The quest screen shows the player's own quest group, which the boot loads.
    Open(screen.name, screen.name == "quests");
    game_->StepFrames(5, kDt);
    auto* body = GameObject::Find(kBody.substr(0, kBody.size() - 1));
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->children().empty());
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // entry; on an empty list it is never called.
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
    const auto frame = game_->Capture();
    ASSERT_TRUE(frame);
    // A body with children can still draw nothing visible, so the captured pixels are counted too:
    // a blank or single-coloured frame stays far below 20 different colours.
    EXPECT_GT(Summarize(*frame).colours, 20) << "not blank";
    EXPECT_FALSE(game_->Screenshot("list-" + screen.name).empty());
  }
}

TEST_F(WidgetScreensTest, Switchers) {
  Open("switchers", true);
  ExpectColumnInView();
  auto* lamp = Get<zelko::UISwitcherButton>(kBody + "Lamp/LampSwitch");
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->On());
  ASSERT_TRUE(ClickPath("Lamp/LampSwitch"));
  EXPECT_TRUE(lamp->On());
  EXPECT_EQ(Get<Image>(kBody + "Lamp/Bulb")->sprite(), "w_bulbOn");
  EXPECT_EQ(Get<Text>(kBody + "Lamp/LampSwitch/State")->text(), "ON");

  ASSERT_TRUE(ClickPath("Colours/Grid/Blue"));
  EXPECT_EQ(Get<Text>(kBody + "Colours/Chosen")->text(), "Chosen: Blue");
  EXPECT_FALSE(Get<zelko::UISwitcher>(kBody + "Colours/Grid/Green")->On()) << "one colour at a time";
  // Violet stands in the last row and Orange in the middle column. Equal centres in x, within a
  // pixel, tell a centred last row from one that starts at the left edge.
  const auto seventh = At("Colours/Grid/Violet"), middle = At("Colours/Grid/Orange");
  ASSERT_TRUE(seventh && middle);
  EXPECT_NEAR(seventh->center().x, middle->center().x, 1) << "the last row is centred under the middle column";

  // Measured before the clicks, since At reads the current layout. The three added lines together
  // must raise the height by more than 50 pixels, and the frames stepped after them let the size
  // fitter follow the text.
  const float before = At("Note/NoteBox")->height;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickPath("Note/AddLine"));
  game_->StepFrames(3);
  EXPECT_GT(At("Note/NoteBox")->height, before + 50) << "the box grew with its text";
  EXPECT_LT(At("Note/NoteBox")->yMin(), At("Note")->yMax());
  // The bottom edges are compared: a box that outgrew its card downwards would have a yMin below
  // the card's.
  EXPECT_GT(At("Note/NoteBox")->yMin(), At("Note")->yMin()) << "and stays inside its card";
  Shots("screen-switchers");
}

TEST_F(WidgetScreensTest, TabsAndPages) {
  Open("tabs");
  const std::string boards = "Scroll/Content/Boards/Bar/";
  // The tab component sits on the bar itself, so the slash at the end of the prefix is cut off for
  // this lookup.
  auto* tab = Get<zelko::UITab>(kBody + boards.substr(0, boards.size() - 1));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->CurrTabIndex(), 0);
  ASSERT_TRUE(ClickPath(boards + "Labels/Weekly"));
  EXPECT_EQ(tab->CurrTabIndex(), 1);
  // The index changes with the click but the cursor takes time to arrive, so its place is measured
  // after the glide.
  game_->StepSeconds(0.7, kDt);
  EXPECT_NEAR(At(boards + "Cursor")->center().x, At(boards + "Labels/Weekly")->center().x, 1) << "the cursor glided over";

  const std::string book = "Scroll/Content/Pages/Book";
  auto* pages = Get<zelko::UIPages>(kBody + book);
  ASSERT_NE(pages, nullptr);
  const auto area = At(book + "/Contents");
  ASSERT_TRUE(area);
  // The drag goes left by 0.4 of the page's width, twice the 0.2 needed, and moves from page index
  // 0 to 1. The one after it covers 0.1, stays under the limit and leaves the index at 1.
  game_->Drag(area->center(), area->center() - Vector2{area->width * 0.4f, 0}, 8);
  game_->StepSeconds(0.7, kDt);
  EXPECT_EQ(pages->CurrTabIndex(), 1) << "a drag over 0.2 of the page goes to the next page";
  game_->Drag(area->center(), area->center() - Vector2{area->width * 0.1f, 0}, 8);
  game_->StepSeconds(0.7, kDt);
  EXPECT_EQ(pages->CurrTabIndex(), 1) << "a short pull springs back";
  // The index alone would not show a page left hanging half way, so the second page's centre must
  // also be back at the centre of the area.
  EXPECT_NEAR(At(book + "/Contents/Page2")->center().x, area->center().x, 1);
  // Dots and the status text count from one, the index from zero: Dot4 gives index 3 and "Page 4
  // of 4".
  ASSERT_TRUE(ClickPath(book + "/Labels/Dot4"));
  game_->StepSeconds(0.7, kDt);
  EXPECT_EQ(pages->CurrTabIndex(), 3);
  EXPECT_EQ(Get<Text>(kBody + "Scroll/Content/Pages/Status")->text(), "Page 4 of 4");
  Shots("screen-tabs");

  // Up and down over the pages moves the list around them.
  const float top = At("Scroll/Content")->yMax();
  // The drag starts on the pages, yet its direction decides who gets it. 150 pixels upwards must
  // lift the list's top edge by more than 50, while the page index stays at 3.
  game_->Drag(area->center(), area->center() + Vector2{0, 150}, 8);
  game_->StepSeconds(1, kDt);
  EXPECT_GT(At("Scroll/Content")->yMax(), top + 50) << "the vertical drag went to the list";
  EXPECT_EQ(pages->CurrTabIndex(), 3);
  EXPECT_FALSE(game_->Screenshot("screen-tabs-scrolled").empty());
}

TEST_F(WidgetScreensTest, TogglesAndSmallWidgets) {
  Open("toggles");
  const std::string c = "Scroll/Content/";
  // A click flips the setting, so the expectations below hold only if the music starts switched
  // on.
  ASSERT_TRUE(zelko::UserData::MusicOn());
  ASSERT_TRUE(ClickPath(c + "Toggles/MusicToggle"));
  EXPECT_FALSE(zelko::UserData::MusicOn());
  // The saved setting changes at once, but the mixer's volume is read after a pause, so that a
  // fade has time to end at the muted level.
  game_->StepSeconds(0.7, kDt);
  EXPECT_FLOAT_EQ(zelko::SoundMixer::GetVolume(zelko::SoundMixer::MusicParam()), zelko::SoundMixer::kMuted);
  EXPECT_EQ(Get<Text>(kBody + c + "Toggles/MusicVolume")->text(), "volume -80 dB");
  EXPECT_EQ(Get<Text>(kBody + c + "Toggles/MusicToggle/State")->text(), "OFF");
  ASSERT_TRUE(ClickPath(c + "Toggles/HapticsToggle"));
  EXPECT_FALSE(zelko::UserData::HapticOn());

  ASSERT_TRUE(ClickPath(c + "Cycler/Difficulty"));
  EXPECT_EQ(Get<Text>(kBody + c + "Cycler/Difficulty/Label")->text(), "Hard");
  EXPECT_EQ(Get<Text>(kBody + c + "Cycler/Value")->text(), "Value 3");

  ASSERT_TRUE(ClickPath(c + "Rating/Star3"));
  // Stars 3 and 4 are the two sides of the limit: with a rating of 3 the third has its Lit child
  // showing and the fourth has not.
  EXPECT_TRUE(GameObject::Find(kBody + c + "Rating/Star3/Lit"));
  EXPECT_FALSE(GameObject::Find(kBody + c + "Rating/Star4/Lit")) << "stars above the rating are dark";
  ASSERT_TRUE(ClickPath(c + "Rating/Rate"));
  EXPECT_EQ(Get<Text>(kBody + c + "Rating/Result")->text(), "3 stars: thank you!");
  ASSERT_TRUE(ClickPath(c + "Link/Help"));
  game_->StepFrames(2);
  EXPECT_EQ(Get<Text>(kBody + c + "Link/Opened")->text(), "Opened https://corvanti.example/help");
  Shots("screen-toggles");

  // Further down: the language chooser and the update.
  const auto view = At("Scroll");
  ASSERT_TRUE(view);
  // Each drag goes from 300 pixels below the centre to 300 above it and so moves the content up by
  // about 600. The second of waiting lets the list come to rest before its buttons are clicked.
  for (int i = 0; i < 2; ++i) {
    game_->Drag(view->center() - Vector2{0, 300}, view->center() + Vector2{0, 300}, 10);
    game_->StepSeconds(1, kDt);
  }
  std::string frenchPath;
  // The French button is found by its language code, so the test does not depend on the order or
  // the object names of the list. The path is built from the name of the child found; if no child
  // matches, it stays empty and the assertion after the loop stops the test.
  for (const auto& child : GameObject::Find(kBody + c + "Languages/List/Content")->children())
    if (auto* b = child->GetComponent<UILanguageButton>(); b && b->Language.code == "fr")
      frenchPath = c + "Languages/List/Content/" + child->name();
  ASSERT_FALSE(frenchPath.empty());
  EXPECT_EQ(Get<Text>(kBody + frenchPath + "/Name")->text(), "French");
  ASSERT_TRUE(ClickPath(frenchPath));
  ASSERT_TRUE(ClickPath(c + "Languages/Confirm"));
  EXPECT_EQ(Localization::CurrentLanguage(), "French");
  // The choice is kept in two forms, the language's name in Localization and its code in the
  // player's data. The greeting then shows that a text already on the screen was translated again.
  EXPECT_EQ(zelko::UserData::Language(), "fr");
  EXPECT_EQ(Get<Text>(kBody + c + "Languages/Greeting")->text(), "Bonjour ! Choisissez une langue.");
  ASSERT_TRUE(ClickPath(c + "Update/Simulate"));
  game_->StepSeconds(2, kDt);
  EXPECT_TRUE(GameObject::Find(kBody + c + "Update/Progress/Track/Fill")) << "the bar shows while downloading";
  Shots("screen-toggles-lower");
}

TEST_F(WidgetScreensTest, InAppNavigation) {
  Open("navigation");
  const std::string places = "Places/Bar";
  auto* tab = Get<zelko::UITab>(kBody + places);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->CurrTabIndex(), 0);

  ASSERT_TRUE(ClickPath("Paths/FindReward"));
  game_->StepSeconds(2, kDt);
  // The tab starts at index 0, so 2 can only come from the path. The path runs over several
  // frames, which is why two seconds are stepped before the result is read.
  EXPECT_EQ(tab->CurrTabIndex(), 2) << "the path opened the rewards";
  const std::string row = places + "/Contents/RewardsPlace/Scroll/Content/Reward9";
  ASSERT_TRUE(GameObject::Find(kBody + row + "/Found")) << "and found reward 9";
  const auto view = At(places + "/Contents/RewardsPlace/Scroll"), found = At(row);
  ASSERT_TRUE(view && found);
  EXPECT_LE(found->yMax(), view->yMax() + 1) << "scrolled into view";
  EXPECT_GE(found->yMin(), view->yMin() - 1);
  const auto list = At(places + "/Contents/RewardsPlace/Scroll/Content");
  // Both bottom edges meet, so the scroll stopped at the end of the list and did not pull it past
  // that to bring the row higher.
  EXPECT_NEAR(list->yMin(), view->yMin(), 2) << "as far as the list goes: its end meets the view's";
  EXPECT_EQ(Get<Text>(kBody + "Paths/LastEvent")->text(), "Last game event: FocusReward9");
  Shots("screen-navigation");

  ASSERT_TRUE(ClickPath("Paths/OpenPopup"));
  game_->StepSeconds(0.5, kDt);
  EXPECT_TRUE(GameObject::Find("MasterCanvas/NavigationDemoPopup(Clone)/Panel"));
  EXPECT_FALSE(game_->Screenshot("screen-navigation-popup").empty());
  // The popup covers the paths: its own button closes it, and a path closes it too.
  ASSERT_TRUE(ClickWhenReachable("MasterCanvas/NavigationDemoPopup(Clone)/Panel/Close", 5));
  // Time for the popup to leave, as the path buttons lie under it.
  game_->StepSeconds(0.5, kDt);
  ASSERT_TRUE(ClickPath("Paths/BuyGemsPath"));
  game_->StepSeconds(2, kDt);
  EXPECT_EQ(tab->CurrTabIndex(), 1);
  EXPECT_EQ(Get<Text>(kBody + places + "/Contents/ShopPlace/Gems")->text(), "Gems: 50") << "the path pressed the button";
  EXPECT_FALSE(game_->Screenshot("screen-navigation-shop").empty());

  // The message looked for at the end of the test must come from the broken path, not from the
  // navigations run before it.
  log_.Clear();
  ASSERT_TRUE(ClickPath("Paths/BrokenPath"));
  game_->StepSeconds(2, kDt);
  // The purchase before left the tab at 1. Index 2 therefore shows that the broken path did run
  // its first part and was not refused as a whole.
  EXPECT_EQ(tab->CurrTabIndex(), 2) << "the path stopped at its missing step, before going home";
  EXPECT_TRUE(log_.Contains("navigation 1903120004 ends"));
}

TEST_F(WidgetScreensTest, RewardsFlyToTheirCountersWhichCountUp) {
  Open("rewards", true);
  ExpectColumnInView();
  const std::string c = "Scroll/Content/";
  auto* coins = Get<Text>(kBody + c + "Collect/Coins/Value");
  ASSERT_NE(coins, nullptr);
  // Reads the balance from the label and not from the player's data, because the label lags behind
  // while coins fly. The text has to begin with plain digits: stoll throws on anything else and
  // stops at a separator.
  const auto balance = [&] { return std::stoll(coins->text()); };
  const auto coinIcons = [] {
    size_t n = 0;
    // Counts the coin images of the whole scene, the fixed ones included. The count taken before
    // the click is therefore the base, and flying coins show as a surplus over it.
    for (Image* image : FindObjectsOfType<Image>()) n += image->sprite() == "coinIcon" ? 1 : 0;
    return n;
  };
  const long long before = balance();
  const size_t still = coinIcons();
  ASSERT_TRUE(ClickPath(c + "Collect/CollectCoins"));
  // A moment in the middle of the flight: coins have been spawned and the counter has not reached
  // its end value. A much longer step would miss both.
  game_->StepSeconds(0.75, kDt);
  EXPECT_GT(coinIcons(), still) << "the coins are in the air";
  EXPECT_LT(balance(), before + 50) << "the counter waits for the coins";
  EXPECT_FALSE(game_->Screenshot("screen-rewards-flight").empty());
  long long last = balance();
  // Stepped one frame at a time with a comparison after each, since a counter that dips and
  // recovers would still end at the right sum.
  for (int i = 0; i < 120; ++i) {
    game_->StepFrames(1, kDt);
    EXPECT_GE(balance(), last) << "it only counts up";
    last = balance();
  }
  EXPECT_EQ(balance(), before + 50);

  EXPECT_EQ(Get<Text>(kBody + c + "Prices/Free/Amount")->text(), "Free");
  EXPECT_EQ(Get<Text>(kBody + c + "Prices/Dear/Amount")->text(), "1,250K");
  // The text is the same whether or not the player can pay; the difference lies in its colour, red
  // for a price above the balance.
  EXPECT_EQ(Get<Text>(kBody + c + "Prices/Dear/Amount")->color(), (Color{1, 0, 0, 1})) << "more than the player has";
  ASSERT_TRUE(ClickPath(c + "Rewards/Bundle/Reward/Info"));
  EXPECT_NE(Get<Text>(kBody + c + "Rewards/Tooltip")->text().find("Coin"), std::string::npos);
  Shots("screen-rewards");

  // Further down: the step fills, its reward is claimed and flies up to the counter.
  const auto view = At("Scroll");
  ASSERT_TRUE(view);
  game_->Drag(view->center() - Vector2{0, 300}, view->center() + Vector2{0, 300}, 10);
  game_->StepSeconds(1, kDt);
  // The claim button is there from the start but cannot be pressed, so its presence says nothing
  // and its interactable state is checked.
  EXPECT_FALSE(GameObject::Find(kBody + c + "Step/Node/Claim")->GetComponent<Button>()->interactable());
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(ClickPath(c + "Step/Advance"));
  game_->StepSeconds(0.5, kDt);
  EXPECT_EQ(Get<Text>(kBody + c + "Step/Count")->text(), "10 / 10");
  EXPECT_EQ(Get<Text>(kBody + c + "Step/Bar/Percent")->text(), "100%");
  EXPECT_FALSE(GameObject::Find(kBody + c + "Step/Node/Locked"));
  ASSERT_TRUE(ClickPath(c + "Step/Node/Claim"));
  game_->StepSeconds(2, kDt);
  EXPECT_TRUE(GameObject::Find(kBody + c + "Step/Node/Claimed"));
  // The collected coins brought 50 and the step's reward adds 100, which makes 150. A reward paid
  // twice would give 250.
  EXPECT_EQ(balance(), before + 150) << "paid once";
  Shots("screen-rewards-lower");
}

// The shipped tour over the tutorial screen, played by clicks: its dialog, the focus with the hand on
// the buttons it waits for, the hand's drag; then, in a landscape window, reset by its debug button and
// resumed at its saved step.
TEST_F(WidgetScreensTest, AGuidedTour) {
  Open("tutorial", true);
  ExpectColumnInView();
  // Existing is used so that the test looks at the manager the screen brought with it; null means
  // that no tour can start.
  auto* manager = zelko::TutorialManager::Existing();
  ASSERT_NE(manager, nullptr);
  const std::string container = "TutorialCanvas/Tutorial/Container/";
  // The dialog is read anew in each call because the manager may have none yet or may show another
  // later. The pointer is tested before it is followed.
  const auto dialogShown = [manager] { return manager->dialog.get() && manager->dialog->gameObject()->activeInHierarchy(); };
  // Builds the path from the name of the dialog now shown and follows the pointer unchecked, so it
  // may be called only after dialogShown has held.
  const auto next = [&] { return container + manager->dialog->gameObject()->name() + "/Panel/Next"; };
  ASSERT_TRUE(game_->StepUntil(dialogShown, 5, kDt)) << "the tour starts as the screen opens";
  EXPECT_EQ(manager->dialog->header->text(), "<b>Welcome to the shop</b>");
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-dialog-540x960").empty());
  ASSERT_TRUE(ClickWhenReachable(next(), 5));

  // The focus shrinks onto the gift, the hand points at it and only the gift goes on.
  ASSERT_TRUE(ClickWhenReachable(kBody + "Shop/Collect", 10));
  EXPECT_EQ(Get<Text>(kBody + "Shop/Coins")->text(), "Coins: 50");
  game_->StepSeconds(0.3, kDt);
  // The button and the focus lie on different canvases. Their screen rectangles put both into the
  // same pixels, which makes the centres comparable.
  const auto open = At("Shop/Open"), focus = game_->ScreenRect(container + "Focus");
  ASSERT_TRUE(open && focus);
  EXPECT_NEAR(focus->center().x, open->center().x, 2) << "the focus came to the chest's button";
  EXPECT_NEAR(focus->center().y, open->center().y, 2);
  EXPECT_GT(focus->width, open->width) << "with a margin around it";
  EXPECT_TRUE(Shown(container + "Hand"));
  // Collect was clicked a moment ago, so it is the dim that now keeps it out of reach.
  EXPECT_FALSE(Reachable(kBody + "Shop/Collect")) << "the rest of the screen waits under the dim";
  // The current step's instruction is typed to its end.
  const auto written = [manager] {
    auto* instruction = manager->instruction.get();
    // The text is compared with the current step's because the previous instruction may still
    // stand there, fully typed, just after a step change. Checking Writing alone would accept that
    // one.
    return instruction && manager->currentStep && instruction->instruction() == manager->currentStep->instruction &&
           !instruction->Writing();
  };
  ASSERT_TRUE(game_->StepUntil(written, 10, kDt));
  EXPECT_FALSE(Shown(container + manager->instruction->gameObject()->name() + "/Box/Continue"))
      << "no tap on the text goes on here";
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-focus-540x960").empty());
  // The chest takes three taps, and each waits until the button can be reached again.
  for (int tap = 1; tap <= 3; ++tap) ASSERT_TRUE(ClickWhenReachable(kBody + "Shop/Open", 5)) << "tap " << tap;
  EXPECT_EQ(Get<Text>(kBody + "Shop/Chest")->text(), "The chest is open: 20 gems inside!");

  // The hand carries the gem to the bag, then the step closes by itself.
  ASSERT_TRUE(game_->StepUntil(written, 10, kDt));
  game_->StepSeconds(0.5, kDt);
  EXPECT_TRUE(Shown(container + "Hand"));
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-hand-540x960").empty());
  // No click is made between the hand's screenshot and this wait, so the dialog can appear only if
  // the step ends on its own.
  ASSERT_TRUE(game_->StepUntil(dialogShown, 6, kDt));
  ASSERT_TRUE(ClickWhenReachable(next(), 5));
  game_->StepFrames(2, kDt);
  EXPECT_FALSE(manager->IsTutorialPlaying());
  EXPECT_EQ(Get<Text>(kBody + "Tour/Status")->text(), "The tour is played");
  ASSERT_TRUE(ClickPath("Tour/AddCoins"));
  game_->StepFrames(2, kDt);
  EXPECT_EQ(Get<Text>(kBody + "Tour/Wallet")->text(), "Wallet: 100000 coins") << "the debug coins";

  // Landscape: reset by the debug button, started again, resumed at the chest.
  SDL_SetWindowSize(game_->window().window(), 1280, 720);
  // The same wait as in Shots: full height, with a width that may stay below the window's because
  // of the bars.
  ASSERT_TRUE(game_->StepUntil([] { return Screen::height() == 720 && Screen::width() <= 1280; }, 5));
  game_->StepFrames(3, kDt);
  ASSERT_TRUE(ClickPath("Tour/ResetCheat/Reset"));
  ASSERT_TRUE(ClickPath("Tour/StartTour"));
  game_->StepSeconds(5, kDt);
  ASSERT_TRUE(manager->IsTutorialPlaying());
  // A tour begun from the start would stand at the welcome dialog. The name shows that the dialog
  // and the gift, both done before, are skipped.
  EXPECT_EQ(manager->currentStep->name, "Open the chest") << "resumed at the saved step";
  const auto landscapeOpen = At("Shop/Open"), landscapeFocus = game_->ScreenRect(container + "Focus");
  ASSERT_TRUE(landscapeOpen && landscapeFocus);
  EXPECT_NEAR(landscapeFocus->center().x, landscapeOpen->center().x, 2);
  ASSERT_TRUE(game_->StepUntil(written, 10, kDt));
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-focus-landscape").empty());
  // The chest wants its three taps again in the resumed step, so the reset and restart did not
  // leave it open.
  for (int tap = 1; tap <= 3; ++tap) ASSERT_TRUE(ClickWhenReachable(kBody + "Shop/Open", 5)) << "tap " << tap;
  ASSERT_TRUE(game_->StepUntil(written, 10, kDt));
  game_->StepSeconds(0.5, kDt);
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-hand-landscape").empty());
  ASSERT_TRUE(game_->StepUntil(dialogShown, 6, kDt));
  EXPECT_FALSE(game_->Screenshot("screen-tutorial-dialog-landscape").empty());
  ASSERT_TRUE(ClickWhenReachable(next(), 5));
  game_->StepFrames(2, kDt);
  EXPECT_FALSE(manager->IsTutorialPlaying());
  // Leaves the window in the portrait size, as Shots does.
  SDL_SetWindowSize(game_->window().window(), 540, 960);
  ASSERT_TRUE(game_->StepUntil([] { return Screen::height() == 960; }, 5));
}

}  // namespace
}  // namespace desktop_test

namespace desktop_test {
namespace {

// The popups sit on the master canvas, each under its name.
std::string PopupPath(const std::string& popup, const std::string& rest) {
  // Gives a path from the root: PopupPath("Info", "OkButton") is
  // "MasterCanvas/Info(Clone)/Panel/OkButton". It goes to ClickWhenReachable, Shown and TextAt,
  // not to ClickPath, which would put kBody in front.
  return "MasterCanvas/" + popup + "(Clone)/Panel/" + rest;
}

// One account runs through the whole test, so the order matters: it is created, refused while
// unverified, verified through the mailbox and then signed in. The later parts type the same
// address and password that the account was created with.
TEST_F(WidgetScreensTest, TheSignInPanelAndTheEmailPopupsByClicksAndTypedText) {
  Open("accounts");
  ExpectColumnInView();
  // The first opening signs in as a guest by itself and closes the panel.
  ASSERT_TRUE(ClickPath("Panel/OpenPanel"));
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Player/User") == "A guest (anonymous)"; }, 5, kDt));
  EXPECT_FALSE(Shown(kBody + "SignInPanel"));
  // The next one waits for a tap.
  ASSERT_TRUE(ClickPath("Panel/OpenPanel"));
  // Gives an automatic sign-in the time to close the panel again; checked at once, the panel would
  // look open in either case.
  game_->StepSeconds(0.5, kDt);
  ASSERT_TRUE(Shown(kBody + "SignInPanel/Methods/EmailButton"));
  EXPECT_FALSE(Shown(kBody + "SignInPanel/Methods/AppleButton"));
  Shots("screen-accounts-panel");

  ASSERT_TRUE(ClickPath("SignInPanel/Methods/EmailButton"));
  const std::string signIn = "SignInByEmail";
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "SignInButton"), 5));
  // Pressed with both fields still empty, the button reports the address first.
  EXPECT_EQ(TextAt(PopupPath(signIn, "Error")), "Please enter a valid e-mail address.");
  ASSERT_TRUE(game_->Click(PopupPath(signIn, "EmailField")));
  game_->Type("ann@example.con\bm");
  ASSERT_TRUE(game_->Click(PopupPath(signIn, "PasswordField")));
  game_->Type("secret1");
  EXPECT_EQ(TextAt(PopupPath(signIn, "EmailField/Text")), "ann@example.com");
  EXPECT_EQ(TextAt(PopupPath(signIn, "PasswordField/Text")), "secret1");
  // The field keeps the real text in one child and draws its mask in another. The mask has one
  // mark per character, here seven for "secret1".
  EXPECT_EQ(TextAt(PopupPath(signIn, "PasswordField/Dots")), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  Shots("screen-accounts-signin");

  // A new account: created unverified, then the message closes its popup.
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "CreateAccountButton"), 5));
  const std::string create = "CreateAccount";
  ASSERT_TRUE(ClickWhenReachable(PopupPath(create, "EmailField"), 5));
  game_->Type("ann@example.com");
  ASSERT_TRUE(game_->Click(PopupPath(create, "PasswordField")));
  game_->Type("secret1");
  ASSERT_TRUE(game_->Click(PopupPath(create, "RePasswordField")));
  game_->Type("secret2");
  ASSERT_TRUE(ClickWhenReachable(PopupPath(create, "CreateButton"), 5));
  EXPECT_EQ(TextAt(PopupPath(create, "Error")), "The passwords do not match.");
  Shots("screen-accounts-create");
  ASSERT_TRUE(game_->Click(PopupPath(create, "RePasswordField")));
  game_->Type("secret1");  // the click selects the field's text: typing replaces it
  ASSERT_TRUE(ClickWhenReachable(PopupPath(create, "CreateButton"), 5));
  ASSERT_TRUE(ClickWhenReachable(PopupPath("Info", "OkButton"), 5));
  // Confirming the message also closes the popup underneath; the wait covers its way out.
  game_->StepSeconds(0.6, kDt);
  EXPECT_FALSE(Shown("MasterCanvas/CreateAccount(Clone)")) << "closed with the message";

  // Not verified yet.
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "SignInButton"), 5));
  // The sign-in is pressed without typing again: the first popup stayed open below the others and
  // still holds the address and the password.
  ASSERT_TRUE(game_->StepUntil([] { return Shown(PopupPath("Info", "OkButton")); }, 5, kDt));
  game_->StepSeconds(0.4, kDt);
  EXPECT_EQ(TextAt(PopupPath("Info", "InfoText")),
            "Please verify your e-mail address first: open the link we sent you, then sign in.");
  Shots("screen-accounts-info");
  ASSERT_TRUE(ClickWhenReachable(PopupPath("Info", "OkButton"), 5));
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "ForgotPasswordButton"), 5));
  ASSERT_TRUE(ClickWhenReachable(PopupPath("ForgotPasswordPopup", "EmailField"), 5));
  game_->Type("ann@example.com");
  Shots("screen-accounts-forgot");
  ASSERT_TRUE(ClickWhenReachable(PopupPath("ForgotPasswordPopup", "BackButton"), 5));
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "CloseButton"), 5));
  ASSERT_TRUE(game_->StepUntil([] { return Shown(kBody + "SignInPanel/Methods/EmailButton"); }, 5, kDt))
      << "backing out shows the methods";

  // The address verified through the mailbox, the sign-in works and closes the panel.
  ASSERT_TRUE(ClickPath("SignInPanel/ClosePanel"));
  // The mailbox step stands for opening the link in the mail. From here the same credentials that
  // were refused above are accepted.
  ASSERT_TRUE(ClickPath("Mailbox/Follow"));
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Mailbox/Note") == "The address is verified: sign in now"; }, 5, kDt));
  ASSERT_TRUE(ClickPath("Panel/OpenPanel"));
  ASSERT_TRUE(ClickPath("SignInPanel/Methods/EmailButton"));
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "EmailField"), 5));
  game_->Type("ann@example.com");
  ASSERT_TRUE(game_->Click(PopupPath(signIn, "PasswordField")));
  game_->Type("secret1");
  ASSERT_TRUE(ClickWhenReachable(PopupPath(signIn, "SignInButton"), 5));
  // A refused sign-in leaves the panel open, so its closing is the sign that this one went
  // through.
  ASSERT_TRUE(game_->StepUntil([] { return !Shown(kBody + "SignInPanel"); }, 5, kDt));
  EXPECT_NE(TextAt(kBody + "Player/User").find("verified"), std::string::npos) << TextAt(kBody + "Player/User");

  ASSERT_TRUE(ClickPath("Player/ChangePassword"));
  ASSERT_TRUE(ClickWhenReachable(PopupPath("ChangePassword", "OldPasswordField"), 5));
  game_->Type("secret1");
  Shots("screen-accounts-change");
  // The log is not cleared during this test, so the check covers all the popups from the first
  // opening on.
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(WidgetScreensTest, InvitesReviewAndUpdateByClicks) {
  Open("invites");
  ASSERT_TRUE(ClickPath("Scroll/Content/Link/GetLink"));
  // The link arrives some time after the tap, so the wait is for the placeholder text to be
  // replaced, whatever the address is.
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Scroll/Content/Link/Url") != "No link yet"; }, 5, kDt));
  ASSERT_TRUE(ClickPath("Scroll/Content/Link/Share"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickPath("Scroll/Content/Friends/FriendJoins"));
  ASSERT_TRUE(ClickPath("Scroll/Content/Friends/CountInvites"));
  // rfind with position 0 tests the beginning of the text, so whatever follows the number does not
  // matter. Three friends join, and the count must reach exactly those three before the claim
  // below is made.
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Scroll/Content/Friends/Count").rfind("Friends counted: 3", 0) == 0; }, 5, kDt))
      << TextAt(kBody + "Scroll/Content/Friends/Count");
  ASSERT_TRUE(ClickPath("Scroll/Content/Friends/Claim"));
  EXPECT_EQ(TextAt(kBody + "Scroll/Content/Friends/Claimed").rfind("Claimed 3 invites", 0), 0u)
      << TextAt(kBody + "Scroll/Content/Friends/Claimed");
  Shots("screen-invites");

  // Further down: a flexible update downloads, waits for the Install button and installs.
  const auto view = At("Scroll");
  ASSERT_TRUE(view);
  // A single upward drag of 700 pixels from the centre brings the update card into view.
  game_->Drag(view->center(), view->center() + Vector2{0, 700}, 8);
  game_->StepSeconds(1, kDt);
  ASSERT_TRUE(ClickPath("Scroll/Content/Update/Flexible"));
  game_->StepSeconds(1.5, kDt);
  // Read after 1.5 seconds, while the download is still running. Only the beginning is compared,
  // as the rest of the text may change with the progress.
  EXPECT_EQ(TextAt(kBody + "Scroll/Content/Update/Status").rfind("Downloading", 0), 0u)
      << TextAt(kBody + "Scroll/Content/Update/Status");
  EXPECT_FALSE(game_->Screenshot("screen-invites-update-540x960").empty());
  // The status stops here until Install is tapped: a flexible update does not install itself when
  // its download ends.
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Scroll/Content/Update/Status") == "Downloaded: ready to install"; },
                               6, kDt));
  ASSERT_TRUE(ClickPath("Scroll/Content/Update/Install"));
  // The number in the text counts the installations, so a second one set off by the same tap would
  // show as another value.
  ASSERT_TRUE(game_->StepUntil([] { return TextAt(kBody + "Scroll/Content/Update/Status") == "Installed 1x: the game restarts"; },
                               3, kDt));
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

}  // namespace
}  // namespace desktop_test
