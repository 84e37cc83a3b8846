#pragma once
// A short plain list of the rows around the player (the centre board), loaded on every enable.
#include <string>

#include "core/ui/UIBaseListContainer.h"
#include "leaderboard/LeaderboardScore.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace zelko {

class UICenterLeaderboard
    : public platform::Cloneable<UICenterLeaderboard, UIBaseListContainer<LeaderboardScore, UILeaderboardRecord>> {
 public:
  std::string leaderboardId;
  LeaderboardTimespan timeSpan = LeaderboardTimespan::AllTime;
  LeaderboardTimeForm timeForm = LeaderboardTimeForm::Current;
  int maxRow = 5;
  platform::Event<> OnScoresPreLoad;
  platform::Event<> OnScoresLoaded;

  void Reload();
  // Reloads when the list's own object is active.
  void SetTimeSpan(LeaderboardTimespan value);

  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  static platform::Task<void> ShowWhenLoaded(platform::Ref<UICenterLeaderboard> self,
                                             platform::Task<LeaderboardScores> load);
};

}  // namespace zelko
