/*
 * Keeps a row store in step with pages that arrive later. Start creates the store and asks for the
 * first page; binding the last row asks for the next one, which is added at the end. The waits are
 * static coroutines that hold a Ref, so a list destroyed in the meantime is noticed instead of
 * used.
 */
#include "ui/leaderboard/LeaderboardPagedList.h"

#include <vector>

namespace zelko {

void LeaderboardPagedList::Start() {
  // Created before the first load, because Replace drops rows that arrive without a store.
  run_.data = std::make_unique<Rows>(this);
  RecycledListView::Start();
  ReloadScores();
}

void LeaderboardPagedList::OnEnable() {
  // An enabling before Start loads nothing, as Start does that itself; later ones refresh the
  // rows.
  if (Initialized()) ReloadScores();
}

void LeaderboardPagedList::RemapReferences(const platform::CloneMap& map) {
  RecycledListView::RemapReferences(map);
  OnScoresPreLoad.Clear();
  OnScoresLoaded.Clear();
}

LeaderboardViewHolder* LeaderboardPagedList::CreateHolder(int index) {
  return LeaderboardViewHolder::Create(parameters, *this, index);
}

void LeaderboardPagedList::UpdateHolder(LeaderboardViewHolder& holder) {
  const Rows* rows = data();
  const int i = holder.itemIndex;
  if (!rows || i < 0 || i >= rows->Count()) return;
  if (const auto& row = (*rows)[i]) holder.SetData(*row);
  // With a RowCount() of 50 only the row at index 49 gets past the first test.
  if (i + 1 != RowCount() || HasAllRows() || loadingNewScores) return;
  // Set before the request: a load that finishes at once clears it in AppendWhenLoaded, and
  // setting it afterwards would block further pages.
  loadingNewScores = true;
  AppendWhenLoaded(platform::Ref<LeaderboardPagedList>(this), LoadMoreRows()).Forget();
}

void LeaderboardPagedList::Replace(const LeaderboardScores& rows) {
  if (run_.data) run_.data->ResetItems(rows);
}

platform::Task<void> LeaderboardPagedList::ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                                             platform::Task<std::optional<LeaderboardScores>> load) {
  const std::optional<LeaderboardScores> rows = co_await load;
  if (auto* me = self.get()) me->OnScoresLoaded.Invoke();
  // Looked up a second time, because a handler of OnScoresLoaded may have destroyed the list. A
  // load without a value empties the list.
  if (auto* me = self.get()) me->Replace(rows ? *rows : LeaderboardScores{});
}

platform::Task<void> LeaderboardPagedList::ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                                             platform::Task<LeaderboardScores> load) {
  const LeaderboardScores rows = co_await load;
  if (auto* me = self.get()) me->OnScoresLoaded.Invoke();
  if (auto* me = self.get()) me->Replace(rows);
}

platform::Task<void> LeaderboardPagedList::AppendWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                                            platform::Task<LeaderboardScores> load) {
  const LeaderboardScores rows = co_await load;
  LeaderboardPagedList* me = self.get();
  if (!me) co_return;
  // Cleared before the insert, so that binding the new last row can ask for the page after it. An
  // empty page clears it too.
  me->loadingNewScores = false;
  if (!rows.empty() && me->run_.data) me->run_.data->InsertItemsAtEnd(rows);
}

}  // namespace zelko
