#pragma once
// Connects the player data to the player's cloud document "Users/<user id>": registers the Cloud
// Firestore factory, makes the cloud updaters of the player-data parts, and reads the document or
// creates it. With remote storage off, or when Firebase did not start, the player data stays local.
// A read that fails is tried again (never by creating the document anew) until it succeeds.
#include <string>

#include "core/boot/BootStep.h"
#include "platform/DelayedCall.h"

namespace zelko {

class SyncRemoteData : public BootStep {
 public:
  std::string ToString() const override { return "Sync Remote Data"; }

  void Awake() override;

 protected:
  void OnStep() override;

 private:
  platform::DelayedCalls delayedCalls_;
};

}  // namespace zelko
