#pragma once
// GET and form POST requests whose replies come back, on the main thread, as text or as a record
// mapped from JSON. Every request gets the time-out of the build settings and the standard
// certificate checks. A request that gets no reply, or an HTTP error status, fails the task with
// "HTTP ERROR " + why + " " + the address as the caller gave it (without the query).
#include <string>
#include <string_view>

#include "online/SerializeHelper.h"
#include "online/WebRequestBuilder.h"
#include "platform/Http.h"
#include "platform/Task.h"

namespace zelko {

class RestAPI {
 public:
  // The build setting of the time-out, in seconds; without a usable value (logged once) requests
  // get kDefaultTimeOut.
  static constexpr const char* kTimeOutSetting = "restTimeOutSeconds";
  static constexpr double kDefaultTimeOut = 30;
  static double timeOut();

  static platform::Task<std::string> GET(std::string url, WebPairs queries = {});
  template <class T>
  static platform::Task<T> GET(std::string url, WebPairs queries = {}) {
    const std::string text = co_await GET(std::move(url), std::move(queries));
    co_return Deserialize<T>(text);
  }

  // Posts to url + "?".
  static platform::Task<std::string> POST(std::string url, platform::HttpForm form);
  template <class T>
  static platform::Task<T> POST(std::string url, platform::HttpForm form) {
    const std::string text = co_await POST(std::move(url), std::move(form));
    co_return Deserialize<T>(text);
  }
  // The form is built from the pairs first (WebRequestBuilder::BuilForm).
  template <class T>
  static platform::Task<T> POST(std::string url, WebPairs fields) {
    return POST<T>(std::move(url), WebRequestBuilder::BuilForm(fields));
  }

  template <class T>
  static std::string Serialize(const T& value) {
    return SerializeHelper::Serialize(value);
  }
  template <class T>
  static T Deserialize(std::string_view json) {
    return SerializeHelper::Deserialize<T>(json);
  }

  // "RestAPI-" + method + ": " + uri, with the query values of secret names masked.
  static void LogRequest(std::string_view method, std::string_view uri);
  // "RestAPI-" + method + "-res: " + the uri from its last "/" + a line break + the reply.
  static void LogResponse(std::string_view method, std::string_view uri, std::string_view reply);

  // Sends a built request with the time-out and gives the reply body; `url` names it in failures.
  static platform::Task<std::string> Send(platform::HttpRequest request, std::string url);
};

}  // namespace zelko
