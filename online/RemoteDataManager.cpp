/*
 * Keeps one registry entry per record type, made of its factory, its updaters and the record once
 * loaded, and the static methods here all work on that one registry. GetOrCreate answers from the
 * registry if it can, else asks the factory, stores the result and then tells the updaters. Find,
 * Get and Update work on what GetOrCreate stored, so a factory has to be set before the first load
 * of its type.
 */
#include "online/RemoteDataManager.h"

#include <algorithm>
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
};

struct Registry {
  std::unordered_map<std::type_index, TypeEntry> types;
  // Records in the order they were taken, for Update.
  std::vector<std::shared_ptr<BaseRemoteData>> records;
};

// The hook is added once, on the first call, and empties the registry in place. The reference
// returned here outlives a reset, but a reference to an entry inside it does not.
Registry& State() {
  static Registry registry;
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { registry = Registry(); });
    return true;
  }();
  (void)hooked;
  return registry;
}

}  // namespace

void RemoteDataManager::SetFactory(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataFactory> factory) {
  auto& entry = State().types[type.type];
  if (!entry.factory) entry.factory = std::move(factory);
}

void RemoteDataManager::RegisterUpdater(const RemoteDataType& type, std::shared_ptr<BaseRemoteDataUpdater> updater) {
  if (!updater) return;
  auto& list = State().types[type.type].updaters;
  if (std::find(list.begin(), list.end(), updater) == list.end()) list.push_back(std::move(updater));
}

std::shared_ptr<BaseRemoteData> RemoteDataManager::Find(const RemoteDataType& type) {
  auto& types = State().types;
  // A lookup with find adds no entry for an unknown type, unlike the [] used when registering.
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
  // Copied out of the entry, so the factory stays alive across the awaits below even if a reset
  // empties the registry meanwhile.
  auto factory = State().types[type.type].factory;
  if (!factory) throw std::invalid_argument("Can not find Factory with " + type.name);

  bool created = false;
  std::shared_ptr<BaseRemoteData> record = co_await factory->Get(type, key, userId);
  if (!record) {
    record = co_await factory->Create(type, key, userId);
    if (!record) throw platform::NullReferenceException("Can not create instance of " + type.name);
    created = true;
  }
  // A record of another type would be read as this one later.
  if (std::type_index(typeid(*record)) != type.type)
    throw std::invalid_argument("Can not use a record of " + std::string(typeid(*record).name()) + " as " + type.name);

  auto& state = State();
  state.types[type.type].record = record;
  state.records.push_back(record);
  // A snapshot: an updater made during these calls is not called back.
  for (const auto& updater : Updaters(type)) {
    if (created)
      updater->OnCreated();
    else
      updater->OnSync();
  }
  record->key = key;
  record->id = userId;
  co_return record;
}

void RemoteDataManager::Update() {
  // Looping over a copy keeps the iteration valid if a record is added while UploadData runs; such
  // a record is first sent on the next Update.
  const auto records = State().records;
  for (const auto& record : records) record->UploadData();
}

}  // namespace zelko::remotedata
