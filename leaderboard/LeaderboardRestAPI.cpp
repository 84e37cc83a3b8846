/*
 * Turns leaderboard calls into HTTP requests and their outcomes into plain values. Reads gather
 * query pairs and pass through Get, which hands the text to ParseReply and answers a failed
 * request with the Failed() record. Writes gather form pairs, encipher them and leave either
 * through Post, which at most logs a failure, or through Deliver, which sorts the outcome into
 * delivered, refused or unanswered. Both write paths draw on the same pair builders and action
 * names, so a rename or score report has the same fields either way. The base address is the one
 * piece of state kept here.
 */
#include "leaderboard/LeaderboardRestAPI.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/config/GlobalConfig.h"
#include "online/RestAPI.h"
#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace zelko {
namespace {

// Enums travel as their underlying integers, so renumbering an enumerator changes what the service
// receives.
int32_t Number(LeaderboardTimespan timeSpan) { return static_cast<int32_t>(timeSpan); }
int32_t Number(LeaderboardTimeForm timeForm) { return static_cast<int32_t>(timeForm); }

}  // namespace

// The address comes from the configuration at the first call, and later configuration changes do
// not reach it until the application reset hook empties `base`. The returned reference points into
// that optional, so it must not be held across a reset; GetRequestUrl copies it at once.
const std::string& LeaderboardRestAPI::url() {
  static std::optional<std::string> base;
  // The static initialiser runs once, so the hook is registered a single time however often url()
  // is called.
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { base.reset(); });
    return true;
  }();
  (void)hooked;
  if (!base) base = GlobalConfig::Ins()->LeaderboardURL() + "/leaderboard/";
  return *base;
}

std::string LeaderboardRestAPI::GetRequestUrl(std::string_view action) { return url() + std::string(action); }

// The game id is read at each call and not cached like the address. With game id "g1", board
// "daily" becomes "g1:daily".
std::string LeaderboardRestAPI::ToServerId(const std::string& leaderboardId) {
  return GlobalConfig::Ins()->gameId + ":" + leaderboardId;
}

// Keeps the order and any duplicates of the input; an empty list gives an empty list.
std::vector<std::string> LeaderboardRestAPI::ToServerIds(const std::vector<std::string>& leaderboardIds) {
  std::vector<std::string> ids;
  ids.reserve(leaderboardIds.size());
  for (const auto& id : leaderboardIds) ids.push_back(ToServerId(id));
  return ids;
}

// The code is judged before the rest of the record is read, so a refused reply never contributes
// rows.
LeaderboardDataInternal LeaderboardRestAPI::ParseReply(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    return LeaderboardDataInternal::Failed();
  }
  // Valid JSON may still be an array or a bare number, which holds no record to read.
  if (!json.is_object()) return LeaderboardDataInternal::Failed();
  LeaderboardDataInternal reply;
  if (const auto code = json.find("code"); code != json.end()) {
    // Integers only: 0.0 or the text "0" fails here. A reply without "code" skips this block and
    // keeps the record's initial value for the test below.
    if (!code->is_number_integer()) return LeaderboardDataInternal::Failed();
    // Any code but 0 is a failure; one outside 32 bits stands as -1.
    if (code->is_number_unsigned()) {
      // The range is checked in 64 bits before narrowing, because a bare cast would turn
      // 4294967296 into 0 and make a failure look like success.
      const uint64_t number = code->get<uint64_t>();
      reply.code = number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
    } else {
      // The parser stores non-negative integers as unsigned, so this branch gets the negative ones
      // and only the lower bound needs a test: -5 stays -5, -4294967296 becomes -1.
      const int64_t number = code->get<int64_t>();
      reply.code = number >= INT32_MIN ? static_cast<int32_t>(number) : -1;
    }
  }
  // Starts from the neutral record and carries over only the code, so callers can tell which
  // refusal it was but find no partial data.
  if (reply.code != 0) {
    LeaderboardDataInternal refused = LeaderboardDataInternal::Failed();
    refused.code = reply.code;
    return refused;
  }
  // An exception thrown here is not caught in this method; for a read, the catch in Get turns it
  // into Failed().
  from_json(json, reply);
  // Drops null rows and keeps the order of the others, so code walking the scores need not test
  // each pointer.
  std::erase(reply.scores, nullptr);
  return reply;
}

