#pragma once
// Configuration assets written into a temp folder that Resources reads from for the test's life.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Localization.h"
#include "platform/Resources.h"
#include "support/EngineFixture.h"

namespace config_test_support {

class ConfigAssets {
 public:
  ConfigAssets() {
    std::filesystem::create_directories(dir_.path() / "GameAssets");
    platform::Resources::SetRoot(dir_.path());
  }
  ~ConfigAssets() {
    platform::Resources::SetRoot({});
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
  }
  ConfigAssets(const ConfigAssets&) = delete;
  ConfigAssets& operator=(const ConfigAssets&) = delete;

  void Write(const std::string& type, const std::string& json) {
    std::ofstream(dir_.path() / "GameAssets" / (type + ".json")) << json;
  }
  // A GlobalConfig that selects `selectedId`, and one profile with `profileFields` (JSON members).
  void WriteProfile(int selectedId, int profileId, const std::string& profileFields) {
    Write("GlobalConfig", "{\"selectedProfileId\": " + std::to_string(selectedId) + "}");
    Write("Profiles", "{\"profiles\": [{\"id\": " + std::to_string(profileId) + ", \"name\": \"Test\"" +
                          (profileFields.empty() ? "" : ", " + profileFields) + "}]}");
  }
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  test_support::TempDir dir_;
};

}  // namespace config_test_support
