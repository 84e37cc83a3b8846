/*
 * Runs the store update as one chain of coroutines: CheckForUpdate starts CheckRoutine, which asks
 * the store for an offer and hands the manager to the immediate or the flexible flow. The flexible
 * flow reports through the events and then either completes the update itself or parks the manager
 * in the shared Events struct. InstallUpdate takes the manager from there, so it has an effect
 * just while one is parked.
 */
#include "online/GameUpdator.h"

#include "core/config/GlobalConfig.h"
#include "platform/Log.h"

namespace zelko {

namespace {

struct Events {
  platform::Event<const AppUpdateRequest&> started, progress, completed, askForInstall;
  // The manager of a downloaded flexible update that waits for InstallUpdate.
  std::shared_ptr<platform::AppUpdateManager> s_appUpdateManager;
};

Events& E() {
  static Events events;
  // The reset puts a fresh struct in place of the old one, so the listeners and a parked manager
  // go together.
  ResetWithEngine<Events>([] { events = Events(); });
  return events;
}

}  // namespace

platform::Event<const AppUpdateRequest&>& GameUpdator::OnUpdateStarted() { return E().started; }
platform::Event<const AppUpdateRequest&>& GameUpdator::OnUpdateProgress() { return E().progress; }
platform::Event<const AppUpdateRequest&>& GameUpdator::OnUpdateCompleted() { return E().completed; }
platform::Event<const AppUpdateRequest&>& GameUpdator::OnAskForInstallUpdate() { return E().askForInstall; }

bool GameUpdator::UpdateWaiting() { return E().s_appUpdateManager != nullptr; }

void GameUpdator::CheckForUpdate() {
  const auto* config = GlobalConfig::Ins();
  if (!config || !config->autoUpdate) return;
  StartCoroutine([this] { return CheckRoutine(); });
}

platform::Task<void> GameUpdator::CheckRoutine() {
  const auto* config = GlobalConfig::Ins();
  if (!config) co_return;
  // Both values are copied before the first co_await, so nothing below depends on the config still
  // being there when the store answers.
  const int32_t stalenessDays = config->stalenessDays;
  const AppUpdateType type = config->updateType;
  auto manager = std::make_shared<platform::AppUpdateManager>();
  const auto info = co_await manager->GetAppUpdateInfo();
  if (!info || info->availability != platform::UpdateAvailability::UpdateAvailable) co_return;
  // A stalenessDays of 0 or less skips this test. With 3, an offer known for 2 days ends the
  // check, one known for 3 goes on, and an unknown age counts as too young.
  if (stalenessDays > 0 &&
      (!info->clientVersionStalenessDays || *info->clientVersionStalenessDays < stalenessDays))
    co_return;
  if (type == AppUpdateType::Immediate)
    co_await StartImmediateUpdate(manager, *info);
  else
    co_await StartFlexibleUpdate(manager, *info);
}

platform::Task<void> GameUpdator::StartImmediateUpdate(std::shared_ptr<platform::AppUpdateManager> manager,
                                                        platform::AppUpdateInfo info) {
  const auto options =
      platform::AppUpdateOptions::ImmediateAppUpdateOptions(info.IsUpdateTypeAllowed(platform::AppUpdateType::Flexible));
  auto started = manager->StartUpdate(info, options);
  if (started) {
    const std::shared_ptr<platform::AppUpdateOperation> operation = *started;
    co_await platform::WaitUntil([operation] { return operation->IsDone(); });
  }
  // The store installs an immediate update and restarts the app; it comes back only when it did not.
  platform::Log::Error("StartImmediateUpdate should not be reach");
}

platform::Task<void> GameUpdator::StartFlexibleUpdate(std::shared_ptr<platform::AppUpdateManager> manager,
                                                       platform::AppUpdateInfo info) {
  const auto options =
      platform::AppUpdateOptions::FlexibleAppUpdateOptions(info.IsUpdateTypeAllowed(platform::AppUpdateType::Flexible));
  auto started = manager->StartUpdate(info, options);
  if (!started) {
    // The store refused to begin: reported as a failed request, as the store would.
    const AppUpdateRequest failed{AppUpdateStatus::Failed, 0, true};
    OnUpdateStarted().Invoke(failed);
    OnUpdateCompleted().Invoke(failed);
    co_return;
  }
  const std::shared_ptr<platform::AppUpdateOperation> operation = *started;
  OnUpdateStarted().Invoke(operation->Request());
  while (true) {
    // One copy per frame serves both the test and the event. A download that is done at the first
    // look raises no progress event.
    const AppUpdateRequest request = operation->Request();
    if (request.IsDone) break;
    OnUpdateProgress().Invoke(request);
    co_await platform::NextFrame();
  }
  const AppUpdateRequest done = operation->Request();
  OnUpdateCompleted().Invoke(done);
  if (done.Status != AppUpdateStatus::Downloaded) co_return;  // failed: nothing to install
  if (!OnAskForInstallUpdate().Empty()) {
    // Stored before the event is raised, so a listener that calls InstallUpdate from inside its
    // handler already finds the manager.
    E().s_appUpdateManager = manager;
    OnAskForInstallUpdate().Invoke(done);
    co_return;
  }
  const auto installed = co_await manager->CompleteUpdate();
  if (!installed) platform::Log::Error("The downloaded update could not be installed: " + installed.error());
}

void GameUpdator::InstallUpdate() {
  auto manager = std::move(E().s_appUpdateManager);
  E().s_appUpdateManager.reset();
  if (!manager) return;
  // Runs on by itself: the store installs and restarts the app.
  [](std::shared_ptr<platform::AppUpdateManager> m) -> platform::Task<void> {
    // The manager arrives as a parameter because the coroutine keeps its parameters; a capture
    // would live in the temporary lambda and be gone after the first suspension.
    const auto installed = co_await m->CompleteUpdate();
    if (!installed) platform::Log::Error("The downloaded update could not be installed: " + installed.error());
  }(manager).Forget();
}

}  // namespace zelko
