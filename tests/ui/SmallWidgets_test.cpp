// The settings toggles and the small widgets: value cycler, star rating, link button, language
// chooser, version label and the update progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "core/audio/SoundMixer.h"
#include "core/config/GlobalConfig.h"
#include "online/GameUpdator.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Localization.h"
#include "platform/ui/Localize.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/UserData.h"
#include "ui/widgets/UIGameUpdateProgressor.h"
#include "ui/widgets/UILanguageScroller.h"
#include "ui/widgets/UIOpenLinkButton.h"
#include "ui/widgets/UIRadioButton.h"
#include "ui/widgets/UIRating.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UIToggles.h"
#include "ui/widgets/UIVersionText.h"

using namespace platform;
using namespace zelko;

namespace {

class SmallWidgetsTest : public widget_test::WidgetTest {
 protected:
  // A toggle on a button at the screen centre, with a switcher and an indicator.
  template <class Toggle>
  Toggle* MakeToggle() {
    Button* button = MakeButton("Toggle", canvas_, {300, 120});
    // The object is switched off while the toggle is wired, so the toggle first becomes active
    // with its switcher and indicator in place; the Step after that gives it a frame to show the
    // stored setting.
    button->gameObject()->SetActive(false);
    auto* toggle = button->gameObject()->AddComponent<Toggle>();
    switcher_ = MakeRect("State", button->gameObject(), {10, 10})->gameObject()->AddComponent<UISwitcher>();
    indicator_ = button->gameObject()->AddComponent<ProgressIndicator>();
    toggle->switcher = Ref<UISwitcher>(switcher_);
    toggle->progressor = Ref<ProgressIndicator>(indicator_);
    button->gameObject()->SetActive(true);
    Step();
    return toggle;
  }
  UISwitcher* switcher_ = nullptr;
  ProgressIndicator* indicator_ = nullptr;
};

TEST_F(SmallWidgetsTest, TheMusicToggleSwitchesMusicOffAndFadesItsMixerParameterToSilence) {
  MakeToggle<UIMusicToggle>();
  ASSERT_TRUE(UserData::MusicOn());
  EXPECT_TRUE(switcher_->On()) << "the setting is shown at start";
  EXPECT_FLOAT_EQ(indicator_->value(), 1);
  const std::string music = SoundMixer::MusicParam();
  const float sfxBefore = SoundMixer::GetVolume(SoundMixer::SfxParam());
  Tap({500, 1000});
  EXPECT_FALSE(UserData::MusicOn());
  EXPECT_FALSE(switcher_->On());
  EXPECT_FLOAT_EQ(indicator_->value(), 0);
  EXPECT_TRUE(UserData::Ins()->dirty) << "the profile saves it";
  // 0.25 s in steps of 0.05 s is about half of the 0.5 s fade, so the volume must lie between the
  // two ends; a jump would already read muted.
  Advance(0.25, 0.05);
  const float mid = SoundMixer::GetVolume(music);
  EXPECT_LT(mid, -20);
  EXPECT_GT(mid, -70) << "a linear fade, half-way after about half its 0.5 s";
  // 0.25 + 0.3 = 0.55 s, just past the end of the fade, so the parameter must have settled exactly
  // on the muted value.
  Advance(0.3, 0.05);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(music), SoundMixer::kMuted);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(SoundMixer::SfxParam()), sfxBefore) << "sound effects untouched";

  Tap({500, 1000});
  EXPECT_TRUE(UserData::MusicOn());
  Advance(0.6, 0.05);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(music), SoundMixer::kFull);
}

TEST_F(SmallWidgetsTest, TheSoundToggleFadesTheEffectsParameter) {
  MakeToggle<UISoundToggle>();
  const float musicBefore = SoundMixer::GetVolume(SoundMixer::MusicParam());
  Tap({500, 1000});
  EXPECT_FALSE(UserData::SfxOn());
  Advance(0.6, 0.05);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(SoundMixer::SfxParam()), SoundMixer::kMuted);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(SoundMixer::MusicParam()), musicBefore);
}

