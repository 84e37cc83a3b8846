/*
 * Holds one atomic reachability value that any thread may read or set, and a reset hook that
 * restores its starting value.
 */
#include "platform/NetworkReachability.h"

#include <atomic>

#include "platform/Application.h"

namespace platform {
namespace {

std::atomic<NetworkReachability>& Current() {
  // Local to the function, so it exists even for callers during static initialisation.
  static std::atomic<NetworkReachability> current{NetworkReachability::ReachableViaLocalAreaNetwork};
  return current;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { Current() = NetworkReachability::ReachableViaLocalAreaNetwork; });
  return true;
}();

}  // namespace

NetworkReachability Network::internetReachability() {
  (void)kRegistered;
  return Current();
}

void Network::SetInternetReachability(NetworkReachability reachability) {
  (void)kRegistered;
  Current() = reachability;
}

}  // namespace platform
