#pragma once
// Watches connectivity: probes the network every 5 s of game time and raises its two events only
// when the state changes. The state starts as connected.
#include <functional>

#include "core/util/Singleton.h"
#include "platform/Event.h"
#include "platform/Task.h"

namespace zelko {

class InternetConnectionWatcher : public SingletonMono<InternetConnectionWatcher> {
 public:
  using Probe = std::function<platform::Task<bool>()>;

  static constexpr float kProbeInterval = 5;

  // Runs one probe on the watcher and answers whether it reached the network; the watcher's own next
  // probe comes 5 s later.
  static platform::Task<bool> CheckInternet();

  // Raised when the state goes from connected to not connected, and back. Any thread may add or remove.
  static platform::ThreadSafeEvent<>& OnNoConnection();
  static platform::ThreadSafeEvent<>& OnHaveConnection();

  static bool IsConnected();

  // The request that answers reachability; by default every probe reaches the network. A probe
  // that fails with an exception counts as not reachable.
  static void SetProbe(Probe probe);

  void Update() override;

 private:
  static void SetConnected(bool connected);
  float nextProbeTime_ = kProbeInterval;
};

}  // namespace zelko
