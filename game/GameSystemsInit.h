#pragma once
// The game's own boot step, after the framework's: holds the boot until the remote configuration has
// been fetched, so the game reads its rate lists and limits from the fetched values. When no fetch
// result comes (Firebase did not start, the fetch hangs) the step gives up after a time-out and the
// game plays with the built-in values.
#include <string>

#include "core/boot/BootStep.h"
#include "platform/Connection.h"
#include "platform/Task.h"

class GameSystemsInit : public zelko::BootStep {
 public:
  // Seconds of real time the step waits for the fetch's result once it runs; authored in the boot scene.
  float remoteConfigTimeout = 10;
  // The remote-configuration fetch has reported its end, fetched or not.
  bool isLoadingDone = false;

  std::string ToString() const override { return "Game Systems Init"; }

  void Awake() override;
  void OnRemoteConfigFetchedCompleted(bool fetched);

 protected:
  void OnStep() override;

 private:
  platform::Task<void> WaitForRemoteConfig();

  platform::Connection loginEvent_;
  platform::Connection fetched_;
};
