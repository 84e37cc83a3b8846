#pragma once
// Player state kept as records in groups and mirrored into the player's cloud document.
#include "player/BaseUserDataGroup.h"
#include "player/RemotableUserData.h"

namespace zelko {

template <class T, class Data, class DataDetail, class Group, class GroupDetail>
class RemotableUserDataGroup : public RemotableBase<T, BaseUserDataGroup<Data, DataDetail, Group, GroupDetail>> {
 public:
  // Unlike the single-record base, a group always gets its updater, whatever saveLocally says.
  void CreateRemoteUpdater() { this->MakeRemoteUpdater(); }
};

}  // namespace zelko
