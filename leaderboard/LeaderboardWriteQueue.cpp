#include "leaderboard/LeaderboardWriteQueue.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "leaderboard/LeaderboardRestAPI.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace zelko {

bool LeaderboardWrite::Replaces(const LeaderboardWrite& earlier) const {
  return kind == earlier.kind && several == earlier.several && userId == earlier.userId &&
         leaderboardIds == earlier.leaderboardIds;
}

std::string LeaderboardWrite::Describe() const {
  std::string text = kind == Kind::Name ? (several ? LeaderboardRestAPI::kUpdateNames : LeaderboardRestAPI::kUpdateName)
                                        : (several ? LeaderboardRestAPI::kReportScoresV3 : LeaderboardRestAPI::kReportScoreV3);
  for (size_t i = 0; i < leaderboardIds.size(); ++i) text += (i == 0 ? " " : ",") + leaderboardIds[i];
  return text;
}

namespace {

using platform::Task;
using platform::TaskCompletionSource;

struct Entry {
  LeaderboardWrite write;
  // Whoever asked for the write and still waits to hear of it.
  std::vector<TaskCompletionSource<void>> waiters;
  bool sending = false;
  bool failureLogged = false;

  void Finish() {
    auto waiting = std::move(waiters);
    waiters.clear();
    for (auto& w : waiting) w.TrySetResult();
  }
};
using EntryPtr = std::shared_ptr<Entry>;

struct State {
  std::deque<EntryPtr> entries;
  bool loaded = false;
  bool pumping = false;
  bool nudged = false;
  int failures = 0;
  double retryAt = 0;
  // What the preference holds, once read or written in this run.
  std::optional<std::string> saved;
};

struct Queue {
  State state;
  // Bumped by every reset: a pump of an earlier run leaves the new state alone.
  unsigned generation = 0;
  LeaderboardWriteQueue::Sender sender;
};

Queue& Q() {
  static Queue* queue = [] {
    auto* q = new Queue();
    platform::Application::AddResetHook([q] {
      ++q->generation;
      q->state = State();
    });
    return q;
  }();
  return *queue;
}

double Now() { return platform::Time::realtimeSinceStartupAsDouble(); }

double Backoff(int failures) {
  const double seconds = LeaderboardWriteQueue::kFirstRetrySeconds * std::pow(2.0, std::min(failures - 1, 16));
  return std::min(seconds, LeaderboardWriteQueue::kLongestRetrySeconds);
}

// Only renames are kept for the next run: a score report is the whole balance, which the next one
// carries again. Written only when what is kept changes.
void Save() {
  Queue& q = Q();
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : q.state.entries)
    if (entry->write.kind == LeaderboardWrite::Kind::Name) list.push_back(entry->write);
  const std::string text = list.empty() ? std::string() : list.dump();
  if (q.state.saved && *q.state.saved == text) return;
  q.state.saved = text;
  if (text.empty()) {
    if (platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey))
      platform::PlayerPrefs::DeleteKey(LeaderboardWriteQueue::kPendingKey);
    return;
  }
  platform::PlayerPrefs::SetString(LeaderboardWriteQueue::kPendingKey, text);
}

// Behind the others; an earlier write that the new one makes needless goes, unless it is on its way.
void Add(EntryPtr entry) {
  auto& entries = Q().state.entries;
  for (auto it = entries.begin(); it != entries.end();) {
    if (!(*it)->sending && entry->write.Replaces((*it)->write)) {
      for (auto& w : (*it)->waiters) entry->waiters.push_back(std::move(w));
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
  entries.push_back(std::move(entry));
}

bool Usable(const LeaderboardWrite& write) {
  return !write.leaderboardIds.empty() &&
         (write.kind == LeaderboardWrite::Kind::Name || write.kind == LeaderboardWrite::Kind::Score);
}

void EnsureLoaded() {
  State& s = Q().state;
  if (s.loaded) return;
  s.loaded = true;
  s.saved = std::string();
  if (!platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey)) return;
  const std::string text = platform::PlayerPrefs::GetString(LeaderboardWriteQueue::kPendingKey);
  s.saved = text;
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(text);
  } catch (...) {
    list = nlohmann::json();
  }
  if (!list.is_array()) {
    platform::Log::Error("Leaderboard: the writes kept from the last run cannot be read; they are dropped");
    platform::PlayerPrefs::DeleteKey(LeaderboardWriteQueue::kPendingKey);
    s.saved = std::string();
    return;
  }
  // Ahead of anything this run queued before it looked.
  auto queued = std::move(s.entries);
  s.entries.clear();
  for (const auto& item : list) {
    auto entry = std::make_shared<Entry>();
    if (item.is_object()) {
      try {
        item.get_to(entry->write);
      } catch (...) {
        entry->write = {};
      }
    }
    if (!Usable(entry->write)) {
      platform::Log::Error("Leaderboard: a write kept from the last run cannot be read; it is dropped");
      continue;
    }
    Add(std::move(entry));
  }
  for (auto& entry : queued) Add(std::move(entry));
  Save();
}

