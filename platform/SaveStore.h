#pragma once
// The encrypted save-file store: one object per identifier, a file of that name in the persistent-data
// folder, sealed with AES-256-GCM under a key derived from a password (PBKDF2-HMAC-SHA256 with a
// random salt of the file's own). A file that was altered, cut short or sealed under another password
// never opens; a write replaces the old file atomically.
//
// File layout: "ZSAV" | version (1) | key iterations (uint32, little endian) | salt (16) | sealed body
// (nonce | cipher text | tag). The header is not sealed, but changing any byte of it changes the key,
// so the body no longer opens.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class SaveStore {
 public:
  static constexpr int kDefaultKeyIterations = 10'000;
  // Files asking for more are taken as damaged rather than ground through for minutes.
  static constexpr int kMaxKeyIterations = 1'000'000;
  static constexpr size_t kSaltSize = 16;
  static constexpr size_t kHeaderSize = 4 + 1 + 4 + kSaltSize;

  // false (and a logged error) for a refused identifier, an empty password or a failed write; the old
  // file is then untouched.
  static bool Save(std::string_view id, std::span<const uint8_t> bytes, std::string_view password);
  // Compact JSON text; invalid UTF-8 in strings is replaced rather than refused.
  static bool SaveJson(std::string_view id, const nlohmann::json& value, std::string_view password);

  // nullopt (and a logged error) when the file is missing, refused, damaged or sealed under another
  // password; `error` then receives the reason.
  static std::optional<std::vector<uint8_t>> Load(std::string_view id, std::string_view password,
                                                  std::string* error = nullptr);
  static std::optional<nlohmann::json> LoadJson(std::string_view id, std::string_view password,
                                                std::string* error = nullptr);

  static bool Exists(std::string_view id);
  // True when a file was removed.
  static bool Delete(std::string_view id);

  // Moves the file of `id` aside as "<id>.unreadable-<yyyyMMddTHHmmssZ>" (with "-2", "-3"... when that
  // name is taken), so that a fresh save under `id` destroys nothing. The new path, or nullopt (logged)
  // when there is no file or it cannot be moved.
  static std::optional<std::filesystem::path> KeepUnreadable(std::string_view id);

  // A plain file name: not empty, no "/", "\" or NUL, no "..", not ".".
  static bool IsValidIdentifier(std::string_view id);
  // The file of `id` in Files::PersistentDataPath(); nullopt (logged) for a refused identifier.
  static std::optional<std::filesystem::path> PathOf(std::string_view id);

  // PBKDF2 iterations for files written from now on (reading uses each file's own count). Tests and
  // benchmarks lower it; Application::Reset restores the default.
  static void SetKeyIterations(int iterations);
  static int KeyIterations();
};

}  // namespace platform
