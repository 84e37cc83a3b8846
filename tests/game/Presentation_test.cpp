// The presentation helpers: camera aspect and binding, the two shakes, moves and fades, the text
// replacement, the picture download, and the game's connectivity watcher.
#include <gtest/gtest.h>

#include <cmath>

#include "game/AspectRatioCamera.h"
#include "game/CameraShake.h"
#include "game/FBHelper.h"
#include "game/FindCamera.h"
#include "game/InternetConntectionWatcher.h"
#include "game/ReplaceTextTool.h"
#include "game/UtilsFunc.h"
#include "platform/DateTime.h"
#include "platform/NetworkReachability.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Texture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace game_test {
namespace {

using platform::Vector3;

// Shared base for the helper tests. The fixed seed makes the random numbers the same from run to
// run, and the teardown puts the calendar back on the system clock for the derived fixture that
// replaces it.
class PresentationTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Random::InitState(7);
  }
  void TearDown() override {
    // Must happen before the fixture goes away: WatcherTest installs a clock source that reads a
    // member of the fixture.
    platform::Calendar::ResetToSystem();
    EngineTest::TearDown();
  }
  // The tag is "MainCamera" whatever the name, so a camera made here under another name still
  // carries the main camera's tag.
  static platform::Camera* MakeMainCamera(Vector3 at, const std::string& name = "Main Camera") {
    auto* object = platform::GameObject::Create(name);
    object->tag = "MainCamera";
    object->transform().set_position(at);
    return object->AddComponent<platform::Camera>();
  }
  // Runs a routine on a holder component until it ends or `seconds` of frames have passed.
  template <class F>
  void Run(F routine, double seconds = 5, double dt = 1.0 / 60.0) {
    // The routine is awaited inside a wrapper, so `done` is set only once it has run to its end.
    // The limit counts simulated time: with the default step, 5 seconds are about 300 frames and
    // 0.02 seconds are two. A routine that outlasts its limit fails the expectation at the end.
    auto* holder = platform::GameObject::Create("Runner")->AddComponent<platform::Component>();
    bool done = false;
    holder->StartCoroutine([routine, &done]() -> platform::Task<void> {
      co_await routine();
      done = true;
    });
    for (double t = 0; t < seconds && !done; t += dt) Step(dt);
    EXPECT_TRUE(done);
  }
};

TEST_F(PresentationTest, TheCameraKeepsThePortraitAspectAndACanvasFindsItsCameraByNameWhenItAppears) {
  platform::Screen::SetResolution(1280, 720);
  auto* camera = MakeMainCamera({0, 0, -10});
  platform::GameObject::Create("Aspect")->AddComponent<AspectRatioCamera>();
  Step();
  // 0.5625 is 720 / 1280, the short side over the long one; the window's own aspect would be about
  // 1.78.
  EXPECT_FLOAT_EQ(camera->aspect(), 0.5625f) << "a landscape window keeps the portrait view";

  auto* canvasObject = platform::GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<platform::Canvas>();
  canvasObject->AddComponent<FindCamera>()->cameraName = "UICamera";
  Step();
  // The canvas comes first on purpose: a search that ran only once, at the start, would miss the
  // camera made below. The next frame has to find it.
  EXPECT_EQ(canvas->worldCamera.get(), nullptr) << "no camera of that name yet";
  auto* ui = MakeMainCamera({0, 0, -10}, "UICamera");
  Step();
  EXPECT_EQ(canvas->worldCamera.get(), ui);
}

TEST(CameraShakeDamper, FullStrengthForItsShareThenDownToNothing) {
  // The expected values follow (1 - progress) / (1 - fullFor), held between 0 and 1. For progress
  // 0.75 with a full share of 0.5 that is 0.25 / 0.5 = 0.5; for 0.875 with 0.75 it is 0.125 / 0.25
  // = 0.5. Progress past the end, 1.5, must give 0 and not a negative strength.
  struct Case {
    float progress, fullFor, expected;
  } cases[] = {{0.0f, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.75f, 0.5f, 0.5f}, {1.0f, 0.5f, 0},  {1.5f, 0.5f, 0},
               {0.75f, 0.75f, 1}, {0.875f, 0.75f, 0.5f}, {1.0f, 0.75f, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(camera_shake::Damper(c.progress, c.fullFor), c.expected, 1e-6) << c.progress << " of " << c.fullFor;
}

TEST(CameraShakeNoise, StaysWithinZeroToOneAndChangesSmoothly) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    // Covers -1000 to just under 1000, so negative coordinates are included. Steps of 0.1 also
    // land between whole numbers. The second sample lies 0.001 further on, where a difference of
    // 0.02 or more would mean a jump.
    const float q = -1000 + i * 0.1f;
    const float a = camera_shake::Noise(q, 0, 0), b = camera_shake::Noise(q + 0.001f, 0, 0);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
    ASSERT_LT(std::abs(a - b), 0.02f) << "at " << q;
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.25f) << "it uses its range";
  EXPECT_GT(hi, 0.75f);
}