TEST_F(SmallWidgetsTest, TheHapticToggleChangesOnlyTheSettingAndItsVisuals) {
  MakeToggle<UIHapticToggle>();
  const float music = SoundMixer::GetVolume(SoundMixer::MusicParam());
  const float sfx = SoundMixer::GetVolume(SoundMixer::SfxParam());
  Tap({500, 1000});
  EXPECT_FALSE(UserData::HapticOn());
  EXPECT_FALSE(switcher_->On());
  EXPECT_FLOAT_EQ(indicator_->value(), 0);
  // Long enough for a 0.5 s fade to have ended, so a fade started by mistake would show in either
  // volume.
  Advance(0.6, 0.05);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(SoundMixer::MusicParam()), music);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(SoundMixer::SfxParam()), sfx);
  EXPECT_TRUE(UserData::MusicOn());
  EXPECT_TRUE(UserData::SfxOn());
}

TEST_F(SmallWidgetsTest, ATogglePicksUpASettingChangedElsewhereOnUpdateUI) {
  auto* toggle = MakeToggle<UIHapticToggle>();
  UserData::set_HapticOn(false);
  // The setter changes the stored value without telling the toggle, so the switcher still shows
  // the old state until UpdateUI reads it again. Code that changes this setting from elsewhere has
  // to make that call.
  EXPECT_TRUE(switcher_->On());
  toggle->UpdateUI();
  EXPECT_FALSE(switcher_->On());
}

class RadioTest : public widget_test::WidgetTest {
 protected:
  // Adds the radio to an active object and fills it in afterwards, so the start node has to be
  // chosen no earlier than the Step. The change handler is in place before that too, and would
  // record a change raised at start.
  UIRadioButton* Make(std::vector<RadioNode> nodes, int32_t defaultValue) {
    Button* button = MakeButton("Radio", canvas_, {300, 120});
    label_ = AddLabel(button->gameObject());
    auto* radio = button->gameObject()->AddComponent<UIRadioButton>();
    radio->nodes = std::move(nodes);
    radio->defaultValue = defaultValue;
    radio->onChanged.Add([this](int32_t v) { changes_.push_back(v); });
    Step();
    return radio;
  }
  Text* label_ = nullptr;
  std::vector<int32_t> changes_;
};

TEST_F(RadioTest, EachClickShowsTheNextNodeAndAfterTheLastTheFirst) {
  // The default is matched by value, not by position: 20 is found at index 1. From there two
  // presses go to 30 and round to 10.
  auto* radio = Make({{"Ten", 10}, {"Twenty", 20}, {"Thirty", 30}}, 20);
  EXPECT_EQ(radio->index(), 1);
  EXPECT_EQ(radio->Value(), 20);
  EXPECT_EQ(label_->text(), "Twenty");
  Tap({500, 1000});
  EXPECT_EQ(radio->Value(), 30);
  EXPECT_EQ(radio->DisplayValue(), "Thirty");
  EXPECT_EQ(label_->text(), "Thirty");
  Tap({500, 1000});
  EXPECT_EQ(radio->Value(), 10);
  EXPECT_EQ(changes_, (std::vector<int32_t>{30, 10}));
  EXPECT_EQ(radio->GetIndex(99), -1);
}

// An empty list must survive a press, where stepping to the next node has no count to wrap by, and
// a default of 7 that no node carries falls back to index 0.
TEST_F(RadioTest, NoNodesIgnoreClicksAndAnUnknownDefaultShowsTheFirstNode) {
  auto* empty = Make({}, 5);
  Tap({500, 1000});
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(empty->DisplayValue(), "");
  // Both radios would sit at the screen centre, so the first is removed. label_ points into it and
  // is stale until the second Make sets it again.
  DestroyImmediate(empty->gameObject());
  auto* radio = Make({{"A", 1}, {"B", 2}}, 7);
  EXPECT_EQ(radio->Value(), 1);
  EXPECT_EQ(label_->text(), "A");
}

TEST_F(RadioTest, ANodeNameIsATermOnALabelWithALocalisationComponent) {
  Localization::AddTerm("TXT_EASY", "English", "Easy");
  Button* button = MakeButton("Radio", canvas_, {300, 120});
  // Built by hand instead of by Make because the Localize component has to be on the label before
  // the radio starts.
  button->gameObject()->SetActive(false);
  auto* label = AddLabel(button->gameObject());
  label->gameObject()->AddComponent<Localize>();
  auto* radio = button->gameObject()->AddComponent<UIRadioButton>();
  radio->nodes = {{"TXT_EASY", 1}};
  button->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(label->text(), "Easy");
}

