/*
 * Checks how reported touches and mouse events turn into per-frame input state, how screen points
 * find UI graphics, and how rays hit box colliders. Reports are held until the next `Step`, so the
 * input tests report, step and then read. A press and release reported together are spread over
 * two frames, so code that polls once a frame sees both. The physics tests ask their questions
 * directly, without stepping.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Physics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "UiFixture.h"

using namespace platform;

namespace {

class InputTest : public ui_test::UiTest {};

TEST_F(InputTest, ATapShowsABeganFrameThenAnEndedFrame) {
  Input::ReportTouchBegan(3, {100, 200});
  Input::ReportTouchEnded(3, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0) << "reports show from the next frame";
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
  // The end was reported before the first step but is held back one frame; the touch leaves the
  // list only in the frame after it showed `Ended`.
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ADragMovesWithDeltasAndRestsBetweenReports) {
  Input::ReportTouchBegan(0, {10, 10});
  Step();
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::ReportTouchMoved(0, {30, 15});
  Step();
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // The delta is the movement since the last frame: 30 - 10 = 20 and 15 - 10 = 5. It falls back to
  // zero in a frame without a report, while the position stays.
  EXPECT_EQ(t.deltaPosition, (Vector2{20, 5}));
  Step();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, (Vector2{0, 0}));
  EXPECT_EQ(t.position, (Vector2{30, 15}));

  // A second finger comes after the first; the first lifts and the second becomes touch 0.
  Input::ReportTouchBegan(1, {500, 500});
  // The cancelled touch keeps index 0 for the one frame that shows its phase, then the second
  // finger moves down from index 1. An index is therefore good for one frame only; `fingerId` is
  // what identifies a finger.
  Input::ReportTouchCanceled(0);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  // A bad index is logged and answered with a touch whose `fingerId` is 0; the only live finger
  // here is 1, so this is not its data.
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
  EXPECT_TRUE(log_.Contains("out of range"));
}

TEST_F(InputTest, MouseClicksLastOneFrameEach) {
  EXPECT_FALSE(Input::mousePresent());
  Input::ReportMouseDown(0, {40, 50});
  Input::ReportMouseUp(0, {40, 50});
  Step();
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The release arrived together with the press but waits a frame, so the down frame reads as held
  // and not yet up.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{40, 50, 0}));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // An unknown button answers false and logs. The single error also shows that the queries for
  // button 0 logged nothing.
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_EQ(log_.errors().size(), 1u);
}

TEST_F(InputTest, PointerOverUiFindsGraphicsThatCatchHits) {
  auto* canvasObject = MakeCanvas();
  auto* panel = MakeRect("Panel", canvasObject, {200, 200});  // (400, 900) to (600, 1100) on 1000 x 2000
  auto* image = panel->gameObject()->AddComponent<Image>();
  auto* label = MakeRect("Label", canvasObject, {50, 50});
  // Puts the label at x 775 to 825 and y 975 to 1025, so the point (800, 1000) below is inside it
  // and only `raycastTarget` keeps it from being hit.
  label->set_anchoredPosition({300, 0});
  label->gameObject()->AddComponent<Image>()->raycastTarget = false;
  // No frame has been stepped since the rects were made, so the canvases are brought up to date by
  // hand before hits are tested.
  Canvas::ForceUpdateCanvases();

  EXPECT_EQ(EventSystem::RaycastUI({500, 1000}), panel->gameObject());
  EXPECT_EQ(EventSystem::RaycastUI({800, 1000}), nullptr) << "the label does not catch hits";
  EXPECT_EQ(EventSystem::RaycastUI({50, 50}), nullptr);

  // A later sibling is on top.
  auto* cover = MakeRect("Cover", canvasObject, {100, 100});
  cover->gameObject()->AddComponent<Image>();
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(EventSystem::RaycastUI({500, 1000}), cover->gameObject());
  cover->gameObject()->SetActive(false);

  EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "no mouse reported";
  Input::ReportMouseMoved({500, 1000});
  Input::ReportTouchBegan(2, {500, 1000});
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  // Without an argument the question is about the mouse; with one it is about the finger of that
  // id.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(2));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4)) << "no such finger";

  auto* group = canvasObject->AddComponent<CanvasGroup>();
  // The group sits on the canvas object and so switches off hits for the panel beneath it. It is
  // switched back on before the image is disabled, so that the last check depends on the image
  // alone.
  group->blocksRaycasts = false;
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  group->blocksRaycasts = true;
  image->set_enabled(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

class PhysicsTest : public test_support::EngineTest {
 protected:
  // `size` is the full edge length and the box is centred on its object: size 1 at z = 5 spans 4.5
  // to 5.5.
  BoxCollider* Box(const char* name, Vector3 at, Vector3 size = Vector3::one(), int layer = 0) {
    auto* go = GameObject::Create(name);
    go->transform().localPosition = at;
    go->layer = layer;
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
};

TEST_F(PhysicsTest, RaysHitBoxesNearestFirstWithinLengthAndLayers) {
  auto* near = Box("Near", {0, 0, 5});
  auto* far = Box("Far", {0, 0, 10}, {2, 2, 2}, 8);
  // The ray scales its direction to length 1, so the distances below are in world units and not in
  // multiples of 3.
  const Ray ray({0, 0, 0}, {0, 0, 3});
  EXPECT_FLOAT_EQ(ray.direction.z, 1);

  auto hits = Physics::RaycastAll(ray);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, near);
  // The front face of the near box is at 5 - 0.5 = 4.5 and that of the far one at 10 - 1 = 9. The
  // normal points back towards the ray's origin.
  EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
  EXPECT_EQ(hits[0].point, (Vector3{0, 0, 4.5f}));
  EXPECT_EQ(hits[0].normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(hits[1].collider, far);
  EXPECT_FLOAT_EQ(hits[1].distance, 9);
  EXPECT_EQ(hits[1].transform(), &far->gameObject()->transform());

  // Length 4 stops short of the face at 4.5, and 5 reaches the near box but not the face at 9.
  // Mask `1 << 8` keeps only the far box on layer 8, and `1 << 3` matches neither.
  struct Case {
    float length;
    int mask;
    size_t count;
  } cases[] = {{4, Physics::kAllLayers, 0}, {5, Physics::kAllLayers, 1}, {100, 1 << 8, 1}, {100, 1 << 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Physics::RaycastAll(ray, c.length, c.mask).size(), c.count) << c.length << " " << c.mask;

  RaycastHit hit;
  // The near box is left out by the mask, so it does not block the far one either.
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 8));
  EXPECT_EQ(hit.collider, far);

  // Length 3 ends at z = 8, before the far box begins at 9, so the box around the origin is the
  // only one that could be reported.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit, 3)) << "a ray starting inside a box does not hit it";
  EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), hit)) << "passes beside";
  near->set_enabled(false);
  far->gameObject()->SetActive(false);
  EXPECT_TRUE(Physics::RaycastAll(ray).empty());
}

TEST_F(PhysicsTest, RotatedAndScaledBoxes) {
  // A 40 x 0.1 x 40 plate turned to face the ray, scaled twice as wide.
  auto* plate = Box("Plate", {0, 0, 2}, {40, 0.1f, 40});
  // The turn brings the thin local y axis onto world z, so the face towards the ray lies at 2 -
  // 0.05 = 1.95.
  plate->transform().localRotation = Quaternion::Euler(90, 0, 0);
  plate->transform().localScale = {2, 1, 1};
  RaycastHit hit;
  // Doubled in width, the plate reaches x = 40 on each side: 35 hits and 45 misses. Without the
  // scale it would end at 20 and this ray would pass by.
  ASSERT_TRUE(Physics::Raycast(Ray({35, 10, -10}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.point.z, 1.95f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Ray({45, 10, -10}, {0, 0, 1}), hit)) << "past its 80-unit width";
  plate->transform().localScale = {0, 1, 1};
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit)) << "a box flattened to nothing";
}

TEST_F(PhysicsTest, CameraRaysStartOnTheCameraPlaneAndLookAlongZ) {
  Screen::SetResolution(1000, 2000);
  auto* go = GameObject::Create("Main Camera");
  go->transform().localPosition = {0, 0, -10};
  auto* cam = go->AddComponent<Camera>();  // orthographic size 5: 10 units tall, 5 wide
  const Ray centre = ScreenPointToRay(*cam, {500, 1000});
  EXPECT_EQ(centre.origin, (Vector3{0, 0, -10}));
  EXPECT_EQ(centre.direction, (Vector3{0, 0, 1}));
  // At 1000 x 2000 the aspect is 0.5, so half the height is 5 and half the width 5 * 0.5 = 2.5. In
  // an orthographic view the pixel moves the origin of the ray, not its direction.
  const Ray corner = ScreenPointToRay(*cam, {1000, 2000});
  EXPECT_NEAR(corner.origin.x, 2.5f, 1e-5f);
  EXPECT_NEAR(corner.origin.y, 5, 1e-5f);
}

}  // namespace
