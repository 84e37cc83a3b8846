/*
 * Loads leaderboard rows from the REST service, caches them in shared entries and sends the
 * player's scores, names and metadata. A load finds or creates the entry for its key, returns at
 * once if it has data, and otherwise waits for the one request that callers of that entry share.
 * Paging appends to the same data and moves the entry's token on. Submitting a score first drops
 * the board's cached rows, so later loads ask the service again, while name and metadata changes
 * edit the player's cached row in place.
 */
#include "leaderboard/Leaderboard.h"

#include <algorithm>
#include <array>

#include "leaderboard/LeaderboardRestAPI.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/UserData.h"

namespace zelko {
namespace {

using platform::Task;

// RemoveAllCached rebuilds cache keys from this list, so a time span left out here would keep its
// old rows after a submission.
constexpr std::array<LeaderboardTimespan, 3> kTimespans = {LeaderboardTimespan::Daily, LeaderboardTimespan::Weekly,
                                                           LeaderboardTimespan::AllTime};

struct State {
  Leaderboard::Caches caches;
};

// The reset assigns a new value into the same object instead of replacing it. Routines hold
// references to these cache maps across a wait, and those references must stay valid through a
// reset.
State& S() {
  static State* state = [] {
    auto* s = new State();
    platform::Application::AddResetHook([s] { *s = State(); });
    return s;
  }();
  return *state;
}

// Marks an entry's request in flight for as long as the fetch runs, however it ends: a failure, a
// time-out or a fetch dropped with the engine all clear the flag.
class InFlight {
 public:
  explicit InFlight(LeaderboardData& entry) : entry_(entry) { entry_.requesting = true; }
  ~InFlight() { entry_.requesting = false; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

 private:
  // A plain reference is enough: the fetch routine owns the entry through its shared_ptr
  // parameter, which outlives this local guard.
  LeaderboardData& entry_;
};

// Creates a blank entry when the key is new. A failed fetch leaves that entry without data, so the
// next load finds it and can start another request.
std::shared_ptr<LeaderboardData> Entry(Leaderboard::Cache& leaderboards, const std::string& key) {
  auto& entry = leaderboards[key];
  if (!entry) entry = std::make_shared<LeaderboardData>();
  return entry;
}

// Unlike Entry, this adds nothing to the map, so mere queries leave no blank entries behind.
std::shared_ptr<LeaderboardData> Find(const Leaderboard::Cache& leaderboards, const std::string& key) {
  const auto it = leaderboards.find(key);
  return it == leaderboards.end() ? nullptr : it->second;
}

// The player's row among the rows: the record itself, so a change shows in the list too.
std::shared_ptr<LeaderboardScore> OwnRow(const LeaderboardScores& scores) {
  const std::string userId = UserData::UserId();
  const auto it = std::find_if(scores.begin(), scores.end(), [&](const auto& row) { return row->userId == userId; });
  return it == scores.end() ? nullptr : *it;
}

// Null covers three cases alike: no entry, an entry without data, and data in which the player has
// no row.
std::shared_ptr<LeaderboardScore> OwnRowOf(const Leaderboard::Cache& leaderboards, const std::string& key) {
  const auto entry = Find(leaderboards, key);
  return entry && entry->data ? entry->data->playerScore : nullptr;
}

// The marked row is the number of rows already asked for, and so the place where the next page
// starts.
std::shared_ptr<ScorePageToken> Token(const std::string& leaderboardId, LeaderboardTimespan timeSpan,
                                      PageDirection direction, int32_t markedRow) {
  auto token = std::make_shared<ScorePageToken>(leaderboardId, timeSpan, direction);
  token->MarkedRow = markedRow;
  return token;
}

void SetPageTokens(LeaderboardData& entry, const std::string& leaderboardId, LeaderboardTimespan timeSpan,
                   int32_t markedRow) {
  entry.prevPageToken = Token(leaderboardId, timeSpan, PageDirection::Backward, markedRow);
  entry.nextPageToken = Token(leaderboardId, timeSpan, PageDirection::Forward, markedRow);
}

// Signed on purpose: the count is compared with maxRange, which can be -1, and an unsigned
// comparison would turn that into a huge number.
int32_t RowCount(const LeaderboardDataInternal& data) { return static_cast<int32_t>(data.scores.size()); }

// The entry and the id are taken by value because the routine outlives the call that starts it.
// The shared_ptr keeps the entry alive even if its map drops it during the request.
Task<void> FetchTop(std::shared_ptr<LeaderboardData> entry, std::string leaderboardId, LeaderboardTimespan timeSpan,
                    LeaderboardTimeForm timeForm, int32_t maxRow) {
  InFlight flight(*entry);
  auto reply =
      co_await LeaderboardRestAPI::LoadTopScores(UserData::UserId(), leaderboardId, timeSpan, timeForm, maxRow);
  // On failure the entry is left as it was, without data, and waiting loads find it so.
  if (reply.code != 0) co_return;
  // An own row only when the service sent one, and then the row among the rows.
  if (reply.playerScore) reply.playerScore = OwnRow(reply.scores);
  // Data and tokens are replaced together with no wait between them, so the token always counts
  // from the first page of these rows. With maxRow 50 it starts at 50.
  entry->data = std::make_shared<LeaderboardDataInternal>(std::move(reply));
  SetPageTokens(*entry, leaderboardId, timeSpan, maxRow);
}

Task<void> FetchCenter(std::shared_ptr<LeaderboardData> entry, std::string leaderboardId, LeaderboardTimespan timeSpan,
                       LeaderboardTimeForm timeForm, int32_t size) {
  InFlight flight(*entry);
  auto reply =
      co_await LeaderboardRestAPI::LoadCenterScores(UserData::UserId(), leaderboardId, timeSpan, timeForm, size);
  // An empty reply is treated like a failure here, so neither the rows nor the last rank of an
  // earlier load is overwritten.
  if (reply.code != 0 || reply.scores.empty()) co_return;
  reply.playerScore = OwnRow(reply.scores);
  // The rank is stored beside the data because clearing the cache drops only the data; GetLastRank
  // can still answer after a submission.
  entry->lastRank = reply.playerScore ? reply.playerScore->rank : -1;
  entry->data = std::make_shared<LeaderboardDataInternal>(std::move(reply));
  // The size is part of a center board's key. Each one is noted once so that RemoveAllCached can
  // find the entries again, and the first one noted is the size HaveMyScore and GetLastRank look
  // at.
  auto& sizes = S().caches.maxCenterRowCacheds;
  if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
}

// Range boards are paged by row offset: this loads from offset 0, and LoadMoreScoresByRange goes
// on from the marked row.
Task<void> FetchRange(std::shared_ptr<LeaderboardData> entry, std::string leaderboardId, uint64_t minScore,
                      uint64_t maxScore) {
  InFlight flight(*entry);
  auto reply = co_await LeaderboardRestAPI::LoadScoresByRange(UserData::UserId(), leaderboardId, minScore, maxScore, 0,
                                                              Leaderboard::kMaxRow);
  if (reply.code != 0) co_return;
  // A full page means there may be more; the service's own count is not used.
  reply.maxRange = RowCount(reply) == Leaderboard::kMaxRow ? -1 : RowCount(reply);
  if (reply.playerScore) reply.playerScore = OwnRow(reply.scores);
  entry->data = std::make_shared<LeaderboardDataInternal>(std::move(reply));
  // A range request takes no time span. Only the token's marked row is read when paging, so
  // AllTime merely fills the field.
  SetPageTokens(*entry, leaderboardId, LeaderboardTimespan::AllTime, Leaderboard::kMaxRow);
}

// A board's request serves every load that waits for it: it is let go from whatever routine started it,
// so that one caller going away does not end it for the others. The handle kept is the one they await.
Task<void> Shared(Task<void> fetch) {
  Task<void> kept = fetch;
  fetch.Forget();
  return kept;
}

// Appends a page to a board's rows and gives the own row when the board had none yet.
void AppendPage(LeaderboardDataInternal& data, const LeaderboardDataInternal& page) {
  // The rows are shared records, not copies. The own row is then looked up in the joined list, so
  // that editing it later also changes what the list shows.
  data.scores.insert(data.scores.end(), page.scores.begin(), page.scores.end());
  if (page.playerScore && !data.playerScore) data.playerScore = OwnRow(data.scores);
}

// The rows of the entry a load gives: none, or an empty list, when it has no data.
Task<std::optional<LeaderboardScores>> RowsOrNone(Task<std::shared_ptr<LeaderboardData>> load) {
  // The entry needs no null check, because both entry loaders return one made by Entry; only its
  // data can be missing.
  const auto entry = co_await load;
  if (!entry->Exist()) co_return std::nullopt;
  co_return entry->Scores();
}

Task<LeaderboardScores> RowsOrEmpty(Task<std::shared_ptr<LeaderboardData>> load) {
  const auto entry = co_await load;
  co_return entry->Exist() ? entry->Scores() : LeaderboardScores{};
}

}  // namespace

Leaderboard::Caches& Leaderboard::caches() { return S().caches; }

// Top boards pass 0 as maxRow whatever page size they ask for, while center boards pass their real
// size. Reader, loader and clearing code must agree on this, or they miss each other's entries.
std::string Leaderboard::ToId(const std::string& leaderboardId, LeaderboardTimespan timeSpan, int32_t maxRow) {
  return leaderboardId + ":" + ToString(timeSpan) + ":" + std::to_string(maxRow);
}

// For example, board "gold" with scores 100 to 200 gives "gold:100:200".
std::string Leaderboard::ToId(const std::string& leaderboardId, uint64_t minScore, uint64_t maxScore) {
  return leaderboardId + ":" + std::to_string(minScore) + ":" + std::to_string(maxScore);
}

// ---- reading ----

Task<std::shared_ptr<LeaderboardData>> Leaderboard::LoadTopEntry(std::string leaderboardId, Cache& leaderboards,
                                                                 LeaderboardTimespan timeSpan,
                                                                 LeaderboardTimeForm timeForm, int32_t maxRow) {
  // The requested row count is not in the key, so a board has one top entry per time span and the
  // load that starts the request decides the size of the first page.
  auto entry = Entry(leaderboards, ToId(leaderboardId, timeSpan, 0));
  if (entry->Exist()) co_return entry;
  // The flag is tested rather than the stored task, since a finished task stays in the entry. If
  // the flag is clear and there is no data, the last request failed or the rows were dropped, and
  // a new request is due.
  if (!entry->requesting) entry->request = Shared(FetchTop(entry, leaderboardId, timeSpan, timeForm, maxRow));
  co_await entry->request;
  co_return entry;
}

Task<std::shared_ptr<LeaderboardData>> Leaderboard::LoadCenterEntry(std::string leaderboardId, Cache& leaderboards,
                                                                    LeaderboardTimespan timeSpan,
                                                                    LeaderboardTimeForm timeForm, int32_t maxRow) {
  // The cap comes before the key is built, so all requests above kMaxCenterRow share one entry,
  // while smaller sizes such as 10 and 20 each keep their own.
  const int32_t size = std::min(maxRow, kMaxCenterRow);
  auto entry = Entry(leaderboards, ToId(leaderboardId, timeSpan, size));
  if (entry->Exist()) co_return entry;
  if (!entry->requesting) entry->request = Shared(FetchCenter(entry, leaderboardId, timeSpan, timeForm, size));
  co_await entry->request;
  co_return entry;
}

// Works only on a board that LoadTopEntry has already filled, and returns just the new rows, not
// the whole list. It sends no request once the rows held reach maxRange: with a maxRange of 120,
// 100 rows allow another page and 120 do not.
Task<LeaderboardScores> Leaderboard::LoadMorePage(std::string leaderboardId, Cache& leaderboards,
                                                  LeaderboardTimespan timeSpan, LeaderboardTimeForm timeForm,
                                                  int32_t maxRow) {
  const auto entry = Find(leaderboards, ToId(leaderboardId, timeSpan, 0));
  if (!entry || !entry->data || !entry->nextPageToken || RowCount(*entry->data) >= entry->data->maxRange)
    co_return LeaderboardScores{};
  // The board as it is now: a submission may take it out of the entry while the page is on its way.
  const auto data = entry->data;
  // The token is held for the same reason: a fresh load may put new tokens into the entry during
  // the wait, and this page must advance the one that belongs to its own rows.
  const auto token = entry->nextPageToken;
  const auto page = co_await LeaderboardRestAPI::LoadMoreScore(UserData::UserId(), *token, timeForm, maxRow);
  if (page.code != 0) {
    // Setting the limit to the rows held makes HasAllScores true and stops further paging until
    // the board is loaded anew.
    data->maxRange = RowCount(*data);  // complete from now on
    co_return LeaderboardScores{};
  }
  AppendPage(*data, page);
  // The newest page's total replaces the earlier one, and the mark moves by the size asked for,
  // not the rows received: with pages of 50 it goes from 50 to 100 even after a short page.
  data->maxRange = page.maxRange;
  token->MarkedRow += maxRow;
  co_return page.scores;
}

Task<std::optional<LeaderboardScores>> Leaderboard::LoadTopScores(std::string leaderboardId,
                                                                  LeaderboardTimespan timeSpan) {
  // The cache passed by reference belongs to the static state, so it is still there when the load
  // resumes.
  return RowsOrNone(LoadTopEntry(std::move(leaderboardId), caches().topLeaderboards, timeSpan,
                                 LeaderboardTimeForm::Current, kMaxRow));
}

Task<std::optional<LeaderboardScores>> Leaderboard::LoadLastTopScores(std::string leaderboardId,
                                                                      LeaderboardTimespan timeSpan) {
  return RowsOrNone(LoadTopEntry(std::move(leaderboardId), caches().lastTopLeaderboards, timeSpan,
                                 LeaderboardTimeForm::Last, kMaxRow));
}

Task<std::shared_ptr<LeaderboardData>> Leaderboard::GetLeaderboardAsync(std::string leaderboardId,
                                                                        LeaderboardTimespan timeSpan) {
  return LoadTopEntry(std::move(leaderboardId), caches().topLeaderboards, timeSpan, LeaderboardTimeForm::Current,
                      kMaxRow);
}

Task<LeaderboardScores> Leaderboard::LoadMoreScores(std::string leaderboardId, LeaderboardTimespan timeSpan) {
  return LoadMorePage(std::move(leaderboardId), caches().topLeaderboards, timeSpan, LeaderboardTimeForm::Current,
                      kMaxRow);
}

Task<LeaderboardScores> Leaderboard::LoadMoreLastScores(std::string leaderboardId, LeaderboardTimespan timeSpan) {
  return LoadMorePage(std::move(leaderboardId), caches().lastTopLeaderboards, timeSpan, LeaderboardTimeForm::Last,
                      kMaxRow);
}

// Gives false for a board that is not loaded, so false does not prove that another page exists.
bool Leaderboard::HasAllScores(const std::string& leaderboardId, LeaderboardTimespan timeSpan,
                               LeaderboardTimeForm timeForm) {
  const Cache& leaderboards =
      timeForm == LeaderboardTimeForm::Last ? caches().lastTopLeaderboards : caches().topLeaderboards;
  const auto entry = Find(leaderboards, ToId(leaderboardId, timeSpan, 0));
  return entry && entry->data && RowCount(*entry->data) >= entry->data->maxRange;
}

Task<LeaderboardScores> Leaderboard::LoadCenterScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                      int32_t maxRow) {
  return RowsOrEmpty(LoadCenterEntry(std::move(leaderboardId), caches().centerLeaderboards, timeSpan,
                                     LeaderboardTimeForm::Current, maxRow));
}

Task<LeaderboardScores> Leaderboard::LoadLastCenterScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                          int32_t maxRow) {
  return RowsOrEmpty(LoadCenterEntry(std::move(leaderboardId), caches().lastCenterLeaderboards, timeSpan,
                                     LeaderboardTimeForm::Last, maxRow));
}

