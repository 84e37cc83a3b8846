#pragma once
// Typed reads of the remote configuration by key, each with the caller's in-code default, forwarded to
// the installed provider: FirebaseConfigProvider (installed by Init, at boot) over Firebase Remote
// Config, or DefaultConfigProvider, which answers every read with its default. Before a provider is
// installed every read answers its default. The keys and their defaults belong to the game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "platform/Connection.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

class RemoteConfigProvider {
 public:
  virtual ~RemoteConfigProvider() = default;

  virtual void Init() = 0;
  // Registers `defaultValue` as the key's default with the service.
  virtual void SetDefault(const std::string& key, const nlohmann::json& defaultValue) = 0;
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
  virtual int64_t GetLong(const std::string& key, int64_t defaultValue) = 0;
  virtual double GetDouble(const std::string& key, double defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) = 0;

  // The fields of `defaultValue` that the key's JSON value names are overwritten, the others kept; the
  // same object comes back, changed or not.
  template <class T>
  std::shared_ptr<T> Get(const std::string& key, std::shared_ptr<T> defaultValue) {
    Overwrite(key, defaultValue != nullptr, [&](const nlohmann::json& value) {
      (void)json_io::ReadLenient(value, *defaultValue, json_io::ConfigFormat(), "RemoteConfig " + key);
    });
    return defaultValue;
  }

 protected:
  // Hands the key's value as JSON to `apply` when the provider has one. `hasDefault` false: there is
  // no object to change.
  virtual void Overwrite(const std::string& key, bool hasDefault,
                         const std::function<void(const nlohmann::json&)>& apply) = 0;
};

// Over Firebase Remote Config. Fetches and activates the remote values once Firebase is ready, then
// raises FirebaseManager::OnRemoteConfigFetchedCompleted.
class FirebaseConfigProvider : public RemoteConfigProvider {
 public:
  void Init() override;
  void SetDefault(const std::string& key, const nlohmann::json& defaultValue) override;
  // A value that can not be read as the type answers `defaultValue`, which becomes the key's default.
  // GetInt keeps the low 32 bits of the value's 64-bit form.
  int32_t GetInt(const std::string& key, int32_t defaultValue) override;
  int64_t GetLong(const std::string& key, int64_t defaultValue) override;
  double GetDouble(const std::string& key, double defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  bool GetBool(const std::string& key, bool defaultValue) override;

 protected:
  // platform::NullReferenceException "defaultValue must not null!" without a default; a value that is
  // not JSON, or does not fit, changes nothing.
  void Overwrite(const std::string& key, bool hasDefault,
                 const std::function<void(const nlohmann::json&)>& apply) override;

 private:
  platform::Connection waitForFirebase_;
};

// Every read answers its default; nothing is fetched.
class DefaultConfigProvider : public RemoteConfigProvider {
 public:
  void Init() override {}
  void SetDefault(const std::string&, const nlohmann::json&) override {}
  int32_t GetInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
  int64_t GetLong(const std::string&, int64_t defaultValue) override { return defaultValue; }
  double GetDouble(const std::string&, double defaultValue) override { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) override { return defaultValue; }
  bool GetBool(const std::string&, bool defaultValue) override { return defaultValue; }

 protected:
  void Overwrite(const std::string&, bool, const std::function<void(const nlohmann::json&)>&) override {}
};

class RemoteConfig {
 public:
  // Installs a FirebaseConfigProvider and starts it.
  static void Init();
  // Installs `provider` (none: reads answer their defaults again). Dropped when the engine resets.
  static void SetProvider(std::unique_ptr<RemoteConfigProvider> provider);
  static RemoteConfigProvider* configProvider();

  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static int64_t GetLong(const std::string& key, int64_t defaultValue);
  static double GetDouble(const std::string& key, double defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);

  template <class T>
  static std::shared_ptr<T> Get(const std::string& key, std::shared_ptr<T> defaultValue) {
    auto* provider = configProvider();
    return provider ? provider->Get<T>(key, std::move(defaultValue)) : defaultValue;
  }
  template <class T>
  static std::shared_ptr<T> GetObject(const std::string& key, std::shared_ptr<T> defaultValue) {
    return Get<T>(key, std::move(defaultValue));
  }
};

}  // namespace zelko
