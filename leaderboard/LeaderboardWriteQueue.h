#pragma once
// The leaderboard client's writes that must reach the service: renames and score reports. They go out
// one at a time, in the order they were made. A write the service did not answer (down, time-out, a
// 5xx) stays at the head and is tried again after a back-off that grows with each failure, or at once
// when the service is heard from again; nothing behind it goes first. A newer rename or score of the
// same player and boards replaces one that has not gone out yet (a score is the whole balance), so the
// queue holds at most one of each per board. Renames that wait are kept in the player preferences and
// go out in the next run (a score is not: the next report carries the whole balance again). Nobody
// has to wait for it: a write's task finishes once it went out, was refused, or the service was found
// not answering. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/JsonMapper.h"
#include "platform/Task.h"

namespace zelko {

struct LeaderboardWrite {
  enum class Kind : int32_t { Name = 0, Score = 1 };
  Kind kind = Kind::Score;
  // Sent as the action of several boards ("update-names", "reports-v3"), however many there are.
  bool several = false;
  std::vector<std::string> leaderboardIds;
  std::string userId;
  std::string userName;  // a rename
  uint64_t score = 0;    // a score report
  std::string metadata;  // a score report

  // Same player, same boards, same kind: the later one makes the earlier one needless.
  bool Replaces(const LeaderboardWrite& earlier) const;
  // "update-name LUMERA_VOX", "reports-v3 A,B" (for the log).
  std::string Describe() const;

  ZELKO_JSON_FIELDS(LeaderboardWrite, kind, several, leaderboardIds, userId, userName, score, metadata)
};

enum class LeaderboardWriteOutcome {
  Delivered,   // the service took it
  Refused,     // the service answered no; sending it again would not change that
  Unanswered,  // no answer, or the service could not take it now: try again later
};

struct LeaderboardWriteResult {
  LeaderboardWriteOutcome outcome = LeaderboardWriteOutcome::Delivered;
  std::string why;  // what went wrong, for the log; empty when delivered
};

class LeaderboardWriteQueue {
 public:
  // The preference that keeps the renames waiting, as a JSON list.
  static constexpr const char* kPendingKey = "zelko_leaderboard_pending_writes";
  // Seconds of real time before the first retry; doubled after each failure up to the longest.
  static constexpr double kFirstRetrySeconds = 2;
  static constexpr double kLongestRetrySeconds = 120;

  using Sender = std::function<platform::Task<LeaderboardWriteResult>(const LeaderboardWrite&)>;

  // Behind every write queued before it (those kept from an earlier run first).
  static platform::Task<void> Enqueue(LeaderboardWrite write);
  // Sends what an earlier run left; once per run, and also done by the first Enqueue.
  static void Resume();
  // The service answered something: a write waiting for its retry goes now.
  static void ServiceAnswered();

  // Oldest first, the one on its way included.
  static std::vector<LeaderboardWrite> Pending();
  // A write is on its way to the service now.
  static bool Sending();
  // Unanswered tries in a row of the write at the head.
  static int Failures();

  // How writes reach the service; none: LeaderboardRestAPI::Deliver. It survives an engine reset, so
  // whoever sets it (a test's recorder) puts the service back.
  static void SetSender(Sender sender);
  static platform::Task<LeaderboardWriteResult> Send(const LeaderboardWrite& write);
};

}  // namespace zelko
