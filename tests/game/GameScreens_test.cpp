// The screens around the board: the money board and its strikes, the title card, the glyph row of
// the winnings, the personal-case holder, the hint banner, the presenter and the loading cover.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "game/AudioFx.h"
#include "game/Girl.h"
#include "game/LeaderboardDialog.h"
#include "game/LoadingFadeControl.h"
#include "game/MoneyBar.h"
#include "game/PlayerCaseContainer.h"
#include "game/Popup.h"
#include "game/RoundLoadingScreen.h"
#include "game/ScoreTextRender.h"
#include "platform/Animator.h"
#include "platform/Texture.h"
#include "platform/UIFlow.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/Image.h"
#include "platform/ui/VertexGradient.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

// Fixture for checks that need no game scene: it builds an AudioFx with its own sound and music
// players, so a test can read the last cue from the sound player's data.
// TheHolderAndTheBannerSwitchTheirForms shares it and builds its own objects on top.
class ScreensTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::LoadGameSounds();
    auto* object = platform::GameObject::Create("AudioFX");
    audio_ = object->AddComponent<AudioFx>();
    audio_->soundPlayer =
        platform::Ref<zelko::SoundPlayer>(platform::GameObject::Create("Sound", object)->AddComponent<zelko::SoundPlayer>());
    audio_->musicPlayer =
        platform::Ref<zelko::SoundPlayer>(platform::GameObject::Create("Music", object)->AddComponent<zelko::SoundPlayer>());
  }
  // A board with one row per label.
  MoneyBar* Bar(const std::vector<std::string>& labels) {
    auto* object = platform::GameObject::Create("Bar");
    for (const auto& label : labels) {
      // The order of creation matters: Value becomes child 0 and Marker child 1, and the strike
      // test reaches them by those indices.
      auto* row = platform::GameObject::Create("Row", object);
      row->AddComponent<platform::Image>();
      row->AddComponent<platform::Animator>();
      platform::GameObject::Create("Value", row)->AddComponent<platform::Text>()->set_text(label);
      platform::GameObject::Create("Marker", row)->AddComponent<platform::Image>();
    }
    // The MoneyBar goes on after its rows exist. Its row map is read straight after this method
    // returns, with no frame in between, so rows created later would not be in it.
    auto* bar = object->AddComponent<MoneyBar>();
    bar->audioFx = platform::Ref<AudioFx>(audio_);
    return bar;
  }
  std::string Cue() const { return audio_->soundPlayer->soundData.sound; }

  AudioFx* audio_ = nullptr;
};

TEST_F(ScreensTest, TheMoneyBoardFindsRowsByTheirDigitsAndStrikesThemASecondLater) {
  // The labels cover a plain number, a thousands comma, a currency sign with a blank behind it,
  // and the amount at which the cue changes. Keys drop the comma and the dollar sign but keep the
  // blank, so "7,500" is found as "7500".
  MoneyBar* bar = Bar({"1", "7,500", "$ 500", "10,000"});
  EXPECT_EQ(bar->moneyBarMaps.count("7500"), 1u);
  EXPECT_EQ(bar->moneyBarMaps.count(" 500"), 1u);
  auto* row = bar->moneyBarMaps["7500"].get();
  // The strike has two parts: the Tint trigger and the cue come at once, while hiding the row
  // waits. That is why both are checked here before time advances.
  bar->HideMoneyBar(7500);
  EXPECT_EQ(row->GetComponent<platform::Animator>()->TriggerCount("Tint"), 1);
  EXPECT_EQ(Cue(), "SelectGoodCase");
  // The row goes a second later, counted in real time: a paused game does not hold it.
  platform::Time::set_timeScale(0);
  // The steps of 0.9 and 0.2 bracket the delay: the row is still drawn at 0.9 s and gone at 1.1 s.
  Advance(0.9);
  EXPECT_TRUE(row->GetComponent<platform::Image>()->enabled());
  Advance(0.2);
  // A struck row loses its Image and both children separately, so a reset has to restore all
  // three.
  EXPECT_FALSE(row->GetComponent<platform::Image>()->enabled());
  EXPECT_FALSE(row->children()[0]->activeSelf());
  EXPECT_FALSE(row->children()[1]->activeSelf());
  // "$ 500" is kept under " 500", which no value finds; the cue plays all the same.
  bar->HideMoneyBar(500);
  EXPECT_EQ(Cue(), "SelectGoodCase");
  EXPECT_EQ(bar->moneyBarMaps[" 500"]->GetComponent<platform::Animator>()->TriggerCount("Tint"), 0);
  // The cue depends on the value and not on the row: 9999 has no row and sounds good, 25000 has
  // none and sounds bad. The limit is inclusive, as 10000 itself already sounds bad.
  bar->HideMoneyBar(10000);
  EXPECT_EQ(Cue(), "SelectBadCase");
  bar->HideMoneyBar(9999);
  EXPECT_EQ(Cue(), "SelectGoodCase");
  bar->HideMoneyBar(25000);  // no such row
  EXPECT_EQ(Cue(), "SelectBadCase");
  // A reset brings every row back.
  bar->ResetMoneyBar();
  EXPECT_TRUE(row->GetComponent<platform::Image>()->enabled());
  EXPECT_TRUE(row->children()[0]->activeSelf());
  EXPECT_TRUE(row->children()[1]->activeSelf());
  EXPECT_EQ(row->transform().localScale, platform::Vector3::one());
}

