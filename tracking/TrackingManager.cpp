#include "tracking/TrackingManager.h"

namespace zelko::tracking {

void TrackingManager::OnGameStart() {}

}  // namespace zelko::tracking
