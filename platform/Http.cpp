#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/MainThread.h"

namespace platform {
namespace {

HttpResponse Perform(const HttpRequest& request, std::atomic<bool>& abort);

using Clock = std::chrono::steady_clock;
// Seconds.
constexpr double kShortestSend = 0.02;

struct Job {
  uint64_t id = 0;
  HttpRequest request;
  // Its time-out counts from when it was sent, so the wait for a worker is part of it.
  Clock::time_point deadline;
  std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
};

// Requests run on a bounded pool of worker threads; beyond it they wait in a queue. A worker idle for
// a while ends, so a quiet app holds none. While every worker is busy, the queue's clock (one more
// thread, only then) ends the requests whose time-out passes before a worker is free. The completion
// sources live here, on the main thread only: a worker never owns one, so no waiter is ever resumed or
// destroyed off the main thread.
struct Registry {
  struct Worker {
    std::thread thread;
    bool ended = false;
  };

  std::mutex mutex;
  std::condition_variable wake;   // workers: a job, or the end
  std::condition_variable tick;   // the queue's clock: a new job, or the end
  std::condition_variable quiet;  // AbortAll: no job runs any more
  std::deque<Job> queue;
  std::vector<std::shared_ptr<std::atomic<bool>>> running;  // abort flags of the jobs being performed
  std::list<Worker> workers;
  size_t idle = 0;
  size_t alive = 0;  // workers started and not ended
  std::thread clock;
  bool clockRunning = false;
  bool stopping = false;
  HttpPool limits;
  // Main thread only.
  std::map<uint64_t, TaskCompletionSource<HttpResponse>> pending;
  uint64_t next = 0;

  void Submit(Job job) {
    std::lock_guard lock(mutex);
    JoinEnded();
    queue.push_back(std::move(job));
    if (queue.size() > idle && alive < static_cast<size_t>(limits.workers)) {
      Worker& worker = workers.emplace_back();
      ++alive;
      worker.thread = std::thread([this, &worker] { Work(worker); });
    }
    wake.notify_one();
    if (queue.size() > idle && alive >= static_cast<size_t>(limits.workers)) StartClock();
    tick.notify_one();
  }

