/*
 * Decides which in-store packages the player has at the moment and carries that state to and from
 * the cloud document. The login passes hand refreshing groups to RefreshGroupAsync, which rebuilds
 * a due group with RefreshGroup and then announces it through UpdateRefreshTimeAndNotify. OnLoad
 * ties the events to the cloud writers, and these copy the records as they find them, so a change
 * must be complete before its event is raised. OnRemoteDataSync works the other way and sets the
 * record fields without raising an event, so what it read is not queued again.
 */
#include "player/UserStore.h"

#include <exception>
#include <string>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "player/UserData.h"

namespace zelko {

namespace {

std::string Decimal(int32_t id) { return std::to_string(id); }

// Gets the text by throwing the stored exception again. The pointer must hold an exception, since
// rethrowing an empty one is undefined, so callers pass std::current_exception() from inside a
// catch block.
std::string Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

// ---- definitions of the group base ----

bool UserStore::AutoCreateNewGroup(const GroupDetailPtr& groupDetail) {
  // Refreshing groups are refused here; the login passes and OnRemoteDataSync create their records
  // explicitly through GetOrCreateGroup.
  return groupDetail && !groupDetail->refreshConfig.enabled;
}

UserStore::DataPtr UserStore::CreateNew(const DataDetailPtr& detail) {
  return detail ? std::make_shared<InStorePackage>(detail) : nullptr;
}

// Without the package asset this and the other lookups find nothing: they give null or an empty
// list, so the passes built on them simply have nothing to do.
UserStore::DataDetailPtr UserStore::FindDetail(int32_t detailId) {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->Find(detailId) : nullptr;
}

std::vector<UserStore::DataDetailPtr> UserStore::FindDetailsByGroup(int32_t groupId) {
  IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->FindByGroup(groupId) : std::vector<DataDetailPtr>{};
}

UserStore::GroupPtr UserStore::CreateNewGroup(const GroupDetailPtr& groupDetail) {
  return groupDetail ? std::make_shared<InStorePackageGroup>(*groupDetail) : nullptr;
}

UserStore::GroupDetailPtr UserStore::FindGroupDetail(int32_t groupId) {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->FindGroup(groupId) : nullptr;
}

UserStore::GroupDetailPtr UserStore::FindGroupDetail(const DataDetailPtr& detail) {
  return detail ? FindGroupDetail(detail->groupId) : nullptr;
}

std::vector<UserStore::GroupDetailPtr> UserStore::GroupDetails() {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->Groups() : std::vector<GroupDetailPtr>{};
}

// ---- load and login passes ----

void UserStore::OnLoad() {
  RemotableUserDataGroup::OnLoad();
  // The setting is read once, here. While it is off no writer is attached, and the events then
  // reach only other listeners. The handlers may capture this because the events are members of
  // the same store.
  if (GlobalConfig::Ins()->StoreRemoteData()) {
    onGroupUpdated.Add([this](const GroupRecordPtr& group) {
      if (group) OnGroupUpdated(*group);
    });
    onGroupRefreshed.Add([this](const GroupRecordPtr& group) {
      if (group) CreateRemoteStore(*group);
    });
    onPackageUpdated.Add([this](const PackagePtr& package) {
      if (package) OnPackageUpdated(*package);
    });
  }
}

void UserStore::UpdateNewDayLogin() {
  // The tasks run on their own and each group waits for its own refresh time, so one that is slow
  // or fails does not hold up the others.
  for (const auto& definition : GroupDetails())
    if (definition && definition->refreshConfig.enabled) RefreshGroupAsync(GetOrCreateGroup(definition)).Forget();
}

void UserStore::UpdateLogin() {
  for (const auto& definition : GroupDetails()) {
    if (!definition || !definition->refreshConfig.enabled) continue;
    const GroupRecordPtr group = FindGroup(definition->id);
    if (!group) {
      RefreshGroupAsync(GetOrCreateGroup(definition)).Forget();
      continue;
    }
    // Refreshes the cached server time; the answer is not waited for.
    const auto fetch = [](GroupRecordPtr keep) -> platform::Task<void> {
      // The group comes in as a by-value parameter, so the coroutine frame keeps it alive. A
      // capture would sit in the lambda object, which is gone after this loop pass while the task
      // may still be waiting.
      co_await keep->refreshTime.GetTime(UserData::UserId());
    };
    fetch(group).Forget();
    // With Unlimit a refresh selects every package, so one without a record can join between
    // refreshes. With ByAmount a missing record may just mean the package was not drawn, and
    // adding it would exceed the amount.
    if (definition->refreshConfig.limit.type != LimitType::Unlimit) continue;
    for (const auto& detail : FindDetailsByGroup(definition->id)) {
      if (!detail || Find(detail->id)) continue;
      const DataPtr record = CreateNew(detail);
      Add(record);
      // A record added here is saved like any other change.
      dirty = true;
      onPackageUpdated.Invoke(record);
    }
  }
}

void UserStore::CorrectSyncStores() {
  if (!GlobalConfig::Ins()->StoreRemoteData()) return;
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  for (const auto& [groupId, group] : groups) {
    const auto detail = group ? group->Detail() : nullptr;
    if (!detail || !detail->sync) continue;
    // The document keys groups by decimal text, so group 7 is looked up as "7". CreateRemoteStore
    // writes to the document and not to groups, which keeps this loop valid.
    if (!doc->Stores || !doc->Stores->contains(Decimal(groupId))) CreateRemoteStore(*group);
  }
}

// ---- packages ----

std::vector<UserStore::PackagePtr> UserStore::FindActiveInGroup(int32_t groupId) {
  return FindByGroup(groupId, [](const PackagePtr& package) { return package && package->Active(); });
}

bool UserStore::HaveFreePackage(int32_t groupId) {
  for (const auto& package : FindActiveInGroup(groupId)) {
    const auto detail = package->Detail();
    // Being active is not enough: the record must also be available, and one whose definition is
    // not found does not count as free.
    if (package->Available() && detail && detail->free) return true;
  }
  return false;
}

UserStore::PackagePtr UserStore::FindAndActive(int32_t packageId) {
  PackagePtr record = Find(packageId);
  // When Activate gives false nothing is marked or announced, but the record is still returned.
  if (record && record->Activate()) {
    DirtyAndNotify(Decimal(packageId));
    onPackageUpdated.Invoke(record);
  }
  return record;
}

void UserStore::UpdateBuyPackage(const PackagePtr& package, bool save) {
  if (!package) return;
  // The total and the record change before the event because its cloud handler copies both. Saving
  // comes last so that the file holds the finished purchase.
  ++totalBuy;
  package->UpdateBuy();
  dirty = true;
  Notify(Decimal(package->detailId), Decimal(package->GroupId()));
  onPackageUpdated.Invoke(package);
  if (save) Save();
}

// ---- group refresh ----

platform::Task<void> UserStore::RefreshGroupAsync(GroupRecordPtr group) {
  if (!group) co_return;
  platform::DateTime due;
  try {
    due = co_await group->refreshTime.GetTime(UserData::UserId());
  } catch (...) {
    platform::Log::Warning("UserStore: the refresh time of group " + Decimal(group->id) +
                           " could not be read: " + Describe(std::current_exception()));
    // The old selection stays as it is; a later refresh call reads the time again.
    co_return;
  }
  // A refresh time equal to now already counts as due. The records are replaced before the
  // announcement, since the handler of onGroupRefreshed copies the group's packages into the
  // document.
  if (due <= platform::Calendar::Now()) {
    RefreshGroup(group);
    UpdateRefreshTimeAndNotify(group).Forget();
  } else {
    Notify(Decimal(group->id));
  }
}

// Sets no dirty flag and raises no event itself; RefreshGroupAsync leaves both to
// UpdateRefreshTimeAndNotify, and any other caller needs an equivalent step.
void UserStore::RefreshGroup(const GroupRecordPtr& group) {
  if (!group) return;
  group->UpdateLayer();
  // The old records go together with their quantities and purchase counts, so a package selected
  // again starts from its definition.
  RemoveByGroup(group->id);
  std::vector<DataDetailPtr> candidates = FindDetailsByGroup(group->id);
  // The selection below reads each candidate without a null check.
  std::erase(candidates, nullptr);
  const auto definition = group->Detail();
  std::vector<DataPtr> chosen;
  // Packages marked showAlways fill the amount first and are not cut by it. With n = 3, one such
  // package and five others, two are drawn; with four such packages all four stay and none is
  // drawn. The size is compared as a signed number so that a negative n draws nothing.
  if (definition && definition->refreshConfig.limit.type == LimitType::ByAmount) {
    const int32_t n = definition->refreshConfig.limit.value;
    std::vector<DataDetailPtr> rest;
    for (const auto& detail : candidates) {
      if (detail->showAlways)
        chosen.push_back(CreateNew(detail));
      else
        rest.push_back(detail);
    }
    while (static_cast<int32_t>(chosen.size()) < n && !rest.empty()) chosen.push_back(CreateNew(ListExt::PopRandom(rest)));
  } else {
    for (const auto& detail : candidates) chosen.push_back(CreateNew(detail));
  }
  for (const auto& record : chosen) Add(record);
}

platform::Task<void> UserStore::UpdateRefreshTimeAndNotify(GroupRecordPtr group) {
  if (!group) co_return;
  // Announces the new packages before waiting for the next refresh time, so listeners need not
  // wait for it. If advancing the time fails, the new packages stay.
  DirtyAndNotifyRefreshGroup(group);
  const auto definition = group->Detail();
  std::optional<PeriodConfig> period;
  if (definition) period = definition->refreshConfig.period;
  try {
    co_await group->refreshTime.UpdateTime(UserData::UserId(), period);
  } catch (...) {
    platform::Log::Warning("UserStore: the refresh time of group " + Decimal(group->id) +
                           " could not be advanced: " + Describe(std::current_exception()));
    co_return;
  }
  // A second notice, now that the time is advanced. It uses the plain group key, so listeners on
  // the "Refresh" key hear of one rebuild once.
  DirtyAndNotify(Decimal(group->id));
}

void UserStore::DirtyAndNotifyRefreshGroup(const GroupRecordPtr& group) {
  if (!group) return;
  dirty = true;
  // Group 7 notifies under "7" and "Refresh7", which lets a listener tell a rebuild from other
  // changes to the group.
  Notify(Decimal(group->id), "Refresh" + Decimal(group->id));
  onGroupRefreshed.Invoke(group);
}

// ---- cloud document ----

void UserStore::CreateRemoteStore(const InStorePackageGroup& group) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  // Built from scratch and written over the group's whole entry, so packages dropped by a refresh
  // leave the document too.
  RemoteStore store(group);
  if (const auto* list = groupDataMap.Find(group.id))
    for (const auto& record : *list)
      if (record) store.Packages[Decimal(record->detailId)] = RemoteInStorePackage(*record);
  if (!doc->Stores) doc->Stores.emplace();
  // The request must be written before the store is moved into the document record, which would
  // leave it emptied.
  doc->AddRequest("Stores", group.id, json_io::Write(store));
  (*doc->Stores)[Decimal(group.id)] = std::move(store);
}

void UserStore::OnPackageUpdated(const InStorePackage& package) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  if (doc->Stores)
    if (auto it = doc->Stores->find(Decimal(package.GroupId())); it != doc->Stores->end()) {
      RemoteStore& store = it->second;
      RemoteInStorePackage fresh(package);
      auto found = store.Packages.find(Decimal(package.detailId));
      // Bound to the document's own entry when there is one, so the assignments below update it in
      // place; otherwise the entry built from the package goes into the request.
      RemoteInStorePackage& entry = found != store.Packages.end() ? found->second : fresh;
      entry.Active = package.active;
      entry.Quantity = package.quantity;
      entry.PurchaseCount = package.purchaseCount;
      entry.PromotionEndTime = package.promotionEndTime;
      // Addresses a single package: group 7 gives the path "Stores.7.Packages" with the package id
      // as key, so the group's other packages are not sent.
      doc->AddRequest("Stores." + Decimal(store.Id) + ".Packages", package.detailId, json_io::Write(entry));
    }
  // Outside the group check, so the total is sent even for a package whose group is not in the
  // document.
  doc->TotalPurchase = totalBuy;
  doc->AddRequest("TotalPurchase", totalBuy);
}

