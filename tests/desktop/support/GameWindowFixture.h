#pragma once
// The whole game in a real window (under the private Xvfb server of run-under-xvfb), played the way a
// person plays it: every choice is a mouse click at a screen point, found from where the control is
// drawn. Frames are coarse: a game lasts minutes of virtual time and every frame is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameController.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "support/DesktopDriver.h"
#include "support/EngineFixture.h"

namespace desktop_test {

class GameWindowTest : public test_support::EngineTest {
 protected:
  static constexpr double kDt = 0.1;

  void SetUp() override {
    EngineTest::SetUp();
    // The calendar stands still: what counts in wall-clock time (the ads' skip window after start,
    // the login day) is the same on a loaded machine as on an idle one.
    const platform::DateTime now = platform::Calendar::UtcNow();
    platform::Calendar::SetSource([now] { return now; });
    platform::Random::InitState(20240607);
    zelko::UserData::set_UserName("Tester");
    game_ = std::make_unique<DesktopDriver>();
    if (!game_->open()) GTEST_FAIL() << "no window: " << game_->why();
  }
  void TearDown() override {
    game_.reset();
    platform::Calendar::ResetToSystem();
    EngineTest::TearDown();
  }

  GameController* gc() {
    auto* object = platform::GameObject::Find("GameController");
    return object ? object->GetComponent<GameController>() : nullptr;
  }
  static bool Shown(const std::string& path) { return platform::GameObject::Find(path) != nullptr; }
  static std::string TextAt(const std::string& path) {
    auto* object = platform::GameObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text() : std::string();
  }
  // Whether a click at the object's centre reaches its own control, not something drawn over it.
  bool Reachable(const std::string& path) {
    auto* object = platform::GameObject::Find(path);
    const auto rect = game_->ScreenRect(path);
    auto* control = object ? object->GetComponent<platform::Selectable>() : nullptr;
    return control && rect && control->IsInteractable() &&
           platform::EventSystem::ControlAt(rect->center()) == control;
  }
  // Clicks the control at its screen point once a click there reaches it.
  bool ClickWhenReachable(const std::string& path, double seconds = 20) {
    if (!game_->StepUntil([&] { return Reachable(path); }, seconds, kDt)) return false;
    return game_->Click(path);
  }

  std::unique_ptr<DesktopDriver> game_;
};

}  // namespace desktop_test
