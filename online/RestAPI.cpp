/*
 * Sends GET and POST requests, turns a failed reply into an exception and formats log lines for
 * requests and replies. GET and POST only build the request; both go through Send, which reads the
 * time-out setting anew each time and then awaits the reply. The one piece of shared state is the
 * flag that keeps an unusable time-out setting from being logged again.
 */
#include "online/RestAPI.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/BuildSettings.h"
#include "platform/Log.h"

namespace zelko {
namespace {

std::atomic<bool> timeOutReported{false};

double ReportTimeOut(const std::string& problem) {
  // exchange returns the old value, so only the first caller logs, even when several threads get
  // here at once.
  if (!timeOutReported.exchange(true))
    platform::Log::Error(std::string("RestAPI: the build setting \"") + RestAPI::kTimeOutSetting + "\" " + problem +
                         "; requests time out after " + std::to_string(static_cast<int>(RestAPI::kDefaultTimeOut)) +
                         " s");
  return RestAPI::kDefaultTimeOut;
}

// The query of a URI with the values of secret names masked.
std::string MaskQuery(std::string_view uri) {
  const size_t query = uri.find('?');
  if (query == std::string_view::npos) return std::string(uri);
  std::string out(uri.substr(0, query + 1));
  std::string_view rest = uri.substr(query + 1);
  bool first = true;
  while (true) {
    const size_t amp = rest.find('&');
    const std::string_view part = rest.substr(0, amp);
    if (!first) out += '&';
    first = false;
    const size_t eq = part.find('=');
    // Each part is judged by the name before its first =, so with b as a secret name a=1&b=2
    // becomes a=1&b=***. A part without = is copied as it is.
    if (eq != std::string_view::npos && WebRequestBuilder::IsSecretName(part.substr(0, eq)))
      out += std::string(part.substr(0, eq + 1)) + "***";
    else
      out += part;
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return out;
}

}  // namespace

double RestAPI::timeOut() {
  const auto setting = platform::BuildSettings::GetString(kTimeOutSetting);
  if (!setting) return ReportTimeOut("is not set");
  double seconds = 0;
  const auto [end, ec] = std::from_chars(setting->data(), setting->data() + setting->size(), seconds);
  // The whole text has to be used up, so 2.5 passes and 30s fails. from_chars also accepts inf and
  // nan, which the finite check turns away.
  if (ec != std::errc() || end != setting->data() + setting->size() || !std::isfinite(seconds) || seconds <= 0)
    return ReportTimeOut("is not a number of seconds above 0");
  return seconds;
}

platform::Task<std::string> RestAPI::GET(std::string url, WebPairs queries) {
  return Send(WebRequestBuilder::Get(url, queries), url);
}

platform::Task<std::string> RestAPI::POST(std::string url, platform::HttpForm form) {
  return Send(WebRequestBuilder::Post(url, form, {}), url);
}

platform::Task<std::string> RestAPI::Send(platform::HttpRequest request, std::string url) {
  request.timeoutSeconds = timeOut();
  const platform::HttpResponse response = co_await platform::Http::Send(std::move(request));
  // The request has been moved from by now, so the failure text takes the address from url.
  if (const std::string error = response.ErrorText(); !error.empty())
    throw std::runtime_error("HTTP ERROR " + error + " " + url);
  co_return response.body;
}

void RestAPI::LogRequest(std::string_view method, std::string_view uri) {
  platform::Log::Info("RestAPI-" + std::string(method) + ": " + MaskQuery(uri));
}

void RestAPI::LogResponse(std::string_view method, std::string_view uri, std::string_view reply) {
  const size_t slash = uri.rfind('/');
  const std::string_view tail = slash == std::string_view::npos ? uri : uri.substr(slash);
  platform::Log::Info("RestAPI-" + std::string(method) + "-res: " + MaskQuery(tail) + "\n" + std::string(reply));
}

}  // namespace zelko
