/*
 * Checks a toast that is a single popup stacking several items: the first show creates it, later
 * shows add an item to the one on screen. RegisterToast builds the popup with a container, one
 * template item and a TestToast; the toast copies that item for each message until it reaches its
 * limit. The tests follow the item count, the copies under the container and BaseToast::Ins(),
 * which holds the current toast until its hide animation has ended. Frames are 0.125 s long, so
 * four frames make one popup animation and eight the one-second fade of an item.
 */
#include "core/ui/BaseToast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowAnimation.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace base_toast_test {

using platform::GameObject;
using platform::UIPopup;
using platform::UIPopupManager;
using zelko::BaseToast;
using zelko::ScreenParams;
using zelko::UIToastContent;

// Records the calls and then lets the base's OnShow run, so the toast under test keeps its own
// behaviour.
class TestToast : public platform::Cloneable<TestToast, BaseToast> {
 public:
  std::vector<std::string> calls;
  void SetParams(const ScreenParams& params) override { calls.push_back("SetParams " + std::to_string(params.size())); }
  void OnShow() override {
    calls.push_back("OnShow");
    BaseToast::OnShow();
  }
};

// A toast whose items fade out over `itemSeconds` (none: items without a completion animation).
void RegisterToast(const std::string& name, float itemSeconds) {
  UIPopupManager::RegisterTemplate(name, [itemSeconds](GameObject* root) {
    platform::RectTransform::Of(root);
    auto* box = GameObject::Create("Container", root);
    auto* boxRect = platform::RectTransform::Of(box);
    auto* popup = root->AddComponent<UIPopup>();
    // Items live under this container, and the counting helpers of the fixture look at its
    // children.
    popup->container = platform::Ref<platform::RectTransform>(boxRect);
    popup->showAnimation.duration = 0.5f;
    popup->hideAnimation.duration = 0.5f;
    auto* item = GameObject::Create("Item", box);
    platform::RectTransform::Of(item);
    auto* content = item->AddComponent<UIToastContent>();
    // With itemSeconds of 0 the content gets no completion animation, and such a toast has to end
    // in another way.
    if (itemSeconds > 0) {
      item->AddComponent<platform::CanvasGroup>();
      auto* fade = item->AddComponent<platform::TweenAnimation>();
      fade->duration = itemSeconds;
      content->completeAnimation = platform::Ref<platform::TweenAnimation>(fade);
    }
    auto* toast = root->AddComponent<TestToast>();
    toast->toastContent = platform::Ref<UIToastContent>(content);
  });
}

class BaseToastTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterToast("Toast", 1.0f);
    RegisterToast("PlainToast", 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(0.125);
  }
  static std::vector<GameObject*> ActiveItems(UIPopup* popup) {
    std::vector<GameObject*> out;
    // Counts what the player would see: the template, which is switched off, and ended items,
    // which stay inactive, are both left out.
    for (const auto& child : popup->containerRect()->gameObject()->children())
      if (child->activeSelf() && !child->IsDestroyed()) out.push_back(child.get());
    return out;
  }
  // Takes the template off the child count and includes ended items. It relies on the template
  // still being a child of the container.
  static size_t ItemCopies(UIPopup* popup) { return popup->containerRect()->gameObject()->children().size() - 1; }
};

TEST_F(BaseToastTest, AToastShowsAtOnceAndStacksUpToItsLimit) {
  UIPopup* popup = BaseToast::Show("Toast");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isShowing());
  EXPECT_FALSE(popup->addedToQueue());
  auto* toast = popup->GetComponent<TestToast>();
  EXPECT_EQ(BaseToast::Ins(), toast);
  EXPECT_TRUE(toast->Showing());
  EXPECT_EQ(toast->count, 1);
  EXPECT_FALSE(toast->toastContent->gameObject()->activeSelf()) << "the template is put away";
  EXPECT_EQ(ActiveItems(popup).size(), 1u);

  // The first show made item 1, these nine bring the count to 10. The eleventh call returns the
  // same popup but adds neither count nor copy.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(BaseToast::Show("Toast"), popup);
  EXPECT_EQ(toast->count, 10);
  EXPECT_EQ(ActiveItems(popup).size(), 10u);
  EXPECT_EQ(BaseToast::Show("Toast"), popup);
  EXPECT_EQ(toast->count, 10);
  EXPECT_EQ(ItemCopies(popup), 10u);
  // Eleven calls, one OnShow: adding an item does not show the popup again.
  EXPECT_EQ(toast->calls, (std::vector<std::string>{"OnShow"}));
  Frames(4);
  EXPECT_FALSE(toast->Showing());
}

