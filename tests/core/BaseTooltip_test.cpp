/*
 * Checks where a tooltip is placed for a target on the screen and how tooltips replace one
 * another. RegisterTooltip builds a popup whose root fills the canvas and whose 200 by 80
 * container is the part that gets moved; Target makes an object at a screen point. Showing passes
 * the target first, then the parameters, then runs OnShow, and TestTooltip records that order.
 * BaseTooltip::Ins() is the newest tooltip, and a show for a different target hides the one before
 * it. The fixture sets the screen to 1000 by 2000 and updates the canvases first, because the
 * expected positions depend on both.
 */
#include "core/ui/BaseTooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace base_tooltip_test {

using platform::GameObject;
using platform::UIPopup;
using platform::UIPopupManager;
using platform::Vector2;
using platform::Vector3;
using zelko::BaseTooltip;
using zelko::ScreenParams;

// Notes in SetParams whether the target is already set, which is how the order of target and
// parameters becomes visible.
class TestTooltip : public platform::Cloneable<TestTooltip, BaseTooltip> {
 public:
  std::vector<std::string> calls;
  void SetParams(const ScreenParams& params) override {
    calls.push_back("SetParams " + std::to_string(params.size()) + (Target() ? " with target" : " without target"));
  }
  void OnShow() override {
    calls.push_back("OnShow");
    BaseTooltip::OnShow();
  }
};

// The popup's root covers the whole canvas; its container is placed inside it.
void RegisterTooltip(const std::string& name, Vector2 offset) {
  UIPopupManager::RegisterTemplate(name, [offset](GameObject* root) {
    auto* rootRect = platform::RectTransform::Of(root);
    // Anchors at both corners with no extra size stretch the root over its parent, so positions in
    // the container can be measured from the middle of the screen.
    rootRect->set_anchorMin({0, 0});
    rootRect->set_anchorMax({1, 1});
    rootRect->set_sizeDelta({0, 0});
    auto* box = GameObject::Create("Container", root);
    auto* boxRect = platform::RectTransform::Of(box);
    boxRect->set_sizeDelta({200, 80});
    auto* popup = root->AddComponent<UIPopup>();
    popup->container = platform::Ref<platform::RectTransform>(boxRect);
    popup->showAnimation.duration = 0.5f;
    popup->hideAnimation.duration = 0.5f;
    root->AddComponent<TestTooltip>()->offset = offset;
  });
}

class BaseTooltipTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Screen::SetResolution(1000, 2000);
    RegisterTooltip("Tip", {50, 30});
    RegisterTooltip("TipLeftward", {-50, 30});
    // The master canvas is asked for before the forced update, so it is part of the layout pass
    // that the first placement depends on.
    UIPopupManager::masterCanvas();
    platform::Canvas::ForceUpdateCanvases();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(0.125);
  }
  // A target at a point of the screen (world units are pixels under the overlay canvas).
  platform::Transform* Target(Vector3 at, const std::string& name = "Target") {
    auto* object = GameObject::Create(name);
    object->transform().set_position(at);
    return &object->transform();
  }
};