// A coroutine that takes its arguments by value, so they live in its frame across the await.
LeaderboardRestAPI::Reply LeaderboardRestAPI::Get(std::string action, WebPairs queries) {
  try {
    // A throw from this await skips both the notice to the write queue and the parsing. The notice
    // comes before ParseReply, so even a text that cannot be read counts as an answer.
    const std::string text = co_await RestAPI::GET(GetRequestUrl(action), std::move(queries));
    // Whatever it said, the service is there: writes waiting for it need not wait out their back-off.
    LeaderboardWriteQueue::ServiceAnswered();
    co_return ParseReply(text);
  } catch (...) {
    // Unreachable, an HTTP error status, a time-out: the neutral reply.
  }
  co_return LeaderboardDataInternal::Failed();
}

// Every exception ends here, so the awaiting caller cannot tell a failed write from a good one;
// with logFailure false it leaves no trace at all.
platform::Task<void> LeaderboardRestAPI::Post(std::string action, WebPairs pairs, bool logFailure) {
  try {
    const auto key = WebRequestBuilder::XxteaKey();
    // Thrown only to reach the handlers below, so a missing key is treated like a failed request
    // and nothing goes out unenciphered.
    if (!key) throw std::runtime_error("Leaderboard " + action + ": no key for the enciphered form");
    co_await RestAPI::POST(GetRequestUrl(action), WebRequestBuilder::BuilFormWithEncryptByKey(*key, pairs));
  } catch (const std::exception& e) {
    if (logFailure) platform::Log::Error(e.what());
  } catch (...) {
    if (logFailure) platform::Log::Error("Leaderboard " + action + ": the write failed with an unknown error");
  }
}

// Used by UpdateNameAsync and Deliver alike; a field changed here changes in both.
WebPairs LeaderboardRestAPI::NamePairs(const std::string& userId, const std::string& leaderboardId,
                                       const std::string& userName) {
  return {"id", ToServerId(leaderboardId), "userId", userId, "userName", userName};
}

// The list form differs in its key, "ids" for "id", and must go with the plural action.
WebPairs LeaderboardRestAPI::NamePairs(const std::string& userId, const std::vector<std::string>& leaderboardIds,
                                       const std::string& userName) {
  return {"ids", ToServerIds(leaderboardIds), "userId", userId, "userName", userName};
}

// The score stays an unsigned 64-bit value, and metadata is included even when it is empty.
WebPairs LeaderboardRestAPI::ScorePairs(const std::string& userId, const std::string& leaderboardId, uint64_t score,
                                        const std::string& metadata) {
  return {"id", ToServerId(leaderboardId), "score", score, "userId", userId, "metadata", metadata};
}

WebPairs LeaderboardRestAPI::ScorePairs(const std::string& userId, const std::vector<std::string>& leaderboardIds,
                                        uint64_t score, const std::string& metadata) {
  return {"ids", ToServerIds(leaderboardIds), "score", score, "userId", userId, "metadata", metadata};
}

