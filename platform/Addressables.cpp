/*
 * Turns string keys into shared assets on a later frame than the request. Start makes a
 * LoadOperation and launches RunLoad, which waits out the latency and passes the operation to
 * Resolve; Resolve takes an asset from Make or records a failure, and Finish runs the completed
 * callbacks, then answers parked awaiters. One process-wide Registry holds the factories, the
 * assets made and the forced failures; an engine reset keeps only the factories, so registered
 * keys go on loading.
 */
#include "platform/Addressables.h"

#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace platform {

namespace {

struct Registry {
  std::map<std::string, Addressables::Factory> factories;
  std::map<std::string, std::shared_ptr<Object>> made;
  std::map<std::string, std::string> failures;
  int latencyFrames = 1;
  int loads = 0;
};

Registry& Reg() {
  static Registry registry;
  static const bool hooked = [] {
    Application::AddResetHook([] {
      auto& r = Reg();
      r.made.clear();
      r.failures.clear();
      r.latencyFrames = 1;
      r.loads = 0;
    });
    return true;
  }();
  (void)hooked;
  return registry;
}

const std::string kTemplatePrefix = "Addressables/";

void Finish(detail::LoadOperation& op) {
  op.completed.Invoke();
  // A callback added through a handle holds a copy of that handle, and so the operation that
  // stores it; clearing breaks this cycle, which would otherwise keep the operation alive for
  // good.
  op.completed.Clear();
  auto waiting = std::move(op.waiters);
  op.waiters.clear();
  for (auto& w : waiting) {
    if (op.error) w.TrySetException(op.error);
    else w.TrySetResult(op.result);
  }
}

void Fail(detail::LoadOperation& op, const std::string& message) {
  Log::Error(message);
  op.status = AsyncOperationStatus::Failed;
  op.error = std::make_exception_ptr(std::runtime_error(message));
}

std::shared_ptr<Object> Make(const std::string& key, std::string& error) {
  auto& r = Reg();
  if (auto it = r.made.find(key); it != r.made.end()) {
    if (IsAlive(it->second)) return it->second;
    r.made.erase(it);  // destroyed meanwhile: made again
  }
  auto f = r.factories.find(key);
  if (f == r.factories.end()) {
    error = "Addressables: no asset is registered under the key '" + key + "'";
    return nullptr;
  }
  // A copy, because a factory that registers its own key again would replace the stored function
  // while it runs.
  auto factory = f->second;
  std::shared_ptr<Object> asset;
  try {
    asset = factory();
  } catch (...) {
    error = "Addressables: making the asset under the key '" + key +
            "' failed: " + detail::DescribeException(std::current_exception());
    return nullptr;
  }
  if (!IsAlive(asset)) {
    error = "Addressables: the asset under the key '" + key + "' could not be made";
    return nullptr;
  }
  Reg().made[key] = asset;
  return asset;
}

// The forced failure is looked up when the load ends, not when it starts, so SetFailure also hits
// loads under way, and it wins over an asset already made.
void Resolve(detail::LoadOperation& op) {
  auto& r = Reg();
  if (op.key.empty()) {
    Fail(op, "Addressables: the key is empty");
  } else if (auto f = r.failures.find(op.key); f != r.failures.end()) {
    Fail(op, "Addressables: loading '" + op.key + "' failed: " + f->second);
  } else {
    std::string error;
    auto asset = Make(op.key, error);
    if (!asset) {
      Fail(op, error);
    } else if (!op.accepts(asset.get())) {
      // The asset stays in the cache after a type mismatch, so a later load of the key that asks
      // for a fitting type gets this same object.
      Fail(op, "Addressables: the asset under the key '" + op.key + "' is a " + FullTypeName(typeid(*asset)) +
                   ", not a " + op.wantedName);
    } else {
      op.status = AsyncOperationStatus::Succeeded;
      op.result = std::move(asset);
    }
  }
  Finish(op);
}

// A load dropped before it ends (an engine reset) lets its waiters go instead of keeping them parked.
struct AbandonGuard {
  std::shared_ptr<detail::LoadOperation> op;
  ~AbandonGuard() {
    if (op->status != AsyncOperationStatus::None) return;
    op->completed.Clear();
    op->waiters.clear();
  }
};

Task<void> RunLoad(std::shared_ptr<detail::LoadOperation> op, int frames) {
  AbandonGuard guard{op};
  co_await DelayFrames(frames);
  Resolve(*op);
}

}  // namespace

