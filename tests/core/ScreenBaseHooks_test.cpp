// The screen bases hook the framework element beside them; the hooks end with the base, and a copy
// hooks its own element.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/BaseDrawer.h"
#include "core/ui/BasePopup.h"
#include "core/ui/BaseView.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/FlowView.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace screen_base_hooks_test {

using platform::GameObject;
using platform::UIFlowElement;

// Shared by the three screen classes below, so a test can count handler calls without knowing
// which kind it runs. The drawer counts its opening, the other two their showing.
int g_shows = 0;

class Popup : public platform::Cloneable<Popup, zelko::BasePopup> {
 public:
  void OnShow() override { ++g_shows; }
};
class View : public platform::Cloneable<View, zelko::BaseView> {
 public:
  void OnShow() override { ++g_shows; }
};
class Drawer : public platform::Cloneable<Drawer, zelko::BaseDrawer> {
 public:
  void OnOpen() override { ++g_shows; }
};

class ScreenBaseHooks : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_shows = 0;
  }
};

// Adds up the listeners of the four show and hide events. The tests rely on the sum being zero,
// non-zero or unchanged, not on which event a base chooses to hook.
size_t Hooks(UIFlowElement* e) {
  return e->onShowStarted.Count() + e->onShowFinished.Count() + e->onHideStarted.Count() + e->onHideFinished.Count();
}

struct Case {
  const char* name;
  // Makes the element and its base on `object`; returns the element, sets `base`.
  std::function<UIFlowElement*(GameObject* object, platform::Component*& base)> make;
};

// In each entry the element is added before its base, because the base hooks the element it finds
// beside it.
const Case kCases[] = {
    {"popup",
     [](GameObject* o, platform::Component*& base) -> UIFlowElement* {
       auto* e = o->AddComponent<platform::UIPopup>();
       e->destroyAfterHide = false;
       base = o->AddComponent<Popup>();
       return e;
     }},
    {"view",
     [](GameObject* o, platform::Component*& base) -> UIFlowElement* {
       auto* e = o->AddComponent<platform::UIView>();
       e->startHidden = true;  // for its copies; this one woke up shown
       // Hidden before the base is added, so no handler sees this hide, and the later Show is a
       // real change from hidden to shown.
       e->Hide(true);
       base = o->AddComponent<View>();
       return e;
     }},
    {"drawer",
     [](GameObject* o, platform::Component*& base) -> UIFlowElement* {
       auto* e = o->AddComponent<platform::UIDrawer>();
       base = o->AddComponent<Drawer>();
       return e;
     }},
};

TEST_F(ScreenBaseHooks, TheHooksOnTheElementEndWithTheBase) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::Application::Reset();
    auto* object = GameObject::Create(c.name);
    platform::RectTransform::Of(object);
    platform::Component* base = nullptr;
    UIFlowElement* element = c.make(object, base);
    // Without this check, a base that never hooked anything would pass the test for zero below.
    ASSERT_GT(Hooks(element), 0u);
    platform::DestroyImmediate(base);
    Step();
    EXPECT_EQ(Hooks(element), 0u) << "the element outlives the base, without its handlers";
    // Showing the element after its base is gone proves the point in practice: a leftover handler
    // would raise the counter. The counter is not reset between cases because it must stay at zero
    // throughout.
    element->Show(true);
    EXPECT_EQ(g_shows, 0);
  }
}

TEST_F(ScreenBaseHooks, ACopyHooksItsOwnElementOnly) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::Application::Reset();
    // This test does raise the counter, so each case has to start again from zero.
    g_shows = 0;
    auto* object = GameObject::Create(c.name);
    platform::RectTransform::Of(object);
    platform::Component* base = nullptr;
    UIFlowElement* element = c.make(object, base);
    const size_t hooks = Hooks(element);
    auto* copy = platform::Instantiate(object);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<UIFlowElement>();
    ASSERT_NE(copied, nullptr);
    // A copy that hooked the original's element would raise this count; one that also carried over
    // copied handlers would raise the count checked next.
    EXPECT_EQ(Hooks(element), hooks);
    EXPECT_EQ(Hooks(copied), hooks);
    copied->Show(true);
    EXPECT_EQ(g_shows, 1);
    element->Show(true);
    // One more than before, so showing the original reaches its own base alone. If the copy
    // listened here too, the total would be 3.
    EXPECT_EQ(g_shows, 2);
  }
}

}  // namespace screen_base_hooks_test
