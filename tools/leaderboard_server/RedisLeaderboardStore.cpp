/*
 * Turns the store's calls into Redis scripts and their replies into pages. A call builds an
 * EVALSHA command whose keys and arguments follow the order its script reads them in, and Run
 * sends it on a pooled connection. Writes go to the primary and may end with a WAIT; its outcome
 * moves two marks on a logical clock, which ReadAny compares to choose between a replica and the
 * primary. Open must finish before other calls, since it loads the scripts and fills in the hashes
 * that the commands name.
 */
#include "tools/leaderboard_server/RedisLeaderboardStore.h"

#include <charconv>
#include <cstdio>


namespace zelko::tools {

using platform::Error;
using platform::Result;

namespace {

// KEYS: the counter of reaching; per board its names and metadata hashes, then per period its set
// and the set's hash of members. ARGV: user id, score (16 hex digits), metadata, boards, periods.
constexpr const char* kReportScript = R"lua(
local uid, vhex, meta = ARGV[1], ARGV[2], ARGV[3]
local boards, periods = tonumber(ARGV[4]), tonumber(ARGV[5])
local k = 2
for b = 1, boards do
  redis.call('HSETNX', KEYS[k], uid, '')
  if meta ~= '' then redis.call('HSET', KEYS[k + 1], uid, meta) end
  k = k + 2
  for p = 1, periods do
    local old = redis.call('HGET', KEYS[k + 1], uid)
    if (not old) or string.sub(old, 1, 16) < vhex then
      local reached = redis.call('INCR', KEYS[1])
      local member = vhex .. string.format('%014x', 9007199254740991 - reached) .. uid
      if old then redis.call('ZREM', KEYS[k], old) end
      redis.call('ZADD', KEYS[k], 0, member)
      redis.call('HSET', KEYS[k + 1], uid, member)
    end
    k = k + 2
  end
end
return 1
)lua";

// KEYS: per board its names and metadata hashes. ARGV: user id, "1" and the name, "1" and the metadata.
constexpr const char* kPlayerScript = R"lua(
for i = 1, #KEYS, 2 do
  if ARGV[2] == '1' then redis.call('HSET', KEYS[i], ARGV[1], ARGV[3]) else redis.call('HSETNX', KEYS[i], ARGV[1], '') end
  if ARGV[4] == '1' then redis.call('HSET', KEYS[i + 1], ARGV[1], ARGV[5]) end
end
return 1
)lua";

// KEYS: the set, its members, the names, the metadata. ARGV: top, center or range; the user id (may be
// empty); the first place and the count; for a range the lowest score and the score above the
// highest (16 hex digits, "+" for none).
constexpr const char* kReadScript = R"lua(
local z, m, names, metas = KEYS[1], KEYS[2], KEYS[3], KEYS[4]
local mode, uid = ARGV[1], ARGV[2]
local from, count = tonumber(ARGV[3]), tonumber(ARGV[4])
local total = redis.call('ZCARD', z)
local own, rank = false, -1
if uid ~= '' then
  own = redis.call('HGET', m, uid)
  if own then rank = redis.call('ZREVRANK', z, own) end
end
local size = total
if mode == 'center' then
  from = 0
  if own then
    from = rank - math.floor(count / 2)
    if from > total - count then from = total - count end
    if from < 0 then from = 0 end
  end
elseif mode == 'range' then
  local above = 0
  if ARGV[6] ~= '+' then above = redis.call('ZLEXCOUNT', z, '[' .. ARGV[6], '+') end
  local upTo = redis.call('ZLEXCOUNT', z, '[' .. ARGV[5], '+')
  total = upTo - above
  from = above + from
  size = upTo
end
if from + count > size then count = size - from end
local members = {}
if count > 0 then members = redis.call('ZREVRANGE', z, from, from + count - 1) end
local ids = {}
for i, member in ipairs(members) do ids[i] = string.sub(member, 31) end
if own then ids[#ids + 1] = uid end
local nameList, metaList = {}, {}
if #ids > 0 then
  nameList = redis.call('HMGET', names, unpack(ids))
  metaList = redis.call('HMGET', metas, unpack(ids))
end
return {total, from, members, own or '', rank, nameList, metaList}
)lua";

