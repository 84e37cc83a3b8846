#pragma once
// The local Firebase: the check of its dependencies at start. The check runs on a worker thread (one
// for every check, owned here) and calls back there, as the service does; what it answers is set by a
// test (Available by default).
#include <functional>
#include <string>

namespace platform::firebase {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...
std::string ToString(DependencyStatus status);

class FirebaseApp {
 public:
  // Calls `done` on the worker thread with the status, or with the failure's message when the check
  // itself fails (FirebaseFaults, operation CheckDependencies). A slow check waits in unscaled game time
  // before it reaches the worker. Application::Reset waits for an answer being given and drops the
  // rest: after it, no check asked before it answers.
  static void CheckAndFixDependencies(std::function<void(DependencyStatus status, const std::string& error)> done);
  static void SetDependencyStatus(DependencyStatus status);
  // Checks not answered yet (waiting for the worker or being answered).
  static int ChecksRunning();
};

}  // namespace platform::firebase
