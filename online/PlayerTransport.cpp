// What the player data asks of the online services, installed at start: the cloud-document transport
// (player/RemoteData.h), the server-kept timers (player/SynchronizableTime.h) and the server-kept arena
// season (player/UserArena.h), and the sending of queued cloud-document updates on the core handler's tick.
#include "online/RemoteDataManager.h"
#include "online/SyncArena.h"
#include "online/SyncDate.h"
#include "player/CoreHandler.h"
#include "player/SynchronizableTime.h"
#include "player/UserArena.h"

namespace zelko::remotedata {
namespace {

class ManagerTransport : public RemoteDataTransport {
 public:
  void RegisterUpdater(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataUpdater> updater) override {
    RemoteDataManager::RegisterUpdater(type, std::move(updater));
  }
  std::shared_ptr<BaseRemoteData> Find(const RemoteDataType& type) override { return RemoteDataManager::Find(type); }
  std::shared_ptr<BaseRemoteData> Get(const RemoteDataType& type) override { return RemoteDataManager::Get(type); }
};

const bool kInstalled = [] {
  // Never destroyed: the player data may ask for it until the very end.
  RemoteDataTransport::Install(new ManagerTransport());
  SynchronizableTime::SetServerTimers({&SyncDate::Gets, &SyncDate::Get, &SyncDate::PushSeconds, &SyncDate::PushDays,
                                       &SyncDate::PushWeek, &SyncDate::PushMonth});
  UserArena::SetServerArena(&SyncArena::GetArena);
  CoreHandler::services().sendCloudUpdates = &RemoteDataManager::Update;
  return true;
}();

}  // namespace
}  // namespace zelko::remotedata
