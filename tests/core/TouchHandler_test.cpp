/*
 * Feeds simulated finger input to a touch handler on a cube and compares the reports it sends.
 * World points are projected to the screen, reported as input and processed by a frame; the
 * handler's callbacks then append to two lists that the tests read. The touch plane is a single
 * object shared by handlers, which extends a drag beyond the target when usePlane is set.
 */
#include "core/util/TouchHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Screen.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace platform;
using zelko::TouchData;
using zelko::TouchHandler;
using zelko::TouchPlane;

namespace {

constexpr int kTargetLayer = 8;

class TouchTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(1000, 2000);
    auto* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    // Moved back along z so that the cube at the origin lies in front; its near face is then at z
    // -0.5, where touches hit.
    camObject->transform().localPosition = {0, 0, -10};
    camera_ = camObject->AddComponent<Camera>();
    cube_ = GameObject::Create("Cube");
    cube_->layer = kTargetLayer;
    cube_->AddComponent<BoxCollider>();
    handler_ = cube_->AddComponent<TouchHandler>();
    handler_->onTouchBegan.Add([this](const TouchData& d) { Record("began", d); });
    handler_->onTouchMoved.Add([this](const TouchData& d) { Record("moved", d); });
    handler_->onTouchEnded.Add([this](const TouchData& d) { Record("ended", d); });
    handler_->onClick.Add([this](const TouchData& d) { Record("click", d); });
    // This event carries no data, so it adds to events_ but not to data_: a full tap leaves four
    // events and three data entries.
    handler_->clickEvent.Add([this] { events_.push_back("clickEvent"); });
    Step();
  }

  void Record(const char* what, const TouchData& d) {
    events_.push_back(what);
    data_.push_back(d);
  }

  // Projects a point at depth 0. The tests expect the same x and y on the face at z -0.5, which
  // holds because the view rays run parallel; with perspective, 0.3 would arrive there as 0.285.
  Vector2 At(float x, float y) const { return Vector2(camera_->WorldToScreenPoint({x, y, 0})); }
  void Began(float x, float y) {
    Input::ReportTouchBegan(0, At(x, y));
    Step();
  }
  void Moved(float x, float y) {
    Input::ReportTouchMoved(0, At(x, y));
    Step();
  }
  void Ended(float x, float y) {
    Input::ReportTouchEnded(0, At(x, y));
    // The first frame delivers the end, the second removes the finger, so that the next Began with
    // the same id is a new touch.
    Step();
    Step();  // the finger is gone
  }
  // Turns the plane to face the camera, which looks along z.
  static void FacePlaneToCamera() {
    // The plane's box is thin along y. A quarter turn about x points that thin side along z and
    // spreads the plane across the view.
    TouchPlane::Ins()->transform().localRotation = Quaternion::Euler(90, 0, 0);
  }

  Camera* camera_ = nullptr;
  GameObject* cube_ = nullptr;
  TouchHandler* handler_ = nullptr;
  std::vector<std::string> events_;
  std::vector<TouchData> data_;
};

using Events = std::vector<std::string>;

void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(TouchTest, ATapOnTheTargetIsAClick) {
  Began(0.1f, 0.1f);
  EXPECT_TRUE(handler_->isTouched);
  EXPECT_FALSE(handler_->Drag());
  ASSERT_EQ(data_.size(), 1u);
  // Two positions are kept apart here: the report gives the object's own, while touchPosition
  // holds the point that was hit.
  ExpectNear(data_[0].position, {0, 0, 0}, "the began report carries the object's position");
  EXPECT_EQ(data_[0].deltaTranslation, Vector3::zero());
  ExpectNear(handler_->touchPosition, {0.1f, 0.1f, -0.5f}, "the hit point on the front face");
  ExpectNear(TouchPlane::Ins()->transform().position(), {0.1f, 0.1f, -0.5f}, "the plane follows the touch");
  const auto* planeBox = TouchPlane::Ins()->gameObject()->GetComponent<BoxCollider>();
  ASSERT_NE(planeBox, nullptr);
  EXPECT_EQ(planeBox->size, (Vector3{40, 0.1f, 40}));

  Ended(0.1f, 0.1f);
  EXPECT_EQ(events_, (Events{"began", "ended", "click", "clickEvent"}));
  EXPECT_FALSE(handler_->isTouched);

  // A drag is no click; the next tap is one again.
  events_.clear();
  Began(0, 0);
  // The move marks the gesture as a drag, which suppresses the click; the next Began has to clear
  // that mark.
  Moved(0.2f, 0);
  Ended(0.2f, 0);
  EXPECT_EQ(events_, (Events{"began", "moved", "ended"}));
  events_.clear();
  Began(0, 0);
  Ended(0, 0);
  EXPECT_EQ(events_, (Events{"began", "ended", "click", "clickEvent"}));
}

