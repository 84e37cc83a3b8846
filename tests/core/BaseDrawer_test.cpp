/*
 * Drives drawers through their life on simulated frames and checks when they close themselves,
 * what can hold that close back, and what the open forms return. MakeDrawer builds a game object
 * with a UIDrawer and, unless told otherwise, a TestDrawer beside it, whose hooks append to a list
 * and whose counters show how often it was asked or closed. The tests open a drawer by name, move
 * time on with Frames or Advance, then compare list, counters and drawer state. With frames of
 * 0.125 s, four frames cover one animation and sixteen the two-second closing delay.
 */
#include "core/ui/BaseDrawer.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace base_drawer_test {

using platform::GameObject;
using platform::UIDrawer;
using zelko::BaseDrawer;
using zelko::ScreenParams;

// Records its hooks in call order. willClose is the answer to the close check and asked counts the
// questions, so a test can tell a refused close from one that was not due yet.
class TestDrawer : public platform::Cloneable<TestDrawer, BaseDrawer> {
 public:
  bool willClose = true;
  int asked = 0;
  int closes = 0;
  std::vector<std::string> calls;

  void SetParams(const ScreenParams& params) override {
    calls.push_back("SetParams " + std::to_string(params.size()));
  }
  void OnOpen() override { calls.push_back("OnOpen"); }
  void OnOpenFinished() override {
    calls.push_back("OnOpenFinished");
    // The base version still runs here, while OnOpen and OnClose just record.
    BaseDrawer::OnOpenFinished();
  }
  void OnClose() override {
    ++closes;
    calls.push_back("OnClose");
  }
  bool CheckWillClose() override {
    ++asked;
    return willClose;
  }
};

class OtherPart : public platform::Cloneable<OtherPart> {};

class BaseDrawerTest : public test_support::EngineTest {
 protected:
  // Open and close animations of half a second; frames of an eighth.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(0.125);
  }
  TestDrawer* MakeDrawer(const std::string& name, GameObject* parent = nullptr, bool withBase = true) {
    auto* object = GameObject::Create(name, parent);
    // The object stays inactive while its parts are added, so the drawer has its name and
    // animation lengths before it is switched on.
    object->SetActive(false);
    platform::RectTransform::Of(object);
    auto* drawer = object->AddComponent<UIDrawer>();
    drawer->drawerName = name;
    drawer->showAnimation.duration = 0.5f;
    drawer->hideAnimation.duration = 0.5f;
    // Null for a bare drawer, and then MakeDrawer returns null too; the test has to reach that
    // drawer by its name.
    TestDrawer* base = withBase ? object->AddComponent<TestDrawer>() : nullptr;
    object->SetActive(true);
    return base;
  }
};

TEST_F(BaseDrawerTest, ClosesItselfTwoSecondsOfRealTimeAfterItsOpenAnimation) {
  // At a quarter of normal speed, a two-second delay in game time would last 8 s, or 64 frames.
  // Closing after 16 frames shows that real time counts.
  platform::Time::set_timeScale(0.25f);
  TestDrawer* base = MakeDrawer("Quests");
  UIDrawer* drawer = BaseDrawer::Open("Quests");
  ASSERT_EQ(drawer, base->drawer());
  EXPECT_EQ(base->calls, (std::vector<std::string>{"OnOpen"}));
  Frames(4);
  EXPECT_EQ(base->calls.back(), "OnOpenFinished");
  // 15 frames are 1.875 s, one frame short of the delay, so the check has not been asked; the
  // sixteenth frame makes it 2 s.
  Frames(15);
  EXPECT_TRUE(drawer->isVisible());
  EXPECT_EQ(base->asked, 0);
  Frames(1);
  EXPECT_EQ(base->asked, 1);
  EXPECT_TRUE(drawer->isHiding());
  Frames(4);
  EXPECT_EQ(base->calls, (std::vector<std::string>{"OnOpen", "OnOpenFinished", "OnClose"}));
  EXPECT_TRUE(drawer->isClosed());
}

TEST_F(BaseDrawerTest, StaysOpenWhenTheCheckSaysNoOrAutoCloseIsOff) {
  TestDrawer* refusing = MakeDrawer("Refusing");
  refusing->willClose = false;
  TestDrawer* manual = MakeDrawer("Manual");
  manual->autoClose = false;
  BaseDrawer::Open("Refusing");
  BaseDrawer::Open("Manual");
  // Ten seconds leave room for several delays of two seconds, so a repeated question would push
  // asked above 1.
  Advance(10, 0.125);
  EXPECT_EQ(refusing->asked, 1) << "asked once; nothing scheduled again";
  EXPECT_EQ(manual->asked, 0);
  EXPECT_TRUE(refusing->drawer()->isVisible());
  EXPECT_TRUE(manual->drawer()->isVisible());
  // A shorter delay is honoured.
  manual->autoClose = true;
  manual->closeAfter = 0.5f;
  // The drawer is still open from before and must be closed first, since the delay starts with a
  // fresh open: four frames to open, four to wait.
  manual->Close();
  Frames(4);
  BaseDrawer::Open("Manual");
  Frames(4 + 4);
  EXPECT_TRUE(manual->drawer()->isHiding());
}

