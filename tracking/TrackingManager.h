#pragma once
// Names the analytics events and routes them to the configured vendors.
#include "core/util/Singleton.h"

namespace zelko::tracking {

class TrackingManager : public SingletonMono<TrackingManager> {
 public:
  // Called when a boot completes; nothing is sent for it.
  static void OnGameStart();
};

}  // namespace zelko::tracking
