#include "core/config/GlobalConfig.h"

#include <system_error>

#include "core/config/ConfigReader.h"
#include "core/config/Profiles.h"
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
  instance = std::make_shared<GlobalConfig>();
  instance->selectionReadable_ = false;
  return instance.get();
}

std::shared_ptr<ProfileConfig> GlobalConfig::SelectProfile() {
  SelectedProfile = selectionReadable_ ? Profiles::Ins()->Find(selectedProfileId) : nullptr;
  return SelectedProfile;
}

bool GlobalConfig::VerboseLog() const { return !SelectedProfile || SelectedProfile->verboseLog; }
bool GlobalConfig::DebugLog() const { return !SelectedProfile || SelectedProfile->debugLog; }
bool GlobalConfig::CheatEnabled() const { return !SelectedProfile || SelectedProfile->cheatEnabled; }
bool GlobalConfig::CheatNewDay() const { return !SelectedProfile || SelectedProfile->cheatNewDay; }
std::string GlobalConfig::FakeUserId() const { return SelectedProfile ? SelectedProfile->fakeUserId : std::string(); }
bool GlobalConfig::SyncDate() const { return SelectedProfile && SelectedProfile->syncDate; }
bool GlobalConfig::SyncArena() const { return SelectedProfile && SelectedProfile->syncArena; }
bool GlobalConfig::LogRestApi() const { return SelectedProfile && SelectedProfile->logRestApi; }
bool GlobalConfig::AuthenticateUser() const { return SelectedProfile && SelectedProfile->authenticateUser; }
bool GlobalConfig::StoreRemoteData() const {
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
  for (const auto& language : languages)
    if (language.code == code) return StringExt::ToLocalized(language.text, true);
  return "English";
}

std::filesystem::path GlobalConfig::GenPath() {
  auto path = platform::Resources::Root() / "_Game" / "Scripts" / "_gen";
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) platform::Log::Error("GlobalConfig: cannot create " + path.string() + ": " + ec.message());
  return path;
}

void from_json(const nlohmann::json& json, GlobalConfig& c) {
  ConfigReader r(json, GlobalConfig::kAssetFile);
  if (!r.IsObject()) {
    c.selectionReadable_ = false;
    return;
  }
  if (r.Has("selectedProfileId")) {
    ConfigReader selection(json, GlobalConfig::kAssetFile);
    selection.Read("selectedProfileId", c.selectedProfileId);
    if (!selection.ok()) {
      c.selectionReadable_ = false;
      platform::Log::Error(std::string(GlobalConfig::kAssetFile) + ": no profile will be selected");
    }
  }
  r.Read("adsEnabled", c.adsEnabled);
  r.Read("autoUpdate", c.autoUpdate);
  r.Read("updateType", c.updateType, {"Flexible", "Immediate"});
  r.Read("stalenessDays", c.stalenessDays);
  r.Read("simulateAutoUpdate", c.simulateAutoUpdate);
  r.Read("screenSleepMode", c.screenSleepMode);
  r.Read("appStorePromotionPurchase", c.appStorePromotionPurchase);
  r.Read("fakeStoreMode", c.fakeStoreMode, {"Default", "StandardUser", "DeveloperUser"});
  r.Read("gameId", c.gameId);
  r.Read("trackingServer", c.trackingServer);
  r.Read("iosAppId", c.iosAppId);
  r.Read("useGameCenter", c.useGameCenter);
  r.Read("useSignInWithApple", c.useSignInWithApple);
  r.Read("resolutionScaling", c.resolutionScaling);
  r.Read("targetDPI", c.targetDPI);
  r.Read("googleWebClientId", c.googleWebClientId);
  if (r.Has("languages")) {
    const auto& list = r.Raw("languages");
    if (!list.is_array()) {
      r.Fail("languages", "must be a list of {\"code\", \"text\"}");
    } else {
      c.languages.clear();
      for (size_t i = 0; i < list.size(); ++i) {
        ConfigReader entry(list[i], GlobalConfig::kAssetFile, "languages[" + std::to_string(i) + "]");
        Language language;
        entry.Read("code", language.code);
        entry.Read("text", language.text);
        if (entry.ok()) c.languages.push_back(std::move(language));
      }
    }
  }
  r.Read("mainMixer", c.mainMixer);
  r.Read("musicParam", c.musicParam);
  r.Read("sfxParam", c.sfxParam);
  r.Read("ingameSfxParam", c.ingameSfxParam);
}

}  // namespace zelko