TEST_F(BaseDrawerTest, AScheduledCloseIsNeverCancelled) {
  TestDrawer* base = MakeDrawer("Quests");
  UIDrawer* drawer = BaseDrawer::Open("Quests");
  Frames(4);  // open at 0.5 s: the first close is due at 2.5 s
  base->Close();
  Frames(4);
  EXPECT_TRUE(drawer->isClosed());
  // Closing by hand does not ask CheckWillClose: asked reaches 1 further down, through the
  // scheduled call.
  EXPECT_EQ(base->closes, 1);
  Frames(4);  // 1.5 s
  BaseDrawer::Open("Quests");
  Frames(4);  // open again at 2 s: the second close is due at 4 s
  EXPECT_TRUE(drawer->isVisible());
  Frames(3);
  EXPECT_TRUE(drawer->isVisible());
  Frames(1);  // 2.5 s: the first call closes the drawer opened since
  EXPECT_TRUE(drawer->isHiding());
  EXPECT_EQ(base->asked, 1);
  Frames(4);
  EXPECT_EQ(base->closes, 2);
  Frames(8);  // 4 s: the second call finds it closed
  // The late call still asks, but a closed drawer has nothing to close, so closes stays at 2.
  EXPECT_EQ(base->asked, 2);
  EXPECT_TRUE(drawer->isClosed());
  EXPECT_EQ(base->closes, 2);
}

TEST_F(BaseDrawerTest, AnUnknownDrawerIsOnlyLogged) {
  EXPECT_EQ(BaseDrawer::Open("Ghost"), nullptr);
  EXPECT_EQ(BaseDrawer::Open<TestDrawer>("Ghost"), nullptr);
  EXPECT_EQ(BaseDrawer::OpenWithParams("Ghost", {1}), nullptr);
  EXPECT_EQ(BaseDrawer::OpenWithParams<TestDrawer>("Ghost", {1}), nullptr);
  const auto errors = log_.errors();
  ASSERT_EQ(errors.size(), 4u);
  for (const auto& e : errors) EXPECT_EQ(e, "Drawer Ghost does not exist!");
}

TEST_F(BaseDrawerTest, ParametersComeBeforeTheOpenAndGenericFormsGiveTheComponent) {
  TestDrawer* base = MakeDrawer("Quests");
  TestDrawer* typed = BaseDrawer::OpenWithParams<TestDrawer>("Quests", {1, 2});
  EXPECT_EQ(typed, base);
  EXPECT_EQ(base->calls, (std::vector<std::string>{"SetParams 2", "OnOpen"}));
  EXPECT_EQ(BaseDrawer::Open<OtherPart>("Quests"), nullptr);

  MakeDrawer("Bare", nullptr, false);
  // Parameters need a BaseDrawer to receive them, so this form gives up before opening; plain Open
  // below opens the same drawer without one.
  EXPECT_EQ(BaseDrawer::OpenWithParams("Bare", {1}), nullptr);
  EXPECT_TRUE(log_.Contains("has no BaseDrawer"));
  EXPECT_TRUE(UIDrawer::Get("Bare")->isClosed());
  EXPECT_TRUE(BaseDrawer::Open("Bare")->isOpened());
}

TEST_F(BaseDrawerTest, ADrawerGoneBeforeItsCloseIsDueIsLeftAlone) {
  TestDrawer* base = MakeDrawer("Quests");
  BaseDrawer::Open("Quests");
  Frames(4);
  platform::DestroyImmediate(base->gameObject());
  // Three seconds run past the moment the close was due, two seconds after the open animation.
  Advance(3, 0.125);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BaseDrawerTest, TheRootCanvasIsTheOneAboveTheDrawer) {
  auto* root = GameObject::Create("Canvas");
  platform::RectTransform::Of(root);
  auto* canvas = root->AddComponent<platform::Canvas>();
  // The panel puts a level between canvas and drawer, so looking at the direct parent alone would
  // not find the canvas.
  auto* panel = GameObject::Create("Panel", root);
  platform::RectTransform::Of(panel);
  TestDrawer* base = MakeDrawer("Side", panel);
  EXPECT_EQ(base->rootCanvas(), canvas);
}

}  // namespace base_drawer_test
