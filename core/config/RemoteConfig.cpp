/*
 * Forwards typed configuration reads to one installed provider and implements the provider that
 * sits on Firebase. RemoteConfig::Init puts that provider in the slot and starts it; the fetch
 * begins when FirebaseManager reports it is initialized, and its outcome is announced through
 * FirebaseManager. Scalar reads go through ReadOr, which turns a throwing read into the default,
 * while object reads go through Overwrite, which hands parsed JSON to a callback. Without a
 * provider the static getters answer the caller's default.
 */
#include "core/config/RemoteConfig.h"

#include "core/config/FirebaseManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/RemoteConfigService.h"

namespace zelko {
namespace {

namespace fb = platform::firebase;

std::unique_ptr<RemoteConfigProvider>& Slot() {
  // The holder is allocated once and not freed here, so the pointer captured by the reset hook
  // stays valid. The hook empties the holder but keeps it, and a provider can be installed again
  // afterwards.
  static auto* slot = [] {
    auto* s = new std::unique_ptr<RemoteConfigProvider>();
    platform::Application::AddResetHook([s] { s->reset(); });
    return s;
  }();
  return *slot;
}

platform::Task<void> FetchAndActivate() {
  bool fetched = false;
  try {
    fetched = co_await fb::RemoteConfigService::FetchAndActivateAsync();
  } catch (const std::exception& e) {
    // A boot step may wait on the event: it hears of the failure as "nothing fetched".
    platform::Log::Error(std::string("RemoteConfig: the fetch failed: ") + e.what());
  }
  // Reached after success and after a caught failure alike, so listeners waiting for the fetch are
  // not left hanging when it throws.
  FirebaseManager::NotifyRemoteConfigFetchedCompleted(fetched);
}

// The service's value of `key` read by `read`; the default (registered as the key's default) when it
// can not be read so.
template <class T, class Read>
T ReadOr(FirebaseConfigProvider& provider, const std::string& key, const T& defaultValue, Read read) {
  // `read` signals an unusable value by throwing. The catch then registers the default with the
  // service before returning it, so a failed read also has a side effect.
  try {
    return read(fb::RemoteConfigService::GetValue(key));
  } catch (const std::exception&) {
    provider.SetDefault(key, defaultValue);
    return defaultValue;
  }
}

}  // namespace

void FirebaseConfigProvider::Init() {
  // The fetch runs detached: Init returns without waiting for it, and reads made before it
  // completes do not see its values.
  waitForFirebase_ = FirebaseManager::WhenInitialized([] { FetchAndActivate().Forget(); });
}

void FirebaseConfigProvider::SetDefault(const std::string& key, const nlohmann::json& defaultValue) {
  // Not awaited, so the default may not be in place yet when this returns; ReadOr therefore
  // returns its own copy rather than reading the key again.
  fb::RemoteConfigService::SetDefaultsAsync({{key, defaultValue}}).Forget();
}

int32_t FirebaseConfigProvider::GetInt(const std::string& key, int32_t defaultValue) {
  return ReadOr(*this, key, defaultValue, [](const fb::ConfigValue& v) {
    // Going through unsigned types drops the high bits instead of clamping: 4294967301 (2^32 + 5)
    // gives 5, and 2147483648 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.LongValue())));
  });
}

int64_t FirebaseConfigProvider::GetLong(const std::string& key, int64_t defaultValue) {
  return ReadOr(*this, key, defaultValue, [](const fb::ConfigValue& v) { return v.LongValue(); });
}

double FirebaseConfigProvider::GetDouble(const std::string& key, double defaultValue) {
  return ReadOr(*this, key, defaultValue, [](const fb::ConfigValue& v) { return v.DoubleValue(); });
}

std::string FirebaseConfigProvider::GetString(const std::string& key, const std::string& defaultValue) {
  // The throw inside this reader is what leads ReadOr to the default; otherwise a key without a
  // value would not be told apart from a real text.
  return ReadOr(*this, key, defaultValue, [](const fb::ConfigValue& v) {
    // A key without any value has no text to give.
    if (v.source() == fb::ConfigValue::Source::Static) throw fb::FirebaseException("the key has no value");
    return v.StringValue();
  });
}

bool FirebaseConfigProvider::GetBool(const std::string& key, bool defaultValue) {
  return ReadOr(*this, key, defaultValue, [](const fb::ConfigValue& v) { return v.BooleanValue(); });
}

void FirebaseConfigProvider::Overwrite(const std::string& key, bool hasDefault,
                                       const std::function<void(const nlohmann::json&)>& apply) {
  // Thrown outside the try block, so this one reaches the caller, whereas failures of reading or
  // applying below are logged and swallowed.
  if (!hasDefault) throw platform::NullReferenceException("defaultValue must not null!");
  try {
    const std::string text = fb::RemoteConfigService::GetValue(key).StringValue();
    if (text.empty()) return;
    // With exceptions turned off by the last argument, malformed text comes back as a discarded
    // value, which is tested next.
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
      platform::Log::Error("RemoteConfig: the value of " + key + " is not JSON");
      return;
    }
    // Runs inside the try block, so an exception from the callback is logged under this key too.
    apply(value);
  } catch (const std::exception& e) {
    platform::Log::Error("RemoteConfig: the value of " + key + " could not be read: " + e.what());
  }
}

void RemoteConfig::Init() {
  SetProvider(std::make_unique<FirebaseConfigProvider>());
  configProvider()->Init();
}

// Replacing the provider destroys the previous one, so a pointer taken earlier from configProvider
// must not be kept across this call.
void RemoteConfig::SetProvider(std::unique_ptr<RemoteConfigProvider> provider) { Slot() = std::move(provider); }

RemoteConfigProvider* RemoteConfig::configProvider() { return Slot().get(); }

int32_t RemoteConfig::GetInt(const std::string& key, int32_t defaultValue) {
  auto* p = configProvider();
  return p ? p->GetInt(key, defaultValue) : defaultValue;
}

int64_t RemoteConfig::GetLong(const std::string& key, int64_t defaultValue) {
  auto* p = configProvider();
  return p ? p->GetLong(key, defaultValue) : defaultValue;
}

double RemoteConfig::GetDouble(const std::string& key, double defaultValue) {
  auto* p = configProvider();
  return p ? p->GetDouble(key, defaultValue) : defaultValue;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) {
  auto* p = configProvider();
  return p ? p->GetString(key, defaultValue) : defaultValue;
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) {
  auto* p = configProvider();
  return p ? p->GetBool(key, defaultValue) : defaultValue;
}

}  // namespace zelko
