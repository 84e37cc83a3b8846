#pragma once
// Servers on 127.0.0.1, on ephemeral ports, for tests of what speaks HTTP (cpp-httplib): one handler
// answering every GET by its path; routes a test gives before the start; or routes added to server()
// and then Start(). Stops and joins its thread when destroyed. Also a socket that never answers.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/Application.h"

namespace test_support {

class LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
  };
  using PathHandler = std::function<Reply(const std::string& path)>;

  // Routes are added to server(), then Start(). `server` may be a TLS server.
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  // Started, with `handler` answering every GET.
  explicit LoopbackServer(PathHandler handler) : LoopbackServer() {
    server_->Get(".*", [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
      const Reply reply = handler(request.path);
      response.status = reply.status;
      response.set_content(reply.body, reply.contentType.c_str());
    });
    Start();
  }
  // Started, with the routes `configure` registers.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& configure,
                          std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : LoopbackServer(std::move(server)) {
    configure(*server_);
    Start();
  }
  ~LoopbackServer() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Listens from now on: requests may be sent as soon as this returns.
  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_->listen_after_bind();
      stopped_ = true;
    });
    // A stop before the loop runs would be missed, and the thread never end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && !stopped_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path, const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Requests received so far, answered or not.
  int requests() const { return requests_; }

  // A port with nothing listening on it: bound and never listened on, so a connection is refused,
  // and held until the process ends, so that no server of another test started beside this one
  // can take it and answer what was meant to fail.
  static int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<bool> stopped_{false};
  std::thread thread_;
};

// Listens, so connections complete, but never reads or answers: requests to it only end by time-out.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Frames without game time until `done` (replies come from other threads, so only real time makes
// them arrive), bounded in real time. True when done.
inline bool StepWithoutTimeUntil(const std::function<bool()>& done, double limitSeconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    platform::Application::Step(0);
    std::this_thread::yield();
  }
  return true;
}

// Steps frames until `done` answers true or a real-time limit passes (a reply comes from another
// thread, so frames alone cannot make it arrive). True when done.
inline bool StepUntil(const std::function<bool()>& done, double limitSeconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    platform::Application::Step(1.0 / 60.0);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace test_support
