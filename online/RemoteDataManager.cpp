#include "online/RemoteDataManager.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/Application.h"
#include "platform/ui/FlowErrors.h"

namespace zelko::remotedata {
namespace {

struct TypeEntry {
  std::shared_ptr<BaseRemoteDataFactory> factory;
  std::vector<std::shared_ptr<BaseRemoteDataUpdater>> updaters;
  std::shared_ptr<BaseRemoteData> record;
  // The read (or creation) under way: a second call waits for it rather than making the document again.
  std::optional<platform::Task<std::shared_ptr<BaseRemoteData>>> loading;
};

struct Registry {
  std::unordered_map<std::type_index, TypeEntry> types;
  // Factories in the order they were registered, for DeleteAll.
  std::vector<std::type_index> factoryOrder;
  // Records in the order they were taken, for Update.
  std::vector<std::shared_ptr<BaseRemoteData>> records;
  unsigned generation = 0;  // bumped by CleanUp and reset: a load from before does not cache its record
};

Registry& State() {
  static Registry registry;
  static const bool hooked = [] {
    platform::Application::AddResetHook([] {
      const unsigned next = registry.generation + 1;
      registry = Registry();
      registry.generation = next;
    });
    return true;
  }();
  (void)hooked;
  return registry;
}

// The read, then the creation when there is no document, then the updaters.
platform::Task<std::shared_ptr<BaseRemoteData>> Load(RemoteDataType type, std::shared_ptr<BaseRemoteDataFactory> factory,
                                                    std::string key, std::string userId) {
  const unsigned generation = State().generation;
  bool created = false;
  std::shared_ptr<BaseRemoteData> record = co_await factory->Get(type, key, userId);
  if (!record) {
    bool exists = false;
    try {
      record = co_await factory->Create(type, key, userId);
      created = record != nullptr;
    } catch (const DocumentExistsError&) {
      exists = true;
    }
    // Written by someone else since the read: read it, never replace it.
    if (exists) record = co_await factory->Get(type, key, userId);
    if (!record) throw platform::NullReferenceException("Can not create instance of " + type.name);
  }
  // A record of another type would be read as this one later.
  if (std::type_index(typeid(*record)) != type.type)
    throw std::invalid_argument("Can not use a record of " + std::string(typeid(*record).name()) + " as " + type.name);
  auto& state = State();
  if (state.generation != generation) co_return record;  // cleaned up meanwhile: nobody is told

  state.types[type.type].record = record;
  state.records.push_back(record);
  // A snapshot: an updater made during these calls is not called back.
  for (const auto& updater : RemoteDataManager::Updaters(type)) {
    if (created)
      updater->OnCreated();
    else
      updater->OnSync();
  }
  record->key = key;
  record->id = userId;
  co_return record;
}

platform::Task<std::shared_ptr<BaseRemoteData>> LoadOnce(RemoteDataType type,
                                                        std::shared_ptr<BaseRemoteDataFactory> factory,
                                                        std::string key, std::string userId) {
  const unsigned generation = State().generation;
  std::exception_ptr failure;
  std::shared_ptr<BaseRemoteData> record;
  try {
    record = co_await Load(type, std::move(factory), std::move(key), std::move(userId));
  } catch (...) {
    failure = std::current_exception();
  }
  // Done either way: a later call starts again.
  if (State().generation == generation) State().types[type.type].loading.reset();
  if (failure) std::rethrow_exception(failure);
  co_return record;
}

}  // namespace

void RemoteDataManager::SetFactory(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataFactory> factory) {
  auto& state = State();
  auto& entry = state.types[type.type];
  if (entry.factory || !factory) return;
  entry.factory = std::move(factory);
  state.factoryOrder.push_back(type.type);
}

void RemoteDataManager::RegisterUpdater(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataUpdater> updater) {
  if (!updater) return;
  auto& list = State().types[type.type].updaters;
  if (std::find(list.begin(), list.end(), updater) == list.end()) list.push_back(std::move(updater));
}

std::shared_ptr<BaseRemoteData> RemoteDataManager::Find(const RemoteDataType& type) {
  auto& types = State().types;
  const auto it = types.find(type.type);
  return it == types.end() ? nullptr : it->second.record;
}

std::shared_ptr<BaseRemoteData> RemoteDataManager::Get(const RemoteDataType& type) {
  auto record = Find(type);
  if (!record) RemoteDataTransport::ThrowNotHeld(type);
  return record;
}

std::vector<std::shared_ptr<BaseRemoteDataUpdater>> RemoteDataManager::Updaters(const RemoteDataType& type) {
  auto& types = State().types;
  const auto it = types.find(type.type);
  return it == types.end() ? std::vector<std::shared_ptr<BaseRemoteDataUpdater>>{} : it->second.updaters;
}

platform::Task<std::shared_ptr<BaseRemoteData>> RemoteDataManager::GetOrCreate(RemoteDataType type, std::string key,
                                                                              std::string userId) {
  if (auto held = Find(type)) co_return held;
  auto& entry = State().types[type.type];
  if (!entry.factory) throw std::invalid_argument("Can not find Factory with " + type.name);
  if (entry.loading) {
    // A copy: the entry drops its task when the load ends.
    auto loading = *entry.loading;
    co_return co_await loading;
  }
  auto loading = LoadOnce(type, entry.factory, std::move(key), std::move(userId));
  // One that ended at once has nothing to share (and has already let go of its slot).
  if (!loading.IsCompleted()) State().types[type.type].loading = loading;
  co_return co_await loading;
}

void RemoteDataManager::Update() {
  const auto records = State().records;
  for (const auto& record : records) record->UploadData();
}

void RemoteDataManager::CleanUp() {
  auto& state = State();
  ++state.generation;
  state.records.clear();
  for (auto& [type, entry] : state.types) {
    entry.record.reset();
    entry.updaters.clear();
    entry.loading.reset();
  }
}

platform::Task<void> RemoteDataManager::DeleteAll() {
  const auto order = State().factoryOrder;
  for (const auto& type : order) {
    auto& entry = State().types[type];
    auto record = entry.record;
    auto factory = entry.factory;
    if (record && factory) co_await factory->Delete(record);
  }
}

}  // namespace zelko::remotedata
