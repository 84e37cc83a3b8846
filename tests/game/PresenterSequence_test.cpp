// The presenter's open and close sequence inside a game: its cues and triggers at their times, the
// hand-back seven seconds after the case is shown, and a presenter hidden mid-way that still hands back.
#include <gtest/gtest.h>

#include <functional>

#include "core/audio/SoundPlayer.h"
#include "game/AudioFx.h"
#include "game/Girl.h"
#include "game/MoneyBarScene.h"
#include "platform/Animator.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PresenterSequenceTest : public GameTest {
 protected:
  // A 16-case game up to the first case to open.
  void ToFirstCase() {
    ASSERT_TRUE(Click(ModeButton(GameMode::Mode_500)));
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30));
    ASSERT_TRUE(ClickFreeCase());
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 30));
  }

  Girl* girl() { return gc()->girl.get(); }
  bool MoneyBoardUp() { return gc()->moneyBarScene->gameObject()->activeSelf(); }

  // Seconds from now until the condition holds, in frames of 1/60 s; -1 after `limit` seconds.
  double TimeUntil(const std::function<bool()>& condition, double limit = 12) {
    double t = 0;
    while (!condition()) {
      if (t > limit) return -1;
      Step(kFrame);
      t += kFrame;
    }
    return t;
  }
};

TEST_F(PresenterSequenceTest, AnOpenedCaseIsShownOpenedClosedAndHandedBackToTheMoneyBoardAfterSevenSeconds) {
  ToFirstCase();
  auto* hand = girl()->caseInHand.get();
  auto* own = girl()->animator.get();
  ASSERT_TRUE(ClickFreeCase());
  // The game shows the case 1 s after the click; the presenter takes it from there.
  const double shown = TimeUntil([&] { return own->TriggerCount("ShowCase") == 1; });
  EXPECT_NEAR(shown, 1.0, 3 * kFrame);
  Case* opened = girl()->currentOpeningCase.get();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(girl()->moneyText->text(), "$" + opened->moneyString);
  EXPECT_FALSE(girl()->casesSelectCountImg->gameObject()->activeSelf());
  EXPECT_FALSE(girl()->caseSelectCountImg->gameObject()->activeSelf());
  EXPECT_EQ(gc()->audioFx->soundPlayer->soundData.sound, "OpenCase");

  const double open = TimeUntil([&] { return hand->TriggerCount("OpenCase") == 1; });
  EXPECT_NEAR(open, 1.0, 3 * kFrame);
  // With the lid the presenter calls out the amount.
  EXPECT_EQ(gc()->audioFx->soundPlayer->soundData.sound, "MC_OpenCase" + std::to_string(opened->caseValue));
  const double close = TimeUntil([&] { return hand->TriggerCount("CloseCase") == 1; });
  EXPECT_NEAR(close, 2.0, 3 * kFrame);
  const double hide = TimeUntil([&] { return own->TriggerCount("HideCase") == 1; });
  EXPECT_NEAR(hide, 2.0, 3 * kFrame);
  EXPECT_FALSE(MoneyBoardUp());
  const double back = TimeUntil([&] { return MoneyBoardUp(); });
  EXPECT_NEAR(back, 2.0, 3 * kFrame);
  EXPECT_FALSE(girl()->hasOpenPersonalCase);
  EXPECT_FALSE(gc()->openCaseScene->activeSelf());
}

TEST_F(PresenterSequenceTest, APresenterHiddenMidSequenceStillHandsBackAndTheGameGoesOn) {
  struct Hiding {
    const char* what;
    double after;  // seconds after the presenter took the case
    std::function<platform::GameObject*(GameController&)> object;
  };
  const Hiding cases[] = {
      {"the presenter while the case is still closed", 0.5, [](GameController& g) { return g.girl->gameObject(); }},
      {"the presenter while the case is open", 2.5, [](GameController& g) { return g.girl->gameObject(); }},
      {"the open-case scene around it", 4.5, [](GameController& g) { return g.openCaseScene.get(); }},
  };
  for (const Hiding& hiding : cases) {
    SCOPED_TRACE(hiding.what);
    LoadMain();
    ToFirstCase();
    ASSERT_TRUE(ClickFreeCase());
    ASSERT_GE(TimeUntil([&] { return girl()->animator->TriggerCount("ShowCase") == 1; }), 0);
    Advance(hiding.after, kFrame);
    hiding.object(*gc())->SetActive(false);
    const double back = TimeUntil([&] { return MoneyBoardUp(); });
    // Each of the four waits may end a frame late.
    EXPECT_NEAR(hiding.after + back, 7.0, 6 * kFrame);
    // The next case can be opened as usual.
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 10)) << hiding.what;
    EXPECT_EQ(gc()->CountCaseSelect(), 1);
  }
}

}  // namespace
}  // namespace game_test