// Runs on the full game scene because the title depends on the controller's board size as well as
// on the index.
class TitleCardTest : public GameTest {};

TEST_F(TitleCardTest, TheCardShowsTheTitleOfItsPhaseForFourSeconds) {
  auto* card = gc()->roundLoadingScreen.get();
  auto* title = card->titleSprite.get();
  struct Show {
    bool is24;
    int index;
    const char* title;
  };
  // The very first card after the scene loads is the opening title, whatever it is asked for.
  card->Show(3);
  EXPECT_EQ(title->sprite(), "title_start");
  EXPECT_TRUE(card->gameObject()->activeSelf());
  // 3.9 s and then 4.1 s bracket the four seconds that the card stays up.
  Advance(3.9);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  Advance(0.2);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  // The same index means different titles on the two boards: 4 is the final round of the 16-case
  // board but an ordinary round of the 24-case one, whose final round is 7. Index 8 is the end
  // title, and 0 the start title.
  for (const Show s : {Show{false, 4, "title_final"}, Show{false, 3, "title_round3"}, Show{true, 7, "title_final"},
                       Show{true, 4, "title_round4"}, Show{false, 8, "title_end"}, Show{true, 0, "title_start"}}) {
    // The board size must be set before Show, which picks the picture at once; the sprite is
    // checked without a frame in between.
    gc()->set_IsGameMode24Cases(s.is24);
    card->Show(s.index);
    EXPECT_EQ(title->sprite(), s.title) << s.index << (s.is24 ? " of 24" : " of 16");
    EXPECT_EQ(card->roundIndex, s.index);
    // Waits out the four seconds, so the next entry starts from a closed card.
    Advance(4.1);
  }
}

TEST_F(TitleCardTest, ATitleTheCardDoesNotHoldIsLoggedAndTheCardStillRuns) {
  auto* card = gc()->roundLoadingScreen.get();
  card->titleSprites = {"only"};
  // Clears the first-show state by hand. Otherwise Show(4) would be answered with the opening
  // title and would never look up the final one.
  card->startGame = false;
  gc()->set_IsGameMode24Cases(false);
  // With one title, last but one is 1 - 2 = -1, the index in the first logged message. Show(2)
  // looks up index 2 directly, which is past the end of the list.
  card->Show(4);  // the last round: the last-but-one title, which a one-title list lacks
  card->Show(2);
  EXPECT_EQ(log_.errors().size(), 2u);
  EXPECT_TRUE(log_.Contains("RoundLoadingScreen: no title picture at index -1"));
  EXPECT_TRUE(log_.Contains("RoundLoadingScreen: no title picture at index 2"));
  Advance(4.1);
  EXPECT_FALSE(card->gameObject()->activeSelf());
}

class GlyphsTest : public test_support::EngineTest {
 protected:
  // Builds a glyph row from name and width pairs. The sprites carry a size without a loaded
  // picture, which is enough for the layout. An empty list makes SetValue turn to scoreAtlas
  // instead, as the two atlas tests rely on.
  ScoreTextRender* Make(std::vector<std::pair<std::string, float>> glyphs) {
    auto* object = platform::GameObject::Create("Gold");
    platform::RectTransform::Of(object);
    auto* render = object->AddComponent<ScoreTextRender>();
    for (const auto& [name, width] : glyphs) render->sprites.push_back(platform::Sprite::CreateUnloaded(name, {width, 60}));
    return render;
  }
  static float X(const platform::Ref<platform::GameObject>& glyph) {
    return platform::RectTransform::Of(glyph.get())->anchoredPosition().x;
  }
};

