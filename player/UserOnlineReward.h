#pragma once
// The daily ladder of online-time rewards: one slot per step definition, each with a bundle drawn for
// the day, claimed one after the other once the step's minutes have been spent in the app since the
// previous claim (or the day's reset). Time is counted on the device clock while the process runs.
// The ladder is reset by the first login pass of a day once its reset time has come. Mirrored into
// the cloud document's "OnlineReward"; the counted time is uploaded at once when the app quits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/OnlineRewardAsset.h"
#include "definitions/OrderedMap.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/FirestoreUserData.h"
#include "player/KeyedList.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"
#include "player/SynchronizableTime.h"

namespace zelko {

// One slot of the day's ladder.
class OnlineReward {
 public:
  // Saved.
  int32_t id = 0;        // the step definition
  int32_t rewardId = 0;  // the bundle drawn for the slot
  bool claimed = false;

  // For loading.
  OnlineReward() = default;
  OnlineReward(const OnlineRewardDetail& detail, int32_t rewardId_) : id(detail.id), rewardId(rewardId_) {}

  // Looked up on every use; none once the step is gone.
  std::shared_ptr<OnlineRewardDetail> Detail() const { return OnlineRewardAsset::Ins()->Find(id); }
  bool Claimed() const { return claimed; }
  void set_Claimed(bool value) { claimed = value; }
  // Set when the slot is made and looked up again at load; none once the bundle is gone.
  const std::shared_ptr<RewardDetail>& Reward() const { return reward_; }
  void set_Reward(std::shared_ptr<RewardDetail> value) { reward_ = std::move(value); }
  // "<minutes> Minutes"
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("rewardId", rewardId);
    v("claimed", claimed);
  }

 private:
  std::shared_ptr<RewardDetail> reward_;
};

ZELKO_JSON(OnlineReward)

class UserOnlineReward : public RemotableUserData<FirestoreUserData> {
 public:
  static constexpr int32_t kOnlineRewardTime = SynchronizableTime::kOnlineRewardId;
  // Its name in the grant journal.
  static constexpr const char* kStoreName = "UserOnlineReward";

  // Saved.
  bool firstTimeReceive = true;
  // Seconds in the app since the last claim or reset.
  float onlineDuration = 0;
  int32_t layerId = -1;
  SynchronizableTime refreshTime = SynchronizableTime(kOnlineRewardTime);
  // The day's slots by step id, in the order they were laid out.
  OrderedMap<int32_t, std::shared_ptr<OnlineReward>> onlineRewards;

  platform::Event<> onRefreshed;
  platform::Event<OnlineReward&> onRewardClaimed;

  static UserOnlineReward* Ins() { return LocalData::Get<UserOnlineReward>(); }

  bool FirstTimeReceive() const { return firstTimeReceive; }
  float OnlineDuration() const { return onlineDuration; }
  // Seconds from now (device clock) to the next reset.
  double LastSeconds() const;
  // The slots sorted by their step's minutes. Slots whose step or bundle is gone are left out, so the
  // ladder passes over them.
  const std::vector<std::shared_ptr<OnlineReward>>& Rewards();
  // The first slot not claimed; none when all are.
  std::shared_ptr<OnlineReward> CurrentReward();

  // Adds the time since the last addition and marks dirty.
  void UpdateOnlineDuration();
  // Claims the current slot when its minutes have been counted (equal is enough) and grants its bundle.
  void ClaimReward();
  // The first tap of a day opens the ladder instead of claiming.
  void DisableFirstTime();
  // Login passes that are not the first of a day: refreshes the server's time in the cache.
  void UpdateLogin();
  // The first login pass of a new day: resets the ladder when its reset time has come. Runs on without
  // being awaited; the object must outlive it (LocalData keeps it).
  platform::Task<void> UpdateNewDayLogin();
  // Adds the time counted so far (the stretch is not restarted) and uploads it.
  void Logout();

  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("firstTimeReceive", firstTimeReceive);
    v("onlineDuration", onlineDuration);
    v("layerId", layerId);
    v("refreshTime", refreshTime);
    v("onlineRewards", onlineRewards, KeyedList<&OnlineReward::id>{});
  }
  void ToJson(nlohmann::json& out) const override { WriteSaved(out, *this); }
  void FromJson(const nlohmann::json& in) override { ReadSaved(in, *this); }

 protected:
  void OnLoad() override;
  void OnPause() override;
  void OnQuit() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  // Lays out a new ladder.
  void UpdateNewDay();
  // Adds now - onlineTime to onlineDuration.
  void AddStretch();
  // A claim and a reset start counting from zero now.
  void RestartClock();
  void SyncOnlineDuration();
  RemoteOnlineReward MakeRemote() const;
  void OnRefreshedRemote();
  void OnRewardClaimedRemote(OnlineReward& slot);
  // The bundle `rewardId` of step `stepId`, from `layer`'s entry when there is a layer.
  static std::shared_ptr<RewardDetail> FindBundle(const std::shared_ptr<LayerDetail>& layer, int32_t stepId,
                                                  int32_t rewardId);

  std::vector<std::shared_ptr<OnlineReward>> _rewards;
  // Start of the stretch not yet added to onlineDuration.
  platform::DateTime onlineTime = platform::Calendar::Now();
};

}  // namespace zelko