// Finishes the tasks of every queued write: their callers must not wait out an outage.
void ReleaseWaiters() {
  for (auto& entry : Q().state.entries) entry->Finish();
}

Task<void> Pump() {
  Queue& q = Q();
  const unsigned generation = q.generation;
  // Cleared however the pump ends; a reset drops it with its wait.
  struct Pumping {
    Queue& q;
    unsigned generation;
    EntryPtr current;
    ~Pumping() {
      if (q.generation != generation) return;
      q.state.pumping = false;
      if (current) current->sending = false;
    }
  } pumping{q, generation, nullptr};
  q.state.pumping = true;
  while (!q.state.entries.empty()) {
    EntryPtr entry = q.state.entries.front();
    entry->sending = true;
    pumping.current = entry;
    LeaderboardWriteResult result;
    try {
      result = co_await LeaderboardWriteQueue::Send(entry->write);
    } catch (const std::exception& e) {
      result = {LeaderboardWriteOutcome::Unanswered, "Leaderboard " + entry->write.Describe() + ": " + e.what()};
    } catch (...) {
      result = {LeaderboardWriteOutcome::Unanswered, "Leaderboard " + entry->write.Describe() + ": an unknown failure"};
    }
    if (q.generation != generation) co_return;
    entry->sending = false;
    pumping.current = nullptr;
    State& s = q.state;
    auto& entries = s.entries;

    if (result.outcome != LeaderboardWriteOutcome::Unanswered) {
      std::erase(entries, entry);
      Save();
      if (result.outcome == LeaderboardWriteOutcome::Refused)
        platform::Log::Error("Leaderboard: the service refused " + entry->write.Describe() + " (" + result.why +
                             "); it is not sent again");
      else if (s.failures > 0)
        platform::Log::Info("Leaderboard: the service answers again; " + std::to_string(entries.size()) +
                            " more writes to send");
      s.failures = 0;
      entry->Finish();
      continue;
    }

    // A rename or a score made since takes the place of this one.
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const EntryPtr& later) { return later != entry && later->write.Replaces(entry->write); })) {
      std::erase(entries, entry);
      Save();
      entry->Finish();
      continue;
    }
    // Renames report a failure as an error, once per write.
    if (entry->write.kind == LeaderboardWrite::Kind::Name && !entry->failureLogged) {
      entry->failureLogged = true;
      platform::Log::Error(result.why);
    }
    ++s.failures;
    const double wait = Backoff(s.failures);
    if (s.failures == 1)
      platform::Log::Warning("Leaderboard: the service did not answer (" + result.why + "); " +
                             std::to_string(entries.size()) + " writes wait for it, tried again from " +
                             std::to_string(static_cast<int>(wait)) + " s on");
    ReleaseWaiters();
    s.retryAt = Now() + wait;
    s.nudged = false;
    co_await platform::WaitUntil([&q, generation] {
      return q.generation != generation || q.state.nudged || Now() >= q.state.retryAt;
    });
    if (q.generation != generation) co_return;
    q.state.nudged = false;
  }
}

void Start() {
  State& s = Q().state;
  if (s.pumping || s.entries.empty()) return;
  // The queue's own work, not that of whatever routine queued the write: it outlives screens.
  Pump().Forget();
}

}  // namespace

Task<void> LeaderboardWriteQueue::Enqueue(LeaderboardWrite write) {
  EnsureLoaded();
  auto entry = std::make_shared<Entry>();
  entry->write = std::move(write);
  Task<void> heard = Task<void>::CompletedTask();
  // While the service is known to be away the caller hears at once; the write waits all the same.
  if (Q().state.failures == 0) {
    TaskCompletionSource<void> waiter;
    entry->waiters.push_back(waiter);
    heard = waiter.Task();
  }
  Add(std::move(entry));
  Save();
  Start();
  return heard;
}

void LeaderboardWriteQueue::Resume() {
  EnsureLoaded();
  Start();
}

void LeaderboardWriteQueue::ServiceAnswered() {
  State& s = Q().state;
  if (s.failures > 0) s.nudged = true;
}

std::vector<LeaderboardWrite> LeaderboardWriteQueue::Pending() {
  std::vector<LeaderboardWrite> writes;
  for (const auto& entry : Q().state.entries) writes.push_back(entry->write);
  return writes;
}

bool LeaderboardWriteQueue::Sending() {
  const auto& entries = Q().state.entries;
  return !entries.empty() && entries.front()->sending;
}

int LeaderboardWriteQueue::Failures() { return Q().state.failures; }

void LeaderboardWriteQueue::SetSender(Sender sender) { Q().sender = std::move(sender); }

Task<LeaderboardWriteResult> LeaderboardWriteQueue::Send(const LeaderboardWrite& write) {
  if (const auto& sender = Q().sender) return sender(write);
  return LeaderboardRestAPI::Deliver(write);
}

}  // namespace zelko
