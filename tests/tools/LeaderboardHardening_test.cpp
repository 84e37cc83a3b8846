// The service against clients that hold connections: slow ones that trickle a request, idle ones
// that send nothing, many from one address. Valid requests keep their usual time; the deadlines
// close what is left, on the service's own clock.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "leaderboard/ServiceFixture.h"
#include "support/EngineFixture.h"
#include "tools/leaderboard_server/LeaderboardService.h"

namespace {

using zelko::tools::LeaderboardService;
using zelko::tools::LeaderboardStore;

// A raw connection to the port; closed when it goes.
class Socket {
 public:
  explicit Socket(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}
  Socket(const Socket&) = delete;

  bool connected() const { return connected_; }
  bool Send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
  // What the server sent within `seconds`, and whether it closed the connection.
  std::string Read(double seconds, bool* closed = nullptr) {
    timeval timeout{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - int(seconds)) * 1e6)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string got;
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        got.append(chunk, size_t(n));
        continue;
      }
      if (closed) *closed = n == 0;
      return got;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

// A service whose deadlines count on a clock the test moves.
class HardeningTest : public ::testing::Test {
 protected:
  void Start(int perAddress, int threads = 8) {
    auto store = LeaderboardStore::Open((dir_.path() / "boards.db").string());
    ASSERT_TRUE(store) << store.error();
    store_ = std::move(*store);
    LeaderboardService::Options options;
    options.key = leaderboard_test::kTestKey;
    options.clock = [] { return leaderboard_test::kWednesday; };
    options.threads = threads;
    options.requestSeconds = 10;
    options.idleSeconds = 30;
    options.maxPerAddress = perAddress;
    options.monotonic = [this] { return now_.load(); };
    options.log = [](const std::string&) {};
    service_ = std::make_unique<LeaderboardService>(store_, options);
    port_ = service_->Start("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
  }
  void TearDown() override { service_.reset(); }

  // Seconds of one valid read on a fresh connection; -1 when it failed.
  double TimedRead() {
    const auto begin = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    const auto got = client.Get("/leaderboard/top?id=g7%3AA&userId=u&timeSpan=3&timeForm=0&maxRow=25");
    if (!got || got->status != 200) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  // Waits (in bounded real time) until the service holds `count` connections.
  bool ConnectionsReach(size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (service_->Connections() != count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::yield();
    }
    return true;
  }

  test_support::TempDir dir_;
  std::shared_ptr<LeaderboardStore> store_;
  std::unique_ptr<LeaderboardService> service_;
  std::atomic<double> now_{1000};
  int port_ = 0;
};

TEST_F(HardeningTest, SlowAndIdleClientsCostOnlyTheirOwnConnections) {
  constexpr int kSlow = 200, kIdle = 3000;
  // Two descriptors per connection in this one process (the client's and the service's).
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_cur < 2 * (kSlow + kIdle) + 512) {
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 2 * (kSlow + kIdle) + 1024);
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < 2 * (kSlow + kIdle) + 512) GTEST_SKIP() << "this process may not open enough files";
  Start(kSlow + kIdle + 100);

  std::vector<double> usual;
  for (int i = 0; i < 20; ++i) usual.push_back(TimedRead());
  ASSERT_GT(*std::min_element(usual.begin(), usual.end()), 0);

  std::vector<Socket> slow, idle;
  for (int i = 0; i < kIdle; ++i) idle.emplace_back(port_);
  for (int i = 0; i < kSlow; ++i) {
    slow.emplace_back(port_);
    slow.back().Send("GET /leaderboard/top?id=g7%3AA&userId=u&timeSpan=3&timeForm=0&maxRow=25 HTTP/1.1\r\n");
  }
  for (const auto& s : idle) ASSERT_TRUE(s.connected());
  ASSERT_TRUE(ConnectionsReach(kSlow + kIdle));

  std::vector<double> loaded;
  for (int i = 0; i < 40; ++i) {
    // The slow ones go on trickling their headers meanwhile.
    if (i % 10 == 0)
      for (auto& s : slow) s.Send("X-Line: " + std::to_string(i) + "\r\n");
    loaded.push_back(TimedRead());
  }
  ASSERT_GT(*std::min_element(loaded.begin(), loaded.end()), 0) << "every valid request is answered";
  EXPECT_LT(Median(loaded), 3 * Median(usual) + 0.005) << "usual " << Median(usual) << " s";
  EXPECT_LT(*std::max_element(loaded.begin(), loaded.end()), 1.0);

  // A request that is not whole within its deadline is answered 408 and closed; idle ones live on.
  now_ = now_ + 11;
  service_->CloseExpired();
  bool closed = false;
  EXPECT_NE(slow.front().Read(5, &closed).find("408"), std::string::npos);
  EXPECT_TRUE(closed);
  EXPECT_EQ(service_->Connections(), size_t(kIdle));
  // Then the idle ones.
  now_ = now_ + 30;
  service_->CloseExpired();
  EXPECT_EQ(service_->Connections(), 0u);
  idle.front().Read(5, &closed);
  EXPECT_TRUE(closed);
  EXPECT_GT(TimedRead(), 0);
}

TEST_F(HardeningTest, OneAddressHoldsOnlySoManyConnections) {
  Start(8);
  std::vector<Socket> held;
  for (int i = 0; i < 8; ++i) held.emplace_back(port_);
  ASSERT_TRUE(ConnectionsReach(8));
  Socket extra(port_);
  bool closed = false;
  extra.Read(5, &closed);
  EXPECT_TRUE(closed) << "the ninth is closed at once";
  EXPECT_EQ(service_->Connections(), 8u);
  held.pop_back();
  ASSERT_TRUE(ConnectionsReach(7));
  EXPECT_GT(TimedRead(), 0) << "a freed place takes a new connection";
}

TEST_F(HardeningTest, RequestsTheServiceDoesNotTakeAreRefusedAndClosed) {
  Start(64);
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"a head too long", "GET /leaderboard/top?" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "431"},
      {"a body too large", "POST /leaderboard/report-v3 HTTP/1.1\r\nContent-Length: 70000\r\n\r\n", "413"},
      {"a chunked body", "POST /leaderboard/report-v3 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "501"},
      {"no request line", "hello\r\n\r\n", "400"},
      {"a length that is no number", "POST /leaderboard/update HTTP/1.1\r\nContent-Length: x\r\n\r\n", "400"},
      {"an unknown path", "GET /other HTTP/1.1\r\n\r\n", "404"},
  };
  for (const auto& c : cases) {
    Socket socket(port_);
    ASSERT_TRUE(socket.Send(c.request)) << c.what;
    bool closed = false;
    const std::string reply = socket.Read(5, &closed);
    EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << reply;
    if (std::string(c.status) != "404") {
      EXPECT_TRUE(closed) << c.what;
    }
  }
  // Two requests in one send are both answered, in order, on the one connection.
  Socket socket(port_);
  const std::string get = "GET /leaderboard/scores?id=g7%3AA&timeSpan=3&fromRow=0&maxRow=1 HTTP/1.1\r\n\r\n";
  socket.Send(get + get);
  std::string both;
  for (int i = 0; i < 50 && std::count(both.begin(), both.end(), '{') < 2; ++i) both += socket.Read(0.1);
  EXPECT_EQ(std::count(both.begin(), both.end(), '{'), 2) << both;
}

}  // namespace
