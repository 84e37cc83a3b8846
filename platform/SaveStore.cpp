#include "platform/SaveStore.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::array<uint8_t, 4> kMagic{'Z', 'S', 'A', 'V'};
constexpr uint8_t kVersion = 1;
constexpr size_t kMinFileSize = SaveStore::kHeaderSize + Crypto::kGcmNonceSize + Crypto::kGcmTagSize;
// Derived keys kept in memory; a handful of files each with one salt, so this is never reached in play.
constexpr size_t kMaxCachedKeys = 64;

using Key = std::array<uint8_t, 32>;
using Salt = std::array<uint8_t, SaveStore::kSaltSize>;

// PBKDF2 costs milliseconds by design; a save every few seconds would pay it each time. Keys are kept
// per (password, salt, iterations), and a file keeps its salt from one write to the next, so only the
// first write or read of each file in a process derives a key.
struct State {
  std::mutex mutex;
  int iterations = SaveStore::kDefaultKeyIterations;
  std::map<std::string, Key> keys;
  struct Remembered {
    Salt salt;
    int iterations;
  };
  std::map<std::string, Remembered> salts;  // by file path
};

State& GetState() {
  static State state;
  return state;
}

const bool kResetHooked = [] {
  Application::AddResetHook([] {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.iterations = SaveStore::kDefaultKeyIterations;
    s.keys.clear();
    s.salts.clear();
  });
  return true;
}();

Key KeyFor(std::string_view password, const Salt& salt, int iterations) {
  std::string index(reinterpret_cast<const char*>(&iterations), sizeof iterations);
  index.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  index.append(password);
  auto& s = GetState();
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.keys.find(index); it != s.keys.end()) return it->second;
  }
  const Key key = Crypto::DeriveKey(password, salt, iterations);
  std::lock_guard lock(s.mutex);
  if (s.keys.size() >= kMaxCachedKeys) s.keys.clear();
  s.keys[index] = key;
  return key;
}

void Remember(const fs::path& path, const Salt& salt, int iterations) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  s.salts[path.string()] = {salt, iterations};
}

void Forget(const fs::path& path) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  s.salts.erase(path.string());
}

std::string Quote(std::string_view id) { return "\"" + std::string(id) + "\""; }

std::optional<std::vector<uint8_t>> Fail(std::string* error, const std::string& message) {
  Log::Error("SaveStore: " + message);
  if (error) *error = message;
  return std::nullopt;
}

std::string Stamp() {
  const DateTime now = Calendar::UtcNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  return text;
}

}  // namespace

bool SaveStore::IsValidIdentifier(std::string_view id) {
  if (id.empty() || id == ".") return false;
  if (id.find("..") != std::string_view::npos) return false;
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> SaveStore::PathOf(std::string_view id) {
  if (!IsValidIdentifier(id)) {
    Log::Error("SaveStore: refused identifier " + Quote(id) + ": it must be a plain file name");
    return std::nullopt;
  }
  return Files::PersistentDataPath() / fs::path(std::string(id));
}

void SaveStore::SetKeyIterations(int iterations) {
  if (iterations < 1 || iterations > kMaxKeyIterations) {
    Log::Error("SaveStore: key iterations must be between 1 and " + std::to_string(kMaxKeyIterations) +
               "; got " + std::to_string(iterations));
    return;
  }
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  s.iterations = iterations;
}

int SaveStore::KeyIterations() {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.iterations;
}

bool SaveStore::Save(std::string_view id, std::span<const uint8_t> bytes, std::string_view password) {
  const auto path = PathOf(id);
  if (!path) return false;
  if (password.empty()) {
    Log::Error("SaveStore: cannot save " + Quote(id) + " without a password");
    return false;
  }
  try {
    const int iterations = KeyIterations();
    Salt salt{};
    bool reuse = false;
    {
      auto& s = GetState();
      std::lock_guard lock(s.mutex);
      if (auto it = s.salts.find(path->string()); it != s.salts.end() && it->second.iterations == iterations) {
        salt = it->second.salt;
        reuse = true;
      }
    }
    if (!reuse) {
      const auto fresh = Crypto::RandomBytes(kSaltSize);
      std::copy(fresh.begin(), fresh.end(), salt.begin());
    }
    const auto sealed = Crypto::SealGcm(KeyFor(password, salt, iterations), bytes);

    std::vector<uint8_t> file;
    file.reserve(kHeaderSize + sealed.size());
    file.insert(file.end(), kMagic.begin(), kMagic.end());
    file.push_back(kVersion);
    const auto count = static_cast<uint32_t>(iterations);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(count >> shift));
    file.insert(file.end(), salt.begin(), salt.end());
    file.insert(file.end(), sealed.begin(), sealed.end());

    if (!Files::WriteAllBytes(*path, file)) {
      Log::Error("SaveStore: could not write " + Quote(id));
      return false;
    }
    Remember(*path, salt, iterations);
    return true;
  } catch (const std::exception& e) {
    Log::Error("SaveStore: could not seal " + Quote(id) + ": " + e.what());
    return false;
  }
}

