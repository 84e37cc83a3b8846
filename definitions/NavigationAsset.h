#pragma once
// Navigations: sequences of UI events, each sent after a delay, that move the player to a screen
// (the navigation handler plays them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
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

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("gameEventId", gameEventId);
    v("delayTime", delayTime);
  }
};

class NavigationData : public BaseData {
 public:
  std::vector<std::shared_ptr<NavigationPath>> paths;

  NavigationData() = default;
  explicit NavigationData(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(NavigationData)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("paths", paths);
  }
};

class NavigationAsset : public DesignAsset<NavigationAsset> {
 public:
  std::vector<std::shared_ptr<NavigationData>> navigationDatas;

  std::shared_ptr<NavigationData> FindNavigationData(int32_t id) const;

  template <class V>
  void Fields(V& v) {
    v("navigationDatas", navigationDatas);
  }
};

ZELKO_JSON(NavigationPath)
ZELKO_JSON(NavigationData)
ZELKO_JSON(NavigationAsset)

}  // namespace zelko
