#pragma once
// The transport of the player's cloud records: keeps one record per record type once it was read or
// created through the factory registered for that type, tells the type's updaters which of the two
// happened, and sends every record's queued field updates on Update. The Cloud Firestore factory
// registers itself with SetFactory; until one is registered, GetOrCreate fails and nothing is sent.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Task.h"
#include "player/RemoteData.h"

namespace zelko::remotedata {

class RemoteDataManager {
 public:
  // The first factory registered for a type wins.
  template <class T>
  static void SetFactory(std::shared_ptr<BaseRemoteDataFactory> factory) {
    SetFactory(RemoteDataType::Of<T>(), std::move(factory));
  }
  // Adds the updater to those of T unless it is there already.
  template <class T>
  static void RegisterUpdater(std::shared_ptr<BaseRemoteDataUpdater> updater) {
    RegisterUpdater(RemoteDataType::Of<T>(), std::move(updater));
  }
  // The record of T that was read or created; std::invalid_argument "RemoteData with type <T> does not
  // exist!" before that.
  template <class T>
  static std::shared_ptr<T> Get() {
    return std::static_pointer_cast<T>(Get(RemoteDataType::Of<T>()));
  }
  // The record already held, with no updater called; else the document key/userId read, or created
  // when it does not exist, then OnCreated (created now) or OnSync (read) of every updater of T in
  // registration order, then the record's key and id are set. Calls that overlap share one read (and
  // at most one creation). Fails with std::invalid_argument "Can not
  // find Factory with <T>" without a factory, platform::NullReferenceException "Can not create instance
  // of <T>" when the creation yields nothing, and with the factory's error when the read fails.
  template <class T>
  static platform::Task<std::shared_ptr<T>> GetOrCreate(std::string key, std::string userId) {
    auto record = co_await GetOrCreate(RemoteDataType::Of<T>(), std::move(key), std::move(userId));
    co_return std::static_pointer_cast<T>(record);
  }
  // UploadData of every held record, in the order they were taken.
  static void Update();
  // Forgets every held record and every updater; the factories stay.
  static void CleanUp();
  // Deletes the stored document of every held record whose type has a factory, one at a time in the
  // order the factories were registered; the first failure fails the task and stops there. The held
  // records stay.
  static platform::Task<void> DeleteAll();

  static void SetFactory(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataFactory> factory);
  static void RegisterUpdater(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataUpdater> updater);
  static std::shared_ptr<BaseRemoteData> Get(const RemoteDataType& type);
  // None while no record of the type is held.
  static std::shared_ptr<BaseRemoteData> Find(const RemoteDataType& type);
  static platform::Task<std::shared_ptr<BaseRemoteData>> GetOrCreate(RemoteDataType type, std::string key,
                                                                     std::string userId);
  static std::vector<std::shared_ptr<BaseRemoteDataUpdater>> Updaters(const RemoteDataType& type);
};

}  // namespace zelko::remotedata