// Problems before sending end as Refused, because Unanswered stands for a write worth sending
// again unchanged.
platform::Task<LeaderboardWriteResult> LeaderboardRestAPI::Deliver(LeaderboardWrite write) {
  using Outcome = LeaderboardWriteOutcome;
  // Declared outside the try because both are needed after it: the request for sending, the
  // address for the failure text.
  std::string url;
  platform::HttpRequest request;
  try {
    // Must come before the pairs are built, since the single-board forms call front(), which is
    // undefined on an empty vector.
    if (write.leaderboardIds.empty()) co_return LeaderboardWriteResult{Outcome::Refused, "no board"};
    const bool name = write.kind == LeaderboardWrite::Kind::Name;
    // `several` picks the action here and the pair form below, and the two must agree: a score
    // report with it set goes to "reports-v3" with "ids". The flag decides, not the list's length,
    // so a list of one board still uses the list action.
    const std::string action =
        name ? (write.several ? kUpdateNames : kUpdateName) : (write.several ? kReportScoresV3 : kReportScoreV3);
    const WebPairs pairs =
        name ? (write.several ? NamePairs(write.userId, write.leaderboardIds, write.userName)
                              : NamePairs(write.userId, write.leaderboardIds.front(), write.userName))
             : (write.several ? ScorePairs(write.userId, write.leaderboardIds, write.score, write.metadata)
                              : ScorePairs(write.userId, write.leaderboardIds.front(), write.score, write.metadata));
    const auto key = WebRequestBuilder::XxteaKey();
    if (!key) co_return LeaderboardWriteResult{Outcome::Refused, "no key for the enciphered form"};
    url = GetRequestUrl(action);
    request = WebRequestBuilder::Post(url, WebRequestBuilder::BuilFormWithEncryptByKey(*key, pairs), {});
    // This request does not go through RestAPI::POST, so the shared time-out is set by hand.
    request.timeoutSeconds = RestAPI::timeOut();
  } catch (const std::exception& e) {
    co_return LeaderboardWriteResult{Outcome::Refused, std::string("the write could not be built: ") + e.what()};
  } catch (...) {
    co_return LeaderboardWriteResult{Outcome::Refused, "the write could not be built"};
  }
  const platform::HttpResponse response = co_await platform::Http::Send(std::move(request));
  const std::string failure = "HTTP ERROR " + response.ErrorText() + " " + url;
  // Tested before the status, which means something only once a response has arrived.
  if (response.isConnectionError()) co_return LeaderboardWriteResult{Outcome::Unanswered, failure};
  const long status = response.statusCode;
  // 408 and 429 must be picked out before the general 4xx test below: 429 and 503 give Unanswered,
  // 404 gives Refused.
  if (status == 408 || status == 429 || status >= 500) co_return LeaderboardWriteResult{Outcome::Unanswered, failure};
  if (status >= 400) co_return LeaderboardWriteResult{Outcome::Refused, failure};
  // A refusal may also come as a code in a successful reply; a reply that is no JSON is taken as received.
  const auto reply = nlohmann::json::parse(response.body, nullptr, false);
  // Parsing without exceptions yields a discarded value for a malformed body; that is no object,
  // so it falls through to Delivered, as does an object whose "code" is absent or not an integer.
  if (reply.is_object())
    if (const auto code = reply.find("code"); code != reply.end() && code->is_number_integer() && *code != 0)
      co_return LeaderboardWriteResult{Outcome::Refused, "the service answered code " + code->dump()};
  co_return LeaderboardWriteResult{Outcome::Delivered, {}};
}

// maxRow goes out as given; no limit is applied at this level.
LeaderboardRestAPI::Reply LeaderboardRestAPI::LoadCenterScores(std::string userId, std::string leaderboardId,
                                                               LeaderboardTimespan timeSpan,
                                                               LeaderboardTimeForm timeForm, int32_t maxRow) {
  return Get(kLoadCenterScores, {"id", ToServerId(leaderboardId), "userId", userId, "timeSpan", Number(timeSpan),
                                 "timeForm", Number(timeForm), "maxRow", maxRow});
}

LeaderboardRestAPI::Reply LeaderboardRestAPI::LoadTopScores(std::string userId, std::string leaderboardId,
                                                            LeaderboardTimespan timeSpan, LeaderboardTimeForm timeForm,
                                                            int32_t maxRow) {
  return Get(kLoadTopScores, {"id", ToServerId(leaderboardId), "userId", userId, "timeSpan", Number(timeSpan),
                              "timeForm", Number(timeForm), "maxRow", maxRow});
}