class RatingTest : public widget_test::WidgetTest {
 protected:
  // Five stars stand in a row 150 apart, from x = -300 for star 1 to 300 for star 5, with the
  // confirm button below them. Everything is wired while the root is off, so the rating starts
  // with a complete list.
  void SetUp() override {
    WidgetTest::SetUp();
    auto* root = MakeRect("Rating", canvas_, {1000, 600})->gameObject();
    root->SetActive(false);
    rating_ = root->AddComponent<UIRating>();
    for (int i = 1; i <= 5; ++i) {
      Button* star = MakeButton("Star" + std::to_string(i), root, {150, 150}, {-450.0f + 150 * i, 100});
      auto* s = star->gameObject()->AddComponent<UIRatingStar>();
      // Counts from 1, while the vector counts from 0; stars must be added in this order for
      // StarAt and Lit to match.
      s->star = i;
      s->starNode = Ref<GameObject>(MakeRect("Lit", star->gameObject(), {100, 100})->gameObject());
      rating_->stars.push_back(Ref<UIRatingStar>(s));
    }
    rating_->ratingButton = Ref<Button>(MakeButton("Rate", root, {300, 120}, {0, -200}));
    rating_->onRated.Add([this](int32_t r) { rated_.push_back(r); });
    root->SetActive(true);
    Step();
  }
  std::vector<bool> Lit() const {
    std::vector<bool> out;
    for (const auto& s : rating_->stars) out.push_back(s->starNode->activeSelf());
    return out;
  }
  // Takes a star number from 1 to 5; 0 would become a huge index in the cast. The centre comes
  // from the star's world rectangle, so it is a point a tap can hit.
  Vector2 StarAt(int star) const { return rating_->stars[static_cast<size_t>(star - 1)]->gameObject()->GetComponent<RectTransform>()->worldRect().center(); }
  Vector2 Confirm() const { return rating_->ratingButton->GetComponent<RectTransform>()->worldRect().center(); }

  UIRating* rating_ = nullptr;
  std::vector<int32_t> rated_;
};

TEST_F(RatingTest, TappingAStarLightsTheStarsUpToIt) {
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, false})) << "four stars at start";
  Tap(StarAt(3));
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(rating_->currentRating, 3);
}

TEST_F(RatingTest, OnlyFiveStarsOpenTheStorePage) {
  // Confirms without picking first, so the starting rating of 4 is sent.
  Tap(Confirm());
  EXPECT_EQ(rated_, (std::vector<int32_t>{4}));
  EXPECT_TRUE(Device::openedURLs().empty()) << "four stars only rate";
  Tap(StarAt(5));
  Tap(Confirm());
  EXPECT_EQ(rated_, (std::vector<int32_t>{4, 5}));
  ASSERT_EQ(Device::openedURLs().size(), 1u);
  EXPECT_EQ(Device::openedURLs()[0], "market://details?id=" + Application::identifier);
}

TEST_F(SmallWidgetsTest, ALinkButtonOpensItsLink) {
  Button* button = MakeButton("Link", canvas_, {300, 120});
  button->gameObject()->AddComponent<UIOpenLinkButton>()->link = LinkUrl("https://example.com/help");
  Step();
  Tap({500, 1000});
  EXPECT_EQ(Device::openedURLs(), (std::vector<std::string>{"https://example.com/help"}));
}

TEST_F(SmallWidgetsTest, TheVersionLabelShowsTheApplicationVersion) {
  auto* object = MakeRect("Version", canvas_, {300, 60})->gameObject();
  object->SetActive(false);
  auto* label = object->AddComponent<Text>();
  object->AddComponent<UIVersionText>()->versionTxt = Ref<Text>(label);
  object->SetActive(true);
  // No Step comes before this, so the text has to be set as the object becomes active.
  EXPECT_EQ(label->text(), "v" + Application::version);
}

