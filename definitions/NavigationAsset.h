#pragma once
// Navigations: sequences of UI events, each sent after a delay, that move the player to a screen
// (the navigation handler plays them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
#include "definitions/DesignAsset.h"

namespace zelko {

class NavigationPath : public BaseData {
 public:
  // A game event of the core game definitions; its name is the UI event sent.
  int32_t gameEventId = 0;
  // Seconds of game time before the event; one frame when not positive.
  float delayTime = 0;

  NavigationPath() = default;
  explicit NavigationPath(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(NavigationPath)
};

class NavigationData : public BaseData {
 public:
  std::vector<std::shared_ptr<NavigationPath>> paths;

  NavigationData() = default;
  explicit NavigationData(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(NavigationData)
};

class NavigationAsset : public DesignAsset<NavigationAsset> {
 public:
  std::vector<std::shared_ptr<NavigationData>> navigationDatas;

  std::shared_ptr<NavigationData> FindNavigationData(int32_t id) const;
};

void to_json(nlohmann::json& j, const NavigationPath& v);
void from_json(const nlohmann::json& j, NavigationPath& v);
void to_json(nlohmann::json& j, const NavigationData& v);
void from_json(const nlohmann::json& j, NavigationData& v);
void to_json(nlohmann::json& j, const NavigationAsset& v);
// Never throws: a bad field is logged and leaves the asset empty.
void from_json(const nlohmann::json& j, NavigationAsset& v);

}  // namespace zelko
