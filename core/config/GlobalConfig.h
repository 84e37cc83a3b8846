#pragma once
// App-wide build configuration, "GameAssets/GlobalConfig", and the flags derived from the selected
// profile. Every part asks these flags rather than reading the profile itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/ProfileConfig.h"
#include "core/util/Record.h"
#include "core/util/Singleton.h"
#include "platform/AppUpdate.h"

namespace zelko {

// How an available store update is applied: the store's own update types.
using AppUpdateType = platform::AppUpdateType;
// The in-app purchase layer's test-store dialog mode.
enum class FakeStoreMode : int32_t { Default = 0, StandardUser = 1, DeveloperUser = 2 };

struct Language {
  std::string code;
  std::string text;  // display name, usually a "TXT_" term

  Language() = default;
  Language(std::string languageCode, std::string displayText)
      : code(std::move(languageCode)), text(std::move(displayText)) {}

  template <class V>
  void Fields(V& v) {
    v("code", code);
    v("text", text);
  }
};

class GlobalConfig : public SingletonScriptObject<GlobalConfig> {
 public:
  static constexpr const char* kAssetFile = "GameAssets/GlobalConfig.json";
  static constexpr const char* kDefaultTrackingServer = "https://tracking.example.com:8080";

  int32_t selectedProfileId = 0;
  bool adsEnabled = true;
  bool autoUpdate = false;
  AppUpdateType updateType = AppUpdateType::Flexible;
  int32_t stalenessDays = 1;
  bool simulateAutoUpdate = false;  // reserved
  int32_t screenSleepMode = -1;
  bool appStorePromotionPurchase = false;
  FakeStoreMode fakeStoreMode = FakeStoreMode::Default;
  std::string gameId;
  std::string trackingServer = kDefaultTrackingServer;
  std::string iosAppId;
  bool useGameCenter = false;       // reserved
  bool useSignInWithApple = false;  // reserved
  bool resolutionScaling = false;
  int32_t targetDPI = 360;
  std::string googleWebClientId = "WEB_CLIENTID";
  std::vector<Language> languages;
  std::string mainMixer;  // name of the audio mixer group
  std::string musicParam = "music";
  std::string sfxParam = "sfx";
  std::string ingameSfxParam = "ingame-sfx";

  // Set by the boot loader; not stored in the asset. None before the boot and when no profile
  // carries the selected id.
  std::shared_ptr<ProfileConfig> SelectedProfile;

  // Never none: a missing or unreadable asset is logged and stands as the defaults, with which no
  // profile gets selected.
  static GlobalConfig* Ins();

  // Sets SelectedProfile to the first profile of Profiles whose id is selectedProfileId, or none.
  std::shared_ptr<ProfileConfig> SelectProfile();
  // Selects the first profile called `name` instead; none (logged) when no profile has that name.
  std::shared_ptr<ProfileConfig> SelectProfileNamed(const std::string& name);
  // False when the selected id could not be read (missing asset, damaged field): nothing is selected.
  bool HasUsableSelection() const { return selectionReadable_; }

  // Derived flags: without a profile a build logs everything and runs offline.
  bool VerboseLog() const;
  bool DebugLog() const;
  bool CheatEnabled() const;
  bool CheatNewDay() const;
  std::string FakeUserId() const;
  bool SyncDate() const;
  bool SyncArena() const;
  bool LogRestApi() const;
  bool AuthenticateUser() const;
  // Remote storage needs sign-in: both switches of the profile must be on.
  bool StoreRemoteData() const;
  // Without a profile these give the defaults of a fresh profile: the local endpoint, Local.
  std::string LeaderboardURL() const;
  std::string GameServiceURL() const;
  LaunchEnvironment Environment() const;

  // The localised display name of a listed language; "English" when the code is not listed.
  std::string FindLanguageText(const std::string& code) const;

  // The folder of generated sources under the data folder, created when missing.
  static std::filesystem::path GenPath();

  // Enumerations also read by their names.
  template <class V>
  void Fields(V& v) {
    v("selectedProfileId", selectedProfileId);
    v("adsEnabled", adsEnabled);
    v("autoUpdate", autoUpdate);
    v("updateType", updateType, json_io::Names{UpdateTypeNames()});
    v("stalenessDays", stalenessDays);
    v("simulateAutoUpdate", simulateAutoUpdate);
    v("screenSleepMode", screenSleepMode);
    v("appStorePromotionPurchase", appStorePromotionPurchase);
    v("fakeStoreMode", fakeStoreMode, json_io::Names{FakeStoreModeNames()});
    v("gameId", gameId);
    v("trackingServer", trackingServer);
    v("iosAppId", iosAppId);
    v("useGameCenter", useGameCenter);
    v("useSignInWithApple", useSignInWithApple);
    v("resolutionScaling", resolutionScaling);
    v("targetDPI", targetDPI);
    v("googleWebClientId", googleWebClientId);
    v("languages", languages);
    v("mainMixer", mainMixer);
    v("musicParam", musicParam);
    v("sfxParam", sfxParam);
    v("ingameSfxParam", ingameSfxParam);
  }
  static const std::vector<std::string>& UpdateTypeNames();
  static const std::vector<std::string>& FakeStoreModeNames();

 private:
  friend void from_json(const nlohmann::json& json, GlobalConfig& config);
  bool selectionReadable_ = true;
};

// Never throws: every problem is logged with the file and the field; a selection that does not read
// selects no profile.
void from_json(const nlohmann::json& json, GlobalConfig& config);

}  // namespace zelko
