// Keyboard reports reach the focused text field: a press gives it the focus, committed text goes in at
// the caret, the editing keys edit, Return submits, an input method's composition shows until it is
// committed, and a press elsewhere ends the editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace platform;

namespace {

// A 1000 x 2000 screen: a 400 x 100 field at the centre (x 300..700, y 950..1050) with its label and
// placeholder, and a button below it (y 750..850).
class UiTextInput : public ui_test::UiTest {
 protected:
  // Adds the field with its image, wires up the label and placeholder, records the field's three
  // events and places a button that a press can hit instead of the field. The last step lets the
  // new objects go through one frame before a test begins.
  void SetUp() override {
    UiTest::SetUp();
    root_ = MakeCanvas();
    auto* rect = MakeRect("Field", root_, {400, 100});
    rect->gameObject()->AddComponent<Image>();
    field_ = rect->gameObject()->AddComponent<InputField>();
    label_ = MakeRect("Text", rect->gameObject(), {400, 100})->gameObject()->AddComponent<Text>();
    // The label covers the whole field; as a raycast target it would take the presses meant for
    // the field. The same goes for the placeholder below.
    label_->raycastTarget = false;
    auto* hint = MakeRect("Placeholder", rect->gameObject(), {400, 100})->gameObject();
    hint->AddComponent<Text>()->raycastTarget = false;
    field_->textComponent = Ref<Text>(label_);
    field_->placeholder = Ref<GameObject>(hint);
    field_->onValueChanged.Add([this](const std::string& t) { changes_.push_back(t); });
    field_->onSubmit.Add([this](const std::string& t) { submits_.push_back(t); });
    field_->onEndEdit.Add([this](const std::string& t) { ends_.push_back(t); });
    auto* other = MakeRect("Button", root_, {200, 100});
    other->set_anchoredPosition({0, -200});
    other->gameObject()->AddComponent<Image>();
    other->gameObject()->AddComponent<Button>();
    Step();
  }

  // Both reports are made before the first frame, so a press and its release within one frame must
  // still count. Tests look at the focus only after the two frames have run.
  void Tap(Vector2 at) {
    Input::ReportTouchBegan(0, at);
    Input::ReportTouchEnded(0, at);
    Step();
    Step();
  }
  // All keys are reported before one frame runs, so they are handled together and in the order
  // given.
  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) Input::ReportKeyDown(k);
    Step();
  }
  // Gives no focus itself: what it sends reaches the field only if a press came before.
  void Type(const std::string& text) {
    Input::ReportText(text);
    Step();
  }

  GameObject* root_ = nullptr;
  InputField* field_ = nullptr;
  Text* label_ = nullptr;
  std::vector<std::string> changes_, submits_, ends_;
};

TEST_F(UiTextInput, APressFocusesTheFieldAndTypingReplacesTheSelectedTextThenEditsAtTheCaret) {
  field_->set_text("User7237");
  EXPECT_TRUE(changes_.empty()) << "setting the text is no change by the player";
  Type("ignored");
  EXPECT_EQ(field_->text(), "User7237") << "no focus, no typing";

  Tap({500, 1000});
  ASSERT_TRUE(field_->isFocused());
  EXPECT_TRUE(field_->allSelected());
  Type("Jo");
  EXPECT_EQ(field_->text(), "Jo") << "the first text typed replaces the selected name";
  // One frame takes every report in its order.
  Input::ReportText("s");
  // The caret stands at 3 after "Jos"; two steps left put it at 1, so the next text goes in right
  // behind the 'J'.
  Input::ReportKeyDown(KeyCode::LeftArrow);
  Input::ReportKeyDown(KeyCode::LeftArrow);
  Input::ReportText("é");
  Step();
  EXPECT_EQ(field_->text(), "Jéos");
  // Traced: Home and Delete leave "éos", End and Backspace leave "éo", the left arrow puts the
  // caret between the two letters, and Backspace leaves "o".
  Keys({KeyCode::Home, KeyCode::Delete, KeyCode::End, KeyCode::Backspace, KeyCode::LeftArrow, KeyCode::Backspace});
  EXPECT_EQ(field_->text(), "o") << "Delete took 'J', Backspace 's', the next Backspace the whole 'é'";
  EXPECT_EQ(label_->text(), "o") << "the label shows the text";
  // Each edit is announced by itself, even when several happen in one frame; moving the caret
  // announces nothing.
  EXPECT_EQ(changes_, (std::vector<std::string>{"Jo", "Jos", "Jéos", "éos", "éo", "o"}));

  Keys({KeyCode::Return});
  EXPECT_EQ(submits_, std::vector<std::string>{"o"});
  EXPECT_TRUE(field_->isFocused()) << "Return submits; the focus stays";

  Tap({500, 800});
  EXPECT_FALSE(field_->isFocused()) << "a press elsewhere ends the editing";
  EXPECT_EQ(ends_, std::vector<std::string>{"o"});
  Type("x");
  EXPECT_EQ(field_->text(), "o");
}

