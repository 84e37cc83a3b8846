// The banker: the offer formula in single precision, the count-up, the previous offers, the answers
// with their timings, one answer per offer, and the countdown label.
#include <gtest/gtest.h>

#include <set>

#include "game/AudioFx.h"
#include "game/DealTimer.h"
#include "game/Girl.h"
#include "game/Popup.h"
#include "game/TextTickCount.h"
#include "platform/ui/Text.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

// Takes a game to the banker's offer and checks the amount, what each answer sets off and when.
// ToFirstRound has to run first, because the other helpers need a dealt board and a chosen
// personal case. From there ToOffer plays on until the banker asks, or SetBoard and Offer fix the
// case values and ring the banker directly, which makes the formula predictable. The count-up and
// countdown tests build their component on a bare object and step it themselves. Delays are
// checked by advancing to just before and just after the moment.
constexpr const char* kDeal = "GameCanvas/View/BankOfferScene/AnswerBtns/DealButton";
constexpr const char* kNoDeal = "GameCanvas/View/BankOfferScene/AnswerBtns/NoDealButton";

class BankOfferTest : public GameTest {
 protected:
  // A game of the mode at its first round, the board waiting for a case.
  void ToFirstRound(GameMode mode = GameMode::Mode_500) {
    // The 10-million modes start through a purchase, whose argument selects the 24-case variant;
    // the other modes start from their button.
    if (mode == GameMode::Mode_10Mil || mode == GameMode::Mode24_10Mil)
      CompletePurchase(mode == GameMode::Mode24_10Mil);
    else
      ASSERT_TRUE(Click(ModeButton(mode)));
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30));
    // The first click on a free case picks the personal one. Only after that does the board go on
    // to wait for cases to open.
    ASSERT_TRUE(ClickFreeCase());
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 30));
  }
  // Opens cases until the offer stands open.
  void ToOffer() {
    // The condition also does the playing: whenever the board waits for a case it opens one, then
    // reports whether the offer is open. It can be called again after a No Deal to reach the
    // following offer.
    ASSERT_TRUE(AdvanceUntil(
        [&] {
          if (gc()->IsWaitingForSelectCase()) ClickFreeCase();
          return banker()->OfferOpen();
        },
        300, 1.0 / 30));
  }
  // The board as the offer reads it: these values on the unopened cases, all others opened.
  void SetBoard(const std::vector<int>& open, int personal) {
    // Values are handed out in board order, passing over the personal case, and the cases left
    // over are marked as opened. The mark is not taken back here, so within one test a later call
    // must not ask for more open cases than an earlier one.
    size_t next = 0;
    for (size_t i = 0; i < board()->currentCasePos().size(); ++i) {
      Case* c = board()->CaseAt(i);
      if (c == gc()->personalCase.get()) continue;
      if (next < open.size()) {
        c->caseValue = open[next++];
      } else {
        c->set_IsSelected(true);
      }
    }
    // The personal case counts in the mean too: open values 1 and 5 with a personal 10 give 16 / 3
    // = 5.33.
    gc()->personalCase->caseValue = personal;
  }
  // The offer of the round index, the random part named by the banker's log line.
  std::pair<int, int> Offer(int roundIndex) {
    // The banker's object is switched on before the phone rings, and the offer is read after 4.1
    // seconds. The round index counts from 0, so index 0 is logged as round 1.
    banker()->gameObject()->SetActive(true);
    banker()->PhoneRing(roundIndex);
    Advance(4.1, 1.0 / 30);
    int d = 0;
    // Searches from the newest line back, because earlier offers in the same test have left lines
    // of the same form.
    for (auto it = log_.lines().rbegin(); it != log_.lines().rend(); ++it) {
      const auto at = it->text.find("Random Value: ");
      if (at != std::string::npos) {
        // The label is 14 characters long; stoi reads the sign and digits behind it and stops at
        // the first other character.
        d = std::stoi(it->text.substr(at + 14));
        break;
      }
    }
    return {banker()->currentOffer, d};
  }
};

