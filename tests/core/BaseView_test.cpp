/*
 * Checks that showing and hiding a view reaches the hooks of the component beside it, and that
 * showings are reported to analytics. TestView records the hooks while UIView is shown and hidden
 * by name; the hide hook is expected when the hide animation ends, the show hook when the show
 * starts.
 */
#include "core/ui/BaseView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/FlowView.h"
#include "support/EngineFixture.h"
#include "support/TrackingProbe.h"

namespace base_view_test {

using platform::GameObject;
using platform::UIView;

class TestView : public platform::Cloneable<TestView, zelko::BaseView> {
 public:
  std::vector<std::string> calls;
  void OnShow() override {
    calls.push_back("OnShow");
    // The base's OnShow is kept, while OnHide just records.
    BaseView::OnShow();
  }
  void OnHide() override { calls.push_back("OnHide"); }
};

class BaseViewTest : public test_support::EngineTest {};

TEST_F(BaseViewTest, EachShowingAndEachEndedHideReachTheHooks) {
  // Started before the view exists, so that no showing escapes the count of events below.
  test_support::TrackingProbe::Start();
  auto* object = GameObject::Create("Shop");
  object->SetActive(false);
  auto* view = object->AddComponent<UIView>();
  view->viewName = "Shop";
  view->startHidden = true;
  view->showAnimation.duration = 0.5f;
  view->hideAnimation.duration = 0.5f;
  auto* hooks = object->AddComponent<TestView>();
  object->SetActive(true);
  EXPECT_EQ(hooks->view(), view);

  UIView::ShowView("Shop");
  EXPECT_EQ(hooks->calls, (std::vector<std::string>{"OnShow"})) << "at the start of the show";
  Advance(0.5, 0.125);
  UIView::HideView("Shop");
  EXPECT_EQ(hooks->calls.size(), 1u) << "not at the start of the hide";
  Advance(0.5, 0.125);
  UIView::ShowView("Shop", true);
  EXPECT_EQ(hooks->calls, (std::vector<std::string>{"OnShow", "OnHide", "OnShow"}));
  // Each showing is reported to analytics under the view's name.
  const auto& events = test_support::TrackingProbe::Events();
  // Two showings give two events; the hide between them adds none.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].name, "enter_view");
  EXPECT_EQ(events[1].parameters.at("view"), "Shop");
}

TEST_F(BaseViewTest, AViewBaseWithoutAViewSaysSo) {
  auto* object = GameObject::Create("Lonely");
  object->AddComponent<TestView>();
  EXPECT_TRUE(log_.Contains("has no UIView"));
}

}  // namespace base_view_test
