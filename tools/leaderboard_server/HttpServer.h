#pragma once
// The leaderboard service's HTTP/1.1 front: one loop of readiness events shared by a pool of threads.
// A connection holds a thread only while it has bytes to read or write, or a whole request to
// answer; a slow or idle client holds nothing but its own connection. Each request has a deadline
// from its first byte to its last, an idle connection is closed after a time, and one address may
// hold only so many connections at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zelko::tools {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path, then "?" and the query
  std::string path;    // the target without its query
  std::string body;
  std::string remoteAddr;
  // The query's pairs, then a URL-encoded form body's, decoded; in order.
  std::vector<std::pair<std::string, std::string>> params;
  // The first value of a key, or none.
  const std::string* Param(std::string_view key) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

class HttpServer {
 public:
  struct Options {
    int threads = 32;
    size_t maxHeadBytes = 8 * 1024;
    size_t maxBodyBytes = 64 * 1024;
    double requestSeconds = 10;  // from a request's first byte until it is read, and for its reply to go out
    double idleSeconds = 30;     // a kept-alive connection without a request
    int maxPerAddress = 256;     // connections open from one address
    // Monotonic seconds; the deadlines are checked against it (tests set their own).
    std::function<double()> now;
    // Told of refused connections and of an accept that failed; never given a request's contents.
    std::function<void(const std::string&)> log;
  };
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

  HttpServer(Options options, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the address (port 0: any free one); the port, or -1 when it cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves on the calling thread (and the pool) until Stop.
  void Serve();
  // From any thread; idempotent.
  void Stop();
  bool running() const { return running_; }

  // Closes the connections past their deadlines now. A thread of the server does it every 100 ms.
  void CloseExpired();
  size_t Connections() const;

 private:
  struct Connection;
  void Loop();
  void Accept();
  void Handle(uint64_t id, uint32_t events);
  // Reads, answers whole requests and writes; false when the connection is to close.
  bool Work(Connection& c, uint32_t events);
  void Arm(Connection& c);
  void Close(const std::shared_ptr<Connection>& c);
  std::shared_ptr<Connection> Find(uint64_t id) const;
  void Tell(const std::string& line) const;
  double Now() const;

  Options options_;
  Handler handler_;
  int listener_ = -1;
  const int epoll_;
  const int wake_;  // an event that ends the loop of every thread
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> acceptPaused_{false};
  std::vector<std::thread> pool_;
  std::thread sweeper_;
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  std::mutex expireMutex_;
  mutable std::mutex connectionsMutex_;
  std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections_;
  std::map<std::string, int> perAddress_;
  uint64_t nextId_ = 2;  // 0: the listener, 1: the wake event
};

}  // namespace zelko::tools