Task<std::shared_ptr<LeaderboardScore>> Leaderboard::LoadMyScoreFrom(Cache& centerLeaderboards,
                                                                     LeaderboardTimeForm timeForm,
                                                                     std::string leaderboardId,
                                                                     LeaderboardTimespan timeSpan) {
  // LoadCenterEntry builds its key from the size after capping it, so kMyScoreRows must not exceed
  // kMaxCenterRow; otherwise the lookups here would use a key that is never filled.
  const std::string key = ToId(leaderboardId, timeSpan, kMyScoreRows);
  if (auto row = OwnRowOf(centerLeaderboards, key)) co_return row;
  co_await LoadCenterEntry(leaderboardId, centerLeaderboards, timeSpan, timeForm, kMyScoreRows);
  // Looked up again because the load returns even when it failed. Null therefore means either a
  // failed load or a player without a row on the board.
  co_return OwnRowOf(centerLeaderboards, key);
}

Task<std::shared_ptr<LeaderboardScore>> Leaderboard::LoadMyScore(std::string leaderboardId,
                                                                 LeaderboardTimespan timeSpan) {
  return LoadMyScoreFrom(caches().centerLeaderboards, LeaderboardTimeForm::Current, std::move(leaderboardId), timeSpan);
}

Task<std::shared_ptr<LeaderboardScore>> Leaderboard::LoadMyLastScore(std::string leaderboardId,
                                                                     LeaderboardTimespan timeSpan) {
  return LoadMyScoreFrom(caches().lastCenterLeaderboards, LeaderboardTimeForm::Last, std::move(leaderboardId),
                         timeSpan);
}

