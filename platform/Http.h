#pragma once
// HTTP requests with libcurl on a bounded pool of worker threads; each result comes back to the main
// thread as a task. Requests beyond the pool wait for a worker, and their time-out counts from when they
// were sent: a service that never answers costs the pool, not a thread per request. Main thread only.
// An engine reset or the end of the process aborts the requests in flight: their tasks never finish.
// HTTPS servers must present a certificate that chains to the system's trusted roots, names the host
// and is in its validity period; a request without a time-out does not exist.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Task.h"

namespace platform {

// A URL-encoded form (application/x-www-form-urlencoded), fields in the order they were added.
struct HttpForm {
  std::vector<std::pair<std::string, std::string>> fields;

  void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
  bool Empty() const { return fields.empty(); }
  // "a=1&b=x%20y": names and values percent-encoded as UTF-8.
  std::string Encode() const;
};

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
  std::string error;  // why no reply arrived (connection failure, timeout, reply cut short); empty when one did

  // The request did not get a reply.
  bool isConnectionError() const { return !error.empty(); }
  // A reply with an HTTP error status (400 and up).
  bool isProtocolError() const { return error.empty() && statusCode >= 400; }
  bool ok() const { return error.empty() && statusCode >= 200 && statusCode < 400; }
  // Why the request failed: the connection error, or the status line of an HTTP error status
  // ("HTTP/1.1 404 Not Found"); empty for a success.
  std::string ErrorText() const;
};

// The worker pool: at most `workers` requests run at once; a worker idle for `idleSeconds` of real time
// ends. An engine reset puts back these defaults.
struct HttpPool {
  int workers = 8;
  double idleSeconds = 10;
};

class Http {
 public:
  // Never fails: failures are in the response.
  static Task<HttpResponse> Send(HttpRequest request);
  static Task<HttpResponse> Get(std::string url, double timeoutSeconds = 30);
  // A POST of the form as its URL-encoded body, not yet sent.
  static HttpRequest FormPost(std::string url, const HttpForm& form);
  // Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_", "~"), so
  // a value cannot end a query field or start another.
  static std::string EscapeURL(std::string_view text);
  // The reason phrase of a status code ("Not Found"); empty for codes it does not know.
  static std::string_view ReasonPhrase(long statusCode);
  // Requests running on a worker or waiting for one.
  static int InFlight();
  // Threads the requests hold now: the workers, and the queue's clock while a request waits.
  static int Threads();
  static void SetPool(HttpPool pool);
  static HttpPool Pool();
};

}  // namespace platform
