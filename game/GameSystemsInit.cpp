#include "game/GameSystemsInit.h"

#include "core/config/FirebaseManager.h"
#include "leaderboard/Leaderboard.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/CoreHandler.h"

void GameSystemsInit::Awake() {
  loginEvent_ = zelko::CoreHandler::OnLoginEvent().Connect([](bool) {});
  // Subscribed from the start: the fetch may end during an earlier step.
  fetched_ = zelko::FirebaseManager::OnRemoteConfigFetchedCompleted().Connect(
      [this](bool fetched) { OnRemoteConfigFetchedCompleted(fetched); });
}

void GameSystemsInit::OnRemoteConfigFetchedCompleted(bool) { isLoadingDone = true; }

void GameSystemsInit::OnStep() {
  // Renames an earlier run could not deliver go out now, ahead of this run's writes.
  zelko::Leaderboard::ResumeWrites();
  StartCoroutine([this] { return WaitForRemoteConfig(); });
}

platform::Task<void> GameSystemsInit::WaitForRemoteConfig() {
  using platform::Time;
  const double deadline = Time::unscaledTimeAsDouble() + remoteConfigTimeout;
  if (!isLoadingDone) platform::Log::Info("Pemko - Is Loading");
  // Checked at the end of each frame.
  co_await platform::WaitUntil(
      [this, deadline] { return isLoadingDone || Time::unscaledTimeAsDouble() >= deadline; });
  if (!isLoadingDone) {
    platform::Log::Warning("Pemko - No remote configuration after " + std::to_string(static_cast<int>(remoteConfigTimeout)) +
                           " s: the game goes on with the built-in values");
  } else {
    // Real time: a full-screen ad at start may hold the time scale at 0.
    co_await platform::DelayRealtime(1);
  }
  platform::Log::Info("Pemko - Loading Done");
  Complete();
}
