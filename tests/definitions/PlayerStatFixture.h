#pragma once
// Design-data tests that read player stats: the player's stat definitions are written as the
// UserPropertyAsset, and the profile holds their values.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/StatValue.h"
#include "platform/BuildSettings.h"
#include "player/UserData.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {

class PlayerStatTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // The profile's store reads the build's settings from the same folder as the assets.
    std::filesystem::copy_file(old_root_ / "BuildSettings.json", dir_.path() / "BuildSettings.json");
    platform::BuildSettings::Reload();
    WriteAsset("GameDefinitionAsset", "{}");
    WriteAsset("GlobalConfig", "{}");
  }
  void TearDown() override {
    AssetTest::TearDown();
    platform::BuildSettings::Reload();
  }

  struct StatEntry {
    int32_t id;
    const char* name;
    bool isFloat = false;
  };

  // Call before the first stat is read or written.
  void DefineStats(const std::vector<StatEntry>& stats) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : stats) {
      nlohmann::json stat = {{"id", s.id}, {"name", s.name}, {"type", s.isFloat ? 1 : 0}};
      list.push_back(stat);
    }
    nlohmann::json properties = {{"id", 1}, {"name", "Player"}, {"stats", list}};
    WriteJson("UserPropertyAsset", nlohmann::json{{"properties", properties}});
  }

  static void SetStat(int32_t id, zelko::StatValue value) {
    ASSERT_TRUE(zelko::UserData::SetStat(id, value)) << "stat " << id << " is not defined";
  }
};

}  // namespace definitions_test