// Looks only at the first size in the list, so an own row cached under another size does not
// count. No request is made.
bool Leaderboard::CheckHaveMyScore(const Cache& centerLeaderboards, const std::string& leaderboardId,
                                   LeaderboardTimespan timeSpan) {
  const auto& sizes = caches().maxCenterRowCacheds;
  return !sizes.empty() && OwnRowOf(centerLeaderboards, ToId(leaderboardId, timeSpan, sizes.front())) != nullptr;
}

bool Leaderboard::HaveMyScore(const std::string& leaderboardId, LeaderboardTimespan timeSpan) {
  return CheckHaveMyScore(caches().centerLeaderboards, leaderboardId, timeSpan);
}

bool Leaderboard::HaveMyLastScore(const std::string& leaderboardId, LeaderboardTimespan timeSpan) {
  return CheckHaveMyScore(caches().lastCenterLeaderboards, leaderboardId, timeSpan);
}

// Reads the rank of the current period under the first size in the list. It is -1 when no center
// board was loaded or when the player had no row in the latest load.
int32_t Leaderboard::GetLastRank(const std::string& leaderboardId, LeaderboardTimespan timeSpan) {
  const auto& sizes = caches().maxCenterRowCacheds;
  if (sizes.empty()) return -1;
  const auto entry = Find(caches().centerLeaderboards, ToId(leaderboardId, timeSpan, sizes.front()));
  return entry ? entry->lastRank : -1;
}

