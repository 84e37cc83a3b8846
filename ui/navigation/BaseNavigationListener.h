#pragma once
// Listeners placed in the scenes that answer one game event of a navigation path: press a button,
// open a tab, bring a list item into view. A listener listens exactly while it is enabled and its game
// event is known; one whose id names no game event never reacts.
#include <functional>
#include <memory>
#include <string>

#include "core/util/Ids.h"
#include "definitions/FeatureConfig.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneEvent.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Button;
}
namespace zelko {
class UITabItem;
}

namespace navigation_detail {

// Frames a rectangle is watched for settling before its event goes out anyway.
inline constexpr int kMaxSettleFrames = 60;

// Calls `raise` with the rectangle at once, or, when the object carries a content size fitter, in the
// first frame whose rectangle equals the one of the frame before (at once when it is all zeros). A
// rectangle still changing after kMaxSettleFrames frames is raised then, with a warning.
void RaiseWhenSettled(platform::Component& owner, platform::RectTransform* rect,
                      std::function<void(platform::RectTransform*)> raise);

}  // namespace navigation_detail

class BaseNavigationListener : public platform::CopyableComponent {
 public:
  // The game event answered.
  NavigationPathId navigationPathId;

  // Resolved from navigationPathId; none when no game event has it.
  const std::shared_ptr<zelko::GameEvent>& GameEvent() const { return gameEvent_; }
  platform::RectTransform* rectTransform();

  virtual std::string PrefixName() const { return ""; }
  // Names its event after its object: PrefixName followed by the object's name. Takes the id of the
  // game event of that name, adding one to the design data when there is none (an authoring aid).
  virtual void Reset();
  virtual void RegisterListener();
  virtual void UnregisterListener();
  // The message of its game event arrived.
  virtual void InvokeEvent(const std::string& message) = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Resolve();
  std::shared_ptr<zelko::GameEvent> gameEvent_;
  platform::Ref<platform::RectTransform> rect_;
  struct Run {
    platform::Connection listening;
  };
  platform::NotCopied<Run> run_;
};

// Presses its button as a player's click would (a button the player cannot use is not pressed).
class NavigationButtonListener : public BaseNavigationListener {
 public:
  platform::Ref<platform::Button> button;
  void Reset() override;
  void InvokeEvent(const std::string& message) override;
  PLATFORM_CLONE_BY_COPY(NavigationButtonListener)
  void RemapReferences(const platform::CloneMap& map) override;
};

// Raises only the event its button's click binds in the scene.
class NavigationButton : public BaseNavigationListener {
 public:
  platform::Ref<platform::Button> button;
  void Reset() override;
  void InvokeEvent(const std::string& message) override;
  PLATFORM_CLONE_BY_COPY(NavigationButton)
  void RemapReferences(const platform::CloneMap& map) override;
};

// Raises its scene event with its rectangle once the rectangle has settled; a list's scroll handler
// listens to bring it into view.
class NavigationScrollFocusItem : public BaseNavigationListener {
 public:
  platform::SceneEvent<platform::RectTransform*> sceneEvent;
  std::string PrefixName() const override { return "Focus"; }
  void InvokeEvent(const std::string& message) override;
  PLATFORM_CLONE_BY_COPY(NavigationScrollFocusItem)
};

// Opens its tab as a click on the tab item would, with the bar's or the pages' animation.
class NavigationTabItem : public BaseNavigationListener {
 public:
  platform::Ref<zelko::UITabItem> tabItem;
  std::string PrefixName() const override { return "GoToTab"; }
  void Reset() override;
  void InvokeEvent(const std::string& message) override;
  PLATFORM_CLONE_BY_COPY(NavigationTabItem)
  void RemapReferences(const platform::CloneMap& map) override;
};
