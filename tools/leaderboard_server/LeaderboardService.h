#pragma once
// The leaderboard service a developer runs: the game's leaderboard protocol over HTTP on a store.
// Reads are GET /leaderboard/<action>?<query>, writes POST /leaderboard/<action> with the enciphered
// form ("data": the pairs' JSON, XXTEA under the service key, Base64; "enc": "1"). Replies are JSON
// with "code" 0 on success. A request that is malformed, or whose form does not decipher under the
// key, gets an error reply ("code" above 0, HTTP 400) and changes nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/leaderboard_server/HttpServer.h"
#include "tools/leaderboard_server/LeaderboardStore.h"

namespace zelko::tools {

// The pairs of a deciphered form, by key.
using FormPairs = std::map<std::string, std::string, std::less<>>;

// A write as the form asks for it; see ParseWrite.
struct WriteRequest {
  std::vector<std::string> boards;  // wire ids, in the given order
  std::string userId;
  std::optional<uint64_t> score;  // the score reports
  std::optional<std::string> userName;
  std::optional<std::string> metadata;
};

class LeaderboardService {
 public:
  static constexpr int kMalformed = 1;           // a key missing or of the wrong form
  static constexpr int kUndecipherable = 2;      // the form does not decipher under the key
  static constexpr int kStorage = 3;             // the database failed
  static constexpr int64_t kMaxRowLimit = 1000;  // larger pages are cut to this
  static constexpr size_t kDefaultThreads = 32;

  struct Options {
    std::string key;  // the key of the enciphered forms
    // Seconds since 1970-01-01 UTC: the periods are UTC days and weeks from Monday.
    std::function<int64_t()> clock;
    // Where refused requests and store failures are told; stderr when empty. Never given form contents.
    std::function<void(const std::string&)> log;
    int threads = 0;  // request threads; 0 for kDefaultThreads
    // Told of every answered request: method, target (path and query), body and status.
    std::function<void(const std::string&, const std::string&, const std::string&, int)> onRequest;
    // Against slow and idle clients: a request must come whole within `requestSeconds` of its first
    // byte (and its reply go out as fast), a kept-alive connection without a request closes after
    // `idleSeconds`, and one address holds at most `maxPerAddress` connections.
    double requestSeconds = 10;
    double idleSeconds = 30;
    int maxPerAddress = 256;
    // Monotonic seconds for those deadlines; the steady clock when empty.
    std::function<double()> monotonic;
  };

  LeaderboardService(std::shared_ptr<LeaderboardStore> store, Options options);
  ~LeaderboardService();
  LeaderboardService(const LeaderboardService&) = delete;
  LeaderboardService& operator=(const LeaderboardService&) = delete;

  // Binds the address (port 0: any free one); the port, or -1 when it cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves on the calling thread until Stop.
  void Serve();
  // Bind, then Serve on a thread of the service's own.
  int Start(const std::string& host, int port);
  // From any thread; idempotent.
  void Stop();
  // Closes the connections past their deadlines now (the service does it on its own every 100 ms).
  void CloseExpired();
  size_t Connections() const;

  // "data" Base64 -> XXTEA under the key -> a JSON object of strings; none for anything else.
  static std::optional<FormPairs> DecodeForm(std::string_view data, std::string_view key);
  // The write an action's pairs ask for; none and the reason when a key is missing or malformed.
  static std::optional<WriteRequest> ParseWrite(std::string_view action, const FormPairs& pairs, std::string& error);

  // The period numbers of a moment: UTC day, week (from Monday), 0 for all time.
  static int64_t PeriodOf(int32_t span, int64_t unixSeconds);

 private:
  void Route(const HttpRequest& q, HttpResponse& r);
  void Read(const std::string& action, const HttpRequest& q, HttpResponse& r);
  void Write(const std::string& action, const HttpRequest& q, HttpResponse& r);
  void Log(const std::string& line) const;

  std::shared_ptr<LeaderboardStore> store_;
  Options options_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::atomic<bool> serving_{false};
  std::atomic<bool> served_{false};
};

}  // namespace zelko::tools
