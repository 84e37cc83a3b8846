/*
 * Builds and runs a daily ladder of rewards paid for time spent in the app. The new-day pass draws
 * one bundle per step into onlineRewards; Rewards() filters and sorts these slots into the cache
 * _rewards, and a claim always takes the first unclaimed one there. Time is held in two parts, the
 * sum onlineDuration and the running stretch since onlineTime, so code that reads the sum adds the
 * stretch first. Claims and resets raise events, and with remote storage on, handlers attached at
 * load copy the change into the cloud document. Whatever changes the slots must also clear
 * _rewards.
 */
#include "player/UserOnlineReward.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/config/GlobalConfig.h"
#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "platform/Log.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"
#include "player/UserData.h"

namespace zelko {

namespace {
// Registers the store with the journal during static initialisation; the comma expression only
// gives the call a value to initialise the constant with. The journal receives a function that
// fetches the store, not the store itself.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserOnlineReward::kStoreName, []() -> BaseUserData* { return UserOnlineReward::Ins(); }), true);
}  // namespace

using platform::Calendar;
using platform::DateTime;

namespace {

// The cloud document holds whole seconds: 59.9 becomes 59, and a negative count becomes 0.
int32_t WholeSeconds(float seconds) { return static_cast<int32_t>(std::floor(std::max(0.0f, seconds))); }

}  // namespace

std::string OnlineReward::ToString() const {
  const auto detail = Detail();
  return std::to_string(detail ? detail->minutes : 0) + " Minutes";
}

ZELKO_JSON_DEFINE(OnlineReward)

double UserOnlineReward::LastSeconds() const { return (refreshTime.LocalTime() - Calendar::Now()).TotalSeconds(); }

const std::vector<std::shared_ptr<OnlineReward>>& UserOnlineReward::Rewards() {
  // An empty cache means "not built yet", so clearing _rewards is enough to force a rebuild. With
  // no usable slot it stays empty and the filter runs again on each call.
  if (_rewards.empty()) {
    for (const auto& [id, slot] : onlineRewards)
      if (slot && slot->Detail() && slot->Reward()) _rewards.push_back(slot);
    // Stable, so steps with equal minutes keep the order of onlineRewards. The filter above has
    // already dropped slots without a step, which the comparison dereferences.
    std::stable_sort(_rewards.begin(), _rewards.end(), [](const auto& a, const auto& b) {
      return a->Detail()->minutes < b->Detail()->minutes;
    });
  }
  return _rewards;
}

std::shared_ptr<OnlineReward> UserOnlineReward::CurrentReward() {
  for (const auto& slot : Rewards())
    if (!slot->claimed) return slot;
  return nullptr;
}

// Leaves onlineTime where it is. Two calls in a row after 60 seconds would add 120, so a caller
// after which counting goes on must move onlineTime itself.
void UserOnlineReward::AddStretch() {
  onlineDuration += static_cast<float>((Calendar::Now() - onlineTime).TotalSeconds());
}

void UserOnlineReward::RestartClock() {
  onlineTime = Calendar::Now();
  onlineDuration = 0;
}

void UserOnlineReward::UpdateOnlineDuration() {
  AddStretch();
  onlineTime = Calendar::Now();
  dirty = true;
}

void UserOnlineReward::ClaimReward() {
  // The running stretch has to be in the sum before it is compared with the step's requirement
  // below.
  UpdateOnlineDuration();
  const auto current = CurrentReward();
  if (!current) return;
  if (onlineDuration < static_cast<float>(current->Detail()->Seconds())) return;
  // The claim and its reward are one grant of the journal.
  const auto& reward = current->Reward();
  RewardConsumer::Claim(*this, kStoreName, "online reward " + std::to_string(current->id), reward.get(), 1, [&] {
    // Surplus time is dropped, not carried over: after a 5 minute step, a 10 minute step needs 10
    // fresh minutes. The clock and the flag are set before observers are told, so they see the
    // finished state.
    RestartClock();
    current->claimed = true;
    DirtyAndNotify();
    onRewardClaimed.Invoke(*current);
  });
}

void UserOnlineReward::DisableFirstTime() {
  firstTimeReceive = false;
  dirty = true;
}

// Starts the read without waiting for it; this pass has no use for the result.
void UserOnlineReward::UpdateLogin() { refreshTime.GetTime(UserData::UserId()).Forget(); }

platform::Task<void> UserOnlineReward::UpdateNewDayLogin() {
  std::exception_ptr failed;
  DateTime due;
  try {
    due = co_await refreshTime.GetTime(UserData::UserId());
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    platform::Log::Warning("UserOnlineReward: the reset time could not be read: " + platform::detail::DescribeException(failed));
    co_return;
  }
  // A reset time equal to now counts as due.
  if (due > Calendar::Now()) co_return;
  UpdateNewDay();
  try {
    co_await refreshTime.UpdateTimeByDay(UserData::UserId(), 1);
  } catch (...) {
    failed = std::current_exception();
  }
  // The new ladder stands either way; a reset time still due is tried again at the next new day.
  if (failed) platform::Log::Warning("UserOnlineReward: the next reset time could not be set: " + platform::detail::DescribeException(failed));
  // Observers are told only after the attempt to move the reset time, because OnRefreshedRemote
  // copies that time into the cloud document.
  DirtyAndNotify();
  onRefreshed.Invoke();
}

// Replaces the whole ladder, claimed slots included. The layer id is kept with it, since the drawn
// bundle ids are looked up through that layer again at load; -1 stays when no layer is active.
void UserOnlineReward::UpdateNewDay() {
  RestartClock();
  firstTimeReceive = true;
  _rewards.clear();
  onlineRewards.Clear();
  layerId = -1;

  const auto* asset = OnlineRewardAsset::Ins();
  const auto layer = asset->GetActiveLayer();
  if (layer) layerId = layer->id;
  for (const auto& step : asset->onlineRewards) {
    if (!step) continue;
    const std::vector<std::shared_ptr<RewardDetail>>* bundles = &step->rewards;
    if (layer) {
      // An active layer replaces the steps' own bundles entirely, with no fallback. If it has
      // entries for steps 1 and 3 only, step 2 gets no slot that day.
      bundles = nullptr;
      for (const auto& entry : layer->onlineRewards)
        if (entry && entry->onlineRewardId == step->id) {
          bundles = &entry->rewards;
          break;
        }
    }
    const auto bundle = bundles ? ListExt::Random(*bundles) : nullptr;
    if (!bundle) {
      platform::Log::Warning("UserOnlineReward: step " + std::to_string(step->id) +
                             " has no reward to draw; it is left out of the day's ladder");
      continue;
    }
    auto slot = std::make_shared<OnlineReward>(*step, bundle->id);
    slot->set_Reward(bundle);
    onlineRewards[step->id] = std::move(slot);
  }
}

void UserOnlineReward::Logout() {
  AddStretch();
  // The app runs on after a sign-out: the stretch just added must not be added again.
  onlineTime = Calendar::Now();
  SyncOnlineDuration();
}

void UserOnlineReward::OnPause() {
  RemotableUserData::OnPause();
  AddStretch();
  onlineTime = Calendar::Now();
}

void UserOnlineReward::OnQuit() {
  RemotableUserData::OnQuit();
  AddStretch();
  SyncOnlineDuration();
}

std::shared_ptr<RewardDetail> UserOnlineReward::FindBundle(const std::shared_ptr<LayerDetail>& layer, int32_t stepId,
                                                           int32_t rewardId) {
  const auto* asset = OnlineRewardAsset::Ins();
  return layer ? asset->FindReward(layer, stepId, rewardId) : asset->FindReward(stepId, rewardId);
}

void UserOnlineReward::OnLoad() {
  RemotableUserData::OnLoad();
  // Time during which the app was closed must not count, so the stretch starts at load.
  onlineTime = Calendar::Now();
  const auto layer = OnlineRewardAsset::Ins()->GetLayerById(layerId);
  for (const auto& [id, slot] : onlineRewards) {
    // Only the bundle's id is saved, so the bundle itself is found again here. The lookup uses the
    // saved layer, not the one active now, because the id was drawn from that layer's list.
    slot->set_Reward(FindBundle(layer, slot->id, slot->rewardId));
    if (!slot->Detail() || !slot->Reward())
      platform::Log::Warning("UserOnlineReward: slot " + std::to_string(slot->id) +
                             " has lost its step or its reward; the ladder passes over it");
  }
  _rewards.clear();

  if (GlobalConfig::Ins()->StoreRemoteData()) {
    onRefreshed.Add([this] { OnRefreshedRemote(); });
    onRewardClaimed.Add([this](OnlineReward& slot) { OnRewardClaimedRemote(slot); });
  }
}

// --- cloud document ---

RemoteOnlineReward UserOnlineReward::MakeRemote() const {
  // Copies the layer and the slots only; both callers set DurationTime themselves.
  RemoteOnlineReward record;
  record.LayerId = layerId;
  for (const auto& [id, slot] : onlineRewards) {
    RewardOnlineRewardData entry;
    entry.Id = slot->id;
    entry.RewardId = slot->rewardId;
    entry.Claimed = slot->claimed;
    record.Datas[std::to_string(slot->id)] = entry;
  }
  return record;
}

void UserOnlineReward::SyncOnlineDuration() {
  if (!GlobalConfig::Ins()->StoreRemoteData()) return;
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  if (doc->OnlineReward) {
    doc->OnlineReward->DurationTime = WholeSeconds(onlineDuration);
    doc->AddRequest("OnlineReward", json_io::Write(*doc->OnlineReward));
  }
  // Also reached when the document has no ladder record, so requests queued earlier still go out.
  doc->UploadData();
}

void UserOnlineReward::OnRefreshedRemote() {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  RemoteOnlineReward record = MakeRemote();
  record.NextRefreshTime = refreshTime.LocalTime();
  record.DurationTime = 0;
  doc->OnlineReward = record;
  doc->AddRequest("OnlineReward", json_io::Write(record));
}

void UserOnlineReward::OnRewardClaimedRemote(OnlineReward& slot) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc || !doc->OnlineReward) return;
  auto& record = *doc->OnlineReward;
  const auto it = record.Datas.find(std::to_string(slot.id));
  // A slot the document does not know is not added here; nothing is queued for it.
  if (it == record.Datas.end()) return;
  it->second.Claimed = true;
  record.DurationTime = 0;
  doc->AddRequest("OnlineReward", json_io::Write(record));
}

