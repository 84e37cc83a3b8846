#pragma once
// The local Firebase Remote Config: in-code defaults, the values the service would hand out read
// from a local configuration file (a JSON object of key -> value; by default "RemoteConfig.json" in
// the resources folder), a fetch that reads that file, and an activate that makes the fetched values
// the active ones. A read answers the active value, else the default; a key with neither has no
// value, and every conversion of it fails.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Task.h"

namespace platform::firebase {

// One value as the service hands it out: its text, converted on request. A conversion that does not
// fit throws FirebaseException.
class ConfigValue {
 public:
  enum class Source { Static, Default, Remote };

  ConfigValue() = default;
  ConfigValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

  Source source() const { return source_; }
  std::string StringValue() const;
  // A decimal integer ("12", "-3"), or an integral number in any other form ("12.0", "1e3").
  int64_t LongValue() const;
  double DoubleValue() const;
  // "true", "1", "yes", "y", "on", "t" -> true; "false", "0", "no", "n", "off", "f" -> false (any case).
  bool BooleanValue() const;

 private:
  void RequireValue() const;
  std::string text_;
  Source source_ = Source::Static;
};

class RemoteConfigService {
 public:
  // Adds to the defaults (numbers and booleans as their text); not awaited by callers.
  static Task<void> SetDefaultsAsync(std::map<std::string, nlohmann::json> defaults);
  static ConfigValue GetValue(const std::string& key);
  // Reads the configuration file: a file that does not exist hands out no values; one that does not
  // read fails the fetch.
  static Task<void> FetchAsync();
  // True when fetched values were made active (false when nothing new was fetched).
  static Task<bool> ActivateAsync();
  static Task<bool> FetchAndActivateAsync();

  static void SetSourceFile(std::filesystem::path file);
  static std::filesystem::path SourceFile();
  // Tests: the values the next fetch hands out instead of the file's.
  static void SetRemoteValues(std::map<std::string, nlohmann::json> values);
};

}  // namespace platform::firebase
