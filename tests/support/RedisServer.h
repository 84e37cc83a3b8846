#pragma once
// A Redis server of its own for a test or a benchmark: redis-server on 127.0.0.1 on a free port, its
// data (the append-only file) in a temporary folder. Stopped and its folder removed when it goes,
// and killed with its parent should that die first. Not there when redis-server is not installed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class RedisServer {
 public:
  // The program, or empty when it is not installed.
  static std::string Program() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server", "/usr/sbin/redis-server"})
      if (::access(path, X_OK) == 0) return path;
    return {};
  }

  RedisServer() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("lumeravox-redis-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    Start();
  }
  ~RedisServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  const std::string& problem() const { return problem_; }

  // Starts it (again, on the same port and data).
  bool Start() {
    if (pid_ > 0) return true;
    const std::string program = Program();
    if (program.empty()) {
      problem_ = "redis-server is not installed (scripts/setup installs it)";
      return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (port_ == 0 || attempt > 0) port_ = FreePort();
      const std::string port = std::to_string(port_);
      const std::string dir = dir_.string();
      // Every acknowledged write in the append-only file, synced, before its reply; no rewrite of the
      // file (a forked copy of Redis) in the middle of a test or a measure.
      std::vector<std::string> args{program,       "--port",       port,      "--bind",
                                    "127.0.0.1",   "--dir",        dir,       "--appendonly",
                                    "yes",         "--appendfsync", "always", "--auto-aof-rewrite-percentage",
                                    "0",           "--save",       "",        "--daemonize",
                                    "no",          "--logfile",    dir + "/redis.log"};
      // Made before the fork: the child of a process with threads may not allocate.
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      const pid_t parent = ::getpid();
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      if (pid < 0) break;
      pid_ = pid;
      if (WaitForPing()) return true;
      Stop();
    }
    problem_ = "redis-server did not start (see its log in " + dir_.string() + ")";
    return false;
  }

  // A clean stop (Redis writes its data out), or a kill.
  void Stop(bool kill = false) {
    if (pid_ <= 0) return;
    ::kill(pid_, kill ? SIGKILL : SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

 private:
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  // Redis answers PING; at most 10 s of real time.
  bool WaitForPing() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port_));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool answered = false;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        static const char kPing[] = "*1\r\n$4\r\nPING\r\n";
        // While it loads its data, Redis answers "-LOADING ...": not yet.
        char reply[64];
        timeval timeout{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const ssize_t n =
            ::send(fd, kPing, sizeof kPing - 1, MSG_NOSIGNAL) > 0 ? ::recv(fd, reply, sizeof reply, 0) : -1;
        answered = n > 0 && std::string(reply, static_cast<size_t>(n)).rfind("+PONG", 0) == 0;
      }
      ::close(fd);
      if (answered) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string problem_;
};

}  // namespace test_support
