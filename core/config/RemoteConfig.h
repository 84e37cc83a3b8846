#pragma once
// The remote-configuration facade: typed reads of the activated values by key, each with the caller's
// in-code default. Until a fetch has been activated there are no values and every key answers its
// default.
#include <map>
#include <string>

namespace zelko {

class RemoteConfig {
 public:
  // The value of `key` as an integer; `defaultValue` when the key has no value or it is not one.
  static int GetInt(const std::string& key, int defaultValue);
  // The value of `key` as text; `defaultValue` when the key has no value.
  static std::string GetString(const std::string& key, const std::string& defaultValue);

  // Replaces the activated values (what the fetch hands over). Cleared when the engine resets.
  static void Activate(std::map<std::string, std::string> values);
};

}  // namespace zelko
