#pragma once
// HTTP requests with libcurl on worker threads; each result comes back to the main thread as a task.
// Main thread only. An engine reset or the end of the process aborts the requests in flight: their
// tasks never finish.
#include <string>
#include <utility>
#include <vector>

#include "platform/Task.h"

namespace platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 30;
};

struct HttpResponse {
  long statusCode = 0;  // 0 when no reply arrived
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;  // why no reply arrived (connection failure, timeout); empty when one did

  // The request did not get a reply.
  bool isConnectionError() const { return !error.empty(); }
  // A reply with an HTTP error status (400 and up).
  bool isProtocolError() const { return error.empty() && statusCode >= 400; }
  bool ok() const { return error.empty() && statusCode >= 200 && statusCode < 400; }
};

class Http {
 public:
  // Never fails: failures are in the response.
  static Task<HttpResponse> Send(HttpRequest request);
  static Task<HttpResponse> Get(std::string url, double timeoutSeconds = 30);
  // Requests still running on a worker.
  static int InFlight();
};

}  // namespace platform