void UserStore::OnGroupUpdated(const InStorePackageGroup& group) {
  FirestoreUserData* doc = FindRemoteData();
  const auto detail = group.Detail();
  if (!doc || !detail || !detail->sync || !doc->Stores) return;
  auto it = doc->Stores->find(Decimal(group.id));
  // A group not yet in the document is left to CreateRemoteStore, which writes it with its
  // packages.
  if (it == doc->Stores->end()) return;
  it->second.LayerId = group.layerId;
  it->second.NextRefreshTime = group.refreshTime.LocalTime();
  doc->AddRequest("Stores", group.id, json_io::Write(it->second));
}

void UserStore::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  std::map<std::string, RemoteStore> stores;
  for (const auto& [groupId, group] : groups) {
    const auto detail = group ? group->Detail() : nullptr;
    if (!detail || !detail->sync) continue;
    RemoteStore store(*group);
    if (const auto* list = groupDataMap.Find(groupId))
      for (const auto& record : *list)
        if (record) store.Packages[Decimal(record->detailId)] = RemoteInStorePackage(*record);
    stores[Decimal(groupId)] = std::move(store);
  }
  // All synced groups go out as one request, written before the map is moved away.
  doc->AddRequest("Stores", json_io::Write(stores));
  doc->Stores = std::move(stores);
}

