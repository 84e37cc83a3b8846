#pragma once
// The store's in-app updates, headless. An update manager asks the store whether a newer version is
// offered (with how many days the store on the device has known of it, and which update types it
// allows), starts an update and, for a flexible one, installs the download when asked. A started
// update runs through the store's states in real time: pending, downloading with its progress,
// downloaded; it can fail part-way. A flexible download waits for CompleteUpdate; an immediate one
// covers the app and installs itself. Installing restarts the app, which is recorded (the stand-in
// goes on running). Answers come on a later frame, on the main thread. A test sets the offer, the
// timings and the failures. Everything starts over at Application::Reset.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Result.h"
#include "platform/Task.h"

namespace platform {

enum class UpdateAvailability : int32_t {
  Unknown = 0,
  UpdateNotAvailable = 1,
  UpdateAvailable = 2,
  DeveloperTriggeredUpdateInProgress = 3,
};

enum class AppUpdateType : int32_t { Flexible = 0, Immediate = 1 };

// Where an update stands, as the store reports it.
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

std::string ToString(AppUpdateStatus status);

struct AppUpdateOptions {
  AppUpdateType type = AppUpdateType::Flexible;
  bool allowAssetPackDeletion = false;

  static AppUpdateOptions FlexibleAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Flexible, allowAssetPackDeletion};
  }
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Immediate, allowAssetPackDeletion};
  }
};

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
  int32_t availableVersionCode = 0;
  // Whole days since the store on the device learnt of the update; none when it does not say.
  std::optional<int32_t> clientVersionStalenessDays;
  bool flexibleAllowed = false;
  bool immediateAllowed = false;

  bool IsUpdateTypeAllowed(AppUpdateType type) const {
    return type == AppUpdateType::Flexible ? flexibleAllowed : immediateAllowed;
  }
};

// A running update as one frame sees it.
struct AppUpdateRequest {
  AppUpdateStatus Status = AppUpdateStatus::Unknown;
  float DownloadProgress = 0;  // 0 to 1
  bool IsDone = false;
};

// A started update; it moves on with real time whether anyone looks or not.
class AppUpdateOperation {
 public:
  AppUpdateRequest Request() const;
  bool IsDone() const { return Request().IsDone; }
  const AppUpdateOptions& options() const { return options_; }

 private:
  friend class AppUpdateManager;
  struct Timing {
    double started = 0;
    double pending = 0;
    double download = 0;
    float failAt = -1;
  };
  AppUpdateOptions options_;
  Timing timing_;
  mutable bool installed_ = false;  // immediate: the store installed it
  bool completed_ = false;          // flexible: CompleteUpdate installed it
  unsigned generation_ = 0;         // the store's run it was started in
};

class AppUpdateManager {
 public:
  Task<Result<AppUpdateInfo>> GetAppUpdateInfo();
  // Fails (and starts nothing) when nothing is offered or the type is not allowed.
  Result<std::shared_ptr<AppUpdateOperation>> StartUpdate(const AppUpdateInfo& info, AppUpdateOptions options);
  // Installs the downloaded flexible update of this manager and restarts the app; an error when there is
  // none.
  Task<Result<>> CompleteUpdate();

  // ---- the store, for tests and tools ----
  struct Offer {
    int32_t versionCode = 2;
    // How long before now the store learnt of it; the staleness counts whole days from then.
    TimeSpan knownFor{};
    // False: the store does not say how stale it is.
    bool reportsStaleness = true;
    bool flexibleAllowed = true;
    bool immediateAllowed = true;
  };
  static void OfferUpdate(Offer offer);
  static void WithdrawOffer();
  // The next info requests fail with this message; empty makes them work again.
  static void FailInfoRequests(std::string message);
  // Seconds of real time waiting for the store, then downloading (defaults 0.5 and 3).
  static void SetDownload(double pendingSeconds, double downloadSeconds);
  // Downloads from now on fail once this part is downloaded; below 0 never.
  static void FailDownloadsAt(float progress);
  static std::vector<AppUpdateOptions> StartedUpdates();
  // Updates installed so far; each restarted the app.
  static int Installs();

 private:
  std::shared_ptr<AppUpdateOperation> started_;
};

}  // namespace platform
