#pragma once
// How the online services call the callable cloud functions: on the default instance, with the
// build's time-out, every failure logged under the function's name (never with the request's data).
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Task.h"

namespace zelko {

class CloudFunctionCall {
 public:
  // The build setting of the time-out, in seconds. Without the setting calls get kDefaultTimeOut;
  // a setting that is no number of seconds above 0 is logged once and does the same.
  static constexpr const char* kTimeOutSetting = "cloudFunctionTimeOutSeconds";
  static constexpr double kDefaultTimeOut = 20;
  static double timeOut();

  // The result's data. A failed call fails the task with its error, logged as "<owner> - <name> failed: ...".
  static platform::Task<nlohmann::json> Call(std::string owner, std::string name, nlohmann::json data);
  // The result's data, which every function of this system answers as a text holding JSON. A failed
  // call, or data that is no text, fails the task; both are logged as "<owner> - <name> failed: ...".
  static platform::Task<std::string> CallForText(std::string owner, std::string name, nlohmann::json data);

  // A number of seconds as a reply holds it: a finite number, or a text that is one entirely.
  // Nothing for anything else.
  static bool ReadSeconds(const nlohmann::json& value, double& seconds);
};

}  // namespace zelko