void UserOnlineReward::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  RemoteOnlineReward record = MakeRemote();
  record.DurationTime = WholeSeconds(onlineDuration);
  doc->OnlineReward = record;
  doc->AddRequest("OnlineReward", json_io::Write(record));
}

// The document wins over local state: reset time, layer, counted seconds and claimed flags are
// taken from it. Without a ladder record the direction turns round and the local ladder is written
// into the document.
void UserOnlineReward::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  if (!doc->OnlineReward) {
    OnRemoteDataCreated(doc);
    return;
  }
  const auto& record = *doc->OnlineReward;
  refreshTime.SetLocalTime(record.NextRefreshTime);
  layerId = record.LayerId;
  onlineDuration = static_cast<float>(record.DurationTime);
  const auto* asset = OnlineRewardAsset::Ins();
  const auto layer = asset->GetLayerById(record.LayerId);
  for (const auto& [key, entry] : record.Datas) {
    auto* slot = onlineRewards.Find(entry.Id);
    if (!slot) {
      const auto step = asset->Find(entry.Id);
      // A step that no longer has a definition cannot be rebuilt, so its entry is skipped.
      if (!step) continue;
      auto made = std::make_shared<OnlineReward>(*step, entry.RewardId);
      made->set_Reward(FindBundle(layer, entry.Id, entry.RewardId));
      // Points slot at the element now stored in the map, so that the claimed flag below is set
      // the same way for found and newly made slots.
      slot = &(onlineRewards[entry.Id] = std::move(made));
    }
    (*slot)->claimed = entry.Claimed;
  }
  _rewards.clear();
}

}  // namespace zelko