class LanguageTest : public widget_test::WidgetTest {
 protected:
  // Gives each language its own name in its own tongue only, then adds English text for French and
  // German. TXT_LANG_en thus has no French text, which a later test uses. The stored language is
  // the last one configured, so moving it to the head can be seen.
  void SetUp() override {
    WidgetTest::SetUp();
    for (const auto& [name, code] : std::vector<std::pair<std::string, std::string>>{
             {"English", "en"}, {"French", "fr"}, {"German", "de"}}) {
      Localization::AddLanguage(name, code);
      Localization::AddTerm("TXT_LANG_" + code, name, name);
    }
    Localization::AddTerm("TXT_LANG_fr", "English", "French");
    Localization::AddTerm("TXT_LANG_de", "English", "German");
    GlobalConfig::Ins()->languages = {{"en", "TXT_LANG_en"}, {"fr", "TXT_LANG_fr"}, {"de", "TXT_LANG_de"}};
    UserData::set_Language("de");
  }
  // Makes a list with one button as the template, whose label carries a Localize component so that
  // names are looked up as terms. The root stays off until the container is set.
  UILanguageScroller* Build() {
    auto* root = MakeRect("Languages", canvas_, {600, 900})->gameObject();
    root->SetActive(false);
    auto* container = MakeRect("Content", root, {600, 900})->gameObject();
    container->AddComponent<VerticalLayoutGroup>();
    Button* template_ = MakeButton("Language", container, {600, 150});
    auto* view = template_->gameObject()->AddComponent<UILanguageButton>();
    view->button = Ref<Button>(template_);
    auto* label = AddLabel(template_->gameObject());
    label->gameObject()->AddComponent<Localize>();
    view->nameText = Ref<Text>(label);
    view->highlightNode = Ref<GameObject>(MakeRect("Highlight", template_->gameObject(), {20, 20})->gameObject());
    auto* scroller = root->AddComponent<UILanguageScroller>();
    scroller->container = Ref<GameObject>(container);
    container_ = container;
    root->SetActive(true);
    Step();
    return scroller;
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const auto& child : container_->children())
      if (child->activeSelf()) out.push_back(child->GetComponent<UILanguageButton>()->Language.code);
    return out;
  }
  // Looks through hidden children too and returns null for a code without a button. The tests use
  // the result unchecked, so they may ask only for the codes configured above.
  UILanguageButton* ButtonOf(const std::string& code) const {
    for (const auto& child : container_->children())
      if (auto* b = child->GetComponent<UILanguageButton>(); b && b->Language.code == code) return b;
    return nullptr;
  }
  GameObject* container_ = nullptr;
};

TEST_F(LanguageTest, TheLanguageInUseHeadsTheListHighlighted) {
  auto* scroller = Build();
  // The configured order is en, fr, de; only the language in use moves, and the others keep their
  // order.
  EXPECT_EQ(Order(), (std::vector<std::string>{"de", "en", "fr"}));
  EXPECT_EQ(scroller->selectedButton.get(), ButtonOf("de"));
  EXPECT_TRUE(ButtonOf("de")->highlightNode->activeSelf());
  EXPECT_FALSE(ButtonOf("fr")->highlightNode->activeSelf());
  EXPECT_EQ(ButtonOf("fr")->nameText->text(), "French") << "names are shown translated";
}

TEST_F(LanguageTest, PickingAndConfirmingSwitchesAtOnceAndPickingBackSwitchesBack) {
  auto* scroller = Build();
  ASSERT_TRUE(Localization::SetCurrentLanguageCode("de"));
  Tap(ButtonOf("fr")->GetComponent<RectTransform>()->worldRect().center());
  EXPECT_TRUE(ButtonOf("fr")->Selected());
  EXPECT_FALSE(ButtonOf("de")->Selected());
  EXPECT_EQ(Localization::CurrentLanguage(), "German") << "nothing changes before the confirm";
  scroller->Confirm();
  EXPECT_EQ(Localization::CurrentLanguage(), "French");
  EXPECT_EQ(UserData::Language(), "fr");
  // French has no text for this term, so the label falls back to the term itself, which proves
  // that it was looked up again.
  EXPECT_EQ(ButtonOf("en")->nameText->text(), "TXT_LANG_en") << "labels follow the new language";

  // Picks the language the list was built with. A check against that first language, instead of
  // the one now active, would take this for no change and stay in French.
  scroller->OnLanguageSelected(ButtonOf("de"));
  scroller->Confirm();
  EXPECT_EQ(Localization::CurrentLanguage(), "German") << "the first language again, after a switch";
  EXPECT_EQ(UserData::Language(), "de");
}

