#pragma once
// A marker placed in a scene; its position can carry a random jitter per axis.
#include <memory>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"

namespace zelko {

class Point : public platform::CopyableComponent {
 public:
  bool GizmoShowNodes = true;                       // editor display only
  platform::Color color{1, 1, 1, 1};                // editor display only
  platform::Color radiusColor{0, 1, 1, 1};          // editor display only
  bool useNoise = false;
  float noiseRadius = 0;  // largest jitter per axis
  bool noiseX = false;
  bool noiseY = false;
  bool noiseZ = false;

  // The world position; with useNoise each switched-on axis gets its own draw in
  // [-noiseRadius, noiseRadius], x first, then y, then z.
  platform::Vector3 GetPosition() const;
  // Between the two world positions, without jitter; 0 (logged) for a missing point.
  float Distance(const Point* point) const;

  PLATFORM_CLONE_BY_COPY(Point)
};

}  // namespace zelko
