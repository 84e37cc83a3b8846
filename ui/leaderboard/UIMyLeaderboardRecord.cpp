/*
 * Loads the player's row and switches the view's own object on or off to match. Enabling and both
 * setters go through ReloadScore, which picks the getter by timeForm. ShowOwnRow then sets the
 * visibility twice: at once from the cache check, and again from the result in ShowWhenLoaded.
 */
#include "ui/leaderboard/UIMyLeaderboardRecord.h"

#include "leaderboard/Leaderboard.h"

namespace zelko {

void UIMyLeaderboardRecord::OnEnable() { ReloadScore(); }

void UIMyLeaderboardRecord::ReloadScore() {
  if (timeForm == LeaderboardTimeForm::Last) GetMyLastScore();
  else GetMyScore();
}

void UIMyLeaderboardRecord::SetTimeSpan(LeaderboardTimespan value) {
  timeSpan = value;
  ReloadScore();
}

void UIMyLeaderboardRecord::SetTimeForm(LeaderboardTimeForm value) {
  timeForm = value;
  ReloadScore();
}

void UIMyLeaderboardRecord::GetMyScore() {
  // Asked before the load starts, so that it tells what was there beforehand.
  const bool cached = Leaderboard::HaveMyScore(leaderboardId, timeSpan);
  ShowOwnRow(cached, Leaderboard::LoadMyScore(leaderboardId, timeSpan));
}

void UIMyLeaderboardRecord::GetMyLastScore() {
  const bool cached = Leaderboard::HaveMyLastScore(leaderboardId, timeSpan);
  ShowOwnRow(cached, Leaderboard::LoadMyLastScore(leaderboardId, timeSpan));
}

void UIMyLeaderboardRecord::ShowOwnRow(bool cached, platform::Task<std::shared_ptr<LeaderboardScore>> load) {
  // With a cached row the view stays visible during the load; otherwise it hides until a row
  // arrives.
  if (auto* object = gameObject()) object->SetActive(cached);
  ShowWhenLoaded(platform::Ref<UIMyLeaderboardRecord>(this), std::move(load)).Forget();
}

platform::Task<void> UIMyLeaderboardRecord::ShowWhenLoaded(platform::Ref<UIMyLeaderboardRecord> self,
                                                           platform::Task<std::shared_ptr<LeaderboardScore>> load) {
  const std::shared_ptr<LeaderboardScore> row = co_await load;
  UIMyLeaderboardRecord* me = self.get();
  if (!me || !me->gameObject()) co_return;
  me->gameObject()->SetActive(row != nullptr);
  // Without a row the labels keep their old text, in a view just switched off.
  if (row) me->SetData(*row);
}

}  // namespace zelko
