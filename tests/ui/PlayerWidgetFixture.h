#pragma once
// The widgets that show player data: the player tests' design data (stats, currencies, quests and
// achievements written by each test, items, chests, an unlock condition and packages), a 1000 x 2000
// screen with an overlay canvas at scale 1, and builders of small UI trees.
#include <gtest/gtest.h>

#include <string>

#include "player/InventoryDesign.h"
#include "player/QuestFixture.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace widget_test {

class PlayerWidgetTest : public quest_test::QuestTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    QuestTest::SetUp();
    Write("ItemAsset", cloud_test::ItemAssetJson());
    Write("UnlockContentAsset", cloud_test::UnlockAssetJson());
    Write("ChestAsset", cloud_test::ChestAssetJson());
    Write("IAPPackageAsset", cloud_test::PackageAssetJson());
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
    platform::Screen::SetResolution(1000, 2000);
    canvas_ = platform::GameObject::Create("Canvas");
    platform::RectTransform::Of(canvas_);
    canvas_->AddComponent<platform::Canvas>();
  }
  void TearDown() override {
    platform::Localization::Clear();
    QuestTest::TearDown();
  }

  // An object with a rectangle under `parent` (the canvas when none).
  platform::GameObject* Node(const std::string& name, platform::GameObject* parent = nullptr) {
    auto* object = platform::GameObject::Create(name, parent ? parent : canvas_);
    platform::RectTransform::Of(object);
    return object;
  }
  platform::Text* Label(const std::string& name, platform::GameObject* parent, bool localized = false) {
    auto* text = Node(name, parent)->AddComponent<platform::Text>();
    if (localized) text->gameObject()->AddComponent<platform::Localize>();
    return text;
  }
  platform::Image* Picture(const std::string& name, platform::GameObject* parent) {
    return Node(name, parent)->AddComponent<platform::Image>();
  }
  platform::Button* Press(const std::string& name, platform::GameObject* parent) {
    auto* object = Node(name, parent);
    object->AddComponent<platform::Image>();
    return object->AddComponent<platform::Button>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }

  platform::GameObject* canvas_ = nullptr;
};

}  // namespace widget_test
