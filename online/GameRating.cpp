/*
 * Runs the review as a coroutine on the singleton: request first, then the launch, which needs the
 * info the request returned.
 */
#include "online/GameRating.h"

#include "online/PlatformServices.h"
#include "platform/Log.h"

namespace zelko {

void GameRating::Show() {
  if (auto* rating = Ins()) rating->StartCoroutine([rating] { return rating->ReviewRoutine(); });
}

platform::Task<void> GameRating::ReviewRoutine() {
  if (!_reviewManager) _reviewManager = std::make_shared<platform::ReviewManager>();
  // The local copy keeps the manager alive across both waits, even if this component is destroyed
  // meanwhile.
  const auto manager = _reviewManager;
  const auto info = co_await manager->RequestReviewFlow();
  if (!info) co_return;
  const auto launched = co_await manager->LaunchReviewFlow(*info);
  if (!launched) {
    platform::Log::Warning("The review card could not be shown (" + launched.error() + "); opening the store page");
    ApplicationExt::OpenStoreReview();
  }
}

}  // namespace zelko