// The zero padding makes text order equal numeric order, which the sorted set and the script's
// comparison of scores rely on: 9 ends in 09 and 10 in 0a, where unpadded "a" and "10" would sort
// the wrong way round. The buffer holds 16 digits and the terminator.
std::string Hex16(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Takes a whole member as well as a bare score, since it reads at most the first 16 characters.
// Text without leading hex digits gives 0.
uint64_t FromHex16(std::string_view text) {
  uint64_t value = 0;
  std::from_chars(text.data(), text.data() + std::min<size_t>(16, text.size()), value, 16);
  return value;
}

}  // namespace

Result<> RedisLeaderboardStore::Server::Parse(const std::string& url, Server& server) {
  if (url.rfind("redis://", 0) != 0) return Error{"a Redis address starts with redis://"};
  std::string rest = url.substr(std::string_view("redis://").size());
  // The last @ ends the credentials and the first colon within them starts the password, so a
  // password may itself contain both characters.
  if (const size_t at = rest.rfind('@'); at != std::string::npos) {
    std::string auth = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const size_t colon = auth.find(':');
    server.password = colon == std::string::npos ? auth : auth.substr(colon + 1);
  }
  if (const size_t slash = rest.find('/'); slash != std::string::npos) {
    const std::string db = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    // A trailing slash with nothing after it keeps the default database.
    if (!db.empty()) {
      const auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), server.db);
      // The end check rejects text such as "2x", where from_chars would stop after the 2 and
      // report success.
      if (ec != std::errc() || end != db.data() + db.size() || server.db < 0)
        return Error{"the Redis database in redis://" + rest + "/" + db + " is not a number"};
    }
  }
  if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    rest = rest.substr(0, colon);
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), server.port);
    if (ec != std::errc() || end != port.data() + port.size() || server.port < 1 || server.port > 65535)
      return Error{"the Redis port in redis://" + rest + " is not a port"};
  }
  server.host = rest.empty() ? "127.0.0.1" : rest;
  return {};
}

std::string RedisLeaderboardStore::Server::Describe() const {
  return "redis://" + host + ":" + std::to_string(port) + "/" + std::to_string(db);
}

// Runs once per server, yet the hashes are kept once: Redis derives a script's hash from its text,
// so the primary and the replicas give the same three.
Result<> RedisLeaderboardStore::LoadScripts(Server& server) {
  // The first connection tells at once whether Redis is there and takes the password.
  auto first = server.Take();
  if (!first) return Error{first.error()};
  auto loaded = (*first)->Pipeline(
      {{"SCRIPT", "LOAD", kReportScript}, {"SCRIPT", "LOAD", kPlayerScript}, {"SCRIPT", "LOAD", kReadScript}});
  if (!loaded) return Error{loaded.error()};
  for (const auto& reply : *loaded)
    if (reply.type != RespReply::Type::Bulk) return Error{"Redis does not take the store's scripts: " + reply.text};
  reportSha_ = (*loaded)[0].text;
  playerSha_ = (*loaded)[1].text;
  readSha_ = (*loaded)[2].text;
  server.Give(std::move(*first));
  return {};
}

