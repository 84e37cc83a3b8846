// The game in a real window (under the private Xvfb server of run-under-xvfb): it boots to the main
// scene, the mouse clicks buttons at their screen points, the window resizes, screenshots are kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/DesktopDriver.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace desktop_test {
namespace {

// Every test here drives a live window: the driver is opened over the engine fixture, a test
// builds its UI with the helpers below, steps frames so layout settles, then sends pointer input
// through game_ and checks counters, rectangles or pixels. GoogleTest makes a new fixture object
// for each test, so plays_ starts at 0 each time.
class WindowTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game_ = std::make_unique<DesktopDriver>();
    // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so no
    // test works with a driver that failed to open.
    if (!game_->open()) GTEST_FAIL() << "no window: " << game_->why();
  }
  void TearDown() override {
    // The driver goes before the engine is torn down, the reverse of the order in SetUp.
    game_.reset();
    EngineTest::TearDown();
  }

  // With the anchors on opposite corners of the parent, the offsets become margins. The rect is
  // read as left, bottom, right, top, and the last two are negated because offsetMax is measured
  // from the upper right corner: {10, 20, 30, 40} gives offsets (10, 20) and (-30, -40). The
  // default fills the parent.
  RectTransform* Stretch(GameObject* object, Rect insets = {}) {
    auto* rt = RectTransform::Of(object);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_offsetMin({insets.x, insets.y});
    rt->set_offsetMax({-insets.width, -insets.height});
    return rt;
  }
  // Anchors and pivot are left as created, and the centre is an offset from the parent's centre:
  // the Play button at {0, 0} is expected at x 270 in a window 540 wide.
  RectTransform* Place(GameObject* object, Vector2 centre, Vector2 size) {
    auto* rt = RectTransform::Of(object);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(centre);
    return rt;
  }
  Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color colour) {
    auto* go = GameObject::Create(name, parent);
    Stretch(go);
    auto* label = go->AddComponent<Text>();
    label->set_text(text);
    label->set_fontSize(size);
    label->set_color(colour);
    label->alignment = TextAnchor::MiddleCenter;
    // The label covers its whole parent, so it is kept out of hit tests and the pointer lands on
    // the image beneath.
    label->raycastTarget = false;
    return label;
  }

  // A menu laid out for a 1080 x 1920 phone: a title, a Play button and a disabled one.
  GameObject* BuildMenu() {
    auto* canvas = GameObject::Create("Test Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Both window sizes used here keep the 1080 x 1920 proportions, so the width and height
    // factors agree and the blend has no effect: 540/1080 and 960/1920 are both 0.5, 720/1080 and
    // 1280/1920 are both 2/3.
    scaler->matchWidthOrHeight = 0.5f;
    auto* background = GameObject::Create("Background", canvas);
    Stretch(background);
    background->AddComponent<Image>()->set_color(Color(0.1f, 0.16f, 0.3f));
    auto* panel = GameObject::Create("Panel", canvas);
    Place(panel, {0, 0}, {900, 1300});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->set_sprite("panel");
    panelImage->set_color(Color(0.95f, 0.95f, 0.97f));
    auto* title = GameObject::Create("Title", panel);
    Place(title, {0, 450}, {800, 200});
    Label(title, "Text", "<b>LUMERA</b><color=#D4A017>VOX</color>\n<size=40>Pick a case. Beat the banker.</size>", 90,
          Color(0.1f, 0.1f, 0.2f));
    auto* play = GameObject::Create("Play", panel);
    Place(play, {0, 0}, {600, 180});
    auto* playImage = play->AddComponent<Image>();
    playImage->set_sprite("button");
    playImage->set_color(Color(0.2f, 0.65f, 0.3f));
    play->AddComponent<Button>()->onClick.Add([this] { ++plays_; });
    Label(play, "Text", "PLAY", 70, Color::white());
    auto* off = GameObject::Create("Shop", panel);
    Place(off, {0, -300}, {600, 180});
    off->AddComponent<Image>()->set_sprite("button");
    // This button gets no listener, so plays_ counts the Play button alone.
    off->AddComponent<Button>()->set_interactable(false);
    Label(off, "Text", "Shop <i>(soon)</i>", 60, Color(0.2f, 0.2f, 0.2f));
    return canvas;
  }

  std::unique_ptr<DesktopDriver> game_;
  int plays_ = 0;
};

