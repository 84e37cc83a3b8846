#pragma once
// The leaderboard service in-process on 127.0.0.1 (an ephemeral port) over a database in a temporary
// folder, with a clock the test sets and a record of every request it answered.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "support/EngineFixture.h"
#include "tools/leaderboard_server/LeaderboardService.h"
#include "tools/leaderboard_server/LeaderboardStore.h"

namespace leaderboard_test {

// 2024-05-01 10:00 UTC, a Wednesday.
constexpr int64_t kWednesday = 1714557600;
constexpr int64_t kDay = 86400;
// A key of its own: the service must be set up with the client's.
constexpr const char* kTestKey = "LbTestKey-15chr";

struct SeenRequest {
  std::string method, target, body;
  int status = 0;
};

// The text of an enciphered form's "data" field under `key`; none when it does not decipher.
inline std::optional<std::string> Decipher(const std::string& body, const std::string& key) {
  const std::string prefix = "data=";
  if (body.rfind(prefix, 0) != 0) return std::nullopt;
  const size_t end = body.find('&');
  std::string data = body.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
  // URL-decode the Base64 text.
  std::string plain;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '%' && i + 2 < data.size()) {
      plain += static_cast<char>(std::stoi(data.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      plain += data[i] == '+' ? ' ' : data[i];
    }
  }
  const auto bytes = platform::Base64::Decode(plain);
  if (!bytes) return std::nullopt;
  return zelko::Xxtea::DecryptWithLength(*bytes, zelko::Xxtea::KeyFromText(key));
}

class RunningService {
 public:
  // `db`: an SQLite file, or the "redis://" address of a Redis (with `replicas` of it taking the reads).
  explicit RunningService(std::filesystem::path db, std::string key = kTestKey, std::vector<std::string> replicas = {})
      : db_(std::move(db)), key_(std::move(key)), replicas_(std::move(replicas)) {
    Start();
  }
  ~RunningService() { Stop(); }

  void Start() {
    auto store = zelko::tools::LeaderboardStore::Open(db_.string(), replicas_);
    ASSERT_TRUE(store) << store.error();
    store_ = std::move(*store);
    zelko::tools::LeaderboardService::Options options;
    options.key = key_;
    options.clock = [this] { return now.load(); };
    options.threads = 8;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    options.onRequest = [this](const std::string& method, const std::string& target, const std::string& body,
                               int status) {
      std::lock_guard lock(mutex_);
      seen_.push_back({method, target, body, status});
    };
    service_ = std::make_unique<zelko::tools::LeaderboardService>(store_, options);
    port_ = service_->Start("127.0.0.1", port_);
    ASSERT_GT(port_, 0);
  }
  // The service goes down; the database stays. Start again serves the same port.
  void Stop() {
    service_.reset();
    store_.reset();
  }

  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  zelko::tools::LeaderboardStore& store() { return *store_; }
  const std::string& key() const { return key_; }

  std::vector<SeenRequest> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  size_t SeenCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
  }
  std::vector<std::string> Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

  // A score in the current periods of every span, as a report would leave it.
  void Seed(const std::string& board, const std::string& userId, const std::string& userName, uint64_t score,
            int64_t at = -1) {
    const int64_t time = at < 0 ? now.load() : at;
    zelko::tools::ScoreReport report;
    report.boards = {board};
    report.userId = userId;
    report.score = score;
    for (int32_t span = 1; span <= 3; ++span)
      report.periods.emplace_back(span, zelko::tools::LeaderboardService::PeriodOf(span, time));
    const auto reported = store_->Report(report);
    ASSERT_TRUE(reported) << reported.error();
    const auto named = store_->UpdatePlayer({board}, userId, userName, std::nullopt);
    ASSERT_TRUE(named) << named.error();
  }
  // The player's score on the board's all-time board, or none.
  std::optional<uint64_t> AllTimeScore(const std::string& board, const std::string& userId) {
    const auto page = store_->Top({board, 3, 0}, userId, 0, 0);
    if (!page || !page->own) return std::nullopt;
    return page->own->value;
  }

  std::atomic<int64_t> now{kWednesday};

 private:
  std::filesystem::path db_;
  std::string key_;
  std::vector<std::string> replicas_;
  std::shared_ptr<zelko::tools::LeaderboardStore> store_;
  std::unique_ptr<zelko::tools::LeaderboardService> service_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::vector<std::string> log_;
};

}  // namespace leaderboard_test