TEST_F(GlyphsTest, GlyphsFollowOneAnotherByTheirScaledWidthsAndCentreOnTheirUnscaledOnes) {
  ScoreTextRender* render = Make({{"$", 40}, {"1", 30}, {"2", 30}, {",", 10}});
  auto* area = platform::GameObject::Create("Area");
  auto* areaRect = platform::RectTransform::Of(area);
  // An area 200 wide at x 20 puts a row of width 100 at (200 - 100) / 2 + 20 = 70.
  areaRect->set_sizeDelta({200, 60});
  areaRect->set_anchoredPosition({20, 0});
  render->alignObject = platform::Ref<platform::RectTransform>(areaRect);
  // The integer form adds the dollar sign itself and draws glyphs at 0.7 of their size, with a gap
  // of 10 between them.
  render->SetValue(12);  // "$12"
  ASSERT_EQ(render->glyphObjectList.size(), 3u);
  EXPECT_EQ(render->length, 3);
  EXPECT_FLOAT_EQ(X(render->glyphObjectList[0]), 0);
  EXPECT_FLOAT_EQ(X(render->glyphObjectList[1]), 38);  // 40 x 0.7 + 10
  EXPECT_FLOAT_EQ(X(render->glyphObjectList[2]), 69);  // + 30 x 0.7 + 10
  EXPECT_FLOAT_EQ(render->glyphObjectList[1]->transform().localScale.x, 0.7f);
  EXPECT_EQ(render->glyphObjectList[0]->GetComponent<platform::Image>()->sprite(), "$");
  // Centred on 40 + 30 + 30 = 100, not on the scaled widths.
  EXPECT_FLOAT_EQ(platform::RectTransform::Of(render->gameObject())->anchoredPosition().x, (200 - 100) / 2.0f + 20);
  // A new value replaces the glyphs; the text form is not scaled; a character without a glyph takes
  // the first sprite.
  render->SetValue(std::string("21x"));
  // Steps a frame before counting children, so that the three glyphs of "$12" have left the
  // object: 3 children are expected, not 6.
  Step();
  ASSERT_EQ(render->glyphObjectList.size(), 3u);
  EXPECT_EQ(render->gameObject()->children().size(), 3u);
  // At full size the second glyph starts after the 30 of "2" and the gap of 10, so at 40 instead
  // of 31.
  EXPECT_FLOAT_EQ(X(render->glyphObjectList[1]), 40);
  EXPECT_EQ(render->glyphObjectList[2]->GetComponent<platform::Image>()->sprite(), "$");
  // The glyph object is still named after the character asked for, although its picture is the
  // fallback.
  EXPECT_EQ(render->glyphObjectList[2]->name(), "x");
}

TEST_F(GlyphsTest, AnEmptyAtlasIsLoggedAndDrawsNothing) {
  ScoreTextRender* render = Make({});
  // With no sprites given and an atlas name that yields none, SetValue must log and leave the list
  // empty, since even the fallback to the first sprite has nothing to take.
  render->scoreAtlas = "UI/noSuchGlyphs";
  render->SetValue(500000);
  EXPECT_TRUE(render->glyphObjectList.empty());
  EXPECT_FALSE(log_.errors().empty());
  EXPECT_TRUE(log_.Contains("ScoreTextRender: no glyph sprites"));
}

TEST_F(GlyphsTest, TheGameGlyphAtlasDrawsEveryCharacterOfTheWinnings) {
  ScoreTextRender* render = Make({});
  render->scoreAtlas = "UI/scoreDigits";
  render->SetValue(10000000);  // "$10,000,000"
  // One dollar sign, eight digits and two commas make 11 glyphs.
  ASSERT_EQ(render->glyphObjectList.size(), 11u);
  std::string drawn;
  // Each sprite is named after its character, so joining the names spells what is drawn. A
  // character missing from the atlas would show up here as the first sprite's name.
  for (const auto& glyph : render->glyphObjectList) drawn += glyph->GetComponent<platform::Image>()->sprite();
  EXPECT_EQ(drawn, "$10,000,000");
  EXPECT_TRUE(log_.errors().empty());
}

class PresenterTest : public GameTest {};