TEST_F(BankOfferTest, AMeanOf3000AtTheFirstOfferGivesAnOfferFrom588To611) {
  ToFirstRound();
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    SetBoard(std::vector<int>(15, 3000), 3000);
    const auto [offer, d] = Offer(0);
    EXPECT_GE(offer, 588);
    // The mean of 3000 times round 1 gives c = 3000. A fifth of it is 600, and the random part
    // runs from -12 up to but not including 12, as 3000 / 250 = 12. That makes 588 to 611.
    EXPECT_LE(offer, 611);
    EXPECT_EQ(offer, 600 + d);
    EXPECT_EQ(banker()->offer[0], offer);
    seen.insert(offer);
  }
  // There are 24 possible offers, so more than ten different ones in 60 draws show that the random
  // part really varies.
  EXPECT_GT(seen.size(), 10u);
  EXPECT_TRUE(log_.Contains("Money Avengage: 3000CURRENT ROUND: 1Random Value: "));
}

TEST_F(BankOfferTest, BelowTwoHundredFiftyTheOfferIsExactlyAFifth) {
  ToFirstRound();
  // The random part is bounded by c / 250 in whole numbers, which is 0 for c below 250, so the
  // offer is fixed: 200 / 5 = 40 here and 5 / 5 = 1 below.
  SetBoard({100, 100, 100}, 100);
  EXPECT_EQ(Offer(1).first, 40);  // c = 100 x 2 = 200, r = 0
  SetBoard({1, 5}, 10);
  EXPECT_EQ(Offer(0).first, 1);  // avg 5.33.., c = 5
}

TEST_F(BankOfferTest, TheOfferIsComputedInSinglePrecision) {
  ToFirstRound(GameMode::Mode24_10Mil);
  // 10,000,001 over three cases, times four offers: 13,333,335 in single precision, 13,333,334 exactly.
  SetBoard({5000000, 5000000}, 1);
  const int c = static_cast<int>((10000001.0f / 3.0f) * 4.0f);
  // Makes sure the chosen values can tell the two precisions apart: a fifth is 2,666,667 in single
  // precision and 2,666,666 in double. Without a difference the test would prove nothing.
  ASSERT_NE(c / 5, static_cast<int>(10000001.0 / 3.0 * 4.0) / 5);
  const auto [offer, d] = Offer(3);
  EXPECT_EQ(offer - d, c / 5);
  EXPECT_GE(d, -(c / 250));
  EXPECT_LT(d, c / 250);
}

TEST_F(BankOfferTest, TheCountUpStepsFollowTheTarget) {
  struct Range {
    int target, min, max;
  };
  auto* object = platform::GameObject::Create("Counter");
  object->AddComponent<platform::Text>();
  auto* tick = object->AddComponent<TextTickCount>();
  int done = 0;
  auto connection = tick->onCountDone.Connect([&] { ++done; });
  // The targets sit on both sides of the limits where the step size changes, such as 1000 and 1001
  // or 9999 and 10000. The lower bound of a step is included, the upper one is not.
  for (const Range r : {Range{1000, 30, 50}, Range{1001, 100, 200}, Range{500, 10, 20}, Range{501, 30, 50},
                        Range{9999, 100, 200}, Range{10000, 1000, 2000}, Range{100000, 10000, 20000},
                        Range{999999, 10000, 20000}, Range{1000000, 100000, 200000}}) {
    done = 0;
    tick->SetMoneyBonus(r.target);
    EXPECT_EQ(object->GetComponent<platform::Text>()->text(), " ");
    int last = 0, steps = 0;
    // The limit on steps ends the loop even if the counter never finishes.
    while (tick->isCount && steps < 10000) {
      Step();
      const int now = tick->currentScore;
      // Frames without a change are skipped, and so is the last step, which lands on the target
      // and may be shorter than the range allows.
      if (now != last && tick->isCount) {
        EXPECT_GE(now - last, r.min) << r.target;
        EXPECT_LT(now - last, r.max) << r.target;
      }
      last = now;
      ++steps;
    }
    EXPECT_EQ(tick->currentScore, r.target);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object->GetComponent<platform::Text>()->text(), GameUIManager::FormatMoney(r.target, true));
    // One more step after the end shows that the completion signal does not fire again.
    Step();
    EXPECT_EQ(done, 1);
  }
  // A target of 0 ends at the first step.
  done = 0;
  tick->SetMoneyBonus(0);
  Step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(object->GetComponent<platform::Text>()->text(), "$ 0");
}