// Continues at the token's MarkedRow. The time form is passed separately, so the caller must give
// the one the earlier pages were loaded with, or the rows come from another period. The token
// holds the bare board id, as ToServerId adds the game id here.
LeaderboardRestAPI::Reply LeaderboardRestAPI::LoadMoreScore(std::string userId, ScorePageToken nextPageToken,
                                                            LeaderboardTimeForm timeForm, int32_t maxRow) {
  return Get(kLoadMoreScores, {"id", ToServerId(nextPageToken.LeaderboardId()), "userId", userId, "timeSpan",
                               Number(nextPageToken.Timespan()), "timeForm", Number(timeForm), "fromRow",
                               nextPageToken.MarkedRow, "maxRow", maxRow});
}

// Sends neither a user id nor a time form, unlike the top and centre reads.
LeaderboardRestAPI::Reply LeaderboardRestAPI::LoadScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                         int32_t fromRow, int32_t maxRow) {
  return Get(kLoadScores,
             {"id", ToServerId(leaderboardId), "timeSpan", Number(timeSpan), "fromRow", fromRow, "maxRow", maxRow});
}

// Neither a time span nor a time form is sent, so the request names no period. Both bounds keep
// their full unsigned 64-bit range.
LeaderboardRestAPI::Reply LeaderboardRestAPI::LoadScoresByRange(std::string userId, std::string leaderboardId,
                                                                uint64_t minScore, uint64_t maxScore, int32_t fromRow,
                                                                int32_t maxRow) {
  return Get(kLoadRangeScores, {"id", ToServerId(leaderboardId), "minScore", minScore, "maxScore", maxScore, "fromRow",
                                fromRow, "maxRow", maxRow});
}

// The false passed to Post keeps a failed report silent; a caller that needs the outcome must use
// Deliver.
platform::Task<void> LeaderboardRestAPI::ReportScoreAsync(std::string userId, std::string leaderboardId, uint64_t score,
                                                          std::string metadata) {
  return Post(kReportScoreV3, ScorePairs(userId, leaderboardId, score, metadata), false);
}

platform::Task<void> LeaderboardRestAPI::ReportScoreAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                                          uint64_t score, std::string metadata) {
  return Post(kReportScoresV3, ScorePairs(userId, leaderboardIds, score, metadata), false);
}

// Name and metadata travel together as one serialised record in the "data" field, not as separate
// form fields. The record's third argument is fixed at 0, so no caller's value stands there.
platform::Task<void> LeaderboardRestAPI::UpdateDataAsync(std::string userId, std::string leaderboardId,
                                                         std::string userName, std::string metadata) {
  const std::string data = RestAPI::Serialize(LeaderboardScore(userId, userName, 0, metadata));
  return Post(kUpdateData, {"id", ToServerId(leaderboardId), "userId", userId, "data", data}, false);
}

platform::Task<void> LeaderboardRestAPI::UpdateDataAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                                         std::string userName, std::string metadata) {
  const std::string data = RestAPI::Serialize(LeaderboardScore(userId, userName, 0, metadata));
  return Post(kUpdateDatas, {"ids", ToServerIds(leaderboardIds), "userId", userId, "data", data}, false);
}

// Empty metadata is sent like any other text; the rule that it sends nothing belongs to
// Leaderboard.
platform::Task<void> LeaderboardRestAPI::UpdateMetadataAsync(std::string userId, std::string leaderboardId,
                                                             std::string metadata) {
  return Post(kUpdateMeta, {"id", ToServerId(leaderboardId), "userId", userId, "metadata", metadata}, false);
}

platform::Task<void> LeaderboardRestAPI::UpdateMetadataAsync(std::string userId,
                                                             std::vector<std::string> leaderboardIds,
                                                             std::string metadata) {
  return Post(kUpdateMetas, {"ids", ToServerIds(leaderboardIds), "userId", userId, "metadata", metadata}, false);
}

// Posts directly instead of going through the write queue, so the log entry is the only sign of a
// failure.
platform::Task<void> LeaderboardRestAPI::UpdateNameAsync(std::string userId, std::string leaderboardId,
                                                         std::string userName) {
  return Post(kUpdateName, NamePairs(userId, leaderboardId, userName), true);
}

platform::Task<void> LeaderboardRestAPI::UpdateNameAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                                         std::string userName) {
  return Post(kUpdateNames, NamePairs(userId, leaderboardIds, userName), true);
}

}  // namespace zelko
