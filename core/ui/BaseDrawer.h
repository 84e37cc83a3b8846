#pragma once
// The base of named drawers: opens a drawer of the loaded scene by name and turns its animation events
// into hooks. With autoClose it closes itself closeAfter seconds of real time after its open animation
// has finished, unless CheckWillClose then answers false. A scheduled close is never cancelled: it runs
// even when the drawer was closed (and maybe opened again) in between. It sits on the same object as the
// framework drawer; subclasses derive through platform::Cloneable<Derived, BaseDrawer>.
#include <string>
#include <vector>

#include "core/ui/ScreenParams.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowDrawer.h"

namespace platform {
class Canvas;
}

namespace zelko {

class BaseDrawer : public platform::CopyableComponent {
 public:
  bool autoClose = true;
  float closeAfter = 2;

  // An unknown name is only logged ("Drawer <name> does not exist!") and gives nullptr.
  static platform::UIDrawer* Open(const std::string& name);
  // SetParams on the drawer's BaseDrawer first; a drawer without one is logged and not opened.
  static platform::UIDrawer* OpenWithParams(const std::string& name, const ScreenParams& params);
  template <class T>
  static T* Open(const std::string& name) {
    auto* drawer = Open(name);
    return drawer ? drawer->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* OpenWithParams(const std::string& name, const ScreenParams& params) {
    auto* drawer = OpenWithParams(name, params);
    return drawer ? drawer->GetComponent<T>() : nullptr;
  }

  // Closes with the animation.
  void Close();
  // Looked up on first use: the drawer on this object, the canvas on it or above it.
  platform::UIDrawer* drawer();
  platform::Canvas* rootCanvas();

  // The creation hook wires the drawer's events; a subclass's own Awake calls this one first.
  void Awake() override;
  virtual void SetParams(const ScreenParams& params) {}
  virtual void OnOpen() {}
  // Schedules the automatic close when autoClose.
  virtual void OnOpenFinished();
  virtual void OnClose() {}
  virtual void UpdateAutoClose();
  // Asked when the automatic close is due.
  virtual bool CheckWillClose() { return true; }

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  BaseDrawer() = default;
  // Copies the settings; the copy looks its drawer and canvas up again (see RemapReferences).
  BaseDrawer(const BaseDrawer& other) = default;

 private:
  platform::Ref<platform::UIDrawer> _drawer;
  platform::Ref<platform::Canvas> _rootCanvas;
  // Its hooks on the drawer's events, which end with it: a copy wires its own.
  struct Hooks {
    std::vector<platform::Connection> drawerEvents;
  };
  platform::NotCopied<Hooks> hooks_;
};

}  // namespace zelko