Task<LeaderboardScores> Leaderboard::LoadScoresByRange(std::string leaderboardId, uint64_t minScore,
                                                       uint64_t maxScore) {
  // Holding the entry matters here: RemoveAllCached empties the whole range map, and a load
  // waiting at that moment still needs its entry to read the result.
  auto entry = Entry(caches().byRangeLeaderboards, ToId(leaderboardId, minScore, maxScore));
  if (entry->Exist()) co_return entry->Scores();
  if (entry->requesting)
    platform::Log::Info("Leaderboard LoadScoresByRange waiting thread");
  else
    entry->request = Shared(FetchRange(entry, leaderboardId, minScore, maxScore));
  co_await entry->request;
  co_return entry->Exist() ? entry->Scores() : LeaderboardScores{};
}

Task<LeaderboardScores> Leaderboard::LoadMoreScoresByRange(std::string leaderboardId, uint64_t minScore,
                                                           uint64_t maxScore) {
  const auto entry = Find(caches().byRangeLeaderboards, ToId(leaderboardId, minScore, maxScore));
  if (!entry || !entry->data || !entry->nextPageToken) co_return LeaderboardScores{};
  const auto data = entry->data;
  const auto token = entry->nextPageToken;
  // A maxRange of -1 means the end is not known yet, so paging goes on; a positive value stops it
  // once that many rows are held.
  if (data->maxRange > 0 && data->maxRange <= RowCount(*data)) co_return LeaderboardScores{};
  const auto page = co_await LeaderboardRestAPI::LoadScoresByRange(UserData::UserId(), leaderboardId, minScore,
                                                                   maxScore, token->MarkedRow, kMaxRow);
  if (page.code != 0) {
    // A failed page closes the list at its present length, as in LoadMorePage.
    data->maxRange = RowCount(*data);
    co_return LeaderboardScores{};
  }
  AppendPage(*data, page);
  // A full page leaves the end open. A short one fixes it at the total held: if pages hold 50
  // rows, a first page of 50 and a second of 20 give 70.
  data->maxRange = RowCount(page) == kMaxRow ? -1 : RowCount(*data);
  token->MarkedRow += kMaxRow;
  co_return page.scores;
}

