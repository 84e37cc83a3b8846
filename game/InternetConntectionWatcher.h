#pragma once
// The game's own record of whether the device reports a network: checked when it is made, then every
// 300 s of the UTC clock, or at once on request. It sends nothing; it only reads the device's report.
#include <functional>

#include "game/Singleton_Template.h"
#include "platform/DateTime.h"

class InternetConntectionWatcher : public Simple_Utility_Template::Singleton_Template<InternetConntectionWatcher> {
 public:
  static constexpr double kCheckIntervalSeconds = 300;

  bool HasInternet() const { return m_HasInternet; }

  // Both call back on the caller's thread before they return; `cb` may be empty.
  void CheckInternetImmediately(std::function<void(bool)> cb);
  void CheckInternetImmediatelyNoPing(std::function<void(bool)> cb);

  void f_Private_CheckWifi(const std::function<void(bool)>& cb);
  void f_Private_CheckWifiNoPing(const std::function<void(bool)>& cb);

  void Awake() override;
  void LateUpdate() override;

 private:
  bool m_HasInternet = false;
  platform::DateTime m_dtLastTimeCheckWifi;
};
