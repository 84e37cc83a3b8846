#pragma once
// The app-update check. Until the store's update service is on this machine there is no update to
// offer: the check finds none, and no download reports progress.
#include <cstdint>

#include "core/util/Singleton.h"
#include "platform/Event.h"

namespace zelko {

// Where a flexible in-app update stands, as the store reports it.
enum class AppUpdateStatus : int32_t {
  Unknown = 0,
  Pending = 1,
  Downloading = 2,
  Downloaded = 3,
  Installing = 4,
  Installed = 5,
  Failed = 6,
  Canceled = 7,
};

// The running update request.
struct AppUpdateRequest {
  AppUpdateStatus Status = AppUpdateStatus::Unknown;
  float DownloadProgress = 0;  // 0 to 1
};

class GameUpdator : public SingletonMono<GameUpdator> {
 public:
  // Returns at once.
  void CheckForUpdate();

  // Raised every frame while a flexible update downloads, with the request. Listeners are dropped when
  // the engine resets.
  static platform::Event<const AppUpdateRequest&>& OnUpdateProgress();
};

}  // namespace zelko
