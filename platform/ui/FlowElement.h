#pragma once
// The base of the UI flow's screens (popups, drawers, views): a visibility state, a show and a hide
// animation driven by tweens, and the four animation events.
//
// Every transition that starts also finishes: showing while hiding first ends the hide at once, and
// hiding while showing first ends the show at once, so the events of one element always come as
// show started, show finished, hide started, hide finished. Animations run on real time unless
// ignoreTimeScale is cleared. The element's CanvasGroup (added when missing) carries the fade and
// shuts interaction off while it is not visible; the container (the moving part, the element's own
// rectangle when none is set) carries the move and the scale.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"
#include "platform/ui/FlowAnimation.h"

namespace platform {

class CanvasGroup;
class RectTransform;

enum class VisibilityState { NotVisible, Showing, Visible, Hiding };

class UIFlowElement : public CopyableComponent {
 public:
  UIAnimation showAnimation;
  UIAnimation hideAnimation;
  bool ignoreTimeScale = true;
  Ref<RectTransform> container;

  // Handlers added in code; a copy starts without any.
  Event<> onShowStarted;
  Event<> onShowFinished;
  Event<> onHideStarted;
  Event<> onHideFinished;

  VisibilityState visibility() const { return run_.state; }
  bool isVisible() const { return run_.state == VisibilityState::Visible; }
  bool isShowing() const { return run_.state == VisibilityState::Showing; }
  bool isHiding() const { return run_.state == VisibilityState::Hiding; }
  bool isHidden() const { return run_.state == VisibilityState::NotVisible; }
  // Showing, visible or hiding.
  bool isOnScreen() const { return run_.state != VisibilityState::NotVisible; }

  // The container, or this object's rectangle (added when missing).
  RectTransform* containerRect();
  // Where the container rests when shown; the animation's move is an offset on top of it.
  Vector2 shownPosition();
  void PlaceContainer(Vector2 anchoredPosition);

  // With its animation, or at once with `instantAction` (both events are still raised). Nothing while
  // already showing (or visible) for Show, or hiding (or hidden) for Hide, except that an instant call
  // ends the running animation at once.
  virtual void Show(bool instantAction = false);
  virtual void Hide(bool instantAction = false);

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  // Whether the element is on screen when it wakes.
  virtual bool StartsVisible() const { return false; }
  // Whether a show may start now.
  virtual bool CanShow() const { return true; }
  // After the finished events; the element is alive and settled in the state named.
  virtual void AfterShown() {}
  virtual void AfterHidden() {}

 private:
  void Begin(bool show, bool instant);
  void End();
  void Apply(float progress, const UIAnimation& animation);
  void Settle();
  void MoveBy(RectTransform& rect, Vector2 offset);
  CanvasGroup* group();

  // Where the element stands and what moves it: a copy starts hidden and still.
  struct Run {
    VisibilityState state = VisibilityState::NotVisible;
    Tween tween;
    float progress = 0;
    bool placed = false;
    Vector2 appliedMove{};
    Vector3 shownScale = Vector3::one();
    Ref<CanvasGroup> group;
  };
  NotCopied<Run> run_;
};

}  // namespace platform