void UserStore::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  // A document without stores is filled from this device, and the local total stays as it is.
  if (!doc->Stores) {
    OnRemoteDataCreated(doc);
    return;
  }
  // From here the document wins, even over a higher local count. Local records that the document
  // does not mention are left alone.
  totalBuy = doc->TotalPurchase;
  for (const auto& [key, store] : *doc->Stores) {
    const GroupRecordPtr group = GetOrCreateGroupIfDefined(store.Id);
    if (!group) continue;
    group->refreshTime.SetLocalTime(store.NextRefreshTime);
    for (const auto& [packageKey, entry] : store.Packages) {
      DataPtr record = Find(entry.Id);
      if (!record) {
        const DataDetailPtr detail = FindDetail(entry.Id);
        // The package's own group must have its record before the package can join it.
        if (!detail || !GetOrCreateGroupIfDefined(detail->groupId)) continue;
        record = CreateNew(detail);
        Add(record);
      }
      record->active = entry.Active;
      record->quantity = entry.Quantity;
      record->purchaseCount = entry.PurchaseCount;
      record->promotionEndTime = entry.PromotionEndTime;
    }
  }
}

// Keeps ids from the document whose definition no longer exists from getting a group record.
UserStore::GroupRecordPtr UserStore::GetOrCreateGroupIfDefined(int32_t groupId) {
  const GroupDetailPtr definition = FindGroupDetail(groupId);
  return definition ? GetOrCreateGroup(definition) : nullptr;
}

// ---- saved form ----

void UserStore::ToJson(nlohmann::json& out) const { WriteSaved(out, *this); }

void UserStore::FromJson(const nlohmann::json& in) { ReadSaved(in, *this); }

}  // namespace zelko