TEST_F(PresentationTest, ShakesMoveTheCameraAroundWhereItStandsAndPutItBack) {
  const Vector3 p0{3, 4, -10};
  auto* camera = MakeMainCamera(p0);
  auto* perlin = platform::GameObject::Create("Perlin")->AddComponent<PerlinShake>();
  auto* random = platform::GameObject::Create("Random")->AddComponent<RandomShake>();
  // Both shakes sit on objects of their own and still have to move the main camera. They run one
  // after the other, because the second measures from the same resting place and needs the first
  // to have put the camera back.
  for (platform::Component* shake : {static_cast<platform::Component*>(perlin), static_cast<platform::Component*>(random)}) {
    if (shake == perlin) perlin->test = true;  // the scene tool's switch starts one shake
    else random->PlayShake();
    float farthest = 0;
    // These 20 frames cover 0.4 s, sampled after each step, since a shake that never moved the
    // camera would also end at its start. The further second below lets the shake run out.
    for (int frame = 0; frame < 20; ++frame) {
      Step(0.02);
      const Vector3 at = camera->transform().position();
      EXPECT_EQ(at.z, p0.z);
      farthest = std::max({farthest, std::abs(at.x - p0.x), std::abs(at.y - p0.y)});
    }
    EXPECT_LE(farthest, 0.1f + 1e-5f) << "within the magnitude of where the camera stood";
    EXPECT_GT(farthest, 0.0f);
    Advance(1);
    // Exact equality, because the starting position is restored and not merely approached.
    EXPECT_EQ(camera->transform().position(), p0) << "back where it stood";
  }
  // The shake clears its own switch, so setting it once does not start another shake later.
  EXPECT_FALSE(perlin->test);
}

TEST_F(PresentationTest, AResetCutsARandomShakeShort) {
  auto* camera = MakeMainCamera({0, 0, -10});
  auto* object = platform::GameObject::Create("Random");
  object->transform().set_position({1, 2, -10});
  auto* shake = object->AddComponent<RandomShake>();
  // Far longer than the few frames stepped here, so the end seen below comes from the reset and
  // not from the time running out.
  shake->duration = 10;
  Step();  // takes its own position as where a reset puts the camera
  shake->PlayShake();
  Step(0.02);
  shake->Reset();
  // Two positions are in play: the reset moves the camera to the shake object's own place, (1, 2),
  // and the interrupted shake then writes back the camera's place from when it began, (0, 0). The
  // last step shows that nothing moves it afterwards.
  EXPECT_EQ(camera->transform().position(), (Vector3{1, 2, -10}));
  Step(0.02);
  EXPECT_EQ(camera->transform().position(), (Vector3{0, 0, -10})) << "the shake ends at its next frame, at its start";
  Step(0.02);
  EXPECT_EQ(camera->transform().position(), (Vector3{0, 0, -10}));
}

