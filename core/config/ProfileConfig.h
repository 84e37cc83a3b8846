#pragma once
// One build profile: the switches that tell a development build from a release build.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"

namespace zelko {

class ConfigReader;

enum class LaunchEnvironment : int32_t { Local = 0, Dev = 1, Live = 2, Staging = 3, LocalNetwork = 4 };

const std::vector<std::string>& LaunchEnvironmentNames();

// The assets keep the ids drawn when the profiles were created.
class ProfileConfig : public BaseData {
 public:
  bool verboseLog = false;
  bool debugLog = false;
  bool logRestApi = false;
  bool cheatEnabled = false;
  bool cheatNewDay = false;
  bool syncDate = false;
  bool syncArena = false;
  bool authenticateUser = false;
  bool storeRemoteData = false;
  std::string fakeUserId;
  std::string leaderboardUrl = kDefaultLeaderboardUrl;
  LaunchEnvironment environment = LaunchEnvironment::Local;

  static constexpr const char* kDefaultLeaderboardUrl = "http://localhost:8890";

  ProfileConfig() = default;
  explicit ProfileConfig(std::string profileName) : BaseData(std::move(profileName)) {}
  ZELKO_CLONE_DATA(ProfileConfig)

  // Reads every field it can; false (each problem logged) when any field was of the wrong kind.
  static bool Read(ConfigReader& reader, ProfileConfig& out);
};

void to_json(nlohmann::json& json, const ProfileConfig& profile);
// Never throws: a field of the wrong kind is logged and keeps its default.
void from_json(const nlohmann::json& json, ProfileConfig& profile);

}  // namespace zelko
