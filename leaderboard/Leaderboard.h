#pragma once
// The leaderboard client. Reading: top boards (pages of 25), centre boards (the rows around the
// player, at most 21) and score-range boards, each of the running and of the last period, are loaded
// once and cached for the run; a load that finds its board's request in flight sends nothing and
// waits for that request. Writing: a score report clears the board's cached boards (the last rank
// survives); name and metadata updates show in the cached own rows at once. Renames and score reports
// go out through one ordered queue that retries them until the service takes them; renames still
// waiting go out in the next run (LeaderboardWriteQueue). Nothing here fails: a board that cannot be
// loaded gives the neutral result, and writes complete whatever the service did. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardData.h"
#include "leaderboard/LeaderboardScore.h"
#include "online/SerializeHelper.h"
#include "platform/Task.h"

namespace zelko {

class Leaderboard {
 public:
  static constexpr int32_t kMaxRow = 25;        // the page of top and range boards
  static constexpr int32_t kMaxCenterRow = 21;  // the largest centre board
  static constexpr int32_t kMyScoreRows = 5;    // the centre board the own row comes from

  using Cache = std::map<std::string, std::shared_ptr<LeaderboardData>>;
  // The boards of the run, by key (ToId). Internal to the leaderboard code and its tests.
  struct Caches {
    Cache topLeaderboards;
    Cache centerLeaderboards;
    Cache lastTopLeaderboards;
    Cache lastCenterLeaderboards;
    Cache byRangeLeaderboards;
    // Every centre size that had a successful load, in the order of its first success.
    std::vector<int32_t> maxCenterRowCacheds;
  };
  static Caches& caches();

  // "<board>:<Daily|Weekly|AllTime>:<rows>" and "<board>:<minScore>:<maxScore>".
  static std::string ToId(const std::string& leaderboardId, LeaderboardTimespan timeSpan, int32_t maxRow);
  static std::string ToId(const std::string& leaderboardId, uint64_t minScore, uint64_t maxScore);

  // ---- reading ----

  // None when the board cannot be loaded.
  static platform::Task<std::optional<LeaderboardScores>> LoadTopScores(std::string leaderboardId,
                                                                        LeaderboardTimespan timeSpan);
  static platform::Task<std::optional<LeaderboardScores>> LoadLastTopScores(std::string leaderboardId,
                                                                            LeaderboardTimespan timeSpan);
  // The running period's top board entry; without data when it cannot be loaded.
  static platform::Task<std::shared_ptr<LeaderboardData>> GetLeaderboardAsync(std::string leaderboardId,
                                                                              LeaderboardTimespan timeSpan);
  // The next page only, also appended to the cached rows; empty when nothing more can be loaded.
  static platform::Task<LeaderboardScores> LoadMoreScores(std::string leaderboardId, LeaderboardTimespan timeSpan);
  static platform::Task<LeaderboardScores> LoadMoreLastScores(std::string leaderboardId, LeaderboardTimespan timeSpan);
  static bool HasAllScores(const std::string& leaderboardId, LeaderboardTimespan timeSpan,
                           LeaderboardTimeForm timeForm);

