#pragma once
// Which tutorials the player has finished, and the step reached in each one started. The tutorial
// system asks it whether a tutorial was played, resumes a tutorial at its saved step and records each
// step and the end. The finished list is mirrored into the cloud document's "TutorialPlayeds", where
// the document wins at the next read.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Event.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class UserTutorial : public RemotableUserData<FirestoreUserData> {
 public:
  // Saved. With localOnly the progress never goes to nor comes from the cloud document.
  bool localOnly = false;
  // In the order they were finished.
  std::vector<int32_t> tutorialPlayeds;
  // Tutorial id -> the step reached.
  std::map<int32_t, int32_t> playingSteps;

  // Raised when a tutorial is finished for the first time, with its id.
  platform::Event<int32_t> OnTutorialCompleted;

  static UserTutorial* Ins() { return LocalData::Get<UserTutorial>(); }

  bool IsTutorialPlayed(int32_t tutorialId) const;
  // Records the end once: a tutorial already played changes nothing.
  void OnTutorialEnd(int32_t tutorialId);
  // A debug reset: the tutorial counts as not played again; its saved step stays.
  void ResetTutorial(int32_t tutorialId);
  // -1 for a tutorial never started.
  int32_t GetCurrentStep(int32_t tutorialId) const;
  void SetCurrentStep(int32_t tutorialId, int32_t stepId);

  ZELKO_SAVED_FIELDS(RemotableUserData, localOnly, tutorialPlayeds, playingSteps)

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  // The finished list into the document record, queued.
  void QueuePlayeds(FirestoreUserData* remoteData);
};

}  // namespace zelko