bool Leaderboard::HasAllScoresByRange(const std::string& leaderboardId, uint64_t minScore, uint64_t maxScore) {
  const auto entry = Find(caches().byRangeLeaderboards, ToId(leaderboardId, minScore, maxScore));
  // Without the test for a positive value, the open end of -1 would count as reached with any
  // number of rows.
  return entry && entry->data && entry->data->maxRange > 0 && RowCount(*entry->data) >= entry->data->maxRange;
}

// Goes past the caches in both directions: each call asks the service, and the rows are not
// stored, so later name or metadata changes do not reach them.
Task<LeaderboardScores> Leaderboard::LoadScores(std::string leaderboardId, LeaderboardTimespan timeSpan,
                                                int32_t fromIndex, int32_t limit) {
  const auto reply = co_await LeaderboardRestAPI::LoadScores(leaderboardId, timeSpan, fromIndex, limit);
  if (reply.code != 0) co_return LeaderboardScores{};
  co_return reply.scores;
}

// ---- writing ----

void Leaderboard::ClearLearderboard(Cache& leaderboards, const std::string& leaderboardId, LeaderboardTimespan timespan,
                                    int32_t maxRow) {
  // The entry stays with its last rank, its request flag and its page markers.
  if (const auto entry = Find(leaderboards, ToId(leaderboardId, timespan, maxRow))) entry->data = nullptr;
}

