/*
 * Keeps the last network answer and refreshes it on a timer or on request. Every check stamps the
 * time, stores the answer and then calls back, in that order. The time stamp is shared, so a
 * requested check also puts off the next timed one by the full interval.
 */
#include "game/InternetConntectionWatcher.h"

#include "platform/NetworkReachability.h"
#include "platform/Task.h"

namespace {
// Mobile data and a local network both count as a network; any other report counts as none. It
// says nothing about whether a particular server answers.
bool DeviceReportsNetwork() {
  const auto reach = platform::Network::internetReachability();
  return reach == platform::NetworkReachability::ReachableViaCarrierDataNetwork ||
         reach == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
}
}  // namespace

void InternetConntectionWatcher::Awake() { f_Private_CheckWifi(nullptr); }

void InternetConntectionWatcher::LateUpdate() {
  // A clock set back waits until it has caught up again.
  if ((platform::Calendar::UtcNow() - m_dtLastTimeCheckWifi).TotalSeconds() > kCheckIntervalSeconds)
    f_Private_CheckWifi(nullptr);
}

void InternetConntectionWatcher::CheckInternetImmediately(std::function<void(bool)> cb) {
  // A routine of the watcher whose only step runs at once.
  StartCoroutine([this, cb = std::move(cb)]() -> platform::Task<void> {
    f_Private_CheckWifi(cb);
    co_return;
  });
}

void InternetConntectionWatcher::CheckInternetImmediatelyNoPing(std::function<void(bool)> cb) {
  f_Private_CheckWifiNoPing(cb);
}

// Stamp and flag are written before the callback, so a callback that reads HasInternet gets the
// new answer.
void InternetConntectionWatcher::f_Private_CheckWifi(const std::function<void(bool)>& cb) {
  m_dtLastTimeCheckWifi = platform::Calendar::UtcNow();
  m_HasInternet = false;
  if (DeviceReportsNetwork()) m_HasInternet = true;
  if (cb) cb(m_HasInternet);
}

// Reads the same device report as f_Private_CheckWifi and so gives the same answer.
void InternetConntectionWatcher::f_Private_CheckWifiNoPing(const std::function<void(bool)>& cb) {
  m_dtLastTimeCheckWifi = platform::Calendar::UtcNow();
  m_HasInternet = DeviceReportsNetwork();
  if (cb) cb(m_HasInternet);
}
