// Touches and the mouse reach buttons and scroll views through the UI event system.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace platform;

namespace {

// A 1000 x 2000 screen; a 200 x 100 button at the centre (x 400..600, y 950..1050) with a label
// child, so hits on the label press the button.
class UiPointer : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = MakeCanvas();
    auto* rect = MakeRect("Button", root_, {200, 100});
    rect->gameObject()->AddComponent<Image>();
    button_ = rect->gameObject()->AddComponent<Button>();
    button_->onClick.Add([this] { ++clicks_; });
    auto* label = MakeRect("Label", rect->gameObject(), {200, 100});
    label->gameObject()->AddComponent<Text>()->set_text("Deal");
  }

  // Both reports are queued before the first step. The press is handled in one frame and the
  // release in the next, so a click needs both steps.
  void Tap(int finger, Vector2 down, Vector2 up) {
    Input::ReportTouchBegan(finger, down);
    Input::ReportTouchEnded(finger, up);
    Step();
    Step();
  }

  GameObject* root_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(UiPointer, ATapOnAButtonOrItsLabelClicksItOnce) {
  Step();
  Input::ReportTouchBegan(0, {500, 1000});
  Step();
  EXPECT_TRUE(EventSystem::IsPressed(button_)) << "held down";
  EXPECT_EQ(clicks_, 0) << "a press is no click yet";
  Input::ReportTouchEnded(0, {510, 990});
  Step();
  EXPECT_EQ(clicks_, 1);
  EXPECT_FALSE(EventSystem::IsPressed(button_));
  Step();
  EXPECT_EQ(clicks_, 1);

  Tap(0, {590, 1040}, {590, 1040});
  EXPECT_EQ(clicks_, 2) << "the label catches the hit for its button";
}

TEST_F(UiPointer, NoClickWhenThePointerMissesOrLeavesOrTheButtonIsUnusable) {
  Step();
  Tap(0, {100, 100}, {500, 1000});
  EXPECT_EQ(clicks_, 0) << "pressed elsewhere, lifted on the button";
  Tap(0, {500, 1000}, {100, 100});
  EXPECT_EQ(clicks_, 0) << "pressed on the button, lifted elsewhere";

  Input::ReportTouchBegan(0, {500, 1000});
  // The touch begins and is cancelled before any frame runs; the two steps leave time for a
  // wrongly kept press to turn into a click.
  Input::ReportTouchCanceled(0);
  Step();
  Step();
  EXPECT_EQ(clicks_, 0) << "a cancelled touch";

  button_->set_interactable(false);
  Tap(0, {500, 1000}, {500, 1000});
  EXPECT_EQ(clicks_, 0);
  // Made interactable again so that the canvas group is the only thing left to stop the next tap.
  button_->set_interactable(true);
  root_->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(0, {500, 1000}, {500, 1000});
  EXPECT_EQ(clicks_, 0) << "a group that lets hits through";
}

TEST_F(UiPointer, TwoFingersAndTheMouse) {
  Step();
  // A second finger lifting on the button does not click what the first pressed elsewhere.
  Input::ReportTouchBegan(0, {100, 100});
  Input::ReportTouchBegan(1, {500, 1000});
  Step();
  // Finger 0 is still held down elsewhere. Each finger keeps its own press target, so finger 1
  // clicks here, and finger 0 lifting over the button later adds nothing.
  Input::ReportTouchEnded(1, {500, 1000});
  Step();
  EXPECT_EQ(clicks_, 1);
  Input::ReportTouchEnded(0, {500, 1000});
  Step();
  Step();
  EXPECT_EQ(clicks_, 1);

  Input::ReportMouseDown(0, {500, 1000});
  // Down and up arrive within one frame, yet the button still shows as pressed for that frame; the
  // release takes effect in the following step.
  Input::ReportMouseUp(0, {500, 1000});
  Step();
  EXPECT_TRUE(EventSystem::IsPressed(button_));
  Step();
  EXPECT_EQ(clicks_, 2) << "the left mouse button works as a finger";
}

TEST_F(UiPointer, ADestroyedButtonIsForgottenAndAHandlerMayDestroyIt) {
  Step();
  Input::ReportTouchBegan(0, {500, 1000});
  Step();
  // The button goes away while the finger holds it, so the release must not reach it. From here on
  // button_ must not be used; only the counter in the fixture is read.
  DestroyImmediate(button_->gameObject());
  Input::ReportTouchEnded(0, {500, 1000});
  Step();
  EXPECT_EQ(clicks_, 0);

  auto* rect = MakeRect("Closer", root_, {200, 100});
  rect->gameObject()->AddComponent<Image>();
  auto* closer = rect->gameObject()->AddComponent<Button>();
  // The handler destroys the button whose onClick is still running, so the click has to finish
  // without relying on that object.
  closer->onClick.Add([&] { DestroyImmediate(rect->gameObject()); });
  Step();
  Tap(0, {500, 1000}, {500, 1000});
  EXPECT_EQ(GameObject::Find("Closer"), nullptr);
}

// A list of buttons in a vertical scroll view: a drag scrolls the list and clicks nothing.
TEST_F(UiPointer, DraggingAScrollViewCancelsThePressBelowIt) {
  // The list lies over the fixture's button, which spans y 950 to 1050, so clicks_ also shows that
  // nothing reaches the button underneath.
  auto* view = MakeRect("List", root_, {200, 300});  // y 850..1150
  view->gameObject()->AddComponent<Image>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // Without limits or inertia the content moves exactly as far as the pointer, which allows exact
  // offsets below.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->inertia = false;
  auto* content = MakeRect("Content", view->gameObject(), {200, 1000});
  scroll->content = content;
  auto* item = MakeRect("Item", content->gameObject(), {200, 100});
  item->gameObject()->AddComponent<Image>();
  int itemClicks = 0;
  item->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++itemClicks; });
  Step();

  const float before = content->anchoredPosition().y;
  Input::ReportTouchBegan(0, {500, 1000});
  Step();
  Input::ReportTouchMoved(0, {500, 1005});
  Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, before) << "below the drag threshold";
  Input::ReportTouchMoved(0, {500, 1060});
  Step();
  EXPECT_TRUE(scroll->dragging());
  // The offset counts from the press at 1000, not from the point where the drag began, so the
  // first 5 units are included.
  EXPECT_NEAR(content->anchoredPosition().y, before + 60, 1e-3);
  // The finger lifts at 1080 with no move reported there, and the last 20 units must still be
  // applied.
  Input::ReportTouchEnded(0, {500, 1080});
  Step();
  EXPECT_FALSE(scroll->dragging());
  EXPECT_NEAR(content->anchoredPosition().y, before + 80, 1e-3);
  EXPECT_EQ(itemClicks, 0);
  EXPECT_EQ(clicks_, 0);

  // After scrolling by 80 the item spans y 1030 to 1130. The pointer travels 3 across and 4 up, a
  // distance of 5, the same as the move that started no drag earlier.
  Tap(0, {500, 1080}, {503, 1084});  // the item moved up with the content
  EXPECT_EQ(itemClicks, 1) << "a small wobble is still a tap";
}

}  // namespace
