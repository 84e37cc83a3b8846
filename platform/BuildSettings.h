#pragma once
// Secrets and switches fixed per build (cipher keys and the like), read from one flat JSON object of
// strings, <Resources::Root()>/BuildSettings.json, the first time any is asked for and again once the
// resources root has changed. Values never reach the log: errors name the file or the setting only.
#include <optional>
#include <string>

namespace platform {

class BuildSettings {
 public:
  // nullopt, silently, for a name the file does not hold; callers log what they were missing.
  static std::optional<std::string> GetString(const std::string& name);

  // Forgets what was read and every test value; the next read loads the file again.
  static void Reload();
  // Replaces one setting until the next Reload; nullopt makes it absent.
  static void SetForTesting(const std::string& name, std::optional<std::string> value);
};

}  // namespace platform
