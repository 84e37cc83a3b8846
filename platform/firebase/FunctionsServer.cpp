/*
 * Answers requests for stored timers, arena seasons and Apple codes from a table of functions by
 * name. A typical handler checks the request members, opens the database, then runs its SQL and
 * replies with a text holding JSON; bad input is thrown as "invalid-argument" and a failed
 * statement as "unavailable". Timers are kept as end times in ticks and turned into seconds left
 * when read. Time comes from one clock, which tests can replace; a reset restores it and the
 * season settings.
 */
#include "platform/firebase/FunctionsServer.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

// Beyond these a period would leave the calendar: refused instead of clamped.
constexpr int64_t kMaxDays = 3'000'000;
constexpr int64_t kMaxMonths = 100'000;

// An empty clock stands for Calendar::UtcNow.
struct Settings {
  std::function<DateTime()> clock;
  DateTime firstSeason{2024, 1, 1, DateTimeKind::Utc};
  TimeSpan seasonLength{7, 0, 0, 0};
};

Settings& State() {
  static Settings* settings = [] {
    auto* s = new Settings();
    Application::AddResetHook([s] { *s = Settings(); });
    return s;
  }();
  return *settings;
}

[[noreturn]] void Invalid(const std::string& what) { throw FunctionsException("invalid-argument", what); }

void Run(const char* sql, const std::vector<std::string>& params, const std::function<void(sqlite3_stmt*)>& row = {}) {
  if (!LocalDatabase::Run(sql, params, row)) throw FunctionsException("unavailable", LocalDatabase::LastError());
}

// The file is open, with this server's tables (made beside the documents of the local Firebase).
void Ready() {
  if (!LocalDatabase::Get()) throw FunctionsException("unavailable", LocalDatabase::LastError());
}

// One statement after another as one write: all of them are on disk, or none.
void InTransaction(const std::function<void()>& work) {
  Run("BEGIN IMMEDIATE", {});
  // COMMIT is inside the try, so a failed commit is rolled back too. The rollback calls
  // LocalDatabase::Run directly: its own failure must not replace the exception being rethrown.
  try {
    work();
    Run("COMMIT", {});
  } catch (...) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw;
  }
}

// The result points into data and lives only as long as it does. A call without arguments sends
// null, which ends here as not an object.
const json& Member(const json& data, const char* name) {
  if (!data.is_object()) Invalid("the request data is not an object");
  auto it = data.find(name);
  if (it == data.end()) Invalid(std::string("\"") + name + "\" is missing");
  return *it;
}

std::string Key(const json& data) {
  const json& key = Member(data, "key");
  if (!key.is_string() || key.get_ref<const std::string&>().empty()) Invalid("\"key\" is not a non-empty text");
  return key.get<std::string>();
}

int32_t Int32(const json& value, const std::string& name) {
  if (!value.is_number_integer()) Invalid("\"" + name + "\" is not an integer");
  // Unsigned values are compared on their own: 18446744073709551615 read as int64_t would become
  // -1 and pass the range check.
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      Invalid("\"" + name + "\" is out of range");
  } else {
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      Invalid("\"" + name + "\" is out of range");
  }
  return static_cast<int32_t>(value.get<int64_t>());
}

std::vector<int32_t> Int32s(const json& data, const char* name) {
  const json& list = Member(data, name);
  if (!list.is_array()) Invalid(std::string("\"") + name + "\" is not an array");
  std::vector<int32_t> out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(Int32(list[i], std::string(name) + "[" + std::to_string(i) + "]"));
  return out;
}

// Reply data: a text holding JSON.
json Reply(const json& value) { return json(value.dump()); }

DateTime ServerNow() { return DateTime::SpecifyKind(FunctionsServer::Now(), DateTimeKind::Utc); }

// Negative once the end has passed: an end 5 seconds ago gives -5.
double SecondsUntil(int64_t endTicks, const DateTime& now) {
  return static_cast<double>(endTicks - now.Ticks()) / TimeSpan::TicksPerSecond;
}

enum class Period { Seconds, Days, Weeks, Months };

