/*
 * Provides the app-wide configuration, picks one profile by its id and answers the other parts'
 * questions from the two. from_json fills the record and notes whether the id could be read,
 * SelectProfile turns the id into SelectedProfile, and the flag methods look at that pointer on
 * each call. Code that asks before a profile is selected therefore gets the no-profile answers:
 * logging and cheats on, online features off.
 */
#include "core/config/GlobalConfig.h"

#include <system_error>

#include "core/config/Profiles.h"
#include "core/util/RecordJson.h"
#include "core/util/StringExt.h"
#include "platform/Asset.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace zelko {
namespace {
const platform::AssetTypeRegistrar<GlobalConfig> registrar("GlobalConfig");
}  // namespace

GlobalConfig* GlobalConfig::Ins() {
  if (auto* loaded = SingletonScriptObject<GlobalConfig>::Ins()) return loaded;
  platform::Log::Error(std::string(kAssetFile) +
                       ": missing or unreadable; running with the default configuration and no profile");
  // The shared instance owns the defaults, so the returned pointer stays valid after this call.
  instance = std::make_shared<GlobalConfig>();
  instance->selectionReadable_ = false;
  return instance.get();
}

std::shared_ptr<ProfileConfig> GlobalConfig::SelectProfile() {
  // With an unreadable id the lookup is skipped and any earlier selection is cleared.
  SelectedProfile = selectionReadable_ ? Profiles::Ins()->Find(selectedProfileId) : nullptr;
  return SelectedProfile;
}

std::shared_ptr<ProfileConfig> GlobalConfig::SelectProfileNamed(const std::string& name) {
  for (const auto& profile : Profiles::Ins()->profiles)
    if (profile && profile->name == name) {
      selectedProfileId = profile->id;
      // A choice by name replaces an id that could not be read; without this SelectProfile would
      // still return none.
      selectionReadable_ = true;
      return SelectProfile();
    }
  platform::Log::Error("GlobalConfig: no profile \"" + name + "\" in the build's profiles");
  return SelectProfile();
}

// The null test comes first in each of these flags, so the profile is read only when there is one;
// here its absence means true.
bool GlobalConfig::VerboseLog() const { return !SelectedProfile || SelectedProfile->verboseLog; }
bool GlobalConfig::DebugLog() const { return !SelectedProfile || SelectedProfile->debugLog; }
bool GlobalConfig::CheatEnabled() const { return !SelectedProfile || SelectedProfile->cheatEnabled; }
bool GlobalConfig::CheatNewDay() const { return !SelectedProfile || SelectedProfile->cheatNewDay; }
std::string GlobalConfig::FakeUserId() const { return SelectedProfile ? SelectedProfile->fakeUserId : std::string(); }
// From here on a missing profile means false, which keeps the online features off.
bool GlobalConfig::SyncDate() const { return SelectedProfile && SelectedProfile->syncDate; }
bool GlobalConfig::SyncArena() const { return SelectedProfile && SelectedProfile->syncArena; }
bool GlobalConfig::LogRestApi() const { return SelectedProfile && SelectedProfile->logRestApi; }
bool GlobalConfig::AuthenticateUser() const { return SelectedProfile && SelectedProfile->authenticateUser; }
bool GlobalConfig::StoreRemoteData() const {
  // A profile with storeRemoteData on but authenticateUser off gives false.
  return SelectedProfile && SelectedProfile->storeRemoteData && SelectedProfile->authenticateUser;
}
std::string GlobalConfig::LeaderboardURL() const {
  return SelectedProfile ? SelectedProfile->leaderboardUrl : std::string(ProfileConfig::kDefaultLeaderboardUrl);
}
std::string GlobalConfig::GameServiceURL() const { return LeaderboardURL(); }
LaunchEnvironment GlobalConfig::Environment() const {
  return SelectedProfile ? SelectedProfile->environment : LaunchEnvironment::Local;
}

std::string GlobalConfig::FindLanguageText(const std::string& code) const {
  // The first entry with the code wins, and its text is translated on each call, so it follows the
  // current language.
  for (const auto& language : languages)
    if (language.code == code) return StringExt::ToLocalized(language.text, true);
  return "English";
}

std::filesystem::path GlobalConfig::GenPath() {
  auto path = platform::Resources::Root() / "_Game" / "Scripts" / "_gen";
  std::error_code ec;
  // The error_code form reports a failure here instead of throwing, and a folder that already
  // exists is no error. The path is returned even when creation failed.
  std::filesystem::create_directories(path, ec);
  if (ec) platform::Log::Error("GlobalConfig: cannot create " + path.string() + ": " + ec.message());
  return path;
}

const std::vector<std::string>& GlobalConfig::UpdateTypeNames() {
  static const std::vector<std::string> names = {"Flexible", "Immediate"};
  return names;
}

const std::vector<std::string>& GlobalConfig::FakeStoreModeNames() {
  // The order follows the values of FakeStoreMode, so DeveloperUser stands at index 2; a new mode
  // needs its name at the matching place.
  static const std::vector<std::string> names = {"Default", "StandardUser", "DeveloperUser"};
  return names;
}

void from_json(const nlohmann::json& json, GlobalConfig& c) {
  (void)json_io::ReadLenient(json, c, json_io::ConfigFormat(), GlobalConfig::kAssetFile);
  if (!json.is_object()) {
    c.selectionReadable_ = false;
    return;
  }
  // The damaged selection kept its default, 0, which must not select profile 0.
  if (const auto it = json.find("selectedProfileId"); it != json.end() && !json_io::Integral(*it, INT32_MIN, INT32_MAX)) {
    // Reached only when the field is present but not a 32-bit whole number, such as 3000000000. A
    // missing field keeps id 0 and still counts as readable.
    c.selectionReadable_ = false;
    platform::Log::Error(std::string(GlobalConfig::kAssetFile) + ": no profile will be selected");
  }
}

}  // namespace zelko
