/*
 * Turns leaderboard HTTP requests into store calls and the results back into JSON. The server's
 * handler passes each request to Route, which sends GETs to Read and POSTs to Write. Read checks
 * the query, works out the period and asks the store for a page, while Write first deciphers the
 * form and parses it. Both collect field problems in a Fields and touch the store only when there
 * are none. Handlers can run on several threads at once and share the store and the options, so
 * the callbacks in the options must bear concurrent calls.
 */
#include "tools/leaderboard_server/LeaderboardService.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "leaderboard/LeaderboardScore.h"
#include "online/SerializeHelper.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"

namespace zelko::tools {
namespace {

constexpr int64_t kDay = 86400;
constexpr int32_t kAllTime = static_cast<int32_t>(LeaderboardTimespan::AllTime);

// Rounds towards minus infinity, where plain division rounds towards zero. FloorDiv(-1, 86400) is
// -1, not 0, so the second before 1970 falls in day -1 and does not share day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Reads the keys of a query or a deciphered form; the first problem is kept and the rest ignored.
class Fields {
 public:
  explicit Fields(const FormPairs& pairs) : pairs_(pairs) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  std::optional<std::string> Optional(std::string_view name) const {
    const auto it = pairs_.find(name);
    if (it == pairs_.end()) return std::nullopt;
    return it->second;
  }
  // A missing key and an empty value are both problems, unless `allowEmpty` lets the empty one
  // through. The caller gets an empty text either way and must look at ok() before relying on it.
  std::string Text(std::string_view name, bool allowEmpty = false) {
    auto text = Optional(name);
    if (!text) {
      Problem(Quoted(name) + " is missing");
      return {};
    }
    if (text->empty() && !allowEmpty) Problem(Quoted(name) + " is empty");
    return *text;
  }
  // The whole text must be the number: "12x" stops short of the end, " 12" and "+12" do not parse,
  // and a value too large for 64 bits sets `ec`. After a problem the returned value may be 0 or
  // out of range, so it counts only while ok() holds.
  int64_t Int(std::string_view name, int64_t low, int64_t high) {
    const std::string text = Text(name);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ok() && (ec != std::errc() || end != text.data() + text.size() || value < low || value > high))
      Problem(Quoted(name) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return value;
  }
  // Takes the full 64-bit range, which Int cannot hold. A minus sign does not parse for an
  // unsigned type, so "-1" is refused and does not wrap round.
  uint64_t Unsigned(std::string_view name) {
    const std::string text = Text(name);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ok() && (ec != std::errc() || end != text.data() + text.size()))
      Problem(Quoted(name) + " must be a whole number from 0 to " +
              std::to_string(std::numeric_limits<uint64_t>::max()));
    return value;
  }
  // A JSON array of board ids, in order.
  std::vector<std::string> Ids(std::string_view name) {
    const std::string text = Text(name);
    std::vector<std::string> ids;
    if (!ok()) return ids;
    // With exceptions off, bad JSON yields a discarded value, which is not an array and so fails
    // the next test.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array()) {
      Problem(Quoted(name) + " must be a JSON array of board ids");
      return {};
    }
    for (const auto& id : json) {
      if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
        Problem(Quoted(name) + " must hold board ids only");
        return {};
      }
      ids.push_back(id.get<std::string>());
    }
    return ids;
  }
  // Keeping only the first problem lets callers read field after field and check once at the end;
  // later problems are often just its consequences.
  void Problem(std::string why) {
    if (ok()) error_ = std::move(why);
  }
  static std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

 private:
  // Held by reference: the map must outlive this object, so callers keep it in a local of their
  // own.
  const FormPairs& pairs_;
  std::string error_;
};

// The first value of each query key.
FormPairs QueryPairs(const HttpRequest& request) {
  FormPairs pairs;
  // emplace leaves a key that is already there alone, so "id=a&id=b" gives "a".
  for (const auto& [key, value] : request.params) pairs.emplace(key, value);
  return pairs;
}

void Reply(HttpResponse& response, int status, const std::string& json) {
  response.status = status;
  response.body = json;
  response.contentType = "application/json";
}

// `status` is the HTTP status and `code` the protocol's own number in the body. The message goes
// through the JSON library because the field problems contain quotes that need escaping.
void Refuse(HttpResponse& response, int status, int code, const std::string& message) {
  Reply(response, status, nlohmann::json{{"code", code}, {"message", message}}.dump());
}

