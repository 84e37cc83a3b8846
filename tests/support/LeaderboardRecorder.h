#pragma once
// Writes down every rename and score report the leaderboard client sends, in the order they go out,
// while it lives. It answers each as taken itself (no service needed), or passes it on to the service
// and records it once the service took it.
#include <cstdint>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardRestAPI.h"
#include "leaderboard/LeaderboardWriteQueue.h"

namespace test_support {

class LeaderboardRecorder {
 public:
  enum class Then { Take, PassOn };

  explicit LeaderboardRecorder(Then then = Then::Take) {
    zelko::LeaderboardWriteQueue::SetSender(
        [this, then](const zelko::LeaderboardWrite& write) -> platform::Task<zelko::LeaderboardWriteResult> {
          if (then == Then::Take) {
            writes_.push_back(write);
            return platform::Task<zelko::LeaderboardWriteResult>::FromResult({});
          }
          return PassOn(this, write);
        });
  }
  ~LeaderboardRecorder() { zelko::LeaderboardWriteQueue::SetSender({}); }
  LeaderboardRecorder(const LeaderboardRecorder&) = delete;
  LeaderboardRecorder& operator=(const LeaderboardRecorder&) = delete;

  const std::vector<zelko::LeaderboardWrite>& writes() const { return writes_; }
  std::vector<uint64_t> Scores() const {
    std::vector<uint64_t> scores;
    for (const auto& w : writes_)
      if (w.kind == zelko::LeaderboardWrite::Kind::Score) scores.push_back(w.score);
    return scores;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& w : writes_)
      if (w.kind == zelko::LeaderboardWrite::Kind::Name) names.push_back(w.userName);
    return names;
  }
  // "name Ann" and "score 40", in the order they went out.
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    for (const auto& w : writes_)
      seen.push_back(w.kind == zelko::LeaderboardWrite::Kind::Name ? "name " + w.userName
                                                                     : "score " + std::to_string(w.score));
    return seen;
  }
  void Clear() { writes_.clear(); }

 private:
  static platform::Task<zelko::LeaderboardWriteResult> PassOn(LeaderboardRecorder* self, zelko::LeaderboardWrite write) {
    const auto result = co_await zelko::LeaderboardRestAPI::Deliver(write);
    if (result.outcome == zelko::LeaderboardWriteOutcome::Delivered) self->writes_.push_back(write);
    co_return result;
  }

  std::vector<zelko::LeaderboardWrite> writes_;
};

}  // namespace test_support
