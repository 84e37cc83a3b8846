#pragma once
// The store's in-app update. After login (when the build configuration's autoUpdate is set) the check
// asks the store whether a newer version is offered and known long enough (stalenessDays), then runs
// the configured flow: immediate (the store covers the app, installs and restarts it) or flexible
// (downloaded while the game runs, reported every frame, then installed at once or, when something
// listens to OnAskForInstallUpdate, when InstallUpdate is called).
#include <cstdint>
#include <memory>

#include "core/util/Singleton.h"
#include "platform/AppUpdate.h"
#include "platform/Event.h"
#include "platform/Task.h"

namespace zelko {

// Where an update stands, and a frame's view of the running update, as the store reports them.
using AppUpdateStatus = platform::AppUpdateStatus;
using AppUpdateRequest = platform::AppUpdateRequest;

class GameUpdator : public SingletonMono<GameUpdator> {
 public:
  // Starts the check on this singleton when autoUpdate is set; otherwise nothing. Returns at once.
  void CheckForUpdate();
  // Installs a downloaded flexible update kept for later, and forgets it; otherwise nothing.
  static void InstallUpdate();

  // The flows the check runs.
  platform::Task<void> StartFlexibleUpdate(std::shared_ptr<platform::AppUpdateManager> manager,
                                           platform::AppUpdateInfo info);
  platform::Task<void> StartImmediateUpdate(std::shared_ptr<platform::AppUpdateManager> manager,
                                            platform::AppUpdateInfo info);

  // With the request: a flexible update began; every frame while it downloads; it is done (downloaded,
  // or failed). Listeners are dropped when the engine resets.
  static platform::Event<const AppUpdateRequest&>& OnUpdateStarted();
  static platform::Event<const AppUpdateRequest&>& OnUpdateProgress();
  static platform::Event<const AppUpdateRequest&>& OnUpdateCompleted();
  // Starts without a listener: with one, a finished flexible download waits for InstallUpdate.
  static platform::Event<const AppUpdateRequest&>& OnAskForInstallUpdate();

  // A flexible update downloaded and waiting for InstallUpdate.
  static bool UpdateWaiting();

 private:
  platform::Task<void> CheckRoutine();
};

}  // namespace zelko