std::shared_ptr<LeaderboardScore> ToScore(const StoredRow& row) {
  auto score = std::make_shared<LeaderboardScore>(row.userId, row.userName, row.value, row.metadata);
  score->UpdateRank(row.rank);
  return score;
}

std::string PageJson(const StoredPage& page) {
  LeaderboardDataInternal reply;
  for (const auto& row : page.rows) reply.scores.push_back(ToScore(row));
  // Without a row for the asking player, `playerScore` stays unset.
  if (page.own) reply.playerScore = ToScore(*page.own);
  // The store counts in 64 bits but the reply has 32: a total of 3000000000 is sent as 2147483647
  // and does not turn negative.
  reply.maxRange = static_cast<int32_t>(std::min<int64_t>(page.total, std::numeric_limits<int32_t>::max()));
  return SerializeHelper::Serialize(reply);
}

// Each write for one board ("id") has a twin for several ("ids").
struct WriteShape {
  std::string_view one, many;
};
// ParseWrite branches on the `one` name, so both twins take the same path. Its last branch takes
// whatever is not named before it, so a new row here needs a branch of its own there.
constexpr WriteShape kWrites[] = {{"report-v3", "reports-v3"},
                                  {"update", "update-datas"},
                                  {"update-meta", "update-metas"},
                                  {"update-name", "update-names"}};

// `many` is set only when a shape is found.
const WriteShape* FindWrite(std::string_view action, bool& many) {
  for (const auto& shape : kWrites) {
    if (action == shape.one || action == shape.many) {
      many = action == shape.many;
      return &shape;
    }
  }
  return nullptr;
}

}  // namespace

LeaderboardService::LeaderboardService(std::shared_ptr<LeaderboardStore> store, Options options)
    : store_(std::move(store)), options_(std::move(options)) {
  if (!options_.clock) options_.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
  HttpServer::Options http;
  http.threads = options_.threads > 0 ? options_.threads : static_cast<int>(kDefaultThreads);
  // Forms are a few hundred bytes; nothing needs more.
  http.maxBodyBytes = 64 * 1024;
  http.requestSeconds = options_.requestSeconds;
  http.idleSeconds = options_.idleSeconds;
  http.maxPerAddress = options_.maxPerAddress;
  http.now = options_.monotonic;
  // This callback and the handler below capture `this`, so the service must stay at one address
  // while the server lives; copying is deleted.
  http.log = [this](const std::string& line) { Log(line); };
  server_ = std::make_unique<HttpServer>(std::move(http), [this](const HttpRequest& q, HttpResponse& r) {
    Route(q, r);
    // Before the reply goes out, so the client cannot see it first.
    if (options_.onRequest) options_.onRequest(q.method, q.target, q.body, r.status);
  });
}

// The service's own thread must be joined before the members go: destroying a joinable std::thread
// ends the program.
LeaderboardService::~LeaderboardService() { Stop(); }

void LeaderboardService::Log(const std::string& line) const {
  if (options_.log)
    options_.log(line);
  else
    std::cerr << line << std::endl;
}

int64_t LeaderboardService::PeriodOf(int32_t span, int64_t unixSeconds) {
  const int64_t day = FloorDiv(unixSeconds, kDay);
  switch (span) {
    case static_cast<int32_t>(LeaderboardTimespan::Daily):
      return day;
    // 1970-01-01 was a Thursday: weeks start on the Monday three days later.
    case static_cast<int32_t>(LeaderboardTimespan::Weekly):
      // Day -3, Monday 29 December 1969, gives 0 / 7 = 0, and so does Sunday 4 January 1970, day
      // 3, with 6 / 7. Monday 5 January, day 4, gives 7 / 7 = 1.
      return FloorDiv(day + 3, 7);
    default:
      return 0;
  }
}

std::optional<FormPairs> LeaderboardService::DecodeForm(std::string_view data, std::string_view key) {
  const auto bytes = platform::Base64::Decode(data);
  if (!bytes) return std::nullopt;
  const auto text = Xxtea::DecryptWithLength(*bytes, Xxtea::KeyFromText(key));
  if (!text) return std::nullopt;
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  FormPairs pairs;
  for (const auto& [name, value] : json.items()) {
    // Numbers must come as texts: {"score":"12"} passes and {"score":12} refuses the whole form.
    // Fields turns the text into a number later.
    if (!value.is_string()) return std::nullopt;
    pairs.emplace(name, value.get<std::string>());
  }
  return pairs;
}

