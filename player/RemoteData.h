#pragma once
// What the cloud-document transport works with: a record backed by one remote document, the factory
// that reads and creates such records, and the updater through which a player-state class learns that
// its record was read or created.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/Task.h"
#include "platform/TypeName.h"

namespace zelko::remotedata {

class BaseRemoteData {
 public:
  virtual ~BaseRemoteData() = default;

  // The collection name and the document id; set by the transport once the document was read or made.
  std::string key;
  std::string id;

  // Sends the record's pending changes.
  virtual void UploadData() = 0;
};

// A record type as the factory sees it: its name for messages and a maker of new records.
struct RemoteDataType {
  std::type_index type = typeid(void);
  std::string name;
  std::function<std::shared_ptr<BaseRemoteData>()> make;

  template <class T>
  static RemoteDataType Of() {
    return RemoteDataType{typeid(T), platform::SimpleTypeName<T>(), [] { return std::make_shared<T>(); }};
  }
};

class BaseRemoteDataFactory {
 public:
  virtual ~BaseRemoteDataFactory() = default;

  // A new record of `type` written as the whole document key/userId; none when it can not be made.
  virtual platform::Task<std::shared_ptr<BaseRemoteData>> Create(RemoteDataType type, std::string key,
                                                                 std::string userId) = 0;
  // The document key/userId as a record of `type`; none when the document does not exist. A read that
  // fails (network, permission) fails the task.
  virtual platform::Task<std::shared_ptr<BaseRemoteData>> Get(RemoteDataType type, std::string key,
                                                              std::string userId) = 0;
  virtual platform::Task<void> Delete(std::shared_ptr<BaseRemoteData> record) = 0;
};

class BaseRemoteDataUpdater {
 public:
  virtual ~BaseRemoteDataUpdater() = default;

  // The document was read.
  virtual void OnSync() = 0;
  // The document was created now.
  virtual void OnCreated() = 0;
};

// What the player data asks of the transport (online/RemoteDataManager), which sits above it and
// installs itself at start (online/PlayerTransport.cpp). Until then nothing is registered and no
// record exists.
class RemoteDataTransport {
 public:
  virtual ~RemoteDataTransport() = default;

  // Adds the updater to those of the type unless it is there already.
  virtual void RegisterUpdater(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataUpdater> updater) = 0;
  // The record of the type that was read or created; none before that.
  virtual std::shared_ptr<BaseRemoteData> Find(const RemoteDataType& type) = 0;
  // The same; std::invalid_argument "RemoteData with type <T> does not exist!" (ThrowNotHeld) before that.
  virtual std::shared_ptr<BaseRemoteData> Get(const RemoteDataType& type) = 0;

  static RemoteDataTransport& Installed();
  // Null puts the neutral transport back.
  static void Install(RemoteDataTransport* transport);
  [[noreturn]] static void ThrowNotHeld(const RemoteDataType& type);
};

}  // namespace zelko::remotedata
