#pragma once
// The cross-promotion view: two different promoted games, each with its name, picture, icon, rating
// stars and buttons to its store page and its policy page. Without a fetched list of two games or
// more, both game views stay hidden.
#include <cstdint>
#include <vector>

#include "monetization/promotion/IGP.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace zelko {

class UIGameRankPoint : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Image>> stars;

  // Takes the images of its object and children when none are set, filled horizontally from the left.
  void Reset();
  // Star i is filled by min(1, max(0, value - i)).
  void SetValue(float value);
};

class UIGameSelectionInfo : public platform::Component {
 public:
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::Text> storeText;
  platform::Ref<platform::RawImage> gameIcon;
  platform::Ref<platform::RawImage> gameImage;
  platform::Ref<platform::Button> openButton;
  platform::Ref<platform::Button> policyButton;
  platform::Ref<UIGameRankPoint> rankPoint;
  platform::Ref<platform::GameObject> androidNode;
  platform::Ref<platform::GameObject> iOSNode;
  IGPGameInfo gameInfo;

  void Start() override;
  void SetData(const IGPGameInfo& game);

 private:
  platform::Connection open_, policy_;
  uint64_t shown_ = 0;
};

class UIGameSelection : public platform::Component {
 public:
  platform::Ref<UIGameSelectionInfo> game1;
  platform::Ref<UIGameSelectionInfo> game2;
  bool fechtDoneListenning = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnFetchDone();
  void Refresh();

 private:
  void SetGamesActive(bool active);
  platform::Connection fetchDone_;
};

}  // namespace zelko
