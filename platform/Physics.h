#pragma once
// Ray casts against box colliders, filtered by layer. Colliders of inactive objects, disabled colliders
// and boxes the ray starts inside are not hit.
#include <limits>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class Camera;
class Collider;

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  // The direction is normalised.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  // Valid during the frame of the cast.
  Collider* collider = nullptr;
  Transform* transform() const;
};

class Collider : public CopyableComponent {
 public:
  bool isTrigger = false;
  // The first point where `ray` enters this collider within `maxDistance`.
  virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
};

// A box around `center` in the object's space, `size` long on each local axis; rotation and scale of
// the object apply.
class BoxCollider : public Collider {
 public:
  Vector3 center = Vector3::zero();
  Vector3 size = Vector3::one();

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
  PLATFORM_CLONE_BY_COPY(BoxCollider)
};

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit of a collider whose object's layer is in `layerMask` (bit n for layer n).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kAllLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers);
};

// The ray from the camera through a screen point (pixels, origin bottom left). The camera looks
// along +z, the way its screen depth counts: it starts on the camera's plane.
Ray ScreenPointToRay(const Camera& camera, Vector2 screenPoint);

}  // namespace platform