std::optional<WriteRequest> LeaderboardService::ParseWrite(std::string_view action, const FormPairs& pairs,
                                                           std::string& error) {
  bool many = false;
  const WriteShape* shape = FindWrite(action, many);
  if (!shape) {
    error = "unknown action";
    return std::nullopt;
  }
  Fields fields(pairs);
  WriteRequest request;
  // A single id becomes a list of one, so the store is called the same way for both twins.
  request.boards = many ? fields.Ids("ids") : std::vector<std::string>{fields.Text("id")};
  const bool report = shape->one == "report-v3";
  // Only a report sets `score`; Write tells a report from a player update by it.
  if (report) request.score = fields.Unsigned("score");
  request.userId = fields.Text("userId");
  if (report) {
    request.metadata = fields.Optional("metadata").value_or("");
  } else if (shape->one == "update") {
    const std::string data = fields.Text("data");
    const auto json = nlohmann::json::parse(data, nullptr, false);
    // When "data" is missing, its own problem is already kept, and the check below skips reading
    // the row.
    if (fields.ok() && !json.is_object()) fields.Problem("\"data\" must be a JSON object of a row");
    if (fields.ok()) {
      using Target = std::pair<const char*, std::optional<std::string>*>;
      for (const auto& [name, target] :
           {Target{"userName", &request.userName}, Target{"metadata", &request.metadata}}) {
        const auto it = json.find(name);
        // An absent or null member leaves its target unset, which the store takes as not given:
        // {"userName":"Ann","metadata":null} changes the name only.
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string())
          fields.Problem(std::string("\"data\" has a \"") + name + "\" that is not a text");
        else
          *target = it->get<std::string>();
      }
    }
  } else if (shape->one == "update-meta") {
    // An empty text is a value here, while a missing key is still a problem.
    request.metadata = fields.Text("metadata", true);
  } else {
    request.userName = fields.Text("userName", true);
  }
  if (!fields.ok()) {
    error = fields.error();
    return std::nullopt;
  }
  return request;
}

void LeaderboardService::Route(const HttpRequest& q, HttpResponse& r) {
  static constexpr std::string_view kPrefix = "/leaderboard/";
  // Every early return below leaves this 404 with an empty body; Read and Write set their own
  // status.
  r.status = 404;
  if (q.path.rfind(kPrefix, 0) != 0) return;
  const std::string action = q.path.substr(kPrefix.size());
  if (action.empty() || action.find('/') != std::string::npos) return;
  if (q.method == "GET") {
    for (const char* read : {"center", "top", "more", "scores", "range-scores"})
      if (action == read) return Read(action, q, r);
    return;
  }
  if (q.method == "POST") Write(action, q, r);
}

void LeaderboardService::Read(const std::string& action, const HttpRequest& q, HttpResponse& r) {
  const FormPairs pairs = QueryPairs(q);
  Fields fields(pairs);
  BoardPeriod key;
  key.board = fields.Text("id");
  const bool ranged = action == "range-scores";
  const bool personal = action == "center" || action == "top" || action == "more";
  // The key must be present, but may be empty for a request without a player.
  const std::string userId = personal ? fields.Text("userId", true) : std::string();
  key.span = ranged ? kAllTime : static_cast<int32_t>(fields.Int("timeSpan", 1, 3));
  // The test of `personal` comes first, so "scores" and "range-scores" need not send "timeForm".
  const bool last = personal && fields.Int("timeForm", 0, 1) == static_cast<int32_t>(LeaderboardTimeForm::Last);
  uint64_t minScore = 0, maxScore = 0;
  if (ranged) {
    minScore = fields.Unsigned("minScore");
    maxScore = fields.Unsigned("maxScore");
  }
  // "center" and "top" do not read "fromRow"; the other actions must send it.
  const int64_t fromRow = action == "center" || action == "top" ? 0 : fields.Int("fromRow", 0, INT32_MAX);
  const int64_t maxRow = std::min(fields.Int("maxRow", 0, INT32_MAX), kMaxRowLimit);
  if (!fields.ok()) {
    Log("leaderboard: refused GET /leaderboard/" + action + " from " + q.remoteAddr + ": " + fields.error());
    return Refuse(r, 400, kMalformed, fields.error());
  }
  // All time has no period before it: an empty board.
  if (last && key.span == kAllTime) {
    LeaderboardDataInternal empty;
    empty.maxRange = 0;
    return Reply(r, 200, SerializeHelper::Serialize(empty));
  }
  // The period before is one number lower: day 20000 becomes 19999.
  key.period = PeriodOf(key.span, options_.clock()) - (last ? 1 : 0);
  // "top", "more" and "scores" share Top. "scores" passes an empty userId, so no row of the
  // player's own is asked for.
  auto page = action == "center" ? store_->Center(key, userId, maxRow)
              : ranged           ? store_->Range(key, minScore, maxScore, fromRow, maxRow)
                                 : store_->Top(key, userId, fromRow, maxRow);
  if (!page) {
    // The store's reason goes to the log only; the client gets a fixed text.
    Log("leaderboard: " + action + " failed: " + page.error());
    return Refuse(r, 500, kStorage, "the boards cannot be read");
  }
  Reply(r, 200, PageJson(*page));
}

