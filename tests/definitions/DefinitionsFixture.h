/*
 * Gives each test a private GameAssets folder: SetUp points the resource root at a temporary
 * directory, the write helpers put files there, and TearDown restores the former root.
 */
#pragma once
// A fresh engine whose data assets are read from the test's own folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "support/EngineFixture.h"

namespace definitions_test {

class AssetTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The root is shared by the whole process, so it is remembered before being replaced.
    old_root_ = platform::Resources::Root();
    std::filesystem::create_directories(dir_.path() / "GameAssets");
    platform::Resources::SetRoot(dir_.path());
  }
  void TearDown() override {
    platform::Resources::SetRoot(old_root_);
    EngineTest::TearDown();
  }
  void WriteAsset(const std::string& type, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before an
    // asset reads it.
    std::ofstream(dir_.path() / "GameAssets" / (type + ".json")) << text;
  }
  void WriteJson(const std::string& type, const nlohmann::json& json) { WriteAsset(type, json.dump()); }

  std::filesystem::path old_root_;
};

}  // namespace definitions_test