TEST_F(TouchTest, WithoutThePlaneMovesAreReportedOnlyOverTheTarget) {
  Began(0, 0);
  Moved(0.3f, 0.1f);
  ASSERT_EQ(events_.back(), "moved");
  ExpectNear(data_.back().position, {0.3f, 0.1f, -0.5f});
  // Measured from the hit point of the touch, (0, 0, -0.5), so the depth cancels out.
  ExpectNear(data_.back().deltaTranslation, {0.3f, 0.1f, 0});
  Moved(2, 0);  // off the cube
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_TRUE(handler_->Drag());
  Ended(2, 0);
  EXPECT_EQ(events_.size(), 2u) << "an end off the target leaves the gesture open";
  EXPECT_TRUE(handler_->isTouched);
  // A new touch starts over.
  Began(0, 0);
  // A click is reported although the open gesture was a drag, so the new touch did reset that
  // state.
  Ended(0, 0);
  EXPECT_EQ(events_, (Events{"began", "moved", "began", "ended", "click", "clickEvent"}));
}

TEST_F(TouchTest, WithThePlaneMovesAreReportedAcrossIt) {
  handler_->usePlane = true;
  // Done before the touch, since the unturned plane would show the camera just its thin edge.
  FacePlaneToCamera();
  Began(0, 0);
  Moved(3, 4);
  ASSERT_EQ(events_.back(), "moved");
  // The plane's centre sits at the touch, z -0.5, and half its thickness of 0.1 lies in front:
  // -0.55. That small step in depth is why just x and y of the movement are compared below.
  ExpectNear(data_.back().position, {3, 4, -0.55f}, "on the plane's front face");
  EXPECT_NEAR(data_.back().deltaTranslation.x, 3, 1e-3f);
  EXPECT_NEAR(data_.back().deltaTranslation.y, 4, 1e-3f);
  Moved(3, 4);  // the same point: nothing
  EXPECT_EQ(events_.size(), 2u);
  Ended(-2, 1);
  EXPECT_EQ(events_.back(), "ended");
  // From the last reported x of 3 to -2; an end carries the movement since the move before it.
  EXPECT_NEAR(data_.back().deltaTranslation.x, -5, 1e-3f);
  EXPECT_FALSE(handler_->isTouched);
}

TEST_F(TouchTest, SensitivityScalesMovementOnly) {
  handler_->sensitive = 2;
  Began(0, 0);
  Moved(0.25f, 0);
  ExpectNear(data_.back().position, {0.25f, 0, -0.5f});
  ExpectNear(data_.back().deltaTranslation, {0.5f, 0, 0});
  // From 0.25 to 0.375 is 0.125, doubled to 0.25. The difference is taken between unscaled
  // positions and scaled afterwards, so the factor doesn't pile up.
  Moved(0.375f, 0);
  ExpectNear(data_.back().deltaTranslation, {0.25f, 0, 0});
}

TEST_F(TouchTest, TouchesOverUiAreIgnoredUnlessAsked) {
  auto* canvasObject = GameObject::Create("Canvas");
  RectTransform::Of(canvasObject);
  canvasObject->AddComponent<Canvas>();
  auto* button = GameObject::Create("Button", canvasObject);
  RectTransform::Of(button)->set_sizeDelta({300, 300});  // over the middle of the screen
  button->AddComponent<Image>();
  // The layout has to be current before the touch, or the button would not yet cover the middle of
  // the screen, where world point (0, 0) lands.
  Canvas::ForceUpdateCanvases();

  Began(0, 0);
  Ended(0, 0);
  EXPECT_TRUE(events_.empty());
  // True means the UI is disregarded, so the touch reaches the cube through the button.
  handler_->ignorePointerOverUI = true;
  Began(0, 0);
  Ended(0, 0);
  EXPECT_EQ(events_, (Events{"began", "ended", "click", "clickEvent"}));
}

TEST_F(TouchTest, AFreeTouchStartsAnywhereAtTheTargetsPosition) {
  cube_->transform().localPosition = {1, 1, 0};
  Began(-2, -2);
  EXPECT_TRUE(events_.empty()) << "off the target";
  handler_->freeTouch = true;
  Began(-2, -2);
  ASSERT_EQ(events_, (Events{"began"}));
  ExpectNear(data_[0].position, {1, 1, 0});
  // Nothing was hit, so the object's position stands in for the hit point as well.
  ExpectNear(handler_->touchPosition, {1, 1, 0});
}

TEST_F(TouchTest, ACameraCanBeChosenByName) {
  auto* side = GameObject::Create("Side Camera");
  side->transform().localPosition = {100, 0, -10};
  auto* sideCamera = side->AddComponent<Camera>();
  auto* other = GameObject::Create("Other")->AddComponent<TouchHandler>();
  other->useMainCamera = false;
  other->camera = "Side Camera";
  EXPECT_EQ(other->Camera(), sideCamera);
  // The camera was kept from the first call, so a changed name has no effect on this handler. A
  // new handler with an unknown name falls back to the main camera.
  other->camera = "Missing";
  EXPECT_EQ(other->Camera(), sideCamera) << "cached";
  auto* fallback = GameObject::Create("Fallback")->AddComponent<TouchHandler>();
  fallback->useMainCamera = false;
  fallback->camera = "Missing";
  EXPECT_EQ(fallback->Camera(), camera_);
}

}  // namespace