// Seconds run from this moment, the longer periods from today's midnight. At 15:00 a count of 1
// day ends at the next midnight, 32400 seconds away; a count of 0 ended 15 hours ago and gives
// -54000.
int64_t EndOf(Period period, int32_t count, const DateTime& now) {
  switch (period) {
    case Period::Seconds: return now.AddSeconds(count).Ticks();
    case Period::Days:
      if (count > kMaxDays || count < -kMaxDays) Invalid("the period is too long");
      return now.Date().AddDays(count).Ticks();
    case Period::Weeks:
      if (count > kMaxDays / 7 || count < -kMaxDays / 7) Invalid("the period is too long");
      return now.Date().AddDays(7.0 * count).Ticks();
    case Period::Months:
      if (count > kMaxMonths || count < -kMaxMonths) Invalid("the period is too long");
      return now.Date().AddMonths(count).Ticks();
  }
  return now.Ticks();
}

void StoreEnd(const std::string& key, int32_t id, int64_t ends) {
  Run("INSERT INTO server_timers(key, id, ends) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key, id) DO UPDATE SET ends = excluded.ends",
      {key, std::to_string(id), std::to_string(ends)});
}

std::optional<int64_t> LoadEnd(const std::string& key, int32_t id) {
  std::optional<int64_t> ends;
  Run("SELECT ends FROM server_timers WHERE key = ?1 AND id = ?2", {key, std::to_string(id)},
      [&](sqlite3_stmt* row) { ends = sqlite3_column_int64(row, 0); });
  return ends;
}

Task<json> PushBatch(Period period, json data) {
  const std::string key = Key(data);
  const auto ids = Int32s(data, "ids");
  const auto values = Int32s(data, "values");
  if (ids.size() != values.size()) Invalid("\"ids\" and \"values\" differ in length");
  const DateTime now = ServerNow();
  std::vector<int32_t> order;
  std::map<int32_t, int64_t> ends;
  // A repeated id keeps its first place and takes its last value: ids 5, 7, 5 with values 10, 20,
  // 30 store and return 5 with 30, then 7 with 20.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!ends.count(ids[i])) order.push_back(ids[i]);
    ends[ids[i]] = EndOf(period, values[i], now);
  }
  // Nothing is stored until all ids and values have passed their checks.
  Ready();
  InTransaction([&] {
    for (int32_t id : order) StoreEnd(key, id, ends[id]);
  });
  json reply = json::array();
  for (int32_t id : order) reply.push_back({{"id", id}, {"seconds", SecondsUntil(ends[id], now)}});
  co_return Reply(reply);
}

// countName is both the request member to read and the name shown in its error. A single statement
// is atomic by itself, so no transaction is opened.
Task<json> PushOne(Period period, const char* countName, json data) {
  const std::string key = Key(data);
  const int32_t id = Int32(Member(data, "id"), "id");
  const int32_t count = Int32(Member(data, countName), countName);
  const DateTime now = ServerNow();
  const int64_t ends = EndOf(period, count, now);
  Ready();
  StoreEnd(key, id, ends);
  co_return Reply(json{{"seconds", SecondsUntil(ends, now)}});
}

Task<json> GetOne(json data) {
  const std::string key = Key(data);
  const int32_t id = Int32(Member(data, "id"), "id");
  Ready();
  const auto ends = LoadEnd(key, id);
  json reply = json::object();
  // An unknown id leaves the reply as {}, while a timer that has ended still gives its negative
  // seconds.
  if (ends) reply["seconds"] = SecondsUntil(*ends, ServerNow());
  co_return Reply(reply);
}

Task<json> GetAll(json data) {
  const std::string key = Key(data);
  Ready();
  const DateTime now = ServerNow();
  json reply = json::object();
  // JSON keys are texts and the object sorts them as such, so "10" comes before "9" in the reply
  // despite ORDER BY id.
  Run("SELECT id, ends FROM server_timers WHERE key = ?1 ORDER BY id", {key}, [&](sqlite3_stmt* row) {
    reply[std::to_string(sqlite3_column_int64(row, 0))] = SecondsUntil(sqlite3_column_int64(row, 1), now);
  });
  co_return Reply(reply);
}

Task<json> DeleteAll(json data) {
  const std::string key = Key(data);
  Ready();
  Run("DELETE FROM server_timers WHERE key = ?1", {key});
  co_return Reply(json::object());
}