TEST_F(UiTextInput, TypedAndPastedTextKeepsToOneLineAndTheLimitInCharacters) {
  field_->characterLimit = 5;
  Tap({500, 1000});
  Type("a\nb\tc\x01");
  EXPECT_EQ(field_->text(), "abc") << "line breaks, tabs and control characters stay out";
  // Three characters are in and the limit is five, so two of the three fit. The euro sign takes
  // three bytes in UTF-8, so the result is 9 bytes long: the limit counts characters, not bytes.
  Type("€€€");
  EXPECT_EQ(field_->text(), "abc€€") << "cut at five characters, not in the middle of one";
  Keys({KeyCode::Backspace});
  EXPECT_EQ(field_->text(), "abc€") << "Backspace takes a whole character";
  // The bytes 0xFF and 0xFE occur in no valid UTF-8 text.
  Type("\xff\xfe");
  EXPECT_EQ(field_->text(), "abc€") << "bytes that are no UTF-8 are left out";
}

TEST_F(UiTextInput, ACompositionShowsAtTheCaretUntilItIsCommitted) {
  Tap({500, 1000});
  Type("ab");
  // Puts the caret between 'a' and 'b', so that the composition has text on both sides.
  Keys({KeyCode::LeftArrow});
  Input::ReportComposition("にほ", 1);
  Step();
  EXPECT_EQ(field_->text(), "ab") << "not committed yet";
  EXPECT_EQ(field_->shownText(), "aにほb");
  EXPECT_EQ(label_->text(), "aにほb");
  // The reported caret of 1 counts characters within the composition, while the shown caret is a
  // byte offset into the whole shown text: 1 for 'a' plus 3 for the kana gives 4.
  EXPECT_EQ(field_->shownCaret(), std::string("aに").size());
  Keys({KeyCode::Backspace, KeyCode::Return});
  EXPECT_EQ(field_->text(), "ab") << "while composing, the keys are the input method's";
  EXPECT_TRUE(submits_.empty());
  // The composition is emptied before the committed text arrives; both reports are taken in the
  // same frame, and the text goes in at the caret the composition had.
  Input::ReportComposition("", 0);
  Input::ReportText("日本");
  Step();
  EXPECT_EQ(field_->text(), "a日本b");
  EXPECT_EQ(field_->shownText(), "a日本b");
}

TEST_F(UiTextInput, ThePlaceholderShowsOnlyWhileTheFieldIsEmptyAndUnfocusedAndAHiddenFieldLosesTheFocus) {
  GameObject* hint = field_->placeholder.get();
  EXPECT_TRUE(hint->activeSelf());
  Tap({500, 1000});
  EXPECT_FALSE(hint->activeSelf());
  Type("Ann");
  // Hiding the focused field ends its editing as a press elsewhere does: the focus is cleared and
  // the end is announced with the text typed so far.
  field_->gameObject()->SetActive(false);
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(ends_, std::vector<std::string>{"Ann"});
  field_->gameObject()->SetActive(true);
  // The field still holds "Ann", which would keep the placeholder hidden, so the text is cleared
  // first.
  field_->set_text("");
  EXPECT_TRUE(hint->activeSelf());
  field_->set_interactable(false);
  Tap({500, 1000});
  EXPECT_FALSE(field_->isFocused()) << "an unusable field takes no focus";
}

TEST_F(UiTextInput, KeysShowForOneFrameAndReachEveryReader) {
  Input::ReportKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "from the next frame on";
  Step();
  // Reading a key does not use it up; it goes away with the next frame, whether or not anyone
  // asked for it.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "gone the frame after";
  EXPECT_TRUE(Input::keyboard().empty());
}

}  // namespace
