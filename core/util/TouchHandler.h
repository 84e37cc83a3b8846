#pragma once
// Turns the first finger's touches into began, moved, ended and click callbacks on a 3D object of the
// scene. A touch that starts on the target (a ray from the camera through the touch point) starts a
// gesture; moves report the point under the finger on the target, or on the large invisible TouchPlane;
// lifting the finger ends it, and counts as a click when the finger did not move.
#include <memory>
#include <string>

#include "core/util/Singleton.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace platform {
class Camera;
}

namespace zelko {

struct TouchData {
  platform::Vector2 touchPoint;
  platform::Vector3 position;
  platform::Vector3 deltaTranslation;  // movement since the last report, times `sensitive`
  platform::Ray ray;
};

// A flat 40 x 40 box collider that gestures track moves on; the handler moves it to each touch-down.
class TouchPlane : public SingletonMono<TouchPlane> {
 public:
  void Awake() override;
};

class TouchHandler : public platform::Component {
 public:
  bool freeTouch = false;
  float sensitive = 1;
  // None: the handler's own object.
  platform::Ref<platform::GameObject> target;
  bool usePlane = false;
  bool useMainCamera = true;
  std::string camera;
  platform::Event<> clickEvent;
  bool ignorePointerOverUI = false;
  platform::Event<const TouchData&> onTouchBegan, onTouchMoved, onTouchEnded, onClick;
  bool isTouched = false;
  platform::Vector3 touchPosition;
  platform::Vector2 touchPoint;

  // The finger moved during the current gesture.
  bool Drag() const { return drag_; }

  // The cached camera while alive, else the first camera named `camera` (when not using the main
  // one), else the main camera.
  platform::Camera* Camera();

  void Update() override;
  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  bool PointerOverUI() const;
  void TouchDown(platform::Vector2 p);
  void TouchMoved(platform::Vector2 p);
  void TouchEnded(platform::Vector2 p);
  // The first hit on the plane (usePlane) or on the touched object; false when none.
  bool PickHit(const std::vector<platform::RaycastHit>& hits, platform::RaycastHit& picked) const;

  bool drag_ = false;
  platform::Ref<platform::Camera> camera_;
};

}  // namespace zelko