TEST_F(PresentationTest, MovesEndAtTheirTargetAndFadesTowardsTheirAlpha) {
  auto* object = platform::GameObject::Create("Mover");
  object->transform().set_position({1, 1, 0});
  platform::Ref<platform::GameObject> ref(object);
  // The limit of 0.02 s allows two frames, which is how "at once" is checked. A distance of zero
  // and, below, a duration of zero must both finish without dividing their way into an endless or
  // invalid move.
  Run([ref] { return UtilsFunc::MoveOverSpeed(ref, {1, 1, 0}, 5); }, 0.02);  // already there: at once
  Run([ref] { return UtilsFunc::MoveOverSeconds(ref, {4, 5, 0}, 0); }, 0.02);
  EXPECT_EQ(object->transform().position(), (Vector3{4, 5, 0}));
  Run([ref] { return UtilsFunc::MoveOverSpeed(ref, {4, 0, 0}, 10); });  // 5 units at 10 per second
  EXPECT_NEAR(object->transform().position().y, 0, 1e-5);
  EXPECT_EQ(object->transform().position().x, 4);
  Run([ref] { return UtilsFunc::MoveOverSeconds(ref, {0, 0, 0}, 0.5f); });
  EXPECT_EQ(object->transform().position(), (Vector3{0, 0, 0}));

  auto* image = object->AddComponent<platform::Image>();
  // Red with no alpha, so the check of the red channel shows that a fade changes the alpha and
  // leaves the colour alone.
  image->set_color({1, 0, 0, 0});
  Run([ref] { return UtilsFunc::FadeInOverSeconds(ref, 0.5f); });
  EXPECT_GT(image->alpha(), 0.9f);
  EXPECT_LT(image->alpha(), 1.0f) << "the last frame's mix stays";
  EXPECT_EQ(image->color().r, 1.0f);
  Run([ref] { return UtilsFunc::FadeOutOverSeconds(ref, 0.5f); });
  EXPECT_LT(image->alpha(), 0.1f);
}

TEST_F(PresentationTest, TheBoundsOfAnObjectEncloseItsDrawnActiveChildren) {
  auto* root = platform::GameObject::Create("Root");
  root->transform().set_position({10, 10, 0});
  auto* child = platform::GameObject::Create("Child", root);
  platform::RectTransform::Of(child)->set_sizeDelta({4, 2});
  child->transform().set_position({20, 10, 0});
  child->AddComponent<platform::Image>();
  auto* hidden = platform::GameObject::Create("Hidden", root);
  platform::RectTransform::Of(hidden)->set_sizeDelta({100, 100});
  hidden->AddComponent<platform::Image>();
  hidden->SetActive(false);
  // The root draws nothing but still counts as a box of size 1 around its position, which gives
  // the left edge 10 - 0.5 = 9.5. The child spans 20 ± 2 across and 10 ± 1 up, giving 22, 9 and
  // 11. The inactive child, 100 wide, would push the edges far out if it were counted.
  const auto bounds = UtilsFunc::CalculateBoundOfObject(root->transform());
  EXPECT_FLOAT_EQ(bounds.min().x, 9.5f);
  EXPECT_FLOAT_EQ(bounds.max().x, 22);
  EXPECT_FLOAT_EQ(bounds.min().y, 9);
  EXPECT_FLOAT_EQ(bounds.max().y, 11);
}

TEST_F(PresentationTest, TheTextToolReplacesInEachRowsLabelAndSkipsRowsWithout) {
  auto* panel = platform::GameObject::Create("Panel");
  auto* tool = panel->AddComponent<ReplaceTextTool>();
  auto* own = platform::GameObject::Create("Own", panel)->AddComponent<platform::Text>();
  own->set_text("Coin x Coin");
  auto* row = platform::GameObject::Create("Row", panel);
  // The label sits two levels below its row, so the search has to go deeper than the row's direct
  // children.
  auto* deep = platform::GameObject::Create("Label", platform::GameObject::Create("Inner", row))->AddComponent<platform::Text>();
  deep->set_text("coin Coin");
  platform::GameObject::Create("Empty", panel);
  tool->textNeedReplace = "Coin";
  tool->textWantReplace = "Gem";
  tool->DoReplaceText();
  EXPECT_EQ(own->text(), "Gem x Gem");
  EXPECT_EQ(deep->text(), "coin Gem") << "case-sensitive";
  EXPECT_EQ(tool->listTextReplace.size(), 2u);
}

