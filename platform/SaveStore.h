#pragma once
// The encrypted save-file store: one object per identifier, a file of that name in the persistent-data
// folder, sealed with AES-256-GCM. A file that was altered, cut short or sealed under another password
// never opens; a write replaces the old file atomically.
//
// Keys: one PBKDF2-HMAC-SHA256 derivation of the password per process (its salt is kept in every file,
// and a process writes with the salt it first read, so all files of a device share it), and from that
// password key a key of each file's own by HKDF-SHA256 with a random salt that every write renews.
//
// File layout: "ZSAV" | version 2 | key iterations (uint32, little endian) | password salt (16) |
// file salt (16) | sealed body (nonce | cipher text | tag); the header is authenticated with the body.
// Files of version 1 ("ZSAV" | 1 | iterations | salt (16) | sealed body, the key being PBKDF2 of the
// password with that salt) still open; the next save of their object writes version 2.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {

class SaveStore {
 public:
  static constexpr int kDefaultKeyIterations = 10'000;
  static constexpr size_t kSaltSize = 16;
  static constexpr size_t kHeaderSize = 4 + 1 + 4 + kSaltSize + kSaltSize;
  // No player-state object comes near this; a larger file is not one of ours and is not read.
  static constexpr size_t kMaxFileSize = size_t{16} << 20;

  // Why a load gave nothing.
  enum class Failure {
    Refused,     // a refused identifier or no password: no file was looked at
    Missing,     // there is no file under the identifier
    Unreadable,  // the file is there but could not be read (access, open files, I/O): it may be intact
    Damaged,     // the file was read and failed its check: not ours, altered, cut short, too large,
                 // sealed under another password or not the JSON asked for
  };
  struct Error {
    Failure failure = Failure::Missing;
    std::string message;
  };

  // false (and a logged error) for a refused identifier, an empty password, content too large or a
  // failed write; the old file is then untouched. `sync`: when the file is synced to the disk.
  static bool Save(std::string_view id, std::span<const uint8_t> bytes, std::string_view password,
                   Files::Sync sync = Files::Sync::Now);
  // Compact JSON text; invalid UTF-8 in strings is replaced rather than refused.
  static bool SaveJson(std::string_view id, const nlohmann::json& value, std::string_view password,
                       Files::Sync sync = Files::Sync::Now);

  // nullopt (and a logged error) when the file is missing, unreadable, damaged or refused; `error` then
  // says which and why.
  static std::optional<std::vector<uint8_t>> Load(std::string_view id, std::string_view password,
                                                  Error* error = nullptr);
  static std::optional<nlohmann::json> LoadJson(std::string_view id, std::string_view password,
                                                Error* error = nullptr);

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

  // Derives ahead of need (see WarmUp) the password key the next loads or saves under `password`
  // will ask for: that of the first save file of the folder whose header reads, else that of the salt
  // this process will write with. Returns at once; a load or save that needs the key meanwhile waits
  // for it rather than derive it twice.
  static void PrepareKey(std::string_view password);

  // PBKDF2 iterations for files written from now on, between 1 and the default. A file is read only
  // when it asks for the default or this count: a count this store never writes is damage, not work
  // to do. Tests and benchmarks lower it; Application::Reset restores the default.
  static void SetKeyIterations(int iterations);
  static int KeyIterations();

  // Tests: from now on reading the file of `id` (Read), writing it (Write), or moving it aside
  // (KeepAside), fails with the system error `error` (EACCES, EMFILE, EIO, ENOSPC, EROFS ...), as a
  // locked file, a process out of file handles, a failing or full disk or a read-only folder would make
  // it; 0 clears. Application::Reset clears all.
  enum class Operation { Read, Write, KeepAside };
  static void SetFailure(std::string_view id, Operation operation, int error);
};

}  // namespace platform