TEST_F(LanguageTest, ConfirmingWithoutPickingAnotherChangesNothing) {
  auto* scroller = Build();
  ASSERT_TRUE(Localization::SetCurrentLanguageCode("de"));
  int changes = 0;
  auto watch = Localization::OnLanguageChanged().Connect([&] { ++changes; });
  scroller->Confirm();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(UserData::Language(), "de");
}

TEST_F(LanguageTest, AStoredCodeNoLanguageHasFallsBackToTheOneShown) {
  // English is the name of a language, not one of the codes en, fr or de, so nothing matches and
  // the active French is taken for both the selection and the head of the list.
  UserData::set_Language("English");
  ASSERT_TRUE(Localization::SetCurrentLanguageCode("fr"));
  auto* scroller = Build();
  EXPECT_EQ(scroller->selectedButton.get(), ButtonOf("fr"));
  EXPECT_EQ(Order().front(), "fr");
}

class UpdateProgressTest : public widget_test::WidgetTest {
 protected:
  // Wires one indicator to two targets, a filled bar and a percent text, and hands the indicator
  // to the progressor. The root is switched on last, so the progressor starts with its targets
  // known and can hide them.
  void SetUp() override {
    WidgetTest::SetUp();
    auto* root = MakeRect("Update", canvas_, {600, 100})->gameObject();
    root->SetActive(false);
    indicator_ = root->AddComponent<ProgressIndicator>();
    auto* barObject = MakeRect("Bar", root, {600, 40})->gameObject();
    barObject->AddComponent<Image>()->type = Image::Type::Filled;
    bar_ = barObject->AddComponent<ProgressTargetImage>();
    auto* textObject = MakeRect("Percent", root, {600, 40})->gameObject();
    percent_ = textObject->AddComponent<Text>();
    indicator_->progressTargets = {Ref<ProgressTarget>(bar_), Ref<ProgressTarget>(textObject->AddComponent<ProgressTargetText>())};
    progressor_ = root->AddComponent<UIGameUpdateProgressor>();
    progressor_->progressor = Ref<ProgressIndicator>(indicator_);
    root->SetActive(true);
    Step();
  }
  void Report(AppUpdateStatus status, float progress) { GameUpdator::OnUpdateProgress().Invoke({status, progress}); }
  bool TargetsShown() const { return bar_->gameObject()->activeSelf() && percent_->gameObject()->activeSelf(); }

  ProgressIndicator* indicator_ = nullptr;
  ProgressTargetImage* bar_ = nullptr;
  Text* percent_ = nullptr;
  UIGameUpdateProgressor* progressor_ = nullptr;
};

TEST_F(UpdateProgressTest, TheTargetsShowOnlyWhileTheUpdateDownloads) {
  EXPECT_FALSE(TargetsShown()) << "hidden from the start";
  Report(AppUpdateStatus::Pending, 0);
  EXPECT_FALSE(TargetsShown());
  Report(AppUpdateStatus::Downloading, 0.25f);
  EXPECT_TRUE(TargetsShown());
  EXPECT_FLOAT_EQ(indicator_->value(), 0.25f);
  EXPECT_FLOAT_EQ(bar_->GetComponent<Image>()->fillAmount(), 0.25f);
  EXPECT_EQ(percent_->text(), "25%");
  Report(AppUpdateStatus::Downloaded, 1);
  EXPECT_FALSE(TargetsShown()) << "hidden again on any other status";
  // The value is still taken over from a report that hides the targets.
  EXPECT_FLOAT_EQ(indicator_->value(), 1);
}

TEST_F(UpdateProgressTest, AProgressViewThatIsGoneHearsNothing) {
  // Taken while the view is subscribed, so the count must drop by exactly one. The report
  // afterwards would reach a destroyed view if its subscription remained.
  const size_t before = GameUpdator::OnUpdateProgress().Count();
  DestroyImmediate(progressor_->gameObject());
  EXPECT_EQ(GameUpdator::OnUpdateProgress().Count(), before - 1) << "its subscription ended with it";
  Report(AppUpdateStatus::Downloading, 0.5f);
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
