#pragma once
// The boards in Redis, for boards that outgrow one machine. Each board of a period is a sorted set
// whose members sort in rank order byte by byte (all scores 0): the score as 16 hex digits, then
// the order in which it was reached, counted down, then the user id. A 64-bit score does not fit a
// Redis score (a double) exactly, and the tie rule (first to reach a score ranks first) needs the
// order of reaching beside it, so both live in the member. A hash per set holds each player's
// member; hashes per board hold the names and metadata. Writes and reads are Lua scripts, each
// whole in Redis: a player's place is ZREVRANK, a page ZREVRANGE, a score range ZLEXCOUNT, all in
// the logarithm of the board's size. Durability is Redis's own (run it with its append-only file).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/leaderboard_server/LeaderboardStore.h"
#include "tools/leaderboard_server/RespClient.h"

namespace zelko::tools {

class RedisLeaderboardStore final : public LeaderboardStore {
 public:
  // "redis://[:password@]host[:port][/db]"; port 6379 and database 0 when not given.
  static platform::Result<std::unique_ptr<LeaderboardStore>> Open(const std::string& url);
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
  platform::Result<std::unique_ptr<RespConnection>> Take();
  void Give(std::unique_ptr<RespConnection> connection);
  // Runs the commands on a pooled connection (one round trip); a script Redis lost is sent again.
  platform::Result<std::vector<RespReply>> Run(std::vector<std::vector<std::string>> commands);
  std::vector<std::string> ReportCommand(const ScoreReport& report) const;
  platform::Result<StoredPage> Read(const BoardPeriod& key, const std::string& mode, const std::string& userId,
                                    int64_t from, int64_t count, const std::string& low = "",
                                    const std::string& high = "");

  std::string host_;
  int port_ = 6379;
  int db_ = 0;
  std::string password_;
  std::string prefix_ = "lb:";
  std::string reportSha_, playerSha_, readSha_;  // the scripts as Redis knows them
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<RespConnection>> pool_;
};

}  // namespace zelko::tools
