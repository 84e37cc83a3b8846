#include "online/GameUpdator.h"

namespace zelko {

void GameUpdator::CheckForUpdate() {}

platform::Event<const AppUpdateRequest&>& GameUpdator::OnUpdateProgress() {
  static platform::Event<const AppUpdateRequest&> event;
  ResetWithEngine<AppUpdateRequest>([] { event.Clear(); });
  return event;
}

}  // namespace zelko