void LeaderboardService::Write(const std::string& action, const HttpRequest& q, HttpResponse& r) {
  auto refuse = [&](int status, int code, const std::string& why) {
    Log("leaderboard: refused POST /leaderboard/" + action + " from " + q.remoteAddr + ": " + why);
    Refuse(r, status, code, why);
  };
  bool many = false;
  // Checked before the form, so an unknown action is answered with 404 without deciphering
  // anything. `many` is only needed for the call.
  if (!FindWrite(action, many)) return refuse(404, kMalformed, "unknown action");
  const std::string* data = q.Param("data");
  const std::string* enc = q.Param("enc");
  if (!data || !enc) return refuse(400, kMalformed, "the form needs \"data\" and \"enc\"");
  if (*enc != "1") return refuse(400, kMalformed, "\"enc\" must be 1");
  const auto pairs = DecodeForm(*data, options_.key);
  if (!pairs)
    return refuse(400, kUndecipherable, "the form does not decipher under the service key into an object of texts");
  std::string error;
  const auto request = ParseWrite(action, *pairs, error);
  if (!request) return refuse(400, kMalformed, error);
  platform::Result<> stored;
  if (request->score) {
    // Read once, so the day and the week come from the same moment even when midnight passes
    // during the request.
    const int64_t now = options_.clock();
    ScoreReport report;
    report.boards = request->boards;
    report.userId = request->userId;
    report.score = *request->score;
    report.metadata = request->metadata.value_or("");
    for (const auto span : {LeaderboardTimespan::Daily, LeaderboardTimespan::Weekly, LeaderboardTimespan::AllTime}) {
      const auto number = static_cast<int32_t>(span);
      report.periods.emplace_back(number, PeriodOf(number, now));
    }
    stored = store_->Report(report);
  } else {
    stored = store_->UpdatePlayer(request->boards, request->userId, request->userName, request->metadata);
  }
  if (!stored) {
    Log("leaderboard: " + action + " failed: " + stored.error());
    return Refuse(r, 500, kStorage, "the write was not stored");
  }
  Reply(r, 200, R"({"code":0})");
}

int LeaderboardService::Bind(const std::string& host, int port) { return server_->Bind(host, port); }

void LeaderboardService::Serve() {
  serving_ = true;
  server_->Serve();
  served_ = true;
}

int LeaderboardService::Start(const std::string& host, int port) {
  const int bound = Bind(host, port);
  if (bound < 0) return bound;
  // Set before the thread exists, so a Stop right after Start knows there is a loop to wait for.
  // Serve sets it again for callers that use it directly.
  serving_ = true;
  thread_ = std::thread([this] { Serve(); });
  return bound;
}

void LeaderboardService::Stop() {
  // A stop only takes once the loop runs: wait for it (or for its end), briefly.
  if (serving_) {
    // `served_` ends the wait when the loop has already come and gone; otherwise Stop would sit
    // out the full five seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->running() && !served_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
  server_->Stop();
  if (thread_.joinable()) thread_.join();
}

void LeaderboardService::CloseExpired() { server_->CloseExpired(); }
size_t LeaderboardService::Connections() const { return server_->Connections(); }

}  // namespace zelko::tools