// Covers the current and last period in each time span. The list of center sizes is kept, since
// the entries stay and GetLastRank still needs the first size.
void Leaderboard::RemoveAllCached(const std::string& leaderboardId) {
  Caches& c = caches();
  for (const auto timespan : kTimespans) ClearLearderboard(c.topLeaderboards, leaderboardId, timespan, 0);
  for (const auto timespan : kTimespans) ClearLearderboard(c.lastTopLeaderboards, leaderboardId, timespan, 0);
  for (const int32_t size : c.maxCenterRowCacheds) {
    for (const auto timespan : kTimespans) ClearLearderboard(c.centerLeaderboards, leaderboardId, timespan, size);
    for (const auto timespan : kTimespans) ClearLearderboard(c.lastCenterLeaderboards, leaderboardId, timespan, size);
  }
  // Range boards are not kept per board id: all of them go.
  c.byRangeLeaderboards.clear();
}

// Goes through every board in the map, whatever its id. The edited record is shared with the row
// lists, so rows already handed to callers show the change too; entries without data or an own row
// are skipped.
void Leaderboard::UpdateMetadataLocally(Cache& leaderboardDatas, const std::string& metadata) {
  for (auto& [key, entry] : leaderboardDatas)
    if (entry->data && entry->data->playerScore) entry->data->playerScore->UpdateMetadata(metadata);
}

void Leaderboard::UpdateNameLocally(Cache& leaderboardDatas) {
  const std::string userName = UserData::UserName();
  for (auto& [key, entry] : leaderboardDatas)
    if (entry->data && entry->data->playerScore) entry->data->playerScore->UpdateUserName(userName);
}

// Only current top and center boards are edited; last-period and range boards keep the values they
// were loaded with.
void Leaderboard::UpdateOwnRowsMetadata(const std::string& metadata) {
  UpdateMetadataLocally(caches().topLeaderboards, metadata);
  UpdateMetadataLocally(caches().centerLeaderboards, metadata);
}

void Leaderboard::UpdateOwnRowsName() {
  UpdateNameLocally(caches().topLeaderboards);
  UpdateNameLocally(caches().centerLeaderboards);
}

namespace {

// The user id is copied in now, so a write that waits in the queue keeps the player who made it.
// The flag records which overload was called, so a list with a single id still counts as several.
LeaderboardWrite ScoreWrite(std::vector<std::string> leaderboardIds, bool several, uint64_t score,
                            const std::string& metadata) {
  LeaderboardWrite write;
  write.kind = LeaderboardWrite::Kind::Score;
  write.several = several;
  write.leaderboardIds = std::move(leaderboardIds);
  write.userId = UserData::UserId();
  write.score = score;
  write.metadata = metadata;
  return write;
}

// Takes the name as it is when queued; a later rename needs a write of its own.
LeaderboardWrite NameWrite(std::vector<std::string> leaderboardIds, bool several) {
  LeaderboardWrite write;
  write.kind = LeaderboardWrite::Kind::Name;
  write.several = several;
  write.leaderboardIds = std::move(leaderboardIds);
  write.userId = UserData::UserId();
  write.userName = UserData::UserName();
  return write;
}

}  // namespace