Result<std::unique_ptr<LeaderboardStore>> RedisLeaderboardStore::Open(const std::string& url,
                                                                       const Replicas& replicas) {
  std::unique_ptr<RedisLeaderboardStore> store(new RedisLeaderboardStore());
  if (auto parsed = Server::Parse(url, store->primary_); !parsed) return Error{parsed.error()};
  if (auto loaded = store->LoadScripts(store->primary_); !loaded) return Error{loaded.error()};
  for (const auto& url : replicas.urls) {
    // The server is held by pointer because its mutex makes it immovable, and a growing vector
    // would have to move it.
    auto& server = *store->replicas_.emplace_back(std::make_unique<Server>());
    if (auto parsed = Server::Parse(url, server); !parsed) return Error{"the replica: " + parsed.error()};
    auto connection = server.Take();
    if (!connection) return Error{"the replica: " + connection.error()};
    auto role = (*connection)->Command({"ROLE"});
    if (!role) return Error{"the replica: " + role.error()};
    // ROLE answers with the server's role as its first item. Checking it here keeps a second
    // primary, which would not receive this store's writes, from serving reads.
    if (role->type != RespReply::Type::Array || role->items.empty() || role->items[0].text != "slave")
      return Error{"the replica " + server.Describe() + " is not a replica"};
    // Given back before the scripts are loaded, so that LoadScripts takes this same connection
    // instead of opening another.
    server.Give(std::move(*connection));
    if (auto loaded = store->LoadScripts(server); !loaded) return Error{"the replica: " + loaded.error()};
  }
  store->wait_ = replicas.wait;
  store->probe_ = replicas.probe;
  return std::unique_ptr<LeaderboardStore>(std::move(store));
}

RedisLeaderboardStore::~RedisLeaderboardStore() = default;

std::string RedisLeaderboardStore::Describe() const {
  std::string text = primary_.Describe();
  for (size_t i = 0; i < replicas_.size(); ++i) text += (i == 0 ? ", reads on " : " and ") + replicas_[i]->Describe();
  return text;
}

// The caller owns the connection until it calls Give; one that is not given back is closed with
// its pointer. The lock covers just the pool, so a slow connect does not hold up others, and the
// pool grows to as many connections as were in use at once.
Result<std::unique_ptr<RespConnection>> RedisLeaderboardStore::Server::Take() {
  {
    std::lock_guard lock(poolMutex);
    if (!pool.empty()) {
      auto connection = std::move(pool.back());
      pool.pop_back();
      return connection;
    }
  }
  auto connection = RespConnection::Connect(host, port, 5);
  if (!connection) return Error{connection.error()};
  std::vector<std::vector<std::string>> setup;
  // AUTH comes before SELECT, because a server with a password refuses other commands until it has
  // been given.
  if (!password.empty()) setup.push_back({"AUTH", password});
  if (db != 0) setup.push_back({"SELECT", std::to_string(db)});
  if (!setup.empty()) {
    auto replies = (*connection)->Pipeline(setup);
    if (!replies) return Error{replies.error()};
    for (const auto& reply : *replies)
      if (reply.type == RespReply::Type::Error) return Error{"Redis refused the connection: " + reply.text};
  }
  return std::move(*connection);
}

void RedisLeaderboardStore::Server::Give(std::unique_ptr<RespConnection> connection) {
  std::lock_guard lock(poolMutex);
  pool.push_back(std::move(connection));
}

// Replies stand in the order of the commands, including those sent a second time. One error reply
// fails the whole call, even though other commands of the pipeline may have taken effect.
Result<std::vector<RespReply>> RedisLeaderboardStore::Run(Server& server,
                                                          std::vector<std::vector<std::string>> commands) {
  auto connection = server.Take();
  if (!connection) return Error{connection.error()};
  auto replies = (*connection)->Pipeline(commands);
  // After a broken exchange, replies may still be on their way, and the next user of the
  // connection would read them as its own.
  if (!replies) return Error{replies.error()};  // the connection is dropped
  // Scripts Redis does not have (a restart, a flush) are sent whole once.
  std::vector<std::vector<std::string>> again;
  std::vector<size_t> at;
  for (size_t i = 0; i < replies->size(); ++i) {
    if ((*replies)[i].type == RespReply::Type::Error && (*replies)[i].text.rfind("NOSCRIPT", 0) == 0) {
      auto command = commands[i];
      command[0] = "EVAL";
      // EVAL takes the script's text where EVALSHA takes its hash; the key count, keys and
      // arguments after it stay the same. EVAL also caches the script, so later calls by hash work
      // again.
      command[1] = command[1] == reportSha_ ? kReportScript : command[1] == playerSha_ ? kPlayerScript : kReadScript;
      again.push_back(std::move(command));
      at.push_back(i);
    }
  }
  // A wait for the replicas covers the writes sent before it: sent again after them.
  if (!again.empty() && commands.back()[0] == "WAIT") {
    again.push_back(commands.back());
    at.push_back(commands.size() - 1);
  }
  if (!again.empty()) {
    auto retried = (*connection)->Pipeline(again);
    if (!retried) return Error{retried.error()};
    // With a report and a WAIT where the report's script was lost, at is 0 and 1: both first
    // replies are replaced, and the caller sees the second WAIT's count as the last reply.
    for (size_t i = 0; i < at.size(); ++i) (*replies)[at[i]] = std::move((*retried)[i]);
  }
  // An error reply is still a complete reply, so the connection can be used again and goes back
  // before the errors are checked.
  server.Give(std::move(*connection));
  for (const auto& reply : *replies)
    if (reply.type == RespReply::Type::Error) return Error{"Redis: " + reply.text};
  return replies;
}

