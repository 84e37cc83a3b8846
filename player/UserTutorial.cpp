/*
 * Records finished tutorials and reached steps on the device and queues the finished list, always
 * whole, for the cloud document. Finishing a tutorial gets there through OnTutorialCompleted,
 * which OnLoad connects to QueuePlayeds, while a reset raises no event and queues the list itself.
 * Steps are only marked for saving.
 */
#include "player/UserTutorial.h"

#include <algorithm>

#include "core/config/GlobalConfig.h"

namespace zelko {

namespace {
bool StoreRemoteData() {
  auto* config = GlobalConfig::Ins();
  return config && config->StoreRemoteData();
}
}  // namespace

bool UserTutorial::IsTutorialPlayed(int32_t tutorialId) const {
  return std::find(tutorialPlayeds.begin(), tutorialPlayeds.end(), tutorialId) != tutorialPlayeds.end();
}

void UserTutorial::OnTutorialEnd(int32_t tutorialId) {
  if (IsTutorialPlayed(tutorialId)) return;
  // Added before the event is raised, because the cloud handler copies the list as it stands then.
  tutorialPlayeds.push_back(tutorialId);
  OnTutorialCompleted.Invoke(tutorialId);
  dirty = true;
}

void UserTutorial::ResetTutorial(int32_t tutorialId) {
  tutorialPlayeds.erase(std::remove(tutorialPlayeds.begin(), tutorialPlayeds.end(), tutorialId),
                        tutorialPlayeds.end());
  if (StoreRemoteData()) QueuePlayeds(FindRemoteData());
  dirty = true;
}

int32_t UserTutorial::GetCurrentStep(int32_t tutorialId) const {
  const auto it = playingSteps.find(tutorialId);
  return it == playingSteps.end() ? -1 : it->second;
}

void UserTutorial::SetCurrentStep(int32_t tutorialId, int32_t stepId) {
  playingSteps[tutorialId] = stepId;
  dirty = true;
}

void UserTutorial::OnLoad() {
  RemotableUserData::OnLoad();
  if (StoreRemoteData()) OnTutorialCompleted.Add([this](int32_t) { QueuePlayeds(FindRemoteData()); });
}

void UserTutorial::QueuePlayeds(FirestoreUserData* remoteData) {
  // Without a document record (none read or created yet) the list stays on the device for now.
  if (localOnly || !remoteData) return;
  // The record is updated along with the request, so both hold the same list.
  remoteData->TutorialPlayeds = tutorialPlayeds;
  remoteData->AddRequest("TutorialPlayeds", tutorialPlayeds);
}

void UserTutorial::OnRemoteDataCreated(FirestoreUserData* remoteData) { QueuePlayeds(remoteData); }

void UserTutorial::OnRemoteDataSync(FirestoreUserData* remoteData) {
  if (localOnly || !remoteData) return;
  // Only an absent list is filled from the device; one that is present but empty still wins and
  // clears the local list.
  if (!remoteData->TutorialPlayeds) {
    OnRemoteDataCreated(remoteData);
    return;
  }
  // The document wins; the steps reached stay the device's.
  tutorialPlayeds = *remoteData->TutorialPlayeds;
}

}  // namespace zelko