TEST_F(WindowTest, TheGameBootsToTheMainSceneAndAClickAtAButtonsPointReachesIt) {
  ASSERT_TRUE(SceneManager::LoadScene("Boot"));
  game_->StepFrames(5);
  const auto bootShot = game_->Screenshot("boot");
  ASSERT_FALSE(bootShot.empty());
  ASSERT_TRUE(game_->StepUntil([] { return SceneManager::GetActiveScene()->name() == "Main"; }, 60))
      << "the boot did not reach the main scene";

  // The menu is built only once Main is active, so the scene change of the boot is already over.
  BuildMenu();
  game_->StepFrames(2);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  const auto play = game_->ScreenRect("Test Canvas/Panel/Play");
  ASSERT_TRUE(play);
  EXPECT_NEAR(play->center().x, 270, 1) << "the canvas scaler placed it for the window";
  // At a scale of 0.5 the button is 300 pixels wide and spans x 120 to 420.
  EXPECT_NEAR(play->width, 600 * 0.5f, 1);

  game_->ClickAt(play->center());
  EXPECT_EQ(plays_, 1) << "the click reached the button";
  // This is x 440, past the button but still over the panel, which spans 45 to 495 and has an
  // image but no button.
  game_->ClickAt({play->xMax() + 20, play->center().y});
  EXPECT_EQ(plays_, 1) << "beside it reaches nothing";
  EXPECT_TRUE(game_->Click("Test Canvas/Panel/Play"));
  EXPECT_EQ(plays_, 2);
  // Click returns true for a disabled button too, so its result tells that the object was found,
  // not that a callback ran. An unknown path gives false.
  EXPECT_TRUE(game_->Click("Test Canvas/Panel/Shop"));
  EXPECT_FALSE(game_->Click("Test Canvas/Panel/Nothing"));
  EXPECT_EQ(plays_, 2);

  game_->Hover(play->center());
  const auto shot = game_->Screenshot("main");
  ASSERT_FALSE(shot.empty());
  const auto frame = game_->Capture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width(), 540);
  const FrameSummary summary = Summarize(*frame);
  EXPECT_GT(summary.colours, 20) << "not blank";
  EXPECT_GT(summary.coverage, 0.3);
  // Thirty pixels in from the left edge is x 150, well clear of the label centred at 270, so the
  // sample is the button's own colour.
  const Color32 button = frame->GetPixel(static_cast<int>(play->x) + 30, static_cast<int>(play->center().y));
  // The tint is about 51 red and 166 green out of 255, so a margin of 40 leaves room for shading
  // in the sprite.
  EXPECT_GT(button.g, button.r + 40) << "the green button is drawn where it is clicked";
}

TEST_F(WindowTest, ResizingTheWindowResizesTheScreenAndTheCanvasFollows) {
  BuildMenu();
  game_->StepFrames(2);
  const auto before = game_->ScreenRect("Test Canvas/Panel/Play");
  ASSERT_TRUE(before);
  SDL_SetWindowSize(game_->window().window(), 720, 1280);
  // The new size reaches Screen through a window event, so frames must run before it can be read;
  // two more follow before the canvas is measured.
  ASSERT_TRUE(game_->StepUntil([] { return Screen::width() == 720; }, 5)) << "no resize event";
  EXPECT_EQ(Screen::height(), 1280);
  game_->StepFrames(2);
  const auto after = game_->ScreenRect("Test Canvas/Panel/Play");
  ASSERT_TRUE(after);
  // The width grows from 300 to 400, as 300 * 720 / 540.
  EXPECT_NEAR(after->width, before->width * 720 / 540, 1);
  EXPECT_NEAR(after->center().x, 360, 1);
  game_->ClickAt(after->center());
  EXPECT_EQ(plays_, 1);
  const auto frame = game_->Capture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width(), 720);
  EXPECT_EQ(frame->height(), 1280);
  game_->Screenshot("main-720x1280");
}