TEST_F(PresenterTest, TheCaseNumberIsDrawnInDigitsAndTheTopPrizeInGold) {
  Girl* girl = gc()->girl.get();
  auto* object = platform::GameObject::Create("Shown");
  auto* shown = object->AddComponent<Case>();
  gc()->openCaseScene->SetActive(true);
  struct Number {
    int number;
    float x;
    const char* first;
    const char* second;  // nullptr: hidden
  };
  // firstNumber holds the units and secondNumber the tens. A single digit sits at x 0 with the
  // tens hidden, while two digits move the units to 34. Case 10 checks that a zero in the units is
  // still drawn.
  for (const Number n : {Number{7, 0, "7", nullptr}, Number{12, 34, "2", "1"}, Number{10, 34, "0", "1"}}) {
    shown->caseNumber = n.number;
    shown->moneyString = "500,000";
    // Special colour is set for 12 alone, the middle entry, so the pass for 10 also proves that
    // the gradient is switched off again.
    shown->colorSpecial = n.number == 12;
    girl->ShowCase(shown, false);
    EXPECT_FLOAT_EQ(platform::RectTransform::Of(girl->firstNumber->gameObject())->anchoredPosition().x, n.x);
    EXPECT_EQ(girl->firstNumber->sprite(), n.first);
    EXPECT_EQ(girl->secondNumber->gameObject()->activeSelf(), n.second != nullptr);
    if (n.second) {
      EXPECT_EQ(girl->secondNumber->sprite(), n.second);
    }
    EXPECT_EQ(girl->caseNumberImg->sprite(), std::to_string(n.number));
    EXPECT_EQ(girl->moneyText->text(), "$500,000");
    EXPECT_EQ(girl->moneyText->GetComponent<platform::VertexGradient>()->enabled(), shown->colorSpecial);
  }
  // The last case shown was not special, so the gradient is disabled by now; its corner colour
  // stays on the component and can still be read.
  EXPECT_EQ(girl->moneyText->GetComponent<platform::VertexGradient>()->topLeft,
            (platform::Color{1, 232 / 255.0f, 0, 1}));
  EXPECT_EQ(girl->moneyText->color(), platform::Color::white());
}

TEST_F(PresenterTest, TheCountOfCasesLeftUsesTheSingularPictureForOne) {
  Girl* girl = gc()->girl.get();
  // Zero takes the plural picture like 2 and 6. Going 0, 1, 2 makes the pictures swap in both
  // directions.
  for (int count : {0, 1, 2, 6}) {
    girl->SetRoundSelectCount(count);
    EXPECT_EQ(girl->caseSelectCountImg->gameObject()->activeSelf(), count == 1) << count;
    EXPECT_EQ(girl->casesSelectCountImg->gameObject()->activeSelf(), count != 1) << count;
    auto* shown = count == 1 ? girl->caseSelectCountImg.get() : girl->casesSelectCountImg.get();
    EXPECT_EQ(shown->sprite(), std::to_string(count));
  }
}

TEST_F(PresenterTest, ThePersonalCaseSoundsBadBelowTheLastOfferAndGoodFromIt) {
  Girl* girl = gc()->girl.get();
  auto* object = platform::GameObject::Create("Own");
  auto* own = object->AddComponent<Case>();
  own->caseNumber = 3;
  gc()->openCaseScene->SetActive(true);
  // The limit is the last offer of 1000: 999 sounds bad, and winnings equal to the offer already
  // sound good.
  for (const auto& [winnings, cue] : {std::pair{999, "SelectBadCase"}, std::pair{1000, "SelectGoodCase"}}) {
    gc()->set_LastOffer(1000);
    gc()->set_WinningMoney(winnings);
    // As the game shows a case: the scene and the presenter up first.
    gc()->openCaseScene->SetActive(true);
    girl->gameObject()->SetActive(true);
    girl->ShowCase(own, true);
    // The cue follows the showing by about a second, so it is read just after that and before the
    // hand-back.
    Advance(1.05);
    EXPECT_EQ(gc()->audioFx->soundPlayer->soundData.sound, cue);
    // The hand-back goes to the winning popup.
    Advance(6);
    Advance(2);
    EXPECT_TRUE(gc()->winnningPopup->activeSelf());
  }
}

