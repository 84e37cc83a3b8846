/*
 * Turns the first finger's touch into began, moved, ended and click callbacks carrying world
 * positions. Update sends each phase to its own method: TouchDown decides whether the touch
 * belongs to this handler and sets isTouched, and the later phases count only while that is set.
 * Movement is measured between ray hits on the target or, with usePlane, on the shared TouchPlane,
 * which TouchDown moves to the touched point. Callbacks may destroy the handler, so a weak
 * reference is tested before members are used again.
 */
#include "core/util/TouchHandler.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Camera.h"

namespace zelko {

void TouchPlane::Awake() {
  SingletonMono<TouchPlane>::Awake();
  auto* box = gameObject()->AddComponent<platform::BoxCollider>();
  // A wide, thin box, so that rays have a surface to hit when the finger leaves the target.
  box->size = {40, 0.1f, 40};
}

platform::Camera* TouchHandler::Camera() {
  // While the cached camera lives, changes to `camera` or useMainCamera have no effect; once it is
  // destroyed the lookup runs again. A name that matches nothing falls back to the main camera.
  if (auto* cached = camera_.get()) return cached;
  platform::Camera* found = nullptr;
  if (!useMainCamera && !camera.empty()) {
    for (auto* c : platform::FindObjectsOfType<platform::Camera>()) {
      if (c->gameObject()->name() == camera) {
        found = c;
        break;
      }
    }
  }
  if (!found) found = platform::Camera::main();
  camera_ = platform::Ref<platform::Camera>(found);
  return found;
}

bool TouchHandler::PointerOverUI() const {
  if (platform::EventSystem::IsPointerOverGameObject()) return true;
  for (const auto& t : platform::Input::touches())
    if (t.phase == platform::TouchPhase::Began && platform::EventSystem::IsPointerOverGameObject(t.fingerId))
      return true;
  return false;
}

void TouchHandler::Update() {
  if (!ignorePointerOverUI && PointerOverUI()) return;
  if (platform::Input::touchCount() < 1) return;
  const platform::Touch touch = platform::Input::GetTouch(0);
  switch (touch.phase) {
    case platform::TouchPhase::Began:
      TouchDown(touch.position);
      break;
    case platform::TouchPhase::Moved:
      if (isTouched) TouchMoved(touch.position);
      break;
    case platform::TouchPhase::Ended:
      if (isTouched) TouchEnded(touch.position);
      break;
    default:
      break;
  }
}

void TouchHandler::TouchDown(platform::Vector2 p) {
  platform::Camera* cam = Camera();
  if (!cam) {
    platform::Log::Error("TouchHandler: no camera to cast touches from");
    return;
  }
  const platform::Ray ray = platform::ScreenPointToRay(*cam, p);
  platform::GameObject* touched = target ? target.get() : gameObject();
  platform::RaycastHit hit;
  const int layer = touched->layer;
  // Layer 5 gives the mask 32. The shift is unsigned because layer 31 needs the top bit; a layer
  // outside 0 to 31 gives an empty mask.
  const int mask = layer >= 0 && layer <= 31 ? static_cast<int>(1u << layer) : 0;
  const bool didHit = platform::Physics::Raycast(ray, hit, platform::Physics::kInfinity, mask);
  // Raycast reports a single hit, so another object of the same layer in front of the target takes
  // the touch away. With freeTouch any touch counts, hit or not.
  if (!freeTouch && (!didHit || !hit.collider || hit.collider->gameObject() != touched)) return;
  drag_ = false;
  TouchData data;
  data.touchPoint = p;
  data.position = touched->transform().position();
  data.deltaTranslation = platform::Vector3::zero();
  data.ray = ray;
  touchPoint = p;
  // The starting point for the first move's translation. A free touch may have hit nothing, so it
  // starts from the object's own position.
  touchPosition = freeTouch ? touched->transform().position() : hit.point;
  isTouched = true;
  // Callbacks may destroy this handler: nothing of it is used after them.
  const platform::Vector3 planeAt = touchPosition;
  platform::Ref<TouchHandler> self(this);
  onTouchBegan.Invoke(data);
  if (!self) return;
  if (auto* plane = TouchPlane::Ins()) plane->transform().set_position(planeAt);
}

// Takes the first matching hit in list order and leaves `picked` untouched when it returns false.
bool TouchHandler::PickHit(const std::vector<platform::RaycastHit>& hits, platform::RaycastHit& picked) const {
  const platform::GameObject* wanted = nullptr;
  if (usePlane) {
    auto* plane = TouchPlane::Ins();
    wanted = plane ? plane->gameObject() : nullptr;
  } else {
    wanted = target ? target.get() : gameObject();
  }
  if (!wanted) return false;
  for (const auto& h : hits) {
    if (h.collider && h.collider->gameObject() == wanted) {
      picked = h;
      return true;
    }
  }
  return false;
}

void TouchHandler::TouchMoved(platform::Vector2 p) {
  // A move too small to matter leaves drag_ unset, so the touch can still end as a click.
  if ((p - touchPoint).magnitude() < 1e-5f) return;
  touchPoint = p;
  // Set before the ray is cast, so a move whose ray misses still rules out a click.
  drag_ = true;
  platform::Camera* cam = Camera();
  if (!cam) return;
  const platform::Ray ray = platform::ScreenPointToRay(*cam, p);
  const auto hits = platform::Physics::RaycastAll(ray, 400);
  if (hits.empty()) return;
  platform::RaycastHit hit;
  if (!PickHit(hits, hit)) return;
  TouchData data;
  data.touchPoint = p;
  data.position = hit.point;
  // Measured from the previous hit, not from the start of the touch: going from x = 2 to x = 3
  // with a sensitivity of 2 gives 2.
  data.deltaTranslation = (hit.point - touchPosition) * sensitive;
  data.ray = ray;
  // Stored before the callback, which may destroy this handler; nothing is touched after it.
  touchPosition = hit.point;
  onTouchMoved.Invoke(data);
}

void TouchHandler::TouchEnded(platform::Vector2 p) {
  platform::Camera* cam = Camera();
  if (!cam) return;
  const platform::Ray ray = platform::ScreenPointToRay(*cam, p);
  const auto hits = platform::Physics::RaycastAll(ray, 200);
  platform::RaycastHit hit;
  if (hits.empty() || !PickHit(hits, hit)) return;
  TouchData data;
  data.touchPoint = p;
  data.position = hit.point;
  data.deltaTranslation = (hit.point - touchPosition) * sensitive;
  data.ray = ray;
  platform::Ref<TouchHandler> self(this);
  onTouchEnded.Invoke(data);
  if (!self) return;
  // Cleared only after onTouchEnded, so its handlers still see isTouched set.
  isTouched = false;
  if (!drag_) {
    onClick.Invoke(data);
    if (!self) return;
    clickEvent.Invoke();
  }
}

// Copies the settings only: callbacks, the cached camera and a touch in progress stay behind. The
// clone refers to the same target object as the original.
std::shared_ptr<platform::Component> TouchHandler::CloneComponent() const {
  auto c = platform::MakeComponent<TouchHandler>();
  c->freeTouch = freeTouch;
  c->sensitive = sensitive;
  c->target = target;
  c->usePlane = usePlane;
  c->useMainCamera = useMainCamera;
  c->camera = camera;
  c->ignorePointerOverUI = ignorePointerOverUI;
  return c;
}

}  // namespace zelko
