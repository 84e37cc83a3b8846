#pragma once
// One build profile: the switches that tell a development build from a release build.
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"

namespace zelko {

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

  // The environment also reads by its name.
  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("verboseLog", verboseLog);
    v("debugLog", debugLog);
    v("logRestApi", logRestApi);
    v("cheatEnabled", cheatEnabled);
    v("cheatNewDay", cheatNewDay);
    v("syncDate", syncDate);
    v("syncArena", syncArena);
    v("authenticateUser", authenticateUser);
    v("storeRemoteData", storeRemoteData);
    v("fakeUserId", fakeUserId);
    v("leaderboardUrl", leaderboardUrl);
    v("environment", environment, json_io::Names{LaunchEnvironmentNames()});
  }
};

ZELKO_JSON(ProfileConfig)

}  // namespace zelko
