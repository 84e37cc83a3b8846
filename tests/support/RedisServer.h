#pragma once
// A Redis server of its own for a test or a benchmark: redis-server on 127.0.0.1 on a free port, its
// data (the append-only file) in a temporary folder. Stopped and its folder removed when it goes,
// and killed with its parent should that die first. Not there when redis-server is not installed.
// Given a primary's port, it is a replica of that one (no file of its own; refusing reads while it
// is not in step with its primary).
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

  explicit RedisServer(int replicaOf = 0) : replicaOf_(replicaOf) {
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
      std::vector<std::string> args{program, "--port", port, "--bind", "127.0.0.1", "--dir", dir, "--save", "",
                                    "--daemonize", "no", "--logfile", dir + "/redis.log"};
      if (replicaOf_ > 0) {
        // The primary's data, no file of its own; no reads while not in step with the primary.
        args.insert(args.end(), {"--replicaof", "127.0.0.1", std::to_string(replicaOf_), "--appendonly", "no",
                                 "--replica-serve-stale-data", "no"});
      } else {
        // Every acknowledged write in the append-only file, synced, before its reply; no rewrite of
        // the file (a forked copy of Redis) in the middle of a test or a measure. A replica is sent
        // the data at once, not after the default 5 s for more replicas to join.
        args.insert(args.end(), {"--appendonly", "yes", "--appendfsync", "always", "--auto-aof-rewrite-percentage",
                                 "0", "--repl-diskless-sync-delay", "0"});
      }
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

  // A primary: until `count` replicas hold all of its data and confirm writes (at most 10 s of real
  // time). A replica that has just loaded the data is only sent writes after it first reports back.
  bool WaitForReplicas(int count) {
    const std::string n = std::to_string(count);
    const std::string ask = "*3\r\n$3\r\nSET\r\n$16\r\ntest-support:ack\r\n$1\r\n1\r\n*3\r\n$4\r\nWAIT\r\n$" +
                            std::to_string(n.size()) + "\r\n" + n + "\r\n$2\r\n50\r\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (Ask(ask, 2) == "+OK\r\n:" + n + "\r\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
      // While it loads its data, Redis answers "-LOADING ...": not yet.
      const bool answered = Ask("*1\r\n$4\r\nPING\r\n").rfind("+PONG", 0) == 0;
      if (answered) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The first `lines` lines of the replies to the commands, or what came of them in 1 s.
  std::string Ask(const std::string& commands, int lines = 1) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      char buffer[4096];
      timeval timeout{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      if (::send(fd, commands.data(), commands.size(), MSG_NOSIGNAL) > 0) {
        int seen = 0;
        while (seen < lines) {
          const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          reply.append(buffer, static_cast<size_t>(n));
          seen = 0;
          for (size_t at = reply.find("\r\n"); at != std::string::npos; at = reply.find("\r\n", at + 2)) ++seen;
        }
      }
    }
    ::close(fd);
    return reply;
  }

  std::filesystem::path dir_;
  int replicaOf_ = 0;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string problem_;
};

}  // namespace test_support