void Leaderboard::SubmitScore(const std::string& leaderboardId, uint64_t score) {
  RemoveAllCached(leaderboardId);
  // No caller waits for this write, so its task is let go.
  LeaderboardWriteQueue::Enqueue(ScoreWrite({leaderboardId}, false, score, {})).Forget();
}

Task<void> Leaderboard::SubmitScoreAsync(const std::string& leaderboardId, uint64_t score,
                                         const std::string& metadata) {
  // The submitted board's rows are dropped first, so the metadata edit that follows reaches only
  // the cached rows of other boards.
  RemoveAllCached(leaderboardId);
  if (!metadata.empty()) UpdateOwnRowsMetadata(metadata);
  return LeaderboardWriteQueue::Enqueue(ScoreWrite({leaderboardId}, false, score, metadata));
}

Task<void> Leaderboard::SubmitScoreAsync(const std::vector<std::string>& leaderboardIds, uint64_t score,
                                         const std::string& metadata) {
  // Each board is cleared separately, but a single write carries all the ids.
  for (const auto& id : leaderboardIds) RemoveAllCached(id);
  if (!metadata.empty()) UpdateOwnRowsMetadata(metadata);
  return LeaderboardWriteQueue::Enqueue(ScoreWrite(leaderboardIds, true, score, metadata));
}

Task<void> Leaderboard::UpdateUserData(const std::string& leaderboardId, const std::string& metadata) {
  // Empty metadata ends the whole call, so the name is not sent or changed in the cache either;
  // UpdateName is the way to change the name alone.
  if (metadata.empty()) return Task<void>::CompletedTask();
  UpdateOwnRowsMetadata(metadata);
  UpdateOwnRowsName();
  // This goes straight to the service, not through the write queue. The cached rows are already
  // changed by now and are not put back here if the request fails.
  return LeaderboardRestAPI::UpdateDataAsync(UserData::UserId(), leaderboardId, UserData::UserName(), metadata);
}

Task<void> Leaderboard::UpdateUserData(const std::vector<std::string>& leaderboardIds, const std::string& metadata) {
  if (metadata.empty()) return Task<void>::CompletedTask();
  UpdateOwnRowsMetadata(metadata);
  UpdateOwnRowsName();
  return LeaderboardRestAPI::UpdateDataAsync(UserData::UserId(), leaderboardIds, UserData::UserName(), metadata);
}

// Leaves the name alone, in the cache and in the request, and does nothing for empty metadata.
Task<void> Leaderboard::UpdateMetaData(const std::string& leaderboardId, const std::string& metadata) {
  if (metadata.empty()) return Task<void>::CompletedTask();
  UpdateOwnRowsMetadata(metadata);
  return LeaderboardRestAPI::UpdateMetadataAsync(UserData::UserId(), leaderboardId, metadata);
}

Task<void> Leaderboard::UpdateMetaData(const std::vector<std::string>& leaderboardIds, const std::string& metadata) {
  if (metadata.empty()) return Task<void>::CompletedTask();
  UpdateOwnRowsMetadata(metadata);
  return LeaderboardRestAPI::UpdateMetadataAsync(UserData::UserId(), leaderboardIds, metadata);
}

// Unlike the metadata updates, a rename goes through the write queue, as scores do. Cached rows
// show the new name before the write is done.
Task<void> Leaderboard::UpdateName(const std::string& leaderboardId) {
  UpdateOwnRowsName();
  return LeaderboardWriteQueue::Enqueue(NameWrite({leaderboardId}, false));
}

Task<void> Leaderboard::UpdateName(const std::vector<std::string>& leaderboardIds) {
  UpdateOwnRowsName();
  return LeaderboardWriteQueue::Enqueue(NameWrite(leaderboardIds, true));
}

void Leaderboard::ResumeWrites() { LeaderboardWriteQueue::Resume(); }

}  // namespace zelko
