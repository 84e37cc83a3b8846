#pragma once
// What the top list and the range list share: a virtualised list of leaderboard rows over its own
// copy of them, that asks for the next page when the last row is bound, one page request at a time.
#include <memory>
#include <optional>
#include <string>

#include "leaderboard/LeaderboardScore.h"
#include "platform/Event.h"
#include "platform/NotCopied.h"
#include "platform/Task.h"
#include "platform/ui/RecycledList.h"
#include "ui/leaderboard/LeaderboardViewHolder.h"

namespace zelko {

// The row template, spacing, row size and the drag and scroll switches.
struct TopLeaderboardParams : platform::RecycledListParams {};

class LeaderboardPagedList : public platform::RecycledListView<TopLeaderboardParams, LeaderboardViewHolder> {
 public:
  using Rows = platform::RowStore<std::shared_ptr<LeaderboardScore>, LeaderboardPagedList>;

  std::string leaderboardId;
  // A page request is in flight.
  bool loadingNewScores = false;
  platform::Event<> OnScoresPreLoad;
  platform::Event<> OnScoresLoaded;

  virtual void ReloadScores() = 0;
  // The list's rows; none before its first start.
  const Rows* data() const { return run_.data.get(); }

  void Start() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  LeaderboardPagedList() = default;
  LeaderboardPagedList(const LeaderboardPagedList&) = default;

  virtual bool HasAllRows() const = 0;
  virtual platform::Task<LeaderboardScores> LoadMoreRows() = 0;

  LeaderboardViewHolder* CreateHolder(int index) override;
  void UpdateHolder(LeaderboardViewHolder& holder) override;

  // Raises both events around the wait, then replaces the rows with what came (none: no rows).
  static platform::Task<void> ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                                platform::Task<std::optional<LeaderboardScores>> load);
  static platform::Task<void> ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                                platform::Task<LeaderboardScores> load);

 private:
  static platform::Task<void> AppendWhenLoaded(platform::Ref<LeaderboardPagedList> self,
                                               platform::Task<LeaderboardScores> load);
  void Replace(const LeaderboardScores& rows);

  struct Running {
    std::unique_ptr<Rows> data;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
