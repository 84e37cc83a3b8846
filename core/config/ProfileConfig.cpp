#include "core/config/ProfileConfig.h"

#include "core/config/ConfigReader.h"

namespace zelko {

const std::vector<std::string>& LaunchEnvironmentNames() {
  static const std::vector<std::string> names = {"Local", "Dev", "Live", "Staging", "LocalNetwork"};
  return names;
}

bool ProfileConfig::Read(ConfigReader& r, ProfileConfig& p) {
  if (!r.IsObject()) return false;
  r.Read("id", p.id);
  r.Read("name", p.name);
  r.Read("verboseLog", p.verboseLog);
  r.Read("debugLog", p.debugLog);
  r.Read("logRestApi", p.logRestApi);
  r.Read("cheatEnabled", p.cheatEnabled);
  r.Read("cheatNewDay", p.cheatNewDay);
  r.Read("syncDate", p.syncDate);
  r.Read("syncArena", p.syncArena);
  r.Read("authenticateUser", p.authenticateUser);
  r.Read("storeRemoteData", p.storeRemoteData);
  r.Read("fakeUserId", p.fakeUserId);
  r.Read("leaderboardUrl", p.leaderboardUrl);
  r.Read("environment", p.environment, LaunchEnvironmentNames());
  return r.ok();
}

void to_json(nlohmann::json& j, const ProfileConfig& p) {
  to_json(j, static_cast<const BaseData&>(p));
  j["verboseLog"] = p.verboseLog;
  j["debugLog"] = p.debugLog;
  j["logRestApi"] = p.logRestApi;
  j["cheatEnabled"] = p.cheatEnabled;
  j["cheatNewDay"] = p.cheatNewDay;
  j["syncDate"] = p.syncDate;
  j["syncArena"] = p.syncArena;
  j["authenticateUser"] = p.authenticateUser;
  j["storeRemoteData"] = p.storeRemoteData;
  j["fakeUserId"] = p.fakeUserId;
  j["leaderboardUrl"] = p.leaderboardUrl;
  j["environment"] = static_cast<int32_t>(p.environment);
}

void from_json(const nlohmann::json& json, ProfileConfig& profile) {
  ConfigReader reader(json, "ProfileConfig");
  ProfileConfig::Read(reader, profile);
}

}  // namespace zelko
