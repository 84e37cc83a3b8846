#pragma once
// The gatcha's entry button: shows whether a wheel or a lucky-box board is on offer and the time until
// it is replaced, and raises the scene event of the one to open.
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/SceneEvent.h"

namespace platform {
class Button;
}

namespace zelko {

class UICountDownTime;

class UIGatchaButton : public platform::Component, public IObserver {
 public:
  platform::Ref<platform::Button> button;         // required
  platform::Ref<UICountDownTime> countDownTime;   // required
  platform::Ref<platform::GameObject> spinNode;
  platform::Ref<platform::GameObject> luckyBoxesNode;
  platform::SceneEvent<> onSpinClick;
  platform::SceneEvent<> onLuckyBoxClick;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void HandleClick();

  // Wires the click and follows the gatcha state (which draws it at once).
  void Start() override;
  void OnDestroy() override;
  // Authoring aid: the button on the same object, and the object's name.
  void Reset();

 private:
  platform::Connection click_;
  bool subscribed_ = false;
};

}  // namespace zelko
