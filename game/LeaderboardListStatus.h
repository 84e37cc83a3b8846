#pragma once
// What the leaderboard dialog says over its list while it has no rows to show: "Loading...", that the
// board cannot be reached right now (with a button to try again), or that nobody is on it yet.
// Nothing while rows show.
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/leaderboard/UIMyLeaderboardRecord.h"
#include "ui/leaderboard/UITopLeaderboardList.h"

class LeaderboardListStatus : public platform::Cloneable<LeaderboardListStatus, platform::CopyableComponent> {
 public:
  static constexpr const char* kLoading = "Loading...";
  static constexpr const char* kUnreachable = "The leaderboard cannot be reached right now.";
  static constexpr const char* kEmpty = "No scores yet.\nFinish a game to be the first on the board!";

  enum class State { Loading, Rows, Empty, Unreachable };

  platform::Ref<zelko::UITopLeaderboardList> list;
  platform::Ref<zelko::UIMyLeaderboardRecord> ownRow;
  // The panel that holds the message and the button; hidden while rows show.
  platform::Ref<platform::GameObject> panel;
  platform::Ref<platform::Text> message;
  platform::Ref<platform::Button> retryButton;

  LeaderboardListStatus() = default;
  // A copy (from the template) starts without the template's subscriptions.
  LeaderboardListStatus(const LeaderboardListStatus& other)
      : Cloneable(other), list(other.list), ownRow(other.ownRow), panel(other.panel), message(other.message),
        retryButton(other.retryButton) {}

  State state() const { return state_; }
  // Loads the board (and the own row) again.
  void Retry();

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Show(State state);

  State state_ = State::Loading;
  bool settle_ = false;  // a load ended: the state follows once its rows are in the list
  platform::Connection preLoad_, loaded_, retry_;
};