TEST_F(ScreensTest, TheHolderAndTheBannerSwitchTheirForms) {
  auto* object = platform::GameObject::Create("Holder");
  auto* holder = object->AddComponent<PlayerCaseContainer>();
  auto* first = platform::GameObject::Create("First", object);
  auto* second = platform::GameObject::Create("Second", object);
  auto* label = platform::GameObject::Create("Number", second)->AddComponent<platform::Text>();
  holder->firstType = platform::Ref<platform::GameObject>(first);
  holder->secondType = platform::Ref<platform::GameObject>(second);
  holder->caseNumberTxt = platform::Ref<platform::Text>(label);
  // Starts inactive, so the check below proves that ShowSecondType itself brings the holder up.
  object->SetActive(false);
  holder->ShowSecondType(17);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(label->text(), "17");
  holder->ShowFirstType();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());

  auto* bannerObject = platform::GameObject::Create("Banner");
  auto* animator = bannerObject->AddComponent<platform::Animator>();
  auto* banner = bannerObject->AddComponent<Popup>();
  bannerObject->SetActive(false);
  banner->ShowFollowTheCase();
  EXPECT_TRUE(bannerObject->activeSelf());
  banner->ShowChooseCase();
  banner->ShowYourCase();
  // Each form of the banner has its own trigger: Follow, Choose, and Open for the player's own
  // case, which was asked for last.
  EXPECT_EQ(animator->TriggerCount("Follow"), 1);
  EXPECT_EQ(animator->TriggerCount("Choose"), 1);
  EXPECT_EQ(animator->lastTrigger(), "Open");
}

}  // namespace
}  // namespace game_test


namespace game_test {
namespace {

class LoadingCoverTest : public GameTest {};

TEST_F(LoadingCoverTest, TheCoverGoesUpAtTheEndOfTheBootAndFadesOnceWhenTheGameIsReady) {
  auto* cover = platform::GameObject::Find("GameCanvas/View/LoadingFade")->GetComponent<LoadingFadeControl>();
  // FadeOut is static and may be called at any stage of the boot. Until GoToMain has raised the
  // cover, it must leave the container as it was.
  LoadingFadeControl::FadeOut();  // before the boot has finished: nothing to fade
  EXPECT_FALSE(cover->container->activeSelf());
  platform::GameEventMessage::SendEvent("GoToMain");
  EXPECT_TRUE(cover->container->activeSelf());
  LoadingFadeControl::FadeOut();
  // The second call must not start another fade or restart the first, or the times checked below
  // would no longer hold.
  LoadingFadeControl::FadeOut();
  EXPECT_TRUE(cover->fade->gameObject()->activeSelf());
  // The fade first darkens over the loading screen and then clears: the container is still up at
  // 1.0 s, gone at 1.4 s behind a nearly opaque fade, and the fade object itself is off by 2.4 s.
  Advance(1.0);
  EXPECT_TRUE(cover->container->activeSelf());
  Advance(0.4);
  // Fully covered when the loading screen goes.
  EXPECT_FALSE(cover->container->activeSelf());
  EXPECT_GT(cover->fade->alpha(), 0.95f);
  Advance(1.0);
  EXPECT_FALSE(cover->fade->gameObject()->activeSelf());
}

TEST_F(LoadingCoverTest, AFadeWhoseCoverWasDestroyedIsForgotten) {
  auto* cover = platform::GameObject::Find("GameCanvas/View/LoadingFade")->GetComponent<LoadingFadeControl>();
  platform::GameEventMessage::SendEvent("GoToMain");
  // The pending fade is held in a static handle, which does not go away with the cover's object
  // and so has to be cleared separately.
  ASSERT_TRUE(LoadingFadeControl::FadeHideHandle);
  // Destroyed at once rather than at a later frame, so the FadeOut below already runs without a
  // cover.
  platform::DestroyImmediate(cover->gameObject());
  LoadingFadeControl::FadeOut();  // nothing to fade, nothing touched
  // Three seconds outlast the whole fade of about 2.4 s, so anything still scheduled for the lost
  // cover would have run by now.
  Advance(3);
  EXPECT_FALSE(LoadingFadeControl::FadeHideHandle);
}

TEST_F(LoadingCoverTest, TheLeaderboardButtonOpensTheLeaderboardDialog) {
  ASSERT_TRUE(Click("GameCanvas/View/MainMenu/LeaderboardButton"));
  // Gives the popup time to appear before it is looked up; the same wait after closing lets it
  // leave the visible list.
  Advance(0.5);
  auto* popup = platform::UIPopupManager::GetVisiblePopup("Leaderboard");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->GetComponent<LeaderboardDialog>()->closeButton->Click());
  Advance(0.5);
  EXPECT_EQ(platform::UIPopupManager::GetVisiblePopup("Leaderboard"), nullptr);
}

}  // namespace
}  // namespace game_test
