#pragma once
// The player's state of the in-store packages: one group record per package group met and at most
// one package record per package definition. Refreshing groups are rebuilt with a fresh selection
// when due at the first login pass of a day; the others keep their packages for good. Counts every
// reported purchase (`totalBuy`). Mirrored into the cloud document's "Stores" and "TotalPurchase".
#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/IAPPackageAsset.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/FirestoreUserData.h"
#include "player/InStorePackage.h"
#include "player/LocalData.h"
#include "player/RemotableUserDataGroup.h"

namespace zelko {

class UserStore : public RemotableUserDataGroup<FirestoreUserData, InStorePackage, IAPPackage, InStorePackageGroup,
                                                IAPPackageGroup> {
 public:
  using PackagePtr = std::shared_ptr<InStorePackage>;
  using GroupRecordPtr = std::shared_ptr<InStorePackageGroup>;

  // Saved: purchases reported with UpdateBuyPackage, never reset.
  int32_t totalBuy = 0;

  // Nothing here raises onGroupUpdated or onPackageActive.
  platform::Event<const GroupRecordPtr&> onGroupUpdated;
  // A group was rebuilt.
  platform::Event<const GroupRecordPtr&> onGroupRefreshed;
  // A record was bought, activated or added at login.
  platform::Event<const PackagePtr&> onPackageUpdated;
  platform::Event<const PackagePtr&> onPackageActive;

  // None once the app is quitting.
  static UserStore* Ins() { return LocalData::Get<UserStore>(); }

  int32_t TotalBuy() const { return totalBuy; }

  // Login passes of the core handler: not the first of a day / the first of a new day.
  void UpdateLogin();
  void UpdateNewDayLogin();
  // After either pass with remote storage on: synced groups missing from the document are written.
  void CorrectSyncStores();

  // The group's active records; platform::NullReferenceException "Group id does not exists" for a
  // group without record.
  std::vector<PackagePtr> FindActiveInGroup(int32_t groupId);
  bool HaveFreePackage(int32_t groupId);
  // Switches the package's record on; the record (also when it was on already), or none.
  PackagePtr FindAndActive(int32_t packageId);
  // One completed purchase, after its rewards were granted; saves the store at once unless the grant
  // journal writes it (`save` false). Null is ignored.
  void UpdateBuyPackage(const PackagePtr& package, bool save = true);

  // Rebuilds the group when its refresh time has come (runs on by itself; the store outlives it).
  platform::Task<void> RefreshGroupAsync(GroupRecordPtr group);
  // Replaces the group's records with a new selection of its packages.
  void RefreshGroup(const GroupRecordPtr& group);
  platform::Task<void> UpdateRefreshTimeAndNotify(GroupRecordPtr group);
  void DirtyAndNotifyRefreshGroup(const GroupRecordPtr& group);

  // Made public for the package records and the purchase flow.
  using BaseUserDataGroup::Add;
  using BaseUserDataGroup::GetOrCreateGroup;
  using BaseUserDataGroup::Remove;

  template <class V>
  void Fields(V& v) {
    RemotableUserDataGroup::Fields(v);
    v("totalBuy", totalBuy);
  }
  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnLoad() override;
  bool AutoCreateNewGroup(const GroupDetailPtr& groupDetail) override;
  DataPtr CreateNew(const DataDetailPtr& detail) override;
  DataDetailPtr FindDetail(int32_t detailId) override;
  std::vector<DataDetailPtr> FindDetailsByGroup(int32_t groupId) override;
  GroupPtr CreateNewGroup(const GroupDetailPtr& groupDetail) override;
  GroupDetailPtr FindGroupDetail(int32_t groupId) override;
  GroupDetailPtr FindGroupDetail(const DataDetailPtr& detail) override;
  std::vector<GroupDetailPtr> GroupDetails() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  // Cloud writers.
  void CreateRemoteStore(const InStorePackageGroup& group);
  void OnGroupUpdated(const InStorePackageGroup& group);
  void OnPackageUpdated(const InStorePackage& package);
  GroupRecordPtr GetOrCreateGroupIfDefined(int32_t groupId);
};

}  // namespace zelko