  // At most kMaxCenterRow rows; empty when the board cannot be loaded.
  static platform::Task<LeaderboardScores> LoadCenterScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                            int32_t maxRow);
  static platform::Task<LeaderboardScores> LoadLastCenterScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                                int32_t maxRow);
  // The player's row on the centre board of kMyScoreRows rows; none without one.
  static platform::Task<std::shared_ptr<LeaderboardScore>> LoadMyScore(std::string leaderboardId,
                                                                       LeaderboardTimespan timeSpan);
  static platform::Task<std::shared_ptr<LeaderboardScore>> LoadMyLastScore(std::string leaderboardId,
                                                                           LeaderboardTimespan timeSpan);
  // Both read the centre board of the first remembered size.
  static bool HaveMyScore(const std::string& leaderboardId, LeaderboardTimespan timeSpan);
  static bool HaveMyLastScore(const std::string& leaderboardId, LeaderboardTimespan timeSpan);
  // -1 before any centre load succeeded or when that board has no entry.
  static int32_t GetLastRank(const std::string& leaderboardId, LeaderboardTimespan timeSpan);

  static platform::Task<LeaderboardScores> LoadScoresByRange(std::string leaderboardId, uint64_t minScore,
                                                             uint64_t maxScore);
  static platform::Task<LeaderboardScores> LoadMoreScoresByRange(std::string leaderboardId, uint64_t minScore,
                                                                 uint64_t maxScore);
  static bool HasAllScoresByRange(const std::string& leaderboardId, uint64_t minScore, uint64_t maxScore);

  // Straight from the service, not cached.
  static platform::Task<LeaderboardScores> LoadScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                      int32_t fromIndex, int32_t limit);

  // ---- writing ----

  // The tasks of score reports and renames finish once the write went out, was refused, or the service
  // was found not answering; an unanswered write stays queued and is sent again later, in its order.

  // Clears the board's cache and queues the report; nothing waits for it.
  static void SubmitScore(const std::string& leaderboardId, uint64_t score);
  static platform::Task<void> SubmitScoreAsync(const std::string& leaderboardId, uint64_t score,
                                               const std::string& metadata);
  static platform::Task<void> SubmitScoreAsync(const std::vector<std::string>& leaderboardIds, uint64_t score,
                                               const std::string& metadata);
  // Empty metadata sends nothing.
  static platform::Task<void> UpdateUserData(const std::string& leaderboardId, const std::string& metadata);
  static platform::Task<void> UpdateUserData(const std::vector<std::string>& leaderboardIds,
                                             const std::string& metadata);
  static platform::Task<void> UpdateMetaData(const std::string& leaderboardId, const std::string& metadata);
  static platform::Task<void> UpdateMetaData(const std::vector<std::string>& leaderboardIds,
                                             const std::string& metadata);
  // The object's JSON as the metadata; std::invalid_argument "Metadata object must be not null" for
  // none, before anything is written or sent.
  template <class T>
  static platform::Task<void> UpdateMetaData(const std::string& leaderboardId, const std::shared_ptr<T>& metadata) {
    return UpdateMetaData(leaderboardId, MetadataText(metadata));
  }
  template <class T>
  static platform::Task<void> UpdateMetaData(const std::vector<std::string>& leaderboardIds,
                                             const std::shared_ptr<T>& metadata) {
    return UpdateMetaData(leaderboardIds, MetadataText(metadata));
  }
  static platform::Task<void> UpdateName(const std::string& leaderboardId);
  static platform::Task<void> UpdateName(const std::vector<std::string>& leaderboardIds);
  // Sends the renames an earlier run could not deliver; at start.
  static void ResumeWrites();

 private:
  static platform::Task<std::shared_ptr<LeaderboardData>> LoadTopEntry(std::string leaderboardId, Cache& leaderboards,
                                                                       LeaderboardTimespan timeSpan,
                                                                       LeaderboardTimeForm timeForm, int32_t maxRow);
  static platform::Task<std::shared_ptr<LeaderboardData>> LoadCenterEntry(std::string leaderboardId,
                                                                          Cache& leaderboards,
                                                                          LeaderboardTimespan timeSpan,
                                                                          LeaderboardTimeForm timeForm, int32_t maxRow);
  static platform::Task<LeaderboardScores> LoadMorePage(std::string leaderboardId, Cache& leaderboards,
                                                        LeaderboardTimespan timeSpan, LeaderboardTimeForm timeForm,
                                                        int32_t maxRow);
  static platform::Task<std::shared_ptr<LeaderboardScore>> LoadMyScoreFrom(Cache& centerLeaderboards,
                                                                           LeaderboardTimeForm timeForm,
                                                                           std::string leaderboardId,
                                                                           LeaderboardTimespan timeSpan);
  static bool CheckHaveMyScore(const Cache& centerLeaderboards, const std::string& leaderboardId,
                               LeaderboardTimespan timeSpan);

  static void RemoveAllCached(const std::string& leaderboardId);
  static void ClearLearderboard(Cache& leaderboards, const std::string& leaderboardId, LeaderboardTimespan timespan,
                                int32_t maxRow);
  static void UpdateMetadataLocally(Cache& leaderboardDatas, const std::string& metadata);
  static void UpdateNameLocally(Cache& leaderboardDatas);
  // Into the own rows of the running period's top and centre boards (never the last period's).
  static void UpdateOwnRowsMetadata(const std::string& metadata);
  static void UpdateOwnRowsName();

  template <class T>
  static std::string MetadataText(const std::shared_ptr<T>& metadata) {
    if (!metadata) throw std::invalid_argument("Metadata object must be not null");
    return SerializeHelper::Serialize(*metadata);
  }
};

}  // namespace zelko
