#pragma once
// Whether the internet is reachable. Two signals: the device's own report of network reachability,
// read every 2 s of game time, and a real request to a public page (the probe, whose address is a
// build setting), sent every 5 s of game time unless a due reachability check just found the device
// offline. Its two events fire only when the verdict changes; the verdict starts as connected.
#include <functional>
#include <string>

#include "core/util/Singleton.h"
#include "platform/Event.h"
#include "platform/Task.h"

namespace zelko {

class InternetConnectionWatcher : public SingletonMono<InternetConnectionWatcher> {
 public:
  using Probe = std::function<platform::Task<bool>()>;

  // The build setting holding the probe's address.
  static constexpr const char* kProbeUrlSetting = "connectivityProbeUrl";

  float pingInterval = 5;
  float checkReachableInterval = 2;
  float checkByPingTime = 0;                // game time of the next probe
  float internetReachableCheckingTime = 0;  // game time of the next reachability check
  std::string probeUrl;                     // read from the build settings when the watcher is made

  // Runs one probe on the watcher now and answers whether it reached the network; the watcher's own
  // next probe comes pingInterval after it. False when there is no watcher (the app is quitting).
  static platform::Task<bool> CheckInternet();

  // Raised when the verdict goes from connected to not connected, and back. Any thread may add or
  // remove handlers; they are raised on the main thread.
  static platform::ThreadSafeEvent<>& OnNoConnection();
  static platform::ThreadSafeEvent<>& OnHaveConnection();

  // The current verdict (connected while no watcher exists).
  static bool HaveInternet();
  // The device reports some network as reachable.
  static bool InternetReachable();

  // Replaces the probe's request, for tests of the watcher's callers; empty restores the request to
  // the probe address. A probe that fails with an exception counts as not connected.
  static void SetProbe(Probe probe);

  // One probe: connected when the reply carries no error, or its status is 429.
  platform::Task<bool> DoPing();
  // Starts a probe when one is due.
  void CheckByPing();
  // One reachability check when due; true when none was due or the device reports a network.
  bool CheckInternetReachable();
  void HandleResult(bool value);

  void Awake() override;
  void LateUpdate() override;

 private:
  platform::Task<bool> Ping();
  bool haveInternet_ = true;
};

}  // namespace zelko
