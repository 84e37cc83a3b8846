/*
 * Tests drawers, views and tween animations by creating them directly in the scene and stepping
 * fixed frames. Drawers and views are looked up by name, and waking is what makes them known, so
 * several tests build on inactive objects and activate them once the settings are in place.
 * Recorded events and counters then show when a transition starts, ends, is repeated or is
 * stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowAnimation.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/FlowView.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace flow_screens_test {

using namespace platform;

// An exact binary fraction: four frames add up to precisely the 0.5 s used for the animations
// below.
constexpr double kFrame = 0.125;

class FlowScreensTest : public test_support::EngineTest {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }
  // The name is set after the component is added, and so after it may have woken. Lookup still
  // finds it, so it goes by the name the drawer has now.
  UIDrawer* MakeDrawer(const std::string& name, GameObject* parent = nullptr) {
    auto* object = GameObject::Create(name + "Object", parent);
    RectTransform::Of(object);
    auto* drawer = object->AddComponent<UIDrawer>();
    drawer->drawerName = name;
    drawer->showAnimation.duration = 0.5f;
    drawer->hideAnimation.duration = 0.5f;
    return drawer;
  }
  // Entries carry no tag, so only one element per test should be recorded.
  void Record(UIFlowElement* element) {
    element->onShowStarted.Add([this] { events_.push_back("show"); });
    element->onShowFinished.Add([this] { events_.push_back("shown"); });
    element->onHideStarted.Add([this] { events_.push_back("hide"); });
    element->onHideFinished.Add([this] { events_.push_back("hidden"); });
  }
  std::vector<std::string> events_;
};

TEST_F(FlowScreensTest, DrawersAreFoundByNameOnceAwakeAndStartClosed) {
  EXPECT_EQ(UIDrawer::Get("Side"), nullptr);
  UIDrawer* drawer = MakeDrawer("Side");
  EXPECT_EQ(UIDrawer::Get("Side"), drawer);
  EXPECT_TRUE(drawer->isClosed());
  EXPECT_FLOAT_EQ(drawer->GetComponent<CanvasGroup>()->alpha, 0);

  // One in an inactive branch has not woken: it cannot be found yet.
  auto* off = GameObject::Create("Off");
  off->SetActive(false);
  MakeDrawer("Hidden", off);
  EXPECT_EQ(UIDrawer::Get("Hidden"), nullptr);
  off->SetActive(true);
  EXPECT_NE(UIDrawer::Get("Hidden"), nullptr);

  // Nor can a template's.
  ObjectTemplates::Register("Drawers/Tmpl", [](GameObject* root) {
    root->AddComponent<UIDrawer>()->drawerName = "Tmpl";
  });
  // Loading makes sure the template has been built, so the failed lookup below is not just a
  // builder that has yet to run.
  ASSERT_NE(ObjectTemplates::Load("Drawers/Tmpl"), nullptr);
  EXPECT_EQ(UIDrawer::Get("Tmpl"), nullptr);
  ObjectTemplates::Unregister("Drawers/Tmpl");

  // The two are Side and the drawer woken late; the loaded template is not counted.
  EXPECT_EQ(UIDrawer::All().size(), 2u);
  DestroyImmediate(drawer->gameObject());
  EXPECT_EQ(UIDrawer::Get("Side"), nullptr);
}

TEST_F(FlowScreensTest, DrawersOpenAndCloseWithTheirEvents) {
  UIDrawer* drawer = MakeDrawer("Side");
  Record(drawer);
  int opened = 0, closed = 0;
  drawer->onOpenFinished().Add([&] { ++opened; });
  drawer->onCloseFinished().Add([&] { ++closed; });
  drawer->Open();
  // True as soon as opening begins; the finished event comes only with the fourth frame.
  EXPECT_TRUE(drawer->isOpened());
  Frames(4);
  EXPECT_EQ(opened, 1);
  drawer->Close();
  Frames(4);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(events_, (std::vector<std::string>{"show", "shown", "hide", "hidden"}));
  // A closed drawer stays: it can open again.
  drawer->Open(true);
  EXPECT_TRUE(drawer->isVisible());
  EXPECT_EQ(opened, 2);
  drawer->Close();
  // Closing again while already closing does not restart or repeat anything: the count goes from 1
  // to 2, not 3.
  drawer->Close();
  Frames(4);
  EXPECT_EQ(closed, 2);
}

TEST_F(FlowScreensTest, ViewsStartAsSetAndAreShownAndHiddenByName) {
  // Settings are read when the view wakes, so the views are set up on an inactive object.
  auto* screen = GameObject::Create("Screens");
  screen->SetActive(false);
  auto* mainView = GameObject::Create("Main", screen)->AddComponent<UIView>();
  mainView->viewName = "Main";
  auto* shop = GameObject::Create("Shop", screen)->AddComponent<UIView>();
  shop->viewName = "Shop";
  shop->startHidden = true;
  // With no duration, a normal show raises both of its events inside the call, without a frame.
  shop->showAnimation.duration = 0;
  EXPECT_EQ(UIView::Get("Main"), nullptr);
  screen->SetActive(true);
  // Waking settles the starting state: a view is visible unless startHidden is set.
  EXPECT_TRUE(mainView->isVisible());
  EXPECT_TRUE(shop->isHidden());
  EXPECT_EQ(UIView::Get("Main"), mainView);

  Record(shop);
  EXPECT_TRUE(UIView::ShowView("Shop"));
  EXPECT_EQ(events_, (std::vector<std::string>{"show", "shown"}));
  EXPECT_TRUE(UIView::HideView("Shop", true));
  EXPECT_EQ(events_, (std::vector<std::string>{"show", "shown", "hide", "hidden"}));
  // An unknown name gives false and logs the name, so the caller need not look the view up first.
  EXPECT_FALSE(UIView::ShowView("Nowhere"));
  EXPECT_TRUE(log_.Contains("Nowhere"));
  EXPECT_EQ(UIView::All(), (std::vector<UIView*>{mainView, shop}));
}

TEST_F(FlowScreensTest, ATweenAnimationReportsItsCompletionOnlyWhenAsked) {
  auto* object = GameObject::Create("Item");
  // The animation plays when its object is enabled, so it stays inactive until duration and end
  // value are set.
  object->SetActive(false);
  auto* group = object->AddComponent<CanvasGroup>();
  auto* animation = object->AddComponent<TweenAnimation>();
  animation->duration = 0.5f;
  animation->endAlpha = 0;
  int reports = 0;
  animation->onComplete.Add([&] { ++reports; });

  object->SetActive(true);
  Frames(4);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(reports, 0) << "hasOnComplete is off";

  animation->hasOnComplete = true;
  // Switching off and on plays it again. The fade restarts from alpha 1, not from the 0 where the
  // last run ended.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "each play starts from the original state";
  Frames(2);
  // Stopped at 0.25 s of 0.5 s. The four frames that follow would have been enough to finish, so
  // the zero shows that the run was dropped and not merely delayed.
  object->SetActive(false);
  Frames(4);
  EXPECT_EQ(reports, 0) << "disabled: stopped";
  object->SetActive(true);
  Frames(4);
  EXPECT_EQ(reports, 1);

  // A copy takes the settings, not the handlers, and plays on its own.
  auto* copy = Instantiate(animation);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->hasOnComplete);
  EXPECT_TRUE(copy->onComplete.Empty());
  int copyReports = 0;
  copy->onComplete.Add([&] { ++copyReports; });
  Frames(4);
  EXPECT_EQ(copyReports, 1);
  // The copy's run ended without reaching the original's handler, so this count stays where it
  // was.
  EXPECT_EQ(reports, 1);
}

TEST_F(FlowScreensTest, MoveAndScaleAnimationsRunOnTheTransform) {
  auto* object = GameObject::Create("Mover");
  object->SetActive(false);
  object->transform().localPosition = {1, 2, 0};
  auto* move = object->AddComponent<TweenAnimation>();
  move->animationType = TweenAnimation::AnimationType::Move;
  move->endValue = {0, 100, 0};
  move->duration = 0.5f;
  auto* other = GameObject::Create("Scaler");
  other->SetActive(false);
  auto* scale = other->AddComponent<TweenAnimation>();
  scale->animationType = TweenAnimation::AnimationType::Scale;
  scale->endValue = {2, 2, 2};
  scale->duration = 0.5f;
  object->SetActive(true);
  other->SetActive(true);
  Frames(4);
  // A move takes endValue as an offset from where it starts, 2 + 100 = 102, whereas the scale ends
  // at endValue itself.
  EXPECT_EQ(object->transform().localPosition, Vector3(1, 102, 0));
  EXPECT_EQ(other->transform().localScale, Vector3(2, 2, 2));
}

}  // namespace flow_screens_test
