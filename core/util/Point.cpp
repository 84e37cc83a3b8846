/*
 * Reads a marker's place from its transform, shaking it afresh on each GetPosition call when noise
 * is on, and measures the distance between two markers.
 */
#include "core/util/Point.h"

#include "core/util/VectorExt.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace zelko {

platform::Vector3 Point::GetPosition() const {
  platform::Vector3 p = transform().position();
  // The jitter goes into the local copy, so the transform stays put and repeated calls do not
  // drift.
  if (useNoise) {
    if (noiseX) p.x += platform::Random::Range(-noiseRadius, noiseRadius);
    if (noiseY) p.y += platform::Random::Range(-noiseRadius, noiseRadius);
    if (noiseZ) p.z += platform::Random::Range(-noiseRadius, noiseRadius);
  }
  return p;
}

float Point::Distance(const Point* point) const {
  if (!platform::IsAlive(point) || !point->gameObject()) {
    platform::Log::Error("Point.Distance: the other point is missing or destroyed");
    return 0;
  }
  return Vector3Ext::Distance(transform().position(), point->transform().position());
}

}  // namespace zelko
