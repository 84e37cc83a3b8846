#pragma once
// The player's own row: loads it whenever it is enabled or its period or form changes, shows itself
// only while the player has a row, and shows it.
#include <memory>
#include <string>

#include "leaderboard/LeaderboardScore.h"
#include "platform/Task.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace zelko {

class UIMyLeaderboardRecord : public platform::Cloneable<UIMyLeaderboardRecord, UILeaderboardRecord> {
 public:
  std::string leaderboardId;
  LeaderboardTimespan timeSpan = LeaderboardTimespan::AllTime;
  LeaderboardTimeForm timeForm = LeaderboardTimeForm::Current;

  void ReloadScore();
  // Both reload at once, active or not.
  void SetTimeSpan(LeaderboardTimespan value);
  void SetTimeForm(LeaderboardTimeForm value);
  void GetMyScore();
  void GetMyLastScore();

  void OnEnable() override;

 private:
  // The wait outlives a disabled view (the view turns itself off while it loads) but not a destroyed one.
  static platform::Task<void> ShowWhenLoaded(platform::Ref<UIMyLeaderboardRecord> self,
                                             platform::Task<std::shared_ptr<LeaderboardScore>> load);
  void ShowOwnRow(bool cached, platform::Task<std::shared_ptr<LeaderboardScore>> load);
};

}  // namespace zelko
