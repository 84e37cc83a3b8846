#pragma once
// The device's own report of whether a network is reachable: cheap to read, and no proof that the
// internet answers (a probe request finds that out). The desktop reports its local network; tests
// set what the phone would report.
#include <cstdint>

namespace platform {

enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Network {
 public:
  static NetworkReachability internetReachability();
  // Until the next Application::Reset, which restores ReachableViaLocalAreaNetwork.
  static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace platform
