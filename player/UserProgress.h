#pragma once
// The player's stat progress tracks: per track, the levels that may be claimed and that were claimed
// on the normal and the premium line, and whether the premium line is open. The stat watchers report
// reached levels and the premium unlock; the track screens read and claim. Mirrored into the cloud
// document's "Progresses".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/StatProgressAsset.h"
#include "platform/Event.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class StatProgressGroup {
 public:
  using LevelPtr = std::shared_ptr<ProgressDetail>;

  // Saved. A level id sits in at most one list of a line, in the order it got there.
  int32_t id = 0;
  bool premiumUnlocked = false;
  std::vector<int32_t> canClaims;
  std::vector<int32_t> claimeds;
  std::vector<int32_t> premiumCanClaims;
  std::vector<int32_t> premiumClaimeds;

  // For loading.
  StatProgressGroup() = default;
  explicit StatProgressGroup(const StatProgressGroupDetail& group) : id(group.id) {}

  int32_t Id() const { return id; }
  std::vector<int32_t>& CanClaims() { return canClaims; }
  std::vector<int32_t>& Claimeds() { return claimeds; }
  std::vector<int32_t>& PremiumCanClaims() { return premiumCanClaims; }
  std::vector<int32_t>& PremiumClaimeds() { return premiumClaimeds; }
  bool PaidPremium() const { return premiumUnlocked; }
  // Kept once found; a miss is looked up again.
  std::shared_ptr<StatProgressGroupDetail> Detail();

  // Marks a reached level of this track on the normal line, and on the premium line when it is open;
  // true when either line took it.
  bool UpdateRewardCanClaim(const LevelPtr& level);
  // One line only: false for a line without reward, or a level already marked or claimed there.
  bool UpdateRewardCanClaim(const LevelPtr& level, bool premium);
  bool CanClaimReward(const LevelPtr& level, bool premium) const;
  // Moves the level to the line's claimed list and grants the line's reward once; false (nothing
  // granted) when the level is not claimable there.
  // With `owner` (the store that keeps the track) the claim and its reward are one grant of the journal.
  bool ClaimReward(const LevelPtr& level, bool premium, BaseUserData* owner = nullptr);
  // False when already open.
  bool UnlockPremium();

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("premiumUnlocked", premiumUnlocked);
    v("canClaims", canClaims);
    v("claimeds", claimeds);
    v("premiumCanClaims", premiumCanClaims);
    v("premiumClaimeds", premiumClaimeds);
  }

 private:
  std::vector<int32_t>& CanClaimList(bool premium) { return premium ? premiumCanClaims : canClaims; }
  std::vector<int32_t>& ClaimedList(bool premium) { return premium ? premiumClaimeds : claimeds; }

  std::shared_ptr<StatProgressGroupDetail> _detail;
};

ZELKO_JSON(StatProgressGroup)

class UserProgress : public RemotableUserData<FirestoreUserData> {
 public:
  using LevelPtr = StatProgressGroup::LevelPtr;
  // Its name in the grant journal.
  static constexpr const char* kStoreName = "UserProgress";

  // Saved: one record per track definition, by track id.
  std::map<int32_t, std::shared_ptr<StatProgressGroup>> groups;

  platform::Event<StatProgressGroup&> onPremiumUnlocked;
  platform::Event<StatProgressGroup&, bool> onClaimed;  // premium
  platform::Event<StatProgressGroup&> onUnlocked;

  static UserProgress* Ins() { return LocalData::Get<UserProgress>(); }

  std::shared_ptr<StatProgressGroup> FindGroup(int32_t groupId) const;

  // What the stat watchers report. Reports for a track without record, or without level, are ignored.
  void UnlockProgress(int32_t groupId, const LevelPtr& level);
  // Only that line; for the premium line only while it is open.
  void UnlockProgresses(int32_t groupId, const std::vector<LevelPtr>& levels, bool premium);
  // Opens the premium line; it marks no level (the caller does). False when there is no record or the
  // line is open already.
  bool UnlockPremium(int32_t groupId);
  // The track screen's claim; the reward is granted before the observers hear of it.
  void ClaimReward(int32_t groupId, const LevelPtr& level, bool premium);

  using BaseUserData::DirtyAndNotify;
  // Marks dirty and notifies the track's scope.
  void DirtyAndNotify(int32_t groupId);

  ZELKO_SAVED_FIELDS(RemotableUserData, groups)

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  static std::string Path(const StatProgressGroup& record);
  // The document's entry of the track, or none.
  RemoteProgressGroup* RemoteEntry(const StatProgressGroup& record) const;
  // The entry's two lists of one line become the record's, and are queued.
  void UpdateRemoteLine(const StatProgressGroup& record, RemoteProgressGroup& entry, bool premium) const;
  void OnUnlockedRemote(StatProgressGroup& record);
  void OnClaimedRemote(StatProgressGroup& record, bool premium);
  void OnPremiumUnlockedRemote(StatProgressGroup& record);
};

}  // namespace zelko
