#pragma once
// A screen of known size and helpers to build UI trees for the UI model tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace ui_test {

class UiTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Screen::SetResolution(1000, 2000);
  }

  platform::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    auto* go = platform::GameObject::Create(name);
    go->AddComponent<platform::RectTransform>();
    canvas_ = go->AddComponent<platform::Canvas>();
    return go;
  }

  // A rectangle of `size` at the centre of its parent (the default anchors and pivot).
  platform::RectTransform* MakeRect(const std::string& name, platform::GameObject* parent,
                                    platform::Vector2 size = {100, 100}) {
    auto* go = platform::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->set_sizeDelta(size);
    return rt;
  }

  platform::Canvas* canvas_ = nullptr;
};

inline void ExpectRect(const platform::Rect& actual, const platform::Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace ui_test
