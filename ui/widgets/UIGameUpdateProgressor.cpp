/*
 * Shows download progress for an app update. Start hides the indicator's targets and subscribes to
 * the updater's progress event; each report then shows or hides them by its status and sets the
 * value.
 */
#include "ui/widgets/UIGameUpdateProgressor.h"

#include "online/GameUpdator.h"
#include "platform/ui/ProgressIndicator.h"

void UIGameUpdateProgressor::ShowTargets(bool show) {
  platform::ProgressIndicator* indicator = progressor.get();
  if (!indicator) return;
  for (const auto& target : indicator->progressTargets)
    if (platform::ProgressTarget* t = target.get())
      if (platform::GameObject* object = t->gameObject()) object->SetActive(show);
}

void UIGameUpdateProgressor::Start() {
  // Hidden first, so nothing shows until a report says that a download is running.
  ShowTargets(false);
  run_.progress = zelko::GameUpdator::OnUpdateProgress().Connect(
      [self = platform::Ref<UIGameUpdateProgressor>(this)](const zelko::AppUpdateRequest& request) {
        if (UIGameUpdateProgressor* progressor = self.get()) progressor->OnUpdateProgress(request);
      });
}

void UIGameUpdateProgressor::OnUpdateProgress(const zelko::AppUpdateRequest& request) {
  ShowTargets(request.Status == zelko::AppUpdateStatus::Downloading);
  // Set for every status, even while the targets are hidden.
  if (platform::ProgressIndicator* indicator = progressor.get()) indicator->set_value(request.DownloadProgress);
}

// The event belongs to the updater and not to this widget, so the link is cut here.
void UIGameUpdateProgressor::OnDestroy() { run_.progress.Disconnect(); }

void UIGameUpdateProgressor::RemapReferences(const platform::CloneMap& map) { progressor = map.Map(progressor); }
