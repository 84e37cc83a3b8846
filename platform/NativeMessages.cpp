/*
 * Routes a message to the receiver registered under an object name. Register and Send share one
 * registry behind a mutex, and the returned Connection removes the entry again.
 */
#include "platform/NativeMessages.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Entry {
  // Tells registrations under one name apart. If id 2 has replaced id 1, ending the first
  // connection finds id 2 and leaves it in place.
  uint64_t id = 0;
  NativeMessages::Receiver receiver;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Entry>> receivers;
  uint64_t next = 0;
};

Registry& R() {
  static auto* registry = new Registry();  // outlives every thread that may still send
  return *registry;
}

}  // namespace

Connection NativeMessages::Register(const std::string& objectName, Receiver receiver) {
  auto& r = R();
  uint64_t id = 0;
  {
    std::lock_guard lock(r.mutex);
    id = ++r.next;
    r.receivers[objectName] = std::make_shared<const Entry>(Entry{id, std::move(receiver)});
  }
  return Connection([objectName, id] {
    auto& reg = R();
    std::shared_ptr<const Entry> dropped;  // released outside the lock
    std::lock_guard lock(reg.mutex);
    auto it = reg.receivers.find(objectName);
    if (it != reg.receivers.end() && it->second->id == id) {
      dropped = std::move(it->second);
      reg.receivers.erase(it);
    }
  });
}

bool NativeMessages::Send(const std::string& objectName, const std::string& method, const std::string& payload) {
  std::shared_ptr<const Entry> entry;
  {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto it = r.receivers.find(objectName);
    if (it == r.receivers.end()) return false;
    // Sharing the entry lets the receiver run outside the lock, so it may send or register itself.
    // It also means a call in progress can outlast its connection.
    entry = it->second;
  }
  entry->receiver(method, payload);
  return true;
}

bool NativeMessages::HasReceiver(const std::string& objectName) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  return r.receivers.count(objectName) > 0;
}

}  // namespace platform
