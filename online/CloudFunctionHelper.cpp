/*
 * Exchanges an authorization code for a refresh token, or asks for a revocation, through one cloud
 * function call each. Both methods send the same request shape, parse the text answer as JSON and
 * judge it by the same success test. Standard exceptions from the call or the parsing end here as
 * an empty text or false, so callers check the result instead of catching.
 */
#include "online/CloudFunctionHelper.h"

#include <exception>

#include "online/CloudFunctionCall.h"
#include "online/JsonHelper.h"
#include "platform/Log.h"

namespace zelko {
namespace {

constexpr const char* kOwner = "CloudFunctionHelper";

// The reply's "result" is the integer 0.
bool Succeeded(const JsonValue& reply) {
  // The type is tested before the value is read: 0 succeeds, while 0.0, "0" and a missing member
  // all count as failure.
  const auto it = reply.find("result");
  return it != reply.end() && it->is_number_integer() && it->get<int64_t>() == 0;
}

// {"code": the authorization code}
nlohmann::json Request(std::string code) {
  nlohmann::json data = nlohmann::json::object();
  data["code"] = std::move(code);
  return data;
}

}  // namespace

platform::Task<std::string> CloudFunctionHelper::GetRefreshToken(std::string code) {
  const std::string function = "apple-getRefreshToken";
  // Each branch that yields no token leaves its reason here for the single log line at the end; a
  // token leaves the coroutine before that line.
  std::string what;
  std::string text;
  try {
    text = co_await CloudFunctionCall::CallForText(kOwner, function, Request(std::move(code)));
  } catch (const std::exception&) {
    co_return std::string();  // logged where the call failed
  }
  try {
    const JsonValue reply = JsonHelper::Deserialize(text);
    if (!reply.is_object()) {
      what = "the reply is not a JSON object";
    } else if (!Succeeded(reply)) {
      what = "no refresh token was issued";
    } else if (const auto token = reply.find("refresh_token"); token == reply.end() || !token->is_string()) {
      what = "the reply has no \"refresh_token\" text";
    } else {
      co_return token->get<std::string>();
    }
  } catch (const std::exception&) {
    what = "the reply could not be read";
  }
  platform::Log::Error(std::string(kOwner) + " - " + function + ": " + what);
  co_return std::string();
}

platform::Task<bool> CloudFunctionHelper::RevokeToken(std::string code) {
  const std::string function = "apple-revokeToken";
  std::string text;
  try {
    text = co_await CloudFunctionCall::CallForText(kOwner, function, Request(std::move(code)));
  } catch (const std::exception&) {
    co_return false;  // logged where the call failed
  }
  std::string what;
  try {
    const JsonValue reply = JsonHelper::Deserialize(text);
    if (reply.is_object()) co_return Succeeded(reply);
    what = "the reply is not a JSON object";
  } catch (const std::exception& e) {
    what = e.what();
  }
  platform::Log::Error(std::string(kOwner) + " - " + function + ": " + what);
  co_return false;
}

}  // namespace zelko