TEST_F(BaseTooltipTest, TheTooltipSitsOnTheSideOfItsTargetThatFacesTheMiddle) {
  struct Case {
    const char* label;
    const char* tooltip;
    Vector3 target;
    Vector2 pivot;
    Vector2 anchored;  // relative to the middle of the screen
  };
  // Worked through for the first row: x 800 of 1000 gives pivot 0.8, and the target lies 300 right
  // of and 500 below the middle. The offset of 50 is turned towards the middle, so the place is
  // (250, -470). With that pivot the 200 wide box reaches 160 to the left and 40 to the right,
  // from 590 to 790 on the screen. The last row, at 0.65 of width and height, still counts as
  // middle.
  const std::vector<Case> cases = {
      {"right, lower: offset turned left", "Tip", {800, 500, 0}, {0.8f, 0}, {300 - 50, -500 + 30}},
      {"middle: pivot 0.5, offset kept", "Tip", {500, 1000, 0}, {0.5f, 0}, {0 + 50, 0 + 30}},
      {"left, top third: pivot y 1, offset y subtracted", "Tip", {200, 1800, 0}, {0.2f, 1}, {-300 + 50, 800 - 30}},
      {"left with a leftward offset: turned right", "TipLeftward", {200, 500, 0}, {0.2f, 0}, {-300 + 50, -500 + 30}},
      {"right with a leftward offset: kept", "TipLeftward", {900, 500, 0}, {0.9f, 0}, {400 - 50, -500 + 30}},
      {"just inside the middle band", "Tip", {650, 1300, 0}, {0.5f, 0}, {150 + 50, 300 + 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UIPopup* popup = BaseTooltip::Show(c.tooltip, Target(c.target));
    ASSERT_NE(popup, nullptr);
    auto* box = popup->containerRect();
    EXPECT_NEAR(box->pivot().x, c.pivot.x, 1e-5f);
    EXPECT_NEAR(box->pivot().y, c.pivot.y, 1e-5f);
    EXPECT_NEAR(box->anchoredPosition().x, c.anchored.x, 1e-3f);
    EXPECT_NEAR(box->anchoredPosition().y, c.anchored.y, 1e-3f);
    // The show animation ends here, and it must not have moved the container back to where it
    // started.
    Frames(4);
    EXPECT_NEAR(box->anchoredPosition().x, c.anchored.x, 1e-3f) << "the animation keeps the place";
    popup->Hide(true);
  }
}

TEST_F(BaseTooltipTest, AnotherTargetHidesTheTooltipOnScreenTheSameTargetDoesNot) {
  platform::Transform* first = Target({100, 100, 0}, "First");
  platform::Transform* second = Target({900, 100, 0}, "Second");
  UIPopup* a = BaseTooltip::Show("Tip", first);
  auto* tipA = a->GetComponent<TestTooltip>();
  EXPECT_EQ(BaseTooltip::Ins(), tipA);
  EXPECT_EQ(tipA->Target(), first);
  EXPECT_TRUE(tipA->Showing());

  UIPopup* b = BaseTooltip::Show("Tip", second);
  EXPECT_TRUE(a->isHiding());
  EXPECT_TRUE(tipA->Hiding());
  EXPECT_TRUE(b->isShowing());
  auto* tipB = b->GetComponent<TestTooltip>();
  EXPECT_EQ(BaseTooltip::Ins(), tipB);

  UIPopup* c = BaseTooltip::Show("Tip", second);
  // A new instance is made even for the same target; the earlier one just isn't told to hide.
  EXPECT_NE(c, b);
  EXPECT_TRUE(b->isShowing()) << "same target: the first one stays";
  EXPECT_EQ(BaseTooltip::Ins(), c->GetComponent<TestTooltip>());

  // A's hide ending does not clear the newer tooltip.
  Frames(4);
  EXPECT_EQ(BaseTooltip::Ins(), c->GetComponent<TestTooltip>());
  int hides = 0;
  c->GetComponent<TestTooltip>()->onHide = [&] { ++hides; };
  // Hiding C clears the current tooltip although B is still on screen; B does not become current
  // again.
  c->GetComponent<TestTooltip>()->Hide();
  Frames(4);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(BaseTooltip::Ins(), nullptr);
  EXPECT_FALSE(tipB->Hiding());
}

TEST_F(BaseTooltipTest, AnUnknownTooltipFailsLoudlyAfterTheOtherOneWasToldToHide) {
  UIPopup* a = BaseTooltip::Show("Tip", Target({100, 100, 0}));
  try {
    BaseTooltip::Show("Ghost", Target({900, 100, 0}, "Other"));
    ADD_FAILURE() << "no error";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "Tooltip Ghost does not exist!");
  }
  // The old tooltip is told to hide before the new name is looked up, so the exception does not
  // undo it. It still counts as visible because its hide has just begun.
  EXPECT_TRUE(a->isHiding());
  EXPECT_EQ(UIPopupManager::VisiblePopups().size(), 1u);
}

TEST_F(BaseTooltipTest, TheTargetIsTakenAtSetTimeAndParametersFollowIt) {
  platform::Transform* target = Target({300, 400, 0});
  UIPopup* popup = BaseTooltip::ShowWithParams("Tip", target, {1, 2});
  auto* tip = popup->GetComponent<TestTooltip>();
  EXPECT_EQ(tip->calls, (std::vector<std::string>{"SetParams 2 with target", "OnShow"}));
  target->set_position({10, 10, 0});
  // The position was copied when the target was set. Moving the target afterwards does not change
  // it.
  EXPECT_EQ(tip->TargetPosition(), Vector3(300, 400, 0));

  // A null target is turned down with a log line and a null result before the current tooltip is
  // touched, unlike an unknown name, which hides it first.
  EXPECT_EQ(BaseTooltip::Show("Tip", nullptr), nullptr);
  EXPECT_TRUE(log_.Contains("needs a live target"));
  EXPECT_TRUE(popup->isShowing()) << "a refused show touches nothing";
}

}  // namespace base_tooltip_test
