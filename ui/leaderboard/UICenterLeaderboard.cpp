/*
 * Fills the list from a load that runs detached from the caller. Reload raises OnScoresPreLoad,
 * picks the loader by timeForm and passes its task to ShowWhenLoaded, which raises OnScoresLoaded
 * before it sets the rows.
 */
#include "ui/leaderboard/UICenterLeaderboard.h"

#include <vector>

#include "leaderboard/Leaderboard.h"

namespace zelko {

void UICenterLeaderboard::OnEnable() { Reload(); }

void UICenterLeaderboard::SetTimeSpan(LeaderboardTimespan value) {
  timeSpan = value;
  if (gameObject() && gameObject()->activeSelf()) Reload();
}

void UICenterLeaderboard::Reload() {
  OnScoresPreLoad.Invoke();
  auto load = timeForm == LeaderboardTimeForm::Last ? Leaderboard::LoadLastCenterScores(leaderboardId, timeSpan, maxRow)
                                                    : Leaderboard::LoadCenterScores(leaderboardId, timeSpan, maxRow);
  ShowWhenLoaded(platform::Ref<UICenterLeaderboard>(this), std::move(load)).Forget();
}

platform::Task<void> UICenterLeaderboard::ShowWhenLoaded(platform::Ref<UICenterLeaderboard> self,
                                                         platform::Task<LeaderboardScores> load) {
  const LeaderboardScores rows = co_await load;
  UICenterLeaderboard* me = self.get();
  if (!me) co_return;
  me->OnScoresLoaded.Invoke();
  // A handler of OnScoresLoaded may destroy the list, so the reference is checked again before
  // `me` is used.
  if (!self.get()) co_return;
  std::vector<LeaderboardScore> list;
  list.reserve(rows.size());
  // Null rows are skipped, so fewer rows than were loaded may be shown.
  for (const auto& row : rows)
    if (row) list.push_back(*row);
  me->SetList(list);
}

void UICenterLeaderboard::RemapReferences(const platform::CloneMap& map) {
  UIBaseListContainer::RemapReferences(map);
  // A clone starts without handlers; listeners have to connect to it themselves.
  OnScoresPreLoad.Clear();
  OnScoresLoaded.Clear();
}

}  // namespace zelko
