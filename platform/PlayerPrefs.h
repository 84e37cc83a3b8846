#pragma once
// Player preferences by key: int, float and string values, kept in memory and in SQLite under the
// persistent-data folder. A key holds one type; reading it as another type gives the default.
//
// When changes reach the disk:
// - at the end of every frame that made some, at quit and at Close: one transaction for all of
//   them, which a crash or a kill of the app after it does not lose (a power loss may);
// - at Save, and when the app pauses: one transaction, synced to the disk before it returns, so
//   that not even a power loss loses it. Save is how a caller says "this value must outlive
//   whatever happens next": what a crash loses is at most what was changed after the last Save.
#include <string>

namespace platform {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float def = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Commits every change now, durably: on the disk itself when it returns.
  static void Save();
  // Writes the changes not yet written (the end of a frame, quit). Cheap when there are none.
  static void Flush();
  // Writes what is pending and closes the database; the next call opens it again (under the
  // then-current data folder).
  static void Close();
};

}  // namespace platform