TEST_F(WindowTest, DraggingAListScrollsItWithoutClickingItsItems) {
  auto* canvas = GameObject::Create("Canvas");
  RectTransform::Of(canvas);
  // There is no CanvasScaler here, so canvas units equal window pixels and the drag distance can
  // be compared directly with the scroll offset.
  canvas->AddComponent<Canvas>();
  auto* list = GameObject::Create("List", canvas);
  Place(list, {0, 0}, {400, 600});
  list->AddComponent<Image>()->set_color(Color(0.9f, 0.9f, 0.9f));
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // Without inertia the content stops where the drag leaves it, which makes the final offset
  // exact.
  scroll->inertia = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  auto* content = GameObject::Create("Content", list);
  auto* contentRect = RectTransform::Of(content);
  contentRect->set_anchorMin({0, 1});
  contentRect->set_anchorMax({1, 1});
  // Anchored and pivoted at the top edge, the content has a y that rises as it scrolls up. Its
  // range is 2000 - 600 = 1400, so clamping does not cut a move of 300.
  contentRect->set_pivot({0.5f, 1});
  contentRect->set_sizeDelta({0, 2000});
  scroll->content = contentRect;
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  // Twenty items of 90 and nineteen gaps of 10 take 1990, just within the content height of 2000.
  layout->spacing = 10;
  int clicks = 0;
  for (int i = 0; i < 20; ++i) {
    auto* item = GameObject::Create("Item " + std::to_string(i), content);
    RectTransform::Of(item)->set_sizeDelta({400, 90});
    item->AddComponent<Image>()->set_color(i % 2 ? Color(0.3f, 0.5f, 0.8f) : Color(0.8f, 0.5f, 0.3f));
    // The listeners hold a reference to the local counter, so no item may be clicked after this
    // test returns.
    item->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });
    Label(item, "Text", "Case " + std::to_string(i + 1), 36, Color::white());
  }
  game_->StepFrames(2);
  const float start = contentRect->anchoredPosition().y;
  // The list covers x 70 to 470 and y 180 to 780, so both ends of the drag lie inside it and the
  // press starts over the items.
  game_->Drag({270, 400}, {270, 700});
  EXPECT_NEAR(contentRect->anchoredPosition().y, start + 300, 1);
  EXPECT_EQ(clicks, 0);
  game_->Screenshot("list-scrolled");
  // Item 5 starts 500 below the content top, so after the scroll it sits 200 below the list top
  // and is still in view.
  EXPECT_TRUE(game_->Click("Canvas/List/Content/Item 5"));
  EXPECT_EQ(clicks, 1);
}

// The app itself: a window when there is a display, headless (saying so) when there is none.
std::string RunApp(const std::string& environment, const std::string& arguments, int& status) {
  // The environment part stays unquoted so that it can be a command with options, the path is
  // quoted to allow spaces, and stderr joins stdout so both can be searched.
  const std::string command = environment + " '" + std::string(ZELKO_APP_PATH) + "' " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // When no pipe opens, status keeps the caller's value and the output is empty, so the searches
  // for expected text fail.
  if (!pipe) return output;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
  // pclose waits for the app and returns a wait status rather than a bare exit code; 0 still means
  // a normal exit with code 0.
  status = pclose(pipe);
  return output;
}

TEST(App, OpensAWindowWithADisplayAndRunsHeadlessWithoutOne) {
  int status = -1;
  std::string out = RunApp("env", "--max-frames 20 --software-renderer", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Window: 540 x 960"), std::string::npos) << out;
  EXPECT_NE(out.find("frames drawn"), std::string::npos) << out;
  EXPECT_NE(out.find("Stopped after 20 frames"), std::string::npos) << out;

  // The variables are removed for the child process only; this process keeps its display for the
  // next run.
  out = RunApp("env -u DISPLAY -u WAYLAND_DISPLAY", "--max-frames 5", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("No window (no display is set): running headless"), std::string::npos) << out;
  // The search is case sensitive and includes the colon, so the "No window (" message does not
  // match it.
  EXPECT_EQ(out.find("Window:"), std::string::npos) << out;

  out = RunApp("env", "--headless --max-frames 5", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Window:"), std::string::npos) << "--headless opens no window: " << out;
  EXPECT_NE(out.find("Stopped after 5 frames"), std::string::npos) << out;
}

}  // namespace
}  // namespace desktop_test