namespace detail {

// The id stays 0 when the load is already done, as nothing is left to remove. Both paths log and
// swallow exceptions, so a throwing callback can't stop Finish from reaching the awaiters.
void AddCompleted(const std::shared_ptr<LoadOperation>& op, std::function<void()> callback, EventHandle* id) {
  *id = 0;
  if (op->status != AsyncOperationStatus::None) {
    try {
      callback();
    } catch (...) {
      Log::Error("Exception in a load's completed callback: " + DescribeException(std::current_exception()));
    }
    return;
  }
  *id = op->completed.Add([callback = std::move(callback)] {
    try {
      callback();
    } catch (...) {
      Log::Error("Exception in a load's completed callback: " + DescribeException(std::current_exception()));
    }
  });
}

Task<std::shared_ptr<Object>> AwaitLoad(std::shared_ptr<LoadOperation> op) {
  if (op->status == AsyncOperationStatus::Succeeded) return Task<std::shared_ptr<Object>>::FromResult(op->result);
  if (op->status == AsyncOperationStatus::Failed) return Task<std::shared_ptr<Object>>::FromException(op->error);
  TaskCompletionSource<std::shared_ptr<Object>> source;
  op->waiters.push_back(source);
  return source.Task();
}

}  // namespace detail

void Addressables::Register(const std::string& key, Factory factory) {
  if (!factory) {
    Log::Error("Addressables: empty factory for '" + key + "'");
    return;
  }
  auto& r = Reg();
  r.factories[key] = std::move(factory);
  // Without this the next load would return the replaced factory's asset. A load still waiting
  // gets the new one too, since the factory is looked up when the load ends.
  r.made.erase(key);
}

void Addressables::Register(const std::string& key, std::shared_ptr<Object> asset) {
  if (!asset) {
    Log::Error("Addressables: no asset given for '" + key + "'");
    return;
  }
  // The factory holds the asset, so a reset of the cache doesn't lose it. Once the object is
  // destroyed, loads of the key fail, because the factory can only hand back the same one.
  Register(key, [asset] { return asset; });
}

void Addressables::RegisterTemplate(const std::string& key, ObjectTemplates::Builder builder) {
  const std::string path = kTemplatePrefix + key;
  ObjectTemplates::Register(path, std::move(builder));
  Register(key, [path]() -> std::shared_ptr<Object> {
    auto* t = ObjectTemplates::Load(path);
    return t ? t->shared() : nullptr;
  });
}

void Addressables::Unregister(const std::string& key) {
  auto& r = Reg();
  r.factories.erase(key);
  r.made.erase(key);
  if (ObjectTemplates::IsRegistered(kTemplatePrefix + key)) ObjectTemplates::Unregister(kTemplatePrefix + key);
}

bool Addressables::IsRegistered(const std::string& key) { return Reg().factories.count(key) > 0; }

void Addressables::Clear() {
  auto& r = Reg();
  std::vector<std::string> keys;
  // Unregister erases from this map, so the keys are copied first; erasing inside the loop would
  // invalidate its iterator.
  for (auto& [k, f] : r.factories) keys.push_back(k);
  for (auto& k : keys) Unregister(k);
  r.made.clear();
  r.failures.clear();
}

void Addressables::SetFailure(const std::string& key, std::string message) { Reg().failures[key] = std::move(message); }
void Addressables::ClearFailure(const std::string& key) { Reg().failures.erase(key); }
// Zero or a negative count becomes 1, so a load can't end inside the call that started it. Loads
// under way keep the latency they began with.
void Addressables::SetLatencyFrames(int frames) { Reg().latencyFrames = frames < 1 ? 1 : frames; }
int Addressables::LoadCount() { return Reg().loads; }

std::shared_ptr<detail::LoadOperation> Addressables::Start(const std::string& key, const std::type_info& type,
                                                           bool (*accepts)(const Object*)) {
  auto& r = Reg();
  auto op = std::make_shared<detail::LoadOperation>();
  op->key = key;
  op->wanted = &type;
  op->wantedName = FullTypeName(type);
  op->accepts = accepts;
  // Counts requests, not assets made: two loads of one key add 2 though they share one asset, and
  // failing loads count too.
  ++r.loads;
  RunLoad(op, r.latencyFrames).Forget();
  return op;
}

void to_json(nlohmann::json& j, const AssetReference& r) { j = r.RuntimeKey(); }

// Null gives an empty reference; a number, or an object without a text under "key", throws.
void from_json(const nlohmann::json& j, AssetReference& r) {
  if (j.is_string()) r = AssetReference(j.get<std::string>());
  else if (j.is_object() && j.contains("key") && j["key"].is_string()) r = AssetReference(j["key"].get<std::string>());
  else if (j.is_null()) r = AssetReference();
  else throw nlohmann::json::type_error::create(302, "an asset reference is a key text", &j);
}

}  // namespace platform
