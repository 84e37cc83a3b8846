/*
 * Runs callable cloud functions as coroutine tasks and reports their failures. CallForText is
 * built on Call, so an error thrown inside Call is logged there and passes through CallForText
 * without a second log line. The time-out is read from the build settings anew for each call. That
 * setting and ReadSeconds share one strict number parser.
 */
#include "online/CloudFunctionCall.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/firebase/Functions.h"

namespace zelko {
namespace {

// Shared by the whole process, so a bad setting, though read on each call, fills one log line.
std::atomic<bool> timeOutReported{false};

// The number must span the whole text: "1.5" passes, "20s" stops at the s and fails, and " 20"
// fails because from_chars skips no white space. "inf" parses but is refused as not finite. On
// failure out keeps its old value.
bool ParseNumber(std::string_view text, double& out) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

double CloudFunctionCall::timeOut() {
  const auto setting = platform::BuildSettings::GetString(kTimeOutSetting);
  if (!setting) return kDefaultTimeOut;
  double seconds = 0;
  if (ParseNumber(*setting, seconds) && seconds > 0) return seconds;
  // exchange returns the former value, so just one of several concurrent callers sees false and
  // logs.
  if (!timeOutReported.exchange(true))
    platform::Log::Error(std::string("CloudFunctionCall: the build setting \"") + kTimeOutSetting +
                         "\" is not a number of seconds above 0; calls time out after " +
                         std::to_string(static_cast<int>(kDefaultTimeOut)) + " s");
  return kDefaultTimeOut;
}

platform::Task<nlohmann::json> CloudFunctionCall::Call(std::string owner, std::string name, nlohmann::json data) {
  auto callable = platform::firebase::FirebaseFunctions::DefaultInstance()->GetHttpsCallable(name);
  callable.timeoutSeconds = timeOut();
  std::exception_ptr failed;
  try {
    auto result = co_await callable.CallAsync(std::move(data));
    co_return std::move(result.Data);
  } catch (...) {
    failed = std::current_exception();
  }
  platform::Log::Error(owner + " - " + name + " failed: " + platform::detail::DescribeException(failed));
  // The call's own error reaches the caller.
  std::rethrow_exception(failed);
}

platform::Task<std::string> CloudFunctionCall::CallForText(std::string owner, std::string name, nlohmann::json data) {
  // owner and name are copied, not moved, as the log line and the exception below still need them.
  const nlohmann::json result = co_await Call(owner, name, std::move(data));
  if (result.is_string()) co_return result.get<std::string>();
  platform::Log::Error(owner + " - " + name + " failed: the result's data is not a text");
  throw std::runtime_error(name + ": the result's data is not a text");
}

bool CloudFunctionCall::ReadSeconds(const nlohmann::json& value, double& seconds) {
  if (value.is_number()) {
    const double v = value.get<double>();
    if (!std::isfinite(v)) return false;
    seconds = v;
    return true;
  }
  if (value.is_string()) return ParseNumber(value.get_ref<const std::string&>(), seconds);
  return false;
}

}  // namespace zelko