TEST_F(BankOfferTest, TheCountUpWaitsItsDelayInFixedStepsWhateverTheFrameTime) {
  auto* object = platform::GameObject::Create("Counter");
  object->AddComponent<platform::Text>();
  auto* tick = object->AddComponent<TextTickCount>();
  tick->delayAnim = 0.1f;
  Step();
  tick->SetMoneyBonus(100000);
  // 0.02 s a frame: the delay is passed on the sixth frame, even with frames of a second.
  for (int frame = 1; frame <= 5; ++frame) {
    Step(1.0);
    EXPECT_EQ(tick->currentScore, 0) << frame;
  }
  Step(1.0);
  EXPECT_GT(tick->currentScore, 0);
}

TEST_F(BankOfferTest, ThePreviousOffersShowFromTheSecondOfferOn) {
  ToFirstRound(GameMode::Mode24_500);
  auto* panel = banker()->topOffer->parent();
  std::vector<int> offers;
  for (int index = 0; index < 4; ++index) {
    ToOffer();
    offers.push_back(banker()->currentOffer);
    EXPECT_EQ(panel->activeSelf(), index > 0) << index;
    if (index >= 1) {
      EXPECT_TRUE(banker()->topOffer->activeSelf());
      // The top line holds the offer just before this one and the bottom line the one before that.
      // At index 2 they show offers[1] and offers[0].
      EXPECT_EQ(banker()->topOfferText->text(), GameUIManager::FormatMoney(offers[index - 1], false));
    }
    if (index >= 1) {
      EXPECT_EQ(banker()->botOffer->activeSelf(), index >= 2) << index;
    }
    if (index >= 2) {
      EXPECT_EQ(banker()->botOfferText->text(), GameUIManager::FormatMoney(offers[index - 2], false));
    }
    // Refusing the offer is what lets the game go on to the next one.
    ASSERT_TRUE(Click(kNoDeal));
  }
}

TEST_F(BankOfferTest, DealOpensTheRevealPopupAfterFourSecondsAndTheCaseThreeLater) {
  ToFirstRound();
  ToOffer();
  const int offer = banker()->currentOffer;
  ASSERT_TRUE(Click(kDeal));
  EXPECT_TRUE(log_.Contains("Deal Clicked"));
  EXPECT_EQ(gc()->WinningMoney(), offer);
  EXPECT_EQ(gc()->LastOffer(), offer);
  EXPECT_FALSE(banker()->NoDealAcepted());
  EXPECT_EQ(banker()->answerBtns->GetComponent<platform::Animator>()->lastTrigger(), "Deal");
  // 3.9 and then 4.1 seconds after the click enclose the four-second delay. The next two advances
  // reach 6.9 and 7.2 seconds and enclose the reveal in the same way.
  Advance(3.9);
  EXPECT_FALSE(banker()->popup->gameObject()->activeSelf());
  Advance(0.2);
  EXPECT_TRUE(banker()->popup->gameObject()->activeSelf());
  EXPECT_EQ(banker()->popup->GetComponent<platform::Animator>()->lastTrigger(), "Open");
  EXPECT_EQ(gc()->audioFx->soundPlayer->soundData.sound, "FinalCase");
  Advance(2.8);
  EXPECT_TRUE(banker()->gameObject()->activeSelf());
  Advance(0.3);
  // The reveal: the presenter takes over from the banker.
  EXPECT_FALSE(banker()->gameObject()->activeSelf());
  EXPECT_TRUE(gc()->girl->gameObject()->activeInHierarchy());
  EXPECT_EQ(gc()->WinningMoney(), offer);
}

