#pragma once
// The client's one way to the leaderboard service: five reads as GET queries, eight writes as
// enciphered form POSTs, at the selected profile's leaderboard address + "/leaderboard/" + the action.
// Boards travel as "<gameId>:<board id>". Reads never fail: a failed request gives code -1. Writes
// always complete normally and do not read the reply; Deliver, the way of the client's write queue,
// tells how a rename or a score report fared.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/LeaderboardScore.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "online/WebRequestBuilder.h"
#include "platform/Task.h"

namespace zelko {

class LeaderboardRestAPI {
 public:
  static constexpr const char* kLoadCenterScores = "center";
  static constexpr const char* kLoadTopScores = "top";
  static constexpr const char* kLoadMoreScores = "more";
  static constexpr const char* kLoadScores = "scores";
  static constexpr const char* kLoadRangeScores = "range-scores";
  static constexpr const char* kReportScoreV3 = "report-v3";
  static constexpr const char* kReportScoresV3 = "reports-v3";
  static constexpr const char* kUpdateData = "update";
  static constexpr const char* kUpdateDatas = "update-datas";
  static constexpr const char* kUpdateMeta = "update-meta";
  static constexpr const char* kUpdateMetas = "update-metas";
  static constexpr const char* kUpdateName = "update-name";
  static constexpr const char* kUpdateNames = "update-names";

  using Reply = platform::Task<LeaderboardDataInternal>;

  static Reply LoadCenterScores(std::string userId, std::string leaderboardId, LeaderboardTimespan timeSpan,
                                LeaderboardTimeForm timeForm, int32_t maxRow);
  static Reply LoadTopScores(std::string userId, std::string leaderboardId, LeaderboardTimespan timeSpan,
                             LeaderboardTimeForm timeForm, int32_t maxRow);
  // The board and the time span are the token's.
  static Reply LoadMoreScore(std::string userId, ScorePageToken nextPageToken, LeaderboardTimeForm timeForm,
                             int32_t maxRow);
  static Reply LoadScores(std::string leaderboardId, LeaderboardTimespan timeSpan, int32_t fromRow, int32_t maxRow);
  // The user id is not sent. For the client's own range boards.
  static Reply LoadScoresByRange(std::string userId, std::string leaderboardId, uint64_t minScore, uint64_t maxScore,
                                 int32_t fromRow, int32_t maxRow);

  static platform::Task<void> ReportScoreAsync(std::string userId, std::string leaderboardId, uint64_t score,
                                               std::string metadata);
  static platform::Task<void> ReportScoreAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                               uint64_t score, std::string metadata);
  static platform::Task<void> UpdateDataAsync(std::string userId, std::string leaderboardId, std::string userName,
                                              std::string metadata);
  static platform::Task<void> UpdateDataAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                              std::string userName, std::string metadata);
  static platform::Task<void> UpdateMetadataAsync(std::string userId, std::string leaderboardId, std::string metadata);
  static platform::Task<void> UpdateMetadataAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                                  std::string metadata);
  // A failure is logged as an error.
  static platform::Task<void> UpdateNameAsync(std::string userId, std::string leaderboardId, std::string userName);
  static platform::Task<void> UpdateNameAsync(std::string userId, std::vector<std::string> leaderboardIds,
                                              std::string userName);

  // Sends a rename or a score report as the actions above do, and tells whether the service took it,
  // refused it (an HTTP 4xx other than 408 and 429, or a reply whose "code" is not 0), or did not answer
  // (no reply, a time-out, 408, 429, 5xx). Never fails; logs nothing.
  static platform::Task<LeaderboardWriteResult> Deliver(LeaderboardWrite write);

  // A reply text as the record: "code" first, nothing else when it is not 0; rows that are not
  // objects are dropped. A text that is no JSON object, or a "code" that is no number, gives Failed().
  static LeaderboardDataInternal ParseReply(std::string_view text);

  // The base address, fixed at first use for the rest of the run.
  static const std::string& url();

 private:
  static std::string GetRequestUrl(std::string_view action);
  // "<gameId>:<leaderboardId>", with the game id of now.
  static std::string ToServerId(const std::string& leaderboardId);
  static std::vector<std::string> ToServerIds(const std::vector<std::string>& leaderboardIds);
  static Reply Get(std::string action, WebPairs queries);
  static platform::Task<void> Post(std::string action, WebPairs pairs, bool logFailure);
  static WebPairs NamePairs(const std::string& userId, const std::string& leaderboardId, const std::string& userName);
  static WebPairs NamePairs(const std::string& userId, const std::vector<std::string>& leaderboardIds,
                            const std::string& userName);
  static WebPairs ScorePairs(const std::string& userId, const std::string& leaderboardId, uint64_t score,
                             const std::string& metadata);
  static WebPairs ScorePairs(const std::string& userId, const std::vector<std::string>& leaderboardIds, uint64_t score,
                             const std::string& metadata);
};

}  // namespace zelko