bool SaveStore::SaveJson(std::string_view id, const nlohmann::json& value, std::string_view password) {
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Save(id, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), password);
}

std::optional<std::vector<uint8_t>> SaveStore::Load(std::string_view id, std::string_view password,
                                                    std::string* error) {
  const auto path = PathOf(id);
  if (!path) return Fail(error, "refused identifier " + Quote(id));
  if (password.empty()) return Fail(error, "cannot open " + Quote(id) + " without a password");
  if (!Files::Exists(*path)) return Fail(error, "there is no save file " + Quote(id));
  const auto file = Files::ReadAllBytes(*path);
  if (!file) return Fail(error, "cannot read the save file " + Quote(id));

  if (file->size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), file->begin()))
    return Fail(error, "the file " + Quote(id) + " is not a save file (" + std::to_string(file->size()) + " bytes)");
  if ((*file)[4] != kVersion)
    return Fail(error, "the save file " + Quote(id) + " has unknown format version " + std::to_string((*file)[4]));
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>((*file)[5 + i]) << (8 * i);
  if (count < 1 || count > static_cast<uint32_t>(kMaxKeyIterations))
    return Fail(error, "the save file " + Quote(id) + " has a damaged header");
  if (file->size() < kMinFileSize)
    return Fail(error, "the save file " + Quote(id) + " is cut short (" + std::to_string(file->size()) + " bytes)");
  Salt salt{};
  std::copy_n(file->begin() + 9, kSaltSize, salt.begin());
  const int iterations = static_cast<int>(count);

  try {
    const auto key = KeyFor(password, salt, iterations);
    auto plain = Crypto::OpenGcm(key, std::span(*file).subspan(kHeaderSize));
    if (!plain)
      return Fail(error, "the save file " + Quote(id) +
                             " does not open: it was altered, cut short or sealed under another password");
    Remember(*path, salt, iterations);
    return plain;
  } catch (const std::exception& e) {
    return Fail(error, "cannot open the save file " + Quote(id) + ": " + e.what());
  }
}

std::optional<nlohmann::json> SaveStore::LoadJson(std::string_view id, std::string_view password,
                                                  std::string* error) {
  const auto bytes = Load(id, password, error);
  if (!bytes) return std::nullopt;
  auto value = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (value.is_discarded()) {
    Fail(error, "the save file " + Quote(id) + " does not hold JSON");
    return std::nullopt;
  }
  return value;
}

bool SaveStore::Exists(std::string_view id) {
  const auto path = PathOf(id);
  return path && Files::Exists(*path);
}

bool SaveStore::Delete(std::string_view id) {
  const auto path = PathOf(id);
  if (!path) return false;
  Forget(*path);
  return Files::Delete(*path);
}

std::optional<fs::path> SaveStore::KeepUnreadable(std::string_view id) {
  const auto path = PathOf(id);
  if (!path) return std::nullopt;
  if (!Files::Exists(*path)) {
    Log::Error("SaveStore: there is no save file " + Quote(id) + " to keep aside");
    return std::nullopt;
  }
  const std::string base = path->filename().string() + ".unreadable-" + Stamp();
  fs::path target = path->parent_path() / base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = path->parent_path() / (base + "-" + std::to_string(n));
  fs::rename(*path, target, ec);
  if (ec) {
    Log::Error("SaveStore: could not move the save file " + Quote(id) + " aside: " + ec.message());
    return std::nullopt;
  }
  Forget(*path);
  return target;
}

}  // namespace platform
