/*
 * Checks the widgets by setting them up in code, acting on them and reading their state back:
 * clicks and what forbids them, progress values and their fill, rich text, image fill, group
 * alpha, template copies and colour texts. State on objects above a widget, such as an inactive
 * parent or a canvas group, decides what the widget does, so the tests change the parents as well
 * as the widget. Copies are expected to keep settings, to point at their own children, and to drop
 * handlers and running state. Only the animated progress needs frames; the other results are read
 * right after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace platform;

namespace {

class UiWidgets : public ui_test::UiTest {};

TEST_F(UiWidgets, ButtonClicksOnlyWhenUsable) {
  auto* root = MakeCanvas();
  auto* panel = MakeRect("panel", root);
  auto* button = MakeRect("button", panel->gameObject())->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });

  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);

  // Each block switches off one condition and restores it before the next, so that every refusal
  // has a single cause.
  button->set_interactable(false);
  EXPECT_FALSE(button->Click());
  button->set_interactable(true);

  button->set_enabled(false);
  EXPECT_FALSE(button->Click());
  button->set_enabled(true);

  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(button->Click()) << "an inactive parent hides the button";
  panel->gameObject()->SetActive(true);

  auto* group = root->AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(button->Click()) << "a canvas group above forbids it";
  // The group on the root still forbids clicks; the nearer one stops the search upwards, and its
  // own setting allows them.
  auto* inner = panel->gameObject()->AddComponent<CanvasGroup>();
  inner->ignoreParentGroups = true;
  EXPECT_TRUE(button->Click()) << "unless a nearer group ignores its parents";
  // Of the six calls only the first and the last reached the handler.
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiWidgets, ClickHandlersThatThrowOrDestroyTheButtonAreSurvived) {
  auto* root = MakeCanvas();
  auto* button = MakeRect("button", root)->gameObject()->AddComponent<Button>();
  button->onClick.Add([] { throw std::runtime_error("boom"); });
  // A handler's exception does not leave Click, which still reports that the click took place; the
  // message goes to the log.
  EXPECT_TRUE(button->Click());
  EXPECT_TRUE(log_.Contains("boom"));

  auto* doomed = MakeRect("doomed", root)->gameObject()->AddComponent<Button>();
  bool after = false;
  // The pointer is captured by value, as the button and its event are gone while the raise is
  // still running. The second handler touches only the local flag, and nothing below uses the
  // button again.
  doomed->onClick.Add([doomed] { DestroyImmediate(doomed->gameObject()); });
  doomed->onClick.Add([&] { after = true; });
  EXPECT_TRUE(doomed->Click());
  EXPECT_TRUE(after) << "the raise goes on over its snapshot";
}

TEST_F(UiWidgets, AProgressIndicatorShowsItsValueWithinItsRangeAndCanMoveThere) {
  auto* root = MakeCanvas();
  auto* go = MakeRect("bar", root)->gameObject();
  auto* progress = go->AddComponent<ProgressIndicator>();
  auto* fill = MakeRect("fill", go)->gameObject()->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  progress->fill = fill;
  // The maximum goes first: the range starts as 0..1, and a minimum of 100 set before it would lie
  // above the maximum.
  progress->set_maxValue(400);
  progress->set_minValue(100);
  progress->set_value(250);
  EXPECT_FLOAT_EQ(progress->value(), 250);
  // (250 - 100) / (400 - 100) = 0.5: the fill shows the place within the range, not the value over
  // the maximum.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
  progress->set_value(50);
  EXPECT_FLOAT_EQ(progress->value(), 100) << "kept in the range";
  EXPECT_FLOAT_EQ(progress->progress(), 0);
  progress->animateValue = true;
  progress->animationDuration = 1;
  progress->set_value(400);
  EXPECT_FLOAT_EQ(progress->targetValue(), 400);
  EXPECT_FLOAT_EQ(progress->value(), 100) << "it moves there";
  // Half of the one-second animation. The checks ask only for a value between the ends, so they
  // hold for any easing that stays between them.
  for (int i = 0; i < 30; ++i) Step(1.0 / 60);
  EXPECT_GT(progress->value(), 100);
  EXPECT_LT(progress->value(), 400);
  // Together 1.5 seconds, well past the duration, so rounding in the frame times cannot leave the
  // value short of its target.
  for (int i = 0; i < 60; ++i) Step(1.0 / 60);
  EXPECT_FLOAT_EQ(progress->value(), 400);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  progress->SetValue(200, true);
  EXPECT_FLOAT_EQ(progress->value(), 200) << "at once when asked";
}

TEST_F(UiWidgets, ProgressIndicatorKeepsItsValueInRange) {
  auto* root = MakeCanvas();
  auto* go = MakeRect("bar", root)->gameObject();
  auto* progress = go->AddComponent<ProgressIndicator>();
  auto* fill = MakeRect("fill", go)->gameObject()->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  progress->fill = fill;
  std::vector<float> seen;
  progress->onValueChanged.Add([&](float v) { seen.push_back(v); });

  struct Case {
    float in, out;
  };
  // The last case sets 0 when the clamped -2 has already left the value at 0, so four calls give
  // three events.
  for (const Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-2, 0}, Case{0, 0}}) {
    progress->set_value(c.in);
    EXPECT_FLOAT_EQ(progress->value(), c.out);
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.out);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0})) << "raised on changes only";

  // NaN compares false with everything, so it needs handling of its own besides the range. The
  // value was 0 before, so this shows that NaN is not stored and that exactly one error is logged.
  progress->set_value(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(progress->value(), 0);
  EXPECT_EQ(log_.errors().size(), 1u);
}

TEST_F(UiWidgets, TextKeepsRichTextTagsVerbatim) {
  auto* root = MakeCanvas();
  auto* text = MakeRect("label", root)->gameObject()->AddComponent<Text>();
  text->set_text("<color=#FF0000>Win</color> <b>500</b>");
  EXPECT_EQ(text->text(), "<color=#FF0000>Win</color> <b>500</b>");
  EXPECT_EQ(text->plainText(), "Win 500");
  text->supportRichText = false;
  EXPECT_EQ(text->plainText(), text->text());
  text->set_fontSize(-3);
  EXPECT_EQ(text->fontSize(), 0);

  struct Case {
    const char* in;
    const char* out;
  };
  // Only a closed tag with a known name is removed. A '<' followed by a space or a digit, or a tag
  // that never closes, stays in the text as it is.
  const Case cases[] = {
      {"<size=30>big</size>", "big"},
      {"a < b and c > d", "a < b and c > d"},
      {"<3 <b>x", "<3 x"},
      {"<material=2>m</material><quad size=4>", "m"},
      {"unclosed <b", "unclosed <b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::StripRichText(c.in), c.out) << c.in;

  // The pieces a renderer reads: tags with their names and values, plain text between them.
  const auto pieces = Text::SplitRichText("Win <color=\"#FF0000\">$5</color><size = 30>");
  // Stops here on a wrong count, since the checks below index the pieces: "Win ", the opening
  // colour, "$5", the closing colour and the size.
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_FALSE(pieces[0].tag);
  EXPECT_EQ(pieces[0].text, "Win ");
  EXPECT_TRUE(pieces[1].tag);
  EXPECT_EQ(pieces[1].name, "color");
  EXPECT_EQ(pieces[1].value, "#FF0000") << "quotes removed";
  EXPECT_FALSE(pieces[1].closing);
  EXPECT_EQ(pieces[2].text, "$5");
  EXPECT_TRUE(pieces[3].closing);
  EXPECT_EQ(pieces[3].name, "color");
  EXPECT_EQ(pieces[4].name, "size");
  // The space ends the name, so all that follows it, the equals sign included, becomes the value.
  EXPECT_EQ(pieces[4].value, "= 30");
}

TEST_F(UiWidgets, ImageFillStaysInRange) {
  auto* image = MakeRect("icon", MakeCanvas())->gameObject()->AddComponent<Image>();
  image->set_sprite("icon_cash");
  image->set_color(Color::red());
  EXPECT_EQ(image->sprite(), "icon_cash");
  image->set_fillAmount(2);
  EXPECT_EQ(image->fillAmount(), 1);
  // The amount was 1 just before, so this shows that NaN sets it to 0 and does not leave the old
  // amount.
  image->set_fillAmount(std::nanf(""));
  EXPECT_EQ(image->fillAmount(), 0);
}

TEST_F(UiWidgets, GroupAlphaMultipliesDownTheTree) {
  auto* root = MakeCanvas();
  auto* panel = MakeRect("panel", root);
  auto* image = MakeRect("img", panel->gameObject())->gameObject()->AddComponent<Image>();
  image->set_alpha(0.5f);
  root->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The image's own 0.5 times the root group's 0.5. Below, the panel's group cuts off the root's
  // and adds a factor of 1 itself, which leaves 0.5.
  EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.25f);
  panel->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.5f);
}

TEST_F(UiWidgets, CopiesPointAtTheirOwnParts) {
  auto* root = MakeCanvas();
  auto* original = MakeRect("bar", root)->gameObject();
  auto* progress = original->AddComponent<ProgressIndicator>();
  // The fill is a child of the object to be copied, so the copy gets a child of its own that the
  // reference has to be turned to.
  progress->fill = MakeRect("fill", original)->gameObject()->AddComponent<Image>();
  progress->set_value(0.5f);
  auto* button = original->AddComponent<Button>();
  button->set_interactable(false);
  button->onClick.Add([] {});
  auto* label = MakeRect("label", original)->gameObject()->AddComponent<Text>();
  label->set_text("<b>x</b>");
  label->set_fontSize(33);

  auto* copy = Instantiate(original, root);
  ASSERT_NE(copy, nullptr);
  auto* copiedProgress = copy->GetComponent<ProgressIndicator>();
  ASSERT_NE(copiedProgress, nullptr);
  EXPECT_FLOAT_EQ(copiedProgress->value(), 0.5f);
  ASSERT_TRUE(copiedProgress->fill);
  EXPECT_EQ(copiedProgress->fill->gameObject()->parent(), copy) << "the copy's own fill, not the original's";
  auto* copiedButton = copy->GetComponent<Button>();
  EXPECT_FALSE(copiedButton->interactable());
  EXPECT_TRUE(copiedButton->onClick.Empty()) << "handlers are bound in code, per object";
  auto* copiedLabel = copy->GetComponentInChildren<Text>();
  ASSERT_NE(copiedLabel, nullptr);
  EXPECT_EQ(copiedLabel->text(), "<b>x</b>");
  EXPECT_EQ(copiedLabel->fontSize(), 33);
}

TEST_F(UiWidgets, CopiesTakeSettingsButNeitherHandlersNorRunningState) {
  auto* root = MakeCanvas();
  auto* original = MakeRect("screen", root)->gameObject();
  auto* popup = original->AddComponent<UIPopup>();
  // The values differ from what a fresh component is expected to hold, so a setting that is not
  // copied shows up.
  popup->popupName = "Shop";
  popup->autoHideAfterShowDelay = 7;
  popup->destroyAfterHide = false;
  popup->showAnimation.duration = 0.5f;
  int shown = 0;
  popup->onShowStarted.Add([&] { ++shown; });
  auto* scroll = original->AddComponent<ScrollRect>();
  scroll->content = MakeRect("content", original, {100, 400});
  scroll->elasticity = 0.3f;
  // Speed is running state, unlike the elasticity above, and must be zero in the copy.
  scroll->set_velocity({5, 6});
  scroll->onValueChanged.Add([](Vector2) {});
  auto* layout = scroll->content->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 12;
  layout->padding.top = 3;
  // Shown at once, without waiting for the half-second animation, so the original is visible when
  // it is copied.
  popup->Show(true);
  ASSERT_TRUE(popup->isVisible());
  // Forgets the original's own show, so that the count at the end tells whether showing the copy
  // reached the original's handler.
  shown = 0;

  auto* copy = Instantiate(original, root);
  ASSERT_NE(copy, nullptr);
  auto* copiedPopup = copy->GetComponent<UIPopup>();
  ASSERT_NE(copiedPopup, nullptr);
  EXPECT_EQ(copiedPopup->popupName, "Shop");
  EXPECT_FLOAT_EQ(copiedPopup->autoHideAfterShowDelay, 7);
  EXPECT_FALSE(copiedPopup->destroyAfterHide);
  EXPECT_FLOAT_EQ(copiedPopup->showAnimation.duration, 0.5f);
  EXPECT_TRUE(copiedPopup->isHidden()) << "a copy starts hidden, whatever the original shows";
  EXPECT_TRUE(copiedPopup->onShowStarted.Empty());
  copiedPopup->Show(true);
  EXPECT_TRUE(copiedPopup->isVisible());
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(popup->isVisible());

  auto* copiedScroll = copy->GetComponent<ScrollRect>();
  ASSERT_NE(copiedScroll, nullptr);
  EXPECT_FLOAT_EQ(copiedScroll->elasticity, 0.3f);
  EXPECT_EQ(copiedScroll->velocity(), Vector2(0, 0));
  EXPECT_TRUE(copiedScroll->onValueChanged.Empty());
  ASSERT_TRUE(copiedScroll->content);
  EXPECT_EQ(copiedScroll->content->gameObject()->parent(), copy);
  auto* copiedLayout = copiedScroll->content->gameObject()->GetComponent<VerticalLayoutGroup>();
  ASSERT_NE(copiedLayout, nullptr);
  EXPECT_FLOAT_EQ(copiedLayout->spacing, 12);
  EXPECT_EQ(copiedLayout->padding.top, 3);
}

TEST(UiColor, HtmlColourTexts) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  // Short forms double each digit: the 8 in "#0F08" becomes 0x88 = 136, while 80 in the long form
  // is 128. Names match in any case. A missing '#', a digit that is not hexadecimal, and five
  // digits, which fit none of the forms, are refused.
  const Case cases[] = {
      {"#FF0000", true, {1, 0, 0, 1}},
      {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
      {"#F00", true, {1, 0, 0, 1}},
      {"#0F08", true, {0, 1, 0, 136 / 255.0f}},
      {"white", true, {1, 1, 1, 1}},
      {"Yellow", true, {1, 1, 0, 1}},
      {"FF0000", false, {}},
      {"#GG0000", false, {}},
      {"#12345", false, {}},
      {"", false, {}},
      {"nocolour", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Lies outside the 0..1 of the parsed colours, so any write by a failed parse would be
    // noticed.
    Color out(9, 9, 9, 9);
    EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, out), c.ok);
    if (c.ok) {
      EXPECT_NEAR(out.r, c.color.r, 1e-6f);
      EXPECT_NEAR(out.g, c.color.g, 1e-6f);
      EXPECT_NEAR(out.b, c.color.b, 1e-6f);
      EXPECT_NEAR(out.a, c.color.a, 1e-6f);
    } else {
      EXPECT_EQ(out, Color(9, 9, 9, 9)) << "left untouched on failure";
    }
  }
  // 0.5 * 255 = 127.5 is rounded up to 128, written as 80; cutting it off would give 7F.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1, 0.5f, 0, 1}), "FF8000FF");
}

}  // namespace
