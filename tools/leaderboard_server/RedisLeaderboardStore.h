#pragma once
// The boards in Redis, for boards that outgrow one machine. Each board of a period is a sorted set
// whose members sort in rank order byte by byte (all scores 0): the score as 16 hex digits, then
// the order in which it was reached, counted down, then the user id. A 64-bit score does not fit a
// Redis score (a double) exactly, and the tie rule (first to reach a score ranks first) needs the
// order of reaching beside it, so both live in the member. A hash per set holds each player's
// member; hashes per board hold the names and metadata. Writes and reads are Lua scripts, each
// whole in Redis: a player's place is ZREVRANK, a page ZREVRANGE, a score range ZLEXCOUNT, all in
// the logarithm of the board's size. Durability is Redis's own (run it with its append-only file).
//
// Reads may go to replicas, in turn, so that they never wait behind the primary's syncs of its
// append-only file and more of them are served at once. A write then returns once every replica has
// it too (WAIT), so a read after it sees it. While the replicas do not all confirm writes, reads go
// to the primary; they go back once the replicas have confirmed a write begun after the last one
// they did not. A read a replica does not answer is asked of the primary. What a store knows of its
// replicas is its own: with several services on one Redis, a write another service returned while a
// replica lagged (linked to its primary, but slower than the wait) may reach this one's reads a
// moment late.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/leaderboard_server/LeaderboardStore.h"
#include "tools/leaderboard_server/RespClient.h"

namespace zelko::tools {

struct RedisReplicas {
  std::vector<std::string> urls;  // none: every read on the primary
  // How long a write waits for the replicas to confirm it; while they do not, one write in each
  // `probe` asks again.
  std::chrono::milliseconds wait{100};
  std::chrono::milliseconds probe{1000};
};

class RedisLeaderboardStore final : public LeaderboardStore {
 public:
  using Replicas = RedisReplicas;

  // "redis://[:password@]host[:port][/db]"; port 6379 and database 0 when not given. The replicas
  // (each run with `replicaof` the primary and `replica-serve-stale-data no`) take the same form.
  static platform::Result<std::unique_ptr<LeaderboardStore>> Open(const std::string& url,
                                                                  const Replicas& replicas = {});
  ~RedisLeaderboardStore() override;

  std::string Describe() const override;
  platform::Result<> Report(const ScoreReport& report) override;
  platform::Result<> ReportAll(std::span<const ScoreReport> reports) override;
  platform::Result<> UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                  const std::optional<std::string>& userName,
                                  const std::optional<std::string>& metadata) override;
  platform::Result<StoredPage> Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                   int64_t maxRow) override;
  platform::Result<StoredPage> Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow) override;
  platform::Result<StoredPage> Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore, int64_t fromRow,
                                     int64_t maxRow) override;

 private:
  RedisLeaderboardStore() = default;
  // One Redis server and its pool of connections.
  struct Server {
    std::string host;
    int port = 6379;
    int db = 0;
    std::string password;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<RespConnection>> pool;

    static platform::Result<> Parse(const std::string& url, Server& server);
    std::string Describe() const;
    platform::Result<std::unique_ptr<RespConnection>> Take();
    void Give(std::unique_ptr<RespConnection> connection);
  };

  // Runs the commands on a pooled connection of the server (one round trip); a script Redis lost is
  // sent again.
  platform::Result<std::vector<RespReply>> Run(Server& server, std::vector<std::vector<std::string>> commands);
  // A write on the primary; with replicas, it returns once they have it (or are noted behind).
  platform::Result<> Write(std::vector<std::vector<std::string>> commands);
  // A read on the next replica while they are known to hold every returned write, else on the primary.
  platform::Result<std::vector<RespReply>> ReadAny(const std::vector<std::vector<std::string>>& commands);
  platform::Result<> LoadScripts(Server& server);
  std::vector<std::string> ReportCommand(const ScoreReport& report) const;
  platform::Result<StoredPage> Read(const BoardPeriod& key, const std::string& mode, const std::string& userId,
                                    int64_t from, int64_t count, const std::string& low = "",
                                    const std::string& high = "");

  Server primary_;
  std::vector<std::unique_ptr<Server>> replicas_;
  std::atomic<size_t> next_{0};
  std::chrono::milliseconds wait_{100}, probe_{1000};
  // A logical clock of writes: the replicas hold every returned write while the latest write they
  // confirmed began after the end of the latest one they did not.
  std::atomic<uint64_t> clock_{1};
  std::atomic<uint64_t> confirmedStart_{1};
  std::atomic<uint64_t> unconfirmedEnd_{0};
  std::atomic<bool> waitAll_{true};    // every write asks the replica
  std::atomic<int64_t> lastProbe_{0};  // steady clock, milliseconds
  std::string prefix_ = "lb:";
  std::string reportSha_, playerSha_, readSha_;  // the scripts as Redis knows them
};

}  // namespace zelko::tools
