// The app's boot scene runs the framework's steps and ends with "GoToMain": a new offline player on
// the first run, the same player on the next.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/UIFlow.h"
#include "player/UserData.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace game_test {
namespace {

class BootSceneTest : public test_support::EngineTest {
 protected:
  // One launch: the boot scene until "GoToMain"; the player's user id.
  std::string Launch() {
    bool main = false;
    auto listener = platform::GameEventMessage::Connect("GoToMain", [&] { main = true; });
    EXPECT_TRUE(platform::SceneManager::LoadScene("Boot"));
    EXPECT_TRUE(test_support::StepUntil([&] { return main; }, 60));
    return zelko::UserData::UserId();
  }
};

TEST_F(BootSceneTest, TheFirstRunMakesAnOfflinePlayerAndTheNextRunKeepsIt) {
  const std::string first = Launch();
  EXPECT_EQ(first.size(), 12u);
  platform::Application::Quit();
  platform::Application::Reset();
  EXPECT_EQ(Launch(), first);
  EXPECT_FALSE(log_.Contains("Missing SceneLoader"));
}

}  // namespace
}  // namespace game_test
