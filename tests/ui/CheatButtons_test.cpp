// The debug cheat buttons: hidden as they are made, gone in a profile without cheats, and what each
// does once a screen shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TutorialFixture.h"
#include "core/config/GlobalConfig.h"
#include "platform/ui/Dropdown.h"
#include "player/UserCurrency.h"
#include "ui/widgets/CheatButton.h"

using namespace platform;
using namespace zelko;

namespace tutorial_test {
namespace {

constexpr int32_t kTour = 31, kBag = 32;

// A test calls UseProfile before it makes a cheat, since the profile decides whether the cheat
// survives. MakeCheat then leaves the cheat hidden, so a test that clicks one calls Show first.
class CheatButtonsTest : public TutorialTest {
 protected:
  // The selected profile hangs on a singleton that outlives the test, so it is cleared here before
  // the base fixture goes. Otherwise the next test would start with this one's cheat setting.
  void TearDown() override {
    GlobalConfig::Ins()->SelectedProfile = nullptr;
    TutorialTest::TearDown();
  }
  static void UseProfile(bool cheats) {
    auto profile = std::make_shared<ProfileConfig>(cheats ? "Development" : "Release");
    profile->cheatEnabled = cheats;
    GlobalConfig::Ins()->SelectedProfile = profile;
  }
  // A button carrying the cheat T, made in the shown screen.
  template <class T>
  T* MakeCheat(const std::string& name, const std::function<void(T*)>& wire = {}) {
    // The button is switched off before the component is added, so nothing that runs on enabling
    // sees the cheat until `wire` has filled its fields. Switching it on again lets that code run
    // with the fields in place.
    auto* button = MakeButton(name, screen_, {200, 100}, {0, -600});
    button->gameObject()->SetActive(false);
    auto* cheat = button->gameObject()->AddComponent<T>();
    if (wire) wire(cheat);
    button->gameObject()->SetActive(true);
    return cheat;
  }
  // What a development screen does to use a cheat.
  static void Show(Component* cheat) { cheat->gameObject()->SetActive(true); }
};

TEST_F(CheatButtonsTest, EveryCheatHidesItselfAsItIsMadeAndIsNotMadeWithoutCheats) {
  for (bool cheats : {true, false}) {
    SCOPED_TRACE(cheats ? "development" : "release");
    UseProfile(cheats);
    // Each object is held by a Ref, which reads as null once the object is destroyed. A raw
    // pointer kept across the Step below would dangle in the release round.
    const Ref<GameObject> currency(MakeCheat<CheatCurrencyBtn>("Coins")->gameObject());
    const Ref<GameObject> skip(MakeCheat<CheatSkipButton>("Skip")->gameObject());
    const Ref<GameObject> reset(MakeCheat<CheatTutorial>("Reset")->gameObject());
    const Ref<GameObject> action(MakeCheat<CheatActionButton>("Action")->gameObject());
    const Ref<GameObject> stat(MakeCheat<CheatUserStatButton>("Stat")->gameObject());
    for (const auto* object : {&currency, &skip, &reset, &action, &stat}) {
      if (cheats) {
        ASSERT_TRUE(*object);
        EXPECT_FALSE((*object)->activeSelf()) << (*object)->name() << " is hidden in the frame it is made";
      }
    }
    // Without cheats the objects need not be gone at once, so their absence is checked only after
    // a frame has passed.
    Step();
    for (const auto* object : {&currency, &skip, &reset, &action, &stat})
      EXPECT_EQ(static_cast<bool>(*object), cheats) << "present only where the profile turns cheats on";
  }
}

TEST_F(CheatButtonsTest, ACurrencyCheatAddsItsValuePerClickAndAnUnknownNameNothing) {
  UseProfile(true);
  auto currency = UserCurrency::Get("Coin");
  ASSERT_NE(currency, nullptr);
  const double before = currency->Value();
  auto* cheat = MakeCheat<CheatCurrencyBtn>("Coins", [](CheatCurrencyBtn* c) { c->currencyName = "Coin"; });
  EXPECT_EQ(cheat->value, 100000);
  Show(cheat);
  auto* button = cheat->GetComponent<Button>();
  button->Click();
  EXPECT_DOUBLE_EQ(currency->Value(), before + 100000);
  button->Click();
  EXPECT_DOUBLE_EQ(currency->Value(), before + 200000);

  // The name is changed on a cheat that is already wired and has paid twice. The click that then
  // adds nothing shows that the name is read at each click, not remembered from the start.
  cheat->currencyName = "Marbles";
  log_.Clear();
  button->Click();
  EXPECT_DOUBLE_EQ(currency->Value(), before + 200000);
}

TEST_F(CheatButtonsTest, ATutorialResetListsTheTutorialsAndResetsTheChosenOneOnly) {
  UseProfile(true);
  AddTutorial(kTour);
  // The saved step gives tutorial 31 a resume point at 101, which the reset further down must
  // leave alone.
  AddDialogStep(kTour, 101)->saveStep = true;
  AddTutorial(kBag);
  AddDialogStep(kBag, 201);
  Start(kTour);
  // Each tutorial has a single dialog step, so hiding the dialog finishes the tutorial and marks
  // it as played.
  Dialog()->Hide();
  Start(kBag);
  Dialog()->Hide();
  auto& progress = *UserTutorial::Ins();
  ASSERT_TRUE(progress.IsTutorialPlayed(kTour) && progress.IsTutorialPlayed(kBag));

  auto* listObject = MakeRect("List", screen_, {300, 80}, {0, 600})->gameObject();
  auto* dropdown = listObject->AddComponent<Dropdown>();
  auto* replay = MakeButton("Replay", screen_, {200, 80}, {0, 400});
  auto* cheat = MakeCheat<CheatTutorial>("Reset", [&](CheatTutorial* c) {
    c->dropdown = Ref<Dropdown>(dropdown);
    c->replayButton = Ref<Button>(replay);
  });
  Show(cheat);
  ASSERT_EQ(dropdown->options.size(), 2u);
  EXPECT_EQ(dropdown->options[0].text, "Tutorial31");
  EXPECT_EQ(dropdown->options[1].text, "Tutorial32");

  // The option index picks the tutorial by its place in the list: 1 is tutorial 32 and 0 is
  // tutorial 31. The flag of the other one is checked as well, so a reset of everything would
  // fail.
  dropdown->set_value(1);
  replay->Click();
  EXPECT_FALSE(progress.IsTutorialPlayed(kBag));
  EXPECT_TRUE(progress.IsTutorialPlayed(kTour));
  dropdown->set_value(0);
  replay->Click();
  EXPECT_FALSE(progress.IsTutorialPlayed(kTour));
  EXPECT_EQ(progress.GetCurrentStep(kTour), 101) << "the resume point is kept";

  // No option chosen, or one past the list: nothing.
  Start(kTour);
  Dialog()->Hide();
  ASSERT_TRUE(progress.IsTutorialPlayed(kTour));
  dropdown->ClearOptions();
  replay->Click();
  EXPECT_TRUE(progress.IsTutorialPlayed(kTour));
  // Index 2 is valid for these three options, but the design is then rebuilt with one tutorial.
  // The chosen index therefore points past the tutorials although the dropdown accepts it.
  dropdown->AddOptions({"a", "b", "c"});
  dropdown->set_value(2);
  ClearDesign();
  AddTutorial(kTour);
  replay->Click();
  EXPECT_TRUE(progress.IsTutorialPlayed(kTour));
}

TEST_F(CheatButtonsTest, TheSkipCheatEndsTheRunningTutorialWithoutAnyEvent) {
  UseProfile(true);
  AddTutorial(kTour);
  AddDialogStep(kTour, 101);
  AddDialogStep(kTour, 102);
  auto* cheat = MakeCheat<CheatSkipButton>("Skip");
  Show(cheat);
  Step();
  cheat->button()->Click();
  EXPECT_FALSE(manager_->IsTutorialPlaying()) << "nothing runs: nothing happens";
  Start(kTour);
  // The probe starts after the tutorial does, so that the events of the start do not count against
  // the skip.
  test_support::TrackingProbe::Start();
  // The tutorial still stands at the first of its two steps, so one click has to end the whole of
  // it and not just move on to step 102.
  cheat->button()->Click();
  EXPECT_FALSE(manager_->IsTutorialPlaying());
  EXPECT_TRUE(UserTutorial::Ins()->IsTutorialPlayed(kTour)) << "ended as after its last step";
  EXPECT_TRUE(EventNames().empty());
}

}  // namespace
}  // namespace tutorial_test