TEST_F(BankOfferTest, OneAnswerPerOffer) {
  ToFirstRound();
  ToOffer();
  const int offer = banker()->currentOffer;
  ASSERT_TRUE(Click(kDeal));
  // Neither button answers again: not at once, not after the five seconds of the old lock.
  EXPECT_FALSE(Click(kNoDeal));
  Advance(5.5);
  EXPECT_FALSE(Click(kNoDeal));
  // Calls the handlers directly, past the buttons, so the banker itself has to refuse a second
  // answer. The long advance then gives a delayed effect time to show.
  banker()->NoDeal();
  banker()->Deal();
  Advance(20);
  EXPECT_FALSE(banker()->NoDealAcepted());
  EXPECT_EQ(gc()->WinningMoney(), offer);
  int answers = 0;
  // Either answer logs its own line among the errors, and each exact match adds 1, so the sum
  // covers both buttons.
  for (const auto& line : log_.errors()) answers += line == "Deal Clicked" || line == "NoDeal Clicked";
  EXPECT_EQ(answers, 1);
}

TEST_F(BankOfferTest, NoDealGoesToTheNextRoundAfterThreeSecondsAndTheCountdownIsSubscribedOnce) {
  ToFirstRound();
  for (int index = 0; index < 3; ++index) {
    ToOffer();
    // The same banker is shown for each offer. A second subscription would make one timeout answer
    // twice.
    EXPECT_EQ(banker()->dealTimer->onTimeOut.Count(), 1u);
    ASSERT_TRUE(Click(kNoDeal));
    EXPECT_TRUE(banker()->NoDealAcepted());
    EXPECT_EQ(banker()->answerBtns->GetComponent<platform::Animator>()->lastTrigger(), "NoDeal");
    Advance(2.9);
    EXPECT_TRUE(banker()->answerBtns->activeSelf());
    Advance(0.2);
    EXPECT_FALSE(banker()->answerBtns->activeSelf());
    EXPECT_TRUE(gc()->roundLoadingScreen->gameObject()->activeSelf());
    // The loop counts from 0, and the refusal of the first offer leads to round 2, hence index +
    // 2.
    EXPECT_EQ(gc()->roundLoadingScreen->roundIndex, index + 2);
  }
  // After the fourth offer of a 16-case game No Deal reveals the personal case.
  ToOffer();
  ASSERT_TRUE(Click(kNoDeal));
  Advance(3.1);
  EXPECT_FALSE(gc()->roundLoadingScreen->gameObject()->activeSelf());
  Advance(2.0);
  EXPECT_TRUE(banker()->popup->gameObject()->activeSelf());
  Advance(3.0);
  EXPECT_EQ(gc()->WinningMoney(), gc()->personalCase->caseValue);
}

TEST_F(BankOfferTest, TheCountdownShowsTwoDigitsOfSecondsAndRunsOutOnce) {
  auto* object = platform::GameObject::Create("Timer");
  auto* text = object->AddComponent<platform::Text>();
  // The object is off while the timer is added and the listener connected, so the countdown begins
  // only when it is switched on, with the listener in place.
  object->SetActive(false);
  auto* timer = object->AddComponent<DealTimer>();
  int outs = 0;
  auto connection = timer->onTimeOut.Connect([&] { ++outs; });
  object->SetActive(true);
  Step();
  // The extra 0.05 carries the time safely past a whole second, so the label is not read right on
  // the change from 10 to 9.
  Advance(1.05);
  EXPECT_EQ(text->text(), " 00:09");
  Advance(9.0);
  EXPECT_EQ(text->text(), " 00:00");
  EXPECT_EQ(outs, 1);
  Advance(3);
  EXPECT_EQ(outs, 1);
  // Shown again, it starts from ten.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(timer->time, 10);
  Advance(1.05);
  EXPECT_EQ(text->text(), " 00:09");
}

}  // namespace
}  // namespace game_test
