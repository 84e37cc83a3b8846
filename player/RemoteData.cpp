/*
 * Keeps one process-wide pointer to the current transport and falls back to a neutral one while it
 * is null. With the neutral one, registering an updater does nothing, Find gives null and Get
 * throws.
 */
#include "player/RemoteData.h"

#include <stdexcept>

namespace zelko::remotedata {
namespace {

class NoTransport : public RemoteDataTransport {
 public:
  void RegisterUpdater(const RemoteDataType&, std::shared_ptr<BaseRemoteDataUpdater>) override {}
  std::shared_ptr<BaseRemoteData> Find(const RemoteDataType&) override { return nullptr; }
  std::shared_ptr<BaseRemoteData> Get(const RemoteDataType& type) override { ThrowNotHeld(type); }
};

RemoteDataTransport*& Slot() {
  static RemoteDataTransport* transport = nullptr;
  return transport;
}

}  // namespace

RemoteDataTransport& RemoteDataTransport::Installed() {
  static NoTransport none;
  RemoteDataTransport* transport = Slot();
  return transport ? *transport : none;
}

// Only the pointer is kept, so the transport has to outlive its last use through Installed.
void RemoteDataTransport::Install(RemoteDataTransport* transport) { Slot() = transport; }

void RemoteDataTransport::ThrowNotHeld(const RemoteDataType& type) {
  throw std::invalid_argument("RemoteData with type " + type.name + " does not exist!");
}

}  // namespace zelko::remotedata
