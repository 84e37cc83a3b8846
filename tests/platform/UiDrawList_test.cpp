/*
 * Checks that GUI::Repaint runs OnGUI on active, enabled components and leaves their Box and Label
 * calls in GUI::drawList() in call order. Overlay issues two known commands and counts its runs,
 * so the tests can tell a replaced list from one that was never rebuilt.
 */
#include "platform/ui/DrawList.h"

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

struct Overlay : GuiComponent {
  int calls = 0;
  void OnGUI() override {
    ++calls;
    GUI::Box(Rect(0, 0, 10, 10));
    GUIStyle style;
    style.fontSize = 12;
    GUI::Label(Rect(0, 0, 100, 12), "hello", style);
  }
};

class UiDrawList : public test_support::EngineTest {};

TEST_F(UiDrawList, APassCollectsTheFramesCommandsInOrder) {
  auto* overlay = GameObject::Create("overlay")->AddComponent<Overlay>();
  Step();
  GUI::Repaint();
  ASSERT_EQ(GUI::drawList().size(), 2u);
  EXPECT_EQ(GUI::drawList()[0].kind, DrawCommand::Kind::Box);
  EXPECT_EQ(GUI::drawList()[1].kind, DrawCommand::Kind::Label);
  EXPECT_EQ(GUI::drawList()[1].text, "hello");
  EXPECT_EQ(GUI::drawList()[1].style.fontSize, 12);

  GUI::Repaint();  // a second pass in the same frame replaces, not appends
  EXPECT_EQ(GUI::drawList().size(), 2u);
  EXPECT_EQ(overlay->calls, 2);

  Step();
  EXPECT_TRUE(GUI::drawList().empty()) << "the list belongs to one frame";
}

TEST_F(UiDrawList, OnlyActiveEnabledComponentsDraw) {
  auto* a = GameObject::Create("a")->AddComponent<Overlay>();
  auto* b = GameObject::Create("b")->AddComponent<Overlay>();
  // One component is disabled itself and the other sits on an inactive object, so either condition
  // alone has to keep OnGUI from running.
  a->set_enabled(false);
  b->gameObject()->SetActive(false);
  GUI::Repaint();
  EXPECT_TRUE(GUI::drawList().empty());
  EXPECT_EQ(a->calls + b->calls, 0);
}

}  // namespace