  // Threads that ended are joined by whoever holds the lock next.
  void JoinEnded() {
    for (auto it = workers.begin(); it != workers.end();) {
      if (it->ended) {
        it->thread.join();
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void StartClock() {
    if (clockRunning) return;
    if (clock.joinable()) clock.join();  // it has ended: it clears its flag last
    clockRunning = true;
    clock = std::thread([this] { RunClock(); });
  }

  static void Finish(uint64_t id, HttpResponse response) {
    MainThread::Post([id, response = std::move(response)]() mutable {
      auto& waiting = R().pending;
      auto it = waiting.find(id);
      if (it == waiting.end()) return;
      auto completion = it->second;
      waiting.erase(it);
      completion.TrySetResult(std::move(response));
    });
  }

  static HttpResponse TimedOut(const Job& job) {
    HttpResponse response;
    response.error = "Operation timed out after " +
                     std::to_string(static_cast<long long>(std::max(0.0, job.request.timeoutSeconds) * 1000)) +
                     " milliseconds waiting for a free connection";
    return response;
  }

  void Work(Worker& self) {
    std::unique_lock lock(mutex);
    while (true) {
      // Idle from now; the limit is read again on every wake, so a new one applies to waits under way.
      ++idle;
      const auto since = Clock::now();
      bool tired = false;
      while (!stopping && queue.empty() && !tired) {
        const auto until = since + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(limits.idleSeconds));
        tired = wake.wait_until(lock, until) == std::cv_status::timeout && Clock::now() >= until;
      }
      --idle;
      if (stopping || queue.empty()) break;
      Job job = std::move(queue.front());
      queue.pop_front();
      if (queue.empty()) tick.notify_one();  // the clock has nothing left to watch
      const auto left = std::chrono::duration<double>(job.deadline - Clock::now()).count();
      // What is left of the time-out would not carry a request: it ended waiting.
      if (left < kShortestSend) {
        Finish(job.id, TimedOut(job));
        continue;
      }
      job.request.timeoutSeconds = left;
      running.push_back(job.abort);
      lock.unlock();
      HttpResponse response = Perform(job.request, *job.abort);
      if (!*job.abort) Finish(job.id, std::move(response));
      lock.lock();
      std::erase(running, job.abort);
      if (running.empty()) quiet.notify_all();
    }
    --alive;
    self.ended = true;
  }

  // While every worker is busy: ends the queued requests whose time-out has passed.
  void RunClock() {
    std::unique_lock lock(mutex);
    while (!stopping && !queue.empty()) {
      const auto now = Clock::now();
      auto earliest = Clock::time_point::max();
      for (auto it = queue.begin(); it != queue.end();) {
        if (it->deadline <= now) {
          Finish(it->id, TimedOut(*it));
          it = queue.erase(it);
        } else {
          earliest = std::min(earliest, it->deadline);
          ++it;
        }
      }
      if (queue.empty()) break;
      tick.wait_until(lock, earliest);
    }
    clockRunning = false;
  }

  // Drops the queued requests and stops the running ones; returns once none runs.
  void AbortAll() {
    std::unique_lock lock(mutex);
    queue.clear();
    for (auto& abort : running) *abort = true;
    tick.notify_all();
    quiet.wait(lock, [this] { return running.empty(); });
  }

  size_t InFlight() {
    std::lock_guard lock(mutex);
    return queue.size() + running.size();
  }

  int Threads() {
    std::lock_guard lock(mutex);
    return static_cast<int>(alive) + (clockRunning ? 1 : 0);
  }

  ~Registry() {
    AbortAll();
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    tick.notify_all();
    for (auto& worker : workers) worker.thread.join();
    if (clock.joinable()) clock.join();
  }

  static Registry& R();
};

Registry& Registry::R() {
  static Registry registry;
  return registry;
}

Registry& R() { return Registry::R(); }

const bool kRegistered = [] {
  Application::AddResetHook([] {
    R().AbortAll();
    R().pending.clear();
    std::lock_guard lock(R().mutex);
    R().limits = HttpPool();
  });
  return true;
}();

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    auto trim = [](std::string s) {
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
      size_t i = 0;
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      return s.substr(i);
    };
    static_cast<HttpResponse*>(user)->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

HttpResponse Perform(const HttpRequest& request, std::atomic<bool>& abort) {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "could not start a request";
    return response;
  }
  char errors[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, request.timeoutSeconds) * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // The standard server-certificate checks, stated here so no default can turn them off.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "HEAD") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  // Kept after a failure too: a status may have arrived before the reply broke off.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
  if (code != CURLE_OK) {
    response.error = errors[0] ? errors : curl_easy_strerror(code);
    response.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace

Task<HttpResponse> Http::Send(HttpRequest request) {
  (void)kRegistered;
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto& r = R();
  TaskCompletionSource<HttpResponse> source;
  if (request.url.empty()) {
    HttpResponse failed;
    failed.error = "no address";
    Log::Error("Http: a request without an address");
    source.SetResult(std::move(failed));
    return source.Task();
  }
  Job job;
  job.id = ++r.next;
  job.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(std::max(0.001, request.timeoutSeconds)));
  job.request = std::move(request);
  r.pending.emplace(job.id, source);
  r.Submit(std::move(job));
  return source.Task();
}

Task<HttpResponse> Http::Get(std::string url, double timeoutSeconds) {
  HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = timeoutSeconds;
  return Send(std::move(request));
}

HttpRequest Http::FormPost(std::string url, const HttpForm& form) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  request.body = form.Encode();
  return request;
}

std::string Http::EscapeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string_view Http::ReasonPhrase(long statusCode) {
  switch (statusCode) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

std::string HttpForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += Http::EscapeURL(name);
    out += '=';
    out += Http::EscapeURL(value);
  }
  return out;
}

std::string HttpResponse::ErrorText() const {
  if (!error.empty()) return error;
  if (!isProtocolError()) return {};
  std::string text = "HTTP/1.1 " + std::to_string(statusCode);
  if (const auto reason = Http::ReasonPhrase(statusCode); !reason.empty()) text += " " + std::string(reason);
  return text;
}

int Http::InFlight() { return static_cast<int>(R().InFlight()); }

int Http::Threads() { return R().Threads(); }

void Http::SetPool(HttpPool pool) {
  (void)kRegistered;
  pool.workers = std::max(1, pool.workers);
  pool.idleSeconds = std::max(0.0, pool.idleSeconds);
  {
    std::lock_guard lock(R().mutex);
    R().limits = pool;
  }
  R().wake.notify_all();
}

HttpPool Http::Pool() {
  std::lock_guard lock(R().mutex);
  return R().limits;
}

}  // namespace platform