TEST_F(BaseToastTest, TheToastHidesWhenItsLastItemEndsAndThenLetsGo) {
  UIPopup* popup = BaseToast::Show("Toast");
  // Ids are never handed out twice; the address of a destroyed popup may well be handed out again.
  const int64_t firstId = popup->GetInstanceID();
  auto* toast = popup->GetComponent<TestToast>();
  int hides = 0;
  toast->onHide = [&] { ++hides; };
  // At 0.5 s the first item has half its fade left. The item added now starts its own second, so
  // the two end at different times.
  Frames(4);
  BaseToast::Show("Toast");  // its item ends at 1.5 s
  Frames(4);                 // 1 s: the first item ends
  EXPECT_EQ(toast->count, 1);
  EXPECT_EQ(ActiveItems(popup).size(), 1u);
  EXPECT_EQ(ItemCopies(popup), 2u) << "an ended item stays, inactive";
  EXPECT_TRUE(popup->isVisible());
  Frames(4);  // 1.5 s
  // The count reaching 0 and the start of the hide fall in the same frame.
  EXPECT_EQ(toast->count, 0);
  EXPECT_TRUE(popup->isHiding());
  EXPECT_TRUE(toast->Hiding());
  EXPECT_EQ(BaseToast::Ins(), toast) << "still the toast until its hide ends";
  Frames(4);
  EXPECT_EQ(BaseToast::Ins(), nullptr);
  EXPECT_EQ(hides, 1);

  UIPopup* next = BaseToast::Show("Toast");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetInstanceID(), firstId) << "a new toast";
  EXPECT_EQ(BaseToast::Ins(), next->GetComponent<TestToast>());
}

TEST_F(BaseToastTest, AnUnknownToastFailsLoudlyOnlyWhenNoneIsOnScreen) {
  try {
    BaseToast::Show("Ghost");
    ADD_FAILURE() << "no error";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "Toast Ghost does not exist!");
  }
  EXPECT_THROW(BaseToast::ShowWithParams("Ghost", {1}), platform::NullReferenceException);
  UIPopup* popup = BaseToast::Show("Toast");
  // With a toast on screen the name is not looked up, so even an unknown one adds an item, here
  // the second.
  EXPECT_EQ(BaseToast::Show("Ghost"), popup) << "the toast on screen takes the item";
  EXPECT_EQ(popup->GetComponent<TestToast>()->count, 2);
}

TEST_F(BaseToastTest, ParametersReachOnlyANewToast) {
  UIPopup* popup = BaseToast::ShowWithParams("Toast", {1, 2, 3});
  auto* toast = popup->GetComponent<TestToast>();
  // The second set of parameters is dropped while its item is still added: one SetParams call with
  // three values, yet a count of 2.
  BaseToast::ShowWithParams("Toast", {4});
  EXPECT_EQ(toast->calls, (std::vector<std::string>{"SetParams 3", "OnShow"}));
  EXPECT_EQ(toast->count, 2);
}

TEST_F(BaseToastTest, ItemsWithoutACompletionAnimationLeaveTheToastToHideAfterThreeSeconds) {
  UIPopup* popup = BaseToast::Show("PlainToast");
  auto* toast = popup->GetComponent<TestToast>();
  EXPECT_EQ(toast->count, 1);
  EXPECT_TRUE(ActiveItems(popup).empty()) << "the copy is made but not switched on";
  EXPECT_EQ(ItemCopies(popup), 1u);
  EXPECT_TRUE(popup->autoHideAfterShow);
  EXPECT_FLOAT_EQ(popup->autoHideAfterShowDelay, 3);
  // Four frames for the show animation and 23 of the 24 that make up 3 s. The next frame completes
  // the delay and the hide begins.
  Frames(4 + 23);
  EXPECT_TRUE(popup->isVisible());
  Frames(1);
  EXPECT_TRUE(popup->isHiding());
  EXPECT_EQ(toast->count, 1) << "such items are never counted off";
}

}  // namespace base_toast_test
