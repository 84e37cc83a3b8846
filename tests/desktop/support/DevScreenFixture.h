#pragma once
// A screen of the development list in a real window, booted as the app's "--screen NAME" does (the
// Development profile, the whole boot), and kept as screenshots at 540 x 960 and in a landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "support/GameWindowFixture.h"

namespace desktop_test {

class DevScreenTest : public GameWindowTest {
 protected:
  // Where the screen's builder puts what it builds.
  inline static const std::string kBody = "DevScreenCanvas/Column/Body/";

  void TearDown() override {
    content::ScreenList::Select("");
    GameWindowTest::TearDown();
  }
  // Boots until the screen is shown.
  void Boot(const std::string& name) {
    ASSERT_TRUE(content::ScreenList::Select(name));
    ASSERT_TRUE(zelko::GlobalConfig::Ins()->SelectProfileNamed("Development")) << "as the app does for a screen";
    ASSERT_TRUE(platform::SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(game_->StepUntil(
        [] { return platform::SceneManager::GetActiveScene()->name() == content::ScreenList::kSceneName; }, 60, kDt))
        << "the boot did not reach the screen";
  }
  // Boots, then lets the screen run for a second.
  void Open(const std::string& name) {
    Boot(name);
    game_->StepSeconds(1, kDt);
  }
  // <name>-540x960 and <name>-landscape (1280 x 720); the window is back at 540 x 960 after.
  void Shots(const std::string& name) {
    EXPECT_FALSE(game_->Screenshot(name + "-540x960").empty());
    SDL_SetWindowSize(game_->window().window(), 1280, 720);
    ASSERT_TRUE(game_->StepUntil(
        [] { return platform::Screen::height() == 720 && platform::Screen::width() <= 1280; }, 5));
    game_->StepFrames(3);
    EXPECT_FALSE(game_->Screenshot(name + "-landscape").empty());
    SDL_SetWindowSize(game_->window().window(), 540, 960);
    ASSERT_TRUE(game_->StepUntil([] { return platform::Screen::height() == 960; }, 5));
    game_->StepFrames(3);
  }
};

}  // namespace desktop_test
