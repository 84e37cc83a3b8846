#pragma once
// The app-update check. Until the store's update service is on this machine there is no update to
// offer: the check finds none.
#include "core/util/Singleton.h"

namespace zelko {

class GameUpdator : public SingletonMono<GameUpdator> {
 public:
  // Returns at once.
  void CheckForUpdate();
};

}  // namespace zelko
