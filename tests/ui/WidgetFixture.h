#pragma once
// A 1000 x 2000 screen with an overlay canvas at scale 1 (canvas units are pixels, origin at the
// bottom left), helpers that build small UI trees, and pointer gestures through the event system.
#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace widget_test {

class WidgetTest : public test_support::EngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    EngineTest::SetUp();
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
    platform::Screen::SetResolution(1000, 2000);
    canvas_ = platform::GameObject::Create("Canvas");
    platform::RectTransform::Of(canvas_);
    canvas_->AddComponent<platform::Canvas>();
  }
  void TearDown() override {
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
    EngineTest::TearDown();
  }

  // A rectangle of `size` centred at `centre` (an offset from the parent's centre).
  static platform::RectTransform* MakeRect(const std::string& name, platform::GameObject* parent,
                                           platform::Vector2 size, platform::Vector2 centre = {}) {
    auto* go = platform::GameObject::Create(name, parent);
    auto* rt = platform::RectTransform::Of(go);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(centre);
    return rt;
  }
  // A rectangle stretched over its parent.
  static platform::RectTransform* Fill(const std::string& name, platform::GameObject* parent) {
    auto* go = platform::GameObject::Create(name, parent);
    auto* rt = platform::RectTransform::Of(go);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    return rt;
  }
  static platform::Button* MakeButton(const std::string& name, platform::GameObject* parent, platform::Vector2 size,
                                      platform::Vector2 centre = {}) {
    auto* rt = MakeRect(name, parent, size, centre);
    rt->gameObject()->AddComponent<platform::Image>();
    return rt->gameObject()->AddComponent<platform::Button>();
  }
  static platform::Text* AddLabel(platform::GameObject* parent) {
    auto* label = Fill("Label", parent)->gameObject()->AddComponent<platform::Text>();
    label->raycastTarget = false;
    return label;
  }

  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) Step(dt);
  }

  // A finger pressed at `from`, moved to `to` in `moves` even steps (one frame each), then lifted.
  void Swipe(platform::Vector2 from, platform::Vector2 to, int moves = 4, bool lift = true) {
    platform::Input::ReportTouchBegan(0, from);
    Step();
    for (int i = 1; i <= moves; ++i) {
      platform::Input::ReportTouchMoved(0, from + (to - from) * (static_cast<float>(i) / moves));
      Step();
    }
    if (!lift) return;
    platform::Input::ReportTouchEnded(0, to);
    Step();
  }
  void Tap(platform::Vector2 at) {
    platform::Input::ReportTouchBegan(0, at);
    platform::Input::ReportTouchEnded(0, at);
    Step();
    Step();
  }

  platform::GameObject* canvas_ = nullptr;
};

}  // namespace widget_test