namespace {

// A failed exchange reloads now, so the loop ends once the value is at least to. Threads finishing
// out of order therefore never move a mark backwards.
template <class T>
void RaiseTo(std::atomic<T>& value, T to) {
  T now = value.load();
  while (now < to && !value.compare_exchange_weak(now, to)) {
  }
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Replicas that do not confirm in time do not fail the write; they only move later reads to the
// primary. Example: a write from 4 to 5 is not confirmed, so the unconfirmed end is 5. A probe
// from 7 to 8 is confirmed, but an unasked write ran from 6 to 9, which raises the end to 9. As 7
// is below 9, reads stay on the primary until a write begun after 9 is confirmed.
Result<> RedisLeaderboardStore::Write(std::vector<std::vector<std::string>> commands) {
  if (replicas_.empty()) {
    auto replies = Run(primary_, std::move(commands));
    if (!replies) return Error{replies.error()};
    return {};
  }
  const uint64_t start = clock_.fetch_add(1) + 1;
  // While the replicas are behind, one write in each probe period asks them again; once they answer,
  // every write asks again, until one begun after the last unasked one ended is confirmed.
  bool ask = waitAll_.load() || confirmedStart_.load() > unconfirmedEnd_.load();
  if (!ask) {
    int64_t last = lastProbe_.load();
    const int64_t now = NowMs();
    // The exchange lets just one of several simultaneous writes take the probe; the others go on
    // without the wait.
    ask = now - last >= probe_.count() && lastProbe_.compare_exchange_strong(last, now);
  }
  // WAIT covers the writes sent earlier on the same connection, so it has to be in this pipeline
  // and last in it. Run and the check of the last reply both count on that place.
  if (ask) commands.push_back({"WAIT", std::to_string(replicas_.size()), std::to_string(wait_.count())});
  auto replies = Run(primary_, std::move(commands));
  // Even a failed write may have been applied: noted as one the replicas may lack.
  const bool confirmed = ask && replies && replies->back().type == RespReply::Type::Integer &&
                         replies->back().integer >= static_cast<int64_t>(replicas_.size());
  // Taken after the replies are in, so that any write that overlapped this one has a start below
  // this end and cannot vouch for it.
  const uint64_t end = clock_.fetch_add(1) + 1;
  if (confirmed) {
    waitAll_ = true;
    RaiseTo(confirmedStart_, start);
  } else {
    if (ask) waitAll_ = false;
    // Raised before returning, so that a caller who reads right after its write is already sent to
    // the primary.
    RaiseTo(unconfirmedEnd_, end);
  }
  if (!replies) return Error{replies.error()};
  return {};
}

Result<std::vector<RespReply>> RedisLeaderboardStore::ReadAny(
    const std::vector<std::vector<std::string>>& commands) {
  if (!replicas_.empty() && confirmedStart_.load() > unconfirmedEnd_.load()) {
    // Relaxed order is enough, as the counter only spreads the reads and guards no other data.
    Server& replica = *replicas_[next_.fetch_add(1, std::memory_order_relaxed) % replicas_.size()];
    if (auto replies = Run(replica, commands)) return replies;
    // Not answering, or without its primary (MASTERDOWN): the primary answers.
  }
  return Run(primary_, commands);
}

namespace {

// The board "daily" with the prefix "lb:" gives "lb:5:daily".
std::string BoardKey(const std::string& prefix, const std::string& board) {
  // The length first: no board id can make another's keys.
  return prefix + std::to_string(board.size()) + ":" + board;
}

}  // namespace

// The script walks the keys by position: the counter, then for each board two hashes followed by a
// set and its hash for each period. Two boards and three periods make 1 + 2 * (2 + 2 * 3) = 17
// keys. A change of order here needs the same change in the script.
std::vector<std::string> RedisLeaderboardStore::ReportCommand(const ScoreReport& report) const {
  std::vector<std::string> keys{prefix_ + "reached"};
  for (const auto& board : report.boards) {
    const std::string base = BoardKey(prefix_, board);
    keys.push_back(base + ":names");
    keys.push_back(base + ":meta");
    for (const auto& [span, period] : report.periods) {
      const std::string set = base + ":" + std::to_string(span) + ":" + std::to_string(period);
      keys.push_back(set);
      keys.push_back(set + ":members");
    }
  }
  std::vector<std::string> command{"EVALSHA", reportSha_, std::to_string(keys.size())};
  command.insert(command.end(), keys.begin(), keys.end());
  // The script stores a score only if it is above the player's old one, so repeating a score keeps
  // its earlier place among ties. Empty metadata leaves the stored metadata alone.
  for (std::string arg : {report.userId, Hex16(report.score), report.metadata, std::to_string(report.boards.size()),
                          std::to_string(report.periods.size())})
    command.push_back(std::move(arg));
  return command;
}

Result<> RedisLeaderboardStore::Report(const ScoreReport& report) { return Write({ReportCommand(report)}); }

// 2500 reports go out as batches of 1000, 1000 and 500, each with at most one wait for the
// replicas. The first failing batch ends the call, and the batches before it stay written. Reports
// keep their order, so of two new equal scores the earlier one ranks first.
Result<> RedisLeaderboardStore::ReportAll(std::span<const ScoreReport> reports) {
  constexpr size_t kBatch = 1000;
  for (size_t start = 0; start < reports.size(); start += kBatch) {
    std::vector<std::vector<std::string>> commands;
    for (size_t i = start; i < std::min(reports.size(), start + kBatch); ++i) commands.push_back(ReportCommand(reports[i]));
    if (auto written = Write(std::move(commands)); !written) return written;
  }
  return {};
}

Result<> RedisLeaderboardStore::UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                             const std::optional<std::string>& userName,
                                             const std::optional<std::string>& metadata) {
  if (boards.empty()) return {};
  std::vector<std::string> command{"EVALSHA", playerSha_, std::to_string(boards.size() * 2)};
  for (const auto& board : boards) {
    command.push_back(BoardKey(prefix_, board) + ":names");
    command.push_back(BoardKey(prefix_, board) + ":meta");
  }
  // The flags tell an absent value from an empty one: an absent name only adds an empty entry
  // where the player has none, while a name given as empty replaces the old one. Metadata given as
  // empty replaces too, unlike in a report.
  for (std::string arg : {userId, std::string(userName ? "1" : "0"), userName.value_or(""),
                          std::string(metadata ? "1" : "0"), metadata.value_or("")})
    command.push_back(std::move(arg));
  return Write({std::move(command)});
}

// The place and the row numbers come from one run of the script, so they describe the same moment.
// For center, a page of 5 around 0-based rank 50 starts at 48; around rank 99 of 100 it starts at
// 95, so that the page stays full. A player without a row gets the top of the board.
Result<StoredPage> RedisLeaderboardStore::Read(const BoardPeriod& key, const std::string& mode,
                                               const std::string& userId, int64_t from, int64_t count,
                                               const std::string& low, const std::string& high) {
  const std::string base = BoardKey(prefix_, key.board);
  const std::string set = base + ":" + std::to_string(key.span) + ":" + std::to_string(key.period);
  // low and high matter to the range mode alone; the others send fillers so that the arguments
  // keep their positions.
  std::vector<std::string> command{"EVALSHA", readSha_, "4", set, set + ":members", base + ":names", base + ":meta",
                                   mode, userId, std::to_string(std::max<int64_t>(from, 0)),
                                   std::to_string(std::max<int64_t>(count, 0)), low.empty() ? "0" : low,
                                   high.empty() ? "+" : high};
  auto replies = ReadAny({std::move(command)});
  if (!replies) return Error{replies.error()};
  const RespReply& reply = (*replies)[0];
  const auto malformed = [] { return Error{"Redis: the read script answered something else"}; };
  // The seven items are the total, the first place, the members, the player's own member, its
  // rank, the names and the metadata.
  if (reply.type != RespReply::Type::Array || reply.items.size() != 7) return malformed();
  const auto& items = reply.items;
  if (items[0].type != RespReply::Type::Integer || items[1].type != RespReply::Type::Integer ||
      items[2].type != RespReply::Type::Array || items[4].type != RespReply::Type::Integer)
    return malformed();
  StoredPage page;
  page.total = items[0].integer;
  // Counted from the top of the whole board in every mode, so rows of a score range keep their
  // board ranks: with 90, 80, 80 and 70, the range 75 to 85 has a total of 2, starts at 1 and
  // shows ranks 2 and 3.
  const int64_t first = items[1].integer;
  const auto text = [&](size_t list, size_t i) -> std::string {
    if (items[list].type != RespReply::Type::Array || i >= items[list].items.size()) return {};
    return items[list].items[i].text;  // a missing field is Nil: the empty text
  };
  size_t i = 0;
  for (const auto& member : items[2].items) {
    // A member is 16 digits of score, 14 of the countdown and then the user id. Anything shorter
    // than 30 would make substr throw.
    if (member.text.size() < 30) return malformed();
    page.rows.push_back(StoredRow{member.text.substr(30), text(5, i), text(6, i), FromHex16(member.text),
                                  static_cast<int32_t>(first + static_cast<int64_t>(i) + 1)});
    ++i;
  }
  // The script asks for the player's name and metadata after those of the rows, so i, now the
  // number of rows, is their index: with 3 rows they are at 3. The own row is filled even when the
  // player is outside the page.
  if (!items[3].text.empty()) {
    if (items[3].text.size() < 30) return malformed();
    page.own = StoredRow{userId, text(5, i), text(6, i), FromHex16(items[3].text), static_cast<int32_t>(items[4].integer + 1)};
  }
  return page;
}

// fromRow counts from 0, and a start past the last row gives a page without rows. An empty userId
// leaves out the own row.
Result<StoredPage> RedisLeaderboardStore::Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                              int64_t maxRow) {
  return Read(key, "top", userId, fromRow, maxRow);
}

Result<StoredPage> RedisLeaderboardStore::Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow) {
  return Read(key, "center", userId, 0, maxRow);
}

Result<StoredPage> RedisLeaderboardStore::Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore,
                                                int64_t fromRow, int64_t maxRow) {
  // Left to the script, a reversed range would give a negative total: for 90, 80, 80 and 70 with a
  // minimum of 90 and a maximum of 70, one row minus three is -2.
  if (minScore > maxScore) {
    StoredPage none;
    return none;
  }
  // The bound is the first score too high, since a member is longer than its score's digits and so
  // sorts after them: for 80 it ends in 51, hex for 81, and members of 80 stay below it. The
  // largest score has no successor, as adding 1 would wrap to 0 and count the whole board as above
  // the range.
  const std::string high = maxScore == UINT64_MAX ? "+" : Hex16(maxScore + 1);
  return Read(key, "range", "", fromRow, maxRow, Hex16(minScore), high);
}

}  // namespace zelko::tools