Task<json> ArenaGet(json) {
  const auto& s = State();
  const DateTime now = ServerNow();
  const int64_t length = s.seasonLength.Ticks();
  const int64_t since = now.Ticks() - s.firstSeason.Ticks();
  // Floor division: before the first start the seasons count down from 0.
  int64_t index = since / length;
  // C++ division rounds toward zero, so a time before the first start needs one less. With 7-day
  // seasons, 3 days before it gives 0, corrected to -1: season 0, with 259200 seconds left.
  // Exactly 7 days before leaves no remainder and is -1 already. 10 days after it gives index 1:
  // season 2, with 4 days left.
  if (since % length != 0 && since < 0) --index;
  const int64_t nextStart = s.firstSeason.Ticks() + (index + 1) * length;
  co_return Reply(json{{"season", index + 1}, {"seconds", SecondsUntil(nextStart, now)}});
}

// An empty code passes here; the callers answer it with result 1.
std::string Code(const json& data) {
  const json& code = Member(data, "code");
  if (!code.is_string()) Invalid("\"code\" is not a text");
  return code.get<std::string>();
}

std::string Digest(const std::string& code) {
  const auto digest = Crypto::Sha256(std::span(reinterpret_cast<const uint8_t*>(code.data()), code.size()));
  return Crypto::ToHexUpper(digest);
}

Task<json> AppleRefreshToken(json data) {
  const std::string code = Code(data);
  if (code.empty()) co_return Reply(json{{"result", 1}});
  Ready();
  bool fresh = false;
  // A row comes back only for a digest not stored before, so a code yields a token once. A code
  // revoked earlier has its row already and gets result 1.
  Run("INSERT INTO server_apple_codes(digest, revoked) VALUES(?1, 0) ON CONFLICT(digest) DO NOTHING RETURNING digest",
      {Digest(code)}, [&](sqlite3_stmt*) { fresh = true; });
  if (!fresh) co_return Reply(json{{"result", 1}});
  co_return Reply(json{{"result", 0}, {"refresh_token", "r." + RandomId(40)}});
}

Task<json> AppleRevokeToken(json data) {
  const std::string code = Code(data);
  if (code.empty()) co_return Reply(json{{"result", 1}});
  Ready();
  // A code not seen before is stored as revoked, which also stops a later token request for it.
  Run("INSERT INTO server_apple_codes(digest, revoked) VALUES(?1, 1) ON CONFLICT(digest) DO UPDATE SET revoked = 1",
      {Digest(code)});
  co_return Reply(json{{"result", 0}});
}

const std::map<std::string, FirebaseFunctions::Function>& Functions() {
  // The handlers are coroutines that take data by value, so the request lives in their own frames
  // after these lambdas have returned.
  static const std::map<std::string, FirebaseFunctions::Function> functions{
      {"syncDate-pushSeconds", [](json d) { return PushBatch(Period::Seconds, std::move(d)); }},
      {"syncDate-pushDays", [](json d) { return PushBatch(Period::Days, std::move(d)); }},
      {"syncDate-pushWeek", [](json d) { return PushOne(Period::Weeks, "week", std::move(d)); }},
      {"syncDate-pushMonth", [](json d) { return PushOne(Period::Months, "month", std::move(d)); }},
      {"syncDate-get", &GetOne},
      {"syncDate-gets", &GetAll},
      {"syncDate-delete", &DeleteAll},
      {"arena-get", &ArenaGet},
      {"apple-getRefreshToken", &AppleRefreshToken},
      {"apple-revokeToken", &AppleRevokeToken},
  };
  return functions;
}

}  // namespace

FirebaseFunctions::Function FunctionsServer::Find(const std::string& name) {
  const auto& functions = Functions();
  auto it = functions.find(name);
  return it == functions.end() ? FirebaseFunctions::Function() : it->second;
}

void FunctionsServer::SetClock(std::function<DateTime()> utcNow) { State().clock = std::move(utcNow); }

DateTime FunctionsServer::Now() {
  const auto& clock = State().clock;
  return clock ? clock() : Calendar::UtcNow();
}

void FunctionsServer::SetArenaSeasons(DateTime firstStartUtc, TimeSpan length) {
  // ArenaGet divides by the length, so zero or less is refused and both old settings stay.
  if (length <= TimeSpan::Zero()) return;
  auto& s = State();
  s.firstSeason = firstStartUtc;
  s.seasonLength = length;
}

}  // namespace platform::firebase
