#pragma once
// Player preferences by key, kept in SQLite under the persistent-data folder. Every write is
// committed at once. A key holds one type; reading it as another type gives the default.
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
  // Writes are already durable; kept for callers that flush explicitly.
  static void Save();
  // Closes the database; the next call opens it again (under the then-current data folder).
  static void Close();
};

}  // namespace platform
