// A save file through the store and LocalData, as a start of the game reads it and its quit writes it
// back. The first byte says how the rest is used: even, as the file itself (headers, cut or altered
// files); odd, as the content the store seals, for the player-state readers. Its bit 1 picks the class.
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Files.h"
#include "platform/SaveStore.h"
#include "player/LocalData.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"

namespace {

constexpr const char* kPassword = "FuzzPass01";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  platform::BuildSettings::SetForTesting(zelko::LocalData::kPasswordSetting, kPassword);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const auto folder = fuzz_support::FreshFolder("data");
  platform::Files::SetPersistentDataPath(folder);
  platform::Application::Reset();
  platform::SaveStore::SetKeyIterations(1);  // the key's cost is not what is fuzzed
  const bool profile = (mode & 2) == 0;
  const std::string id = zelko::LocalData::FileIdentifier(profile ? "UserData" : "UserCurrency");
  if (mode & 1) {
    if (!platform::SaveStore::Save(id, rest, kPassword)) return 0;
  } else {
    fuzz_support::WriteFile(folder / id, rest);
  }
  (void)platform::SaveStore::LoadJson(id, kPassword);
  if (profile) (void)zelko::UserData::Ins();
  else (void)zelko::UserCurrency::Ins();
  platform::Application::Quit();
  return 0;
}
