/*
 * Simulates a store update by computing its state from elapsed time whenever it is asked, with no
 * timer behind it. A Store shared by every manager holds the offer, timings and forced failures;
 * StartUpdate copies the timings into an operation, and Request derives the status from them. An
 * install is counted and uses up the offer: CompleteUpdate does this for a flexible update,
 * Request itself for an immediate one.
 */
#include "platform/AppUpdate.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"

namespace platform {
namespace {

struct Store {
  std::optional<AppUpdateManager::Offer> offer;
  DateTime learntAt;
  std::string infoFailure;
  double pending = 0.5;
  double download = 3;
  float failAt = -1;
  std::vector<AppUpdateOptions> started;
  int installs = 0;
  std::weak_ptr<AppUpdateOperation> running;
  unsigned generation = 0;
};

Store& State() {
  static Store* state = [] {
    auto* s = new Store();
    Application::AddResetHook([s] {
      // A fresh Store would start at generation 0 again, so the next number is carried over the
      // reset; an operation started before it then no longer matches.
      const unsigned next = s->generation + 1;
      *s = Store();
      s->generation = next;
    });
    return s;
  }();
  return *state;
}

double Now() { return Time::unscaledTimeAsDouble(); }

}  // namespace

std::string ToString(AppUpdateStatus status) {
  switch (status) {
    case AppUpdateStatus::Unknown: return "Unknown";
    case AppUpdateStatus::Pending: return "Pending";
    case AppUpdateStatus::Downloading: return "Downloading";
    case AppUpdateStatus::Downloaded: return "Downloaded";
    case AppUpdateStatus::Installing: return "Installing";
    case AppUpdateStatus::Installed: return "Installed";
    case AppUpdateStatus::Failed: return "Failed";
    case AppUpdateStatus::Canceled: return "Canceled";
  }
  return "Unknown";
}

AppUpdateRequest AppUpdateOperation::Request() const {
  if (completed_) return {AppUpdateStatus::Installed, 1, true};
  // With the defaults of 0.5 s pending and 3 s download, 2 s after the start give a progress of (2
  // - 0.5) / 3 = 0.5.
  const double elapsed = Now() - timing_.started;
  if (elapsed < timing_.pending) return {AppUpdateStatus::Pending, 0, false};
  const float progress =
      timing_.download <= 0 ? 1.0f : static_cast<float>(std::min(1.0, (elapsed - timing_.pending) / timing_.download));
  // Tested before Downloading and Downloaded, so a failAt of 1 fails a finished download and 0
  // fails it as soon as pending ends. The progress reported is the threshold, not the time-based
  // value, which keeps growing.
  if (timing_.failAt >= 0 && progress >= timing_.failAt) return {AppUpdateStatus::Failed, timing_.failAt, true};
  if (progress < 1) return {AppUpdateStatus::Downloading, progress, false};
  if (options_.type == AppUpdateType::Flexible) return {AppUpdateStatus::Downloaded, 1, true};
  // The store's own screen installs an immediate update and restarts the app: the request never ends.
  if (!installed_) {
    // Set once, so that asking again doesn't count the install twice. The generation check stops
    // an operation from before a reset from using up the new run's offer.
    installed_ = true;
    if (State().generation == generation_) {
      ++State().installs;
      State().offer.reset();
    }
  }
  return {AppUpdateStatus::Installing, 1, false};
}

Task<Result<AppUpdateInfo>> AppUpdateManager::GetAppUpdateInfo() {
  co_await NextFrame();
  Store& s = State();
  if (!s.infoFailure.empty()) co_return Result<AppUpdateInfo>::Fail(s.infoFailure);
  AppUpdateInfo info;
  if (!s.offer) {
    info.availability = UpdateAvailability::UpdateNotAvailable;
    co_return info;
  }
  const auto running = s.running.lock();
  info.availability = running && !running->IsDone() ? UpdateAvailability::DeveloperTriggeredUpdateInProgress
                                                     : UpdateAvailability::UpdateAvailable;
  info.availableVersionCode = s.offer->versionCode;
  // Rounded down: an offer known for 36 hours is 1.5 days old and reports 1.
  if (s.offer->reportsStaleness)
    info.clientVersionStalenessDays =
        static_cast<int32_t>(std::floor((Calendar::UtcNow() - s.learntAt).TotalDays()));
  info.flexibleAllowed = s.offer->flexibleAllowed;
  info.immediateAllowed = s.offer->immediateAllowed;
  co_return info;
}

Result<std::shared_ptr<AppUpdateOperation>> AppUpdateManager::StartUpdate(const AppUpdateInfo& info,
                                                                          AppUpdateOptions options) {
  Store& s = State();
  // The info counts only for its availability; whether the type is allowed comes from the current
  // offer, which may have changed since the info was fetched.
  if (!s.offer || info.availability != UpdateAvailability::UpdateAvailable)
    return Result<std::shared_ptr<AppUpdateOperation>>::Fail("no update is available");
  const bool allowed = options.type == AppUpdateType::Flexible ? s.offer->flexibleAllowed : s.offer->immediateAllowed;
  if (!allowed) return Result<std::shared_ptr<AppUpdateOperation>>::Fail("this update type is not allowed");
  auto operation = std::make_shared<AppUpdateOperation>();
  operation->options_ = options;
  // Copied, so later calls to SetDownload or FailDownloadsAt leave this update alone.
  operation->timing_ = {Now(), s.pending, s.download, s.failAt};
  operation->generation_ = s.generation;
  s.started.push_back(options);
  s.running = operation;
  started_ = operation;
  return operation;
}

Task<Result<>> AppUpdateManager::CompleteUpdate() {
  co_await NextFrame();
  const auto operation = started_;
  if (!operation || operation->options().type != AppUpdateType::Flexible ||
      operation->Request().Status != AppUpdateStatus::Downloaded)
    co_return Result<>::Fail("no downloaded update to install");
  // From here Request answers Installed, so a second CompleteUpdate finds no Downloaded status and
  // fails instead of counting another install.
  operation->completed_ = true;
  Store& s = State();
  ++s.installs;
  s.offer.reset();
  co_return Result<>();
}

void AppUpdateManager::OfferUpdate(Offer offer) {
  Store& s = State();
  // Kept as a fixed moment rather than an age, so the staleness grows as the calendar moves on.
  s.learntAt = Calendar::UtcNow() - offer.knownFor;
  s.offer = offer;
}

void AppUpdateManager::WithdrawOffer() { State().offer.reset(); }
void AppUpdateManager::FailInfoRequests(std::string message) { State().infoFailure = std::move(message); }

void AppUpdateManager::SetDownload(double pendingSeconds, double downloadSeconds) {
  State().pending = pendingSeconds;
  State().download = downloadSeconds;
}

void AppUpdateManager::FailDownloadsAt(float progress) { State().failAt = progress; }
std::vector<AppUpdateOptions> AppUpdateManager::StartedUpdates() { return State().started; }
int AppUpdateManager::Installs() { return State().installs; }

}  // namespace platform
