#pragma once
// File access for the storage layers. Writes replace the old file atomically, so a crash mid-write
// leaves either the old content or the new, never a torn file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Files {
 public:
  // The app's own writable folder, created on first use. Default: $HOME/.local/share/lumeravox.
  static std::filesystem::path PersistentDataPath();
  // Redirects the folder (tests); an empty path restores the default.
  static void SetPersistentDataPath(std::filesystem::path path);
  // Changes at every SetPersistentDataPath: a store that keeps a file of the folder open reopens it.
  static uint64_t PersistentDataPathVersion();

  // nullopt (and a logged error) when the file is missing or unreadable. A UTF-8 BOM is dropped from text.
  static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path);

  // When a write is synced to the disk. Either way a crash or a kill of the app after the write keeps
  // it; only a power loss tells them apart.
  enum class Sync {
    Now,    // before the write returns
    Later,  // by a worker soon after, the files of a folder together and the folder once
  };

  // Writes a temp file in the same folder, syncs it (see Sync), then renames it over `path`.
  // The folder must exist. false (and a logged error) on failure; the old file is then untouched.
  static bool WriteAllText(const std::filesystem::path& path, std::string_view text, Sync sync = Sync::Now);
  static bool WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                            Sync sync = Sync::Now);
  // Has the worker sync a file that was written without a sync of its own, and its folder.
  static void SyncLater(const std::filesystem::path& path);
  // Waits until every file written with Sync::Later so far is synced. Quit and Application::Reset
  // wait too.
  static void WaitForSyncs();

  // Removes the temp files that writes of earlier processes left when they were killed mid-write.
  // Returns how many were removed.
  static int RemoveStaleTemps(const std::filesystem::path& folder);

  // True for an existing regular file.
  static bool Exists(const std::filesystem::path& path);
  // True when a file was removed; false when there was none (silently) or removal failed (logged).
  static bool Delete(const std::filesystem::path& path);
  // Moves a damaged file (or whatever stands at `path`) aside as "<path>.damaged-N", the first free N,
  // so a new one can start without losing it. The new path, or nullopt (logged) when it could not move.
  static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);
};

}  // namespace platform
