#pragma once
// What the fuzz targets share: a quiet log, a scratch folder of the process's own, and inputs of the
// form "<name>\n<text>" for targets that read one of several kinds of document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fuzz_support {

// Removed at exit; a crash leaves it behind, beside the crashing input. In memory where the system has
// such a folder: the store syncs every write to disk, which would slow every run to a crawl.
inline const std::filesystem::path& Scratch() {
  // Never destroyed: the handler that removes it runs after the static destructors.
  static const std::filesystem::path* const path = [] {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* dir = new std::filesystem::path(
        base / ("lumeravox-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}())));
    std::filesystem::create_directories(*dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch(), ignored);
    });
    return dir;
  }();
  return *path;
}

// Emptied for each input, so that no input sees what an earlier one left.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const auto dir = Scratch() / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

// A plain write, as a file of any origin would be there.
inline void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline void Quiet() {
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
}

struct NamedText {
  std::string_view name;
  std::string_view text;
};
inline NamedText SplitName(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t end = all.find('\n');
  if (end == std::string_view::npos) return {all, {}};
  return {all.substr(0, end), all.substr(end + 1)};
}

// One asset type and what reads it the way the game does (its singleton: load, then Init).
struct AssetReader {
  std::string_view type;
  void (*read)();
};

// "<type>\n<JSON text>": the text becomes "GameAssets/<type>.json" of a folder of its own, and a fresh
// engine reads it. Unknown types are ignored.
template <size_t N>
void ReadAsset(const AssetReader (&readers)[N], const uint8_t* data, size_t size) {
  const auto [type, text] = SplitName(data, size);
  for (const auto& reader : readers) {
    if (reader.type != type) continue;
    const auto root = FreshFolder("assets");
    std::filesystem::create_directories(root / "GameAssets");
    WriteFile(root / "GameAssets" / (std::string(type) + ".json"),
              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    platform::Resources::SetRoot(root);
    platform::Application::Reset();
    reader.read();
    return;
  }
}

}  // namespace fuzz_support

// The entry points of a target that reads the assets of `readers` (an array of AssetReader).
#define ZELKO_FUZZ_ASSET_TARGET(readers)                                   \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                    \
    fuzz_support::Quiet();                                                \
    return 0;                                                             \
  }                                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    fuzz_support::ReadAsset(readers, data, size);                         \
    return 0;                                                             \
  }