TEST_F(PresentationTest, APictureDownloadCallsBackOnlyWithADecodedTexture) {
  auto picture = platform::Texture2D::Create(3, 2);
  const auto png = picture->EncodeToPNG();
  // Three outcomes: a real picture, a successful reply with an image type whose bytes do not
  // decode, and a 404.
  test_support::LoopbackServer server([&](const std::string& path) {
    if (path == "/me.png") return test_support::LoopbackServer::Reply{200, std::string(png.begin(), png.end()), "image/png"};
    if (path == "/junk.png") return test_support::LoopbackServer::Reply{200, "not a picture", "image/png"};
    return test_support::LoopbackServer::Reply{404, "", "text/plain"};
  });
  for (const char* path : {"/me.png", "/junk.png", "/missing.png"}) {
    int calls = 0;
    std::shared_ptr<platform::Texture2D> got;
    auto task = FBHelper::LoadImgEnumerator(server.Url(path), [&](std::shared_ptr<platform::Texture2D> texture) {
      ++calls;
      got = std::move(texture);
    });
    // The callback is counted only after the task has completed, so a count of 0 is final. A
    // failed download ends the task too, without reporting anything through the callback.
    ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); })) << path;
    EXPECT_EQ(calls, std::string(path) == "/me.png" ? 1 : 0) << path;
    if (got) {
      EXPECT_EQ(got->width(), 3);
    }
  }
}

class WatcherTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    // The watcher's clock stands still unless a test moves `now_`, so the five minutes pass
    // without waiting.
    platform::Calendar::SetSource([this] { return now_; });
  }
  platform::DateTime now_{2026, 3, 1, 12, 0, 0, platform::DateTimeKind::Utc};
};

TEST_F(WatcherTest, ItChecksAtOnceOnAskingAndOtherwiseEveryFiveMinutesOfTheClock) {
  platform::Network::SetInternetReachability(platform::NetworkReachability::NotReachable);
  auto* watcher = InternetConntectionWatcher::Instance();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(InternetConntectionWatcher::Instance(), watcher);
  EXPECT_TRUE(log_.Contains("[Singleton] An instance of InternetConntectionWatcher is needed in the scene"));
  std::optional<bool> answer;
  watcher->CheckInternetImmediately([&](bool has) { answer = has; });
  EXPECT_EQ(answer, false) << "called back before it returns";

  platform::Network::SetInternetReachability(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  // 299 s after the first check is still short of the 300 s interval; the 2 s added below make it
  // 301 and bring on the next check.
  now_ = now_.AddSeconds(299);
  Step();
  EXPECT_FALSE(watcher->HasInternet()) << "the last answer holds between checks";
  now_ = now_.AddSeconds(2);
  Step();
  EXPECT_TRUE(watcher->HasInternet());

  // A clock set back waits the same time longer.
  platform::Network::SetInternetReachability(platform::NetworkReachability::NotReachable);
  // Counted from the start, the last check was at 301 s, so the next is due at 601 s. The clock
  // goes back to 201 and then on to 551, where the old answer must still hold; 60 s more make 611
  // and the check runs. Had the wait restarted at 201, the check would already have run at 551.
  now_ = now_.AddSeconds(-100);
  Step();
  now_ = now_.AddSeconds(350);
  Step();
  EXPECT_TRUE(watcher->HasInternet());
  now_ = now_.AddSeconds(60);
  Step();
  EXPECT_FALSE(watcher->HasInternet());

  // Emptied first, so the value below can only come from the new callback.
  answer.reset();
  platform::Network::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  watcher->CheckInternetImmediatelyNoPing([&](bool has) { answer = has; });
  EXPECT_EQ(answer, true);
  watcher->CheckInternetImmediately(nullptr);
  EXPECT_TRUE(watcher->HasInternet());
}

TEST_F(WatcherTest, OneInTheSceneIsUsedTwoAreAnErrorAndNoneComesBackOnceDestroyed) {
  auto* first = platform::GameObject::Create("Watcher")->AddComponent<InternetConntectionWatcher>();
  platform::GameObject::Create("Second")->AddComponent<InternetConntectionWatcher>();
  EXPECT_EQ(InternetConntectionWatcher::Instance(), first);
  EXPECT_TRUE(log_.Contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton!"));

  // The second watcher is still in the scene, yet the accessor returns null: once the instance it
  // handed out is destroyed, it neither adopts another nor creates one. Callers have to expect
  // null from then on.
  platform::DestroyImmediate(first->gameObject());
  log_.Clear();
  EXPECT_EQ(InternetConntectionWatcher::Instance(), nullptr);
  EXPECT_TRUE(log_.Contains("[Singleton] Instance 'InternetConntectionWatcher' already destroyed on application quit. "
                            "Won't create again - returning null."));
}

}  // namespace
}  // namespace game_test
