#pragma once
// Player state mirrored into the player's cloud document. The class's updater registers with the
// transport and calls the class back once: OnRemoteDataSync when the document was read, or
// OnRemoteDataCreated when it was created now.
#include <functional>
#include <memory>
#include <vector>

#include "player/BaseUserData.h"
#include "player/RemoteData.h"

namespace zelko {

template <class T>
class RemoteDataUpdater : public remotedata::BaseRemoteDataUpdater {
 public:
  std::function<void(T*)> onRemoteDataCreated = [](T*) {};
  std::function<void(T*)> onRemoteDataSync = [](T*) {};

  // A new updater, registered with the transport for T.
  static std::shared_ptr<RemoteDataUpdater> Create() {
    auto updater = std::shared_ptr<RemoteDataUpdater>(new RemoteDataUpdater());
    Transport().RegisterUpdater(remotedata::RemoteDataType::Of<T>(), updater);
    return updater;
  }

  // The transport's record of T, asked for on first use; std::invalid_argument "RemoteData with type
  // <T> does not exist!" while the document has been neither read nor created.
  T* RemoteData() {
    if (!_remoteData) _remoteData = std::static_pointer_cast<T>(Transport().Get(remotedata::RemoteDataType::Of<T>()));
    return _remoteData.get();
  }
  // The same record without the failure: none while the document has been neither read nor created
  // (its read failed, or it has not happened yet), so a change is then kept locally only.
  T* FindRemoteData() {
    if (!_remoteData) _remoteData = std::static_pointer_cast<T>(Transport().Find(remotedata::RemoteDataType::Of<T>()));
    return _remoteData.get();
  }

  void OnCreated() override { onRemoteDataCreated(RemoteData()); }
  void OnSync() override { onRemoteDataSync(RemoteData()); }

 private:
  RemoteDataUpdater() = default;
  static remotedata::RemoteDataTransport& Transport() { return remotedata::RemoteDataTransport::Installed(); }
  std::shared_ptr<T> _remoteData;
};

// The owner's side of an updater: the callbacks reach the owner's overrides, and stop reaching it once
// the owner is gone (the transport keeps the updater registered).
template <class T, class Owner>
std::shared_ptr<RemoteDataUpdater<T>> ConnectRemoteUpdater(Owner* owner) {
  auto updater = RemoteDataUpdater<T>::Create();
  updater->onRemoteDataCreated = [owner](T* data) { owner->CallRemoteDataCreated(data); };
  updater->onRemoteDataSync = [owner](T* data) { owner->CallRemoteDataSync(data); };
  return updater;
}

template <class T>
void DisconnectRemoteUpdater(const std::shared_ptr<RemoteDataUpdater<T>>& updater) {
  if (!updater) return;
  updater->onRemoteDataCreated = [](T*) {};
  updater->onRemoteDataSync = [](T*) {};
}

// What both cloud-mirrored bases share: the updater, the record, and the two hooks it calls.
template <class T, class Base>
class RemotableBase : public Base {
 public:
  using RemoteType = T;

  // Not saved; none until CreateRemoteUpdater.
  std::shared_ptr<RemoteDataUpdater<T>> handler;

  ~RemotableBase() override {
    DisconnectRemoteUpdater(handler);
    for (auto& old : replaced_) DisconnectRemoteUpdater(old);
  }

  // The document record when an updater exists (see RemoteDataUpdater::RemoteData); none otherwise.
  T* RemoteData() const { return handler ? handler->RemoteData() : nullptr; }
  // The document record, or none without an updater or while there is no record: what the cloud
  // writers of a player action ask, so a missing document never fails the action.
  T* FindRemoteData() const { return handler ? handler->FindRemoteData() : nullptr; }

  // Entry points of the updater's callbacks.
  void CallRemoteDataSync(T* remoteData) { OnRemoteDataSync(remoteData); }
  void CallRemoteDataCreated(T* remoteData) { OnRemoteDataCreated(remoteData); }

 protected:
  // Restore the object from the document that was read.
  virtual void OnRemoteDataSync(T* remoteData) = 0;
  // Write the object's state into the document that was just created.
  virtual void OnRemoteDataCreated(T* remoteData) = 0;

  // A second updater replaces `handler`; both stay registered and both call back.
  void MakeRemoteUpdater() {
    if (handler) replaced_.push_back(handler);
    handler = ConnectRemoteUpdater<T>(this);
  }

 private:
  // Updaters this object made before the current one; they still call back, and must stop with it.
  std::vector<std::shared_ptr<RemoteDataUpdater<T>>> replaced_;
};

template <class T>
class RemotableUserData : public RemotableBase<T, BaseUserData> {
 public:
  // With saveLocally false nothing happens: such an object never syncs and never writes to the
  // document. Otherwise a new updater, registered with the transport, becomes `handler`.
  void CreateRemoteUpdater() {
    if (!this->saveLocally) return;
    this->MakeRemoteUpdater();
  }
};

}  // namespace zelko
