#pragma once
// The rectangle of a UI object: a component beside the object's Transform. Anchors are fractions of
// the parent's rectangle, the pivot a fraction of this one; anchoredPosition is the pivot's offset
// from the anchor reference point. The Transform's localPosition follows (and is read back when
// something else, a tween for instance, moved it), so world positions come from the Transform chain.
#include <array>
#include <memory>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;

class RectTransform : public CopyableComponent {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  // The object's rectangle, added when missing.
  static RectTransform* Of(GameObject* object);

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 v);
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 v);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 v);

  // Anchors, pivot, size and anchored position at once: as the five setters in that order, laid out
  // once.
  void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition);

  // In the object's own space: the pivot is at (0, 0).
  Rect rect() const;
  // Sets the size on one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins to one parent edge with anchors on that edge: inset from it, size along the axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  // The bounding box of the world corners; screen pixels under an overlay canvas.
  Rect worldRect() const;
  bool ContainsWorldPoint(Vector2 point) const;

  // The local position with this rectangle brought up to date; the world position with its parents too.
  Vector3 localPosition() const;
  Vector3 position() const;
  // Moves the rectangle to a world position; its anchored position follows (a copy that has not been
  // laid out yet included).
  void set_position(Vector3 world);

  RectTransform* parentRect() const;
  // The nearest canvas on this object or above it.
  Canvas* canvas() const;

  // Brings the Transform in line with the rectangle (parents first).
  void ForceUpdate() const { Sync(); }

  PLATFORM_CLONE_BY_COPY(RectTransform)

 private:
  friend class Canvas;
  void Sync() const;
  // This rectangle alone (with its parents the first time): its local position depends on its
  // parent's size, never its position, so changes and reads in its own space need no pass over the
  // parents.
  void SyncSelf() const;
  // A root canvas's rectangle takes the screen's size; true for one.
  bool DriveByCanvas() const;
  Vector2 AnchorReference() const;
  void WriteLocal() const;
  // The size of rect(), kept until a rectangle or the scenes' structure changes.
  Vector2 Size() const;
  // The nearest rectangle above this one, past plain objects in between.
  const RectTransform* RectAbove() const;
  void Link() const;
  // After a change to any rectangle's size or anchors: every kept size is worked out again.
  static void RectsChanged();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{};
  // What this component last put into localPosition; a copy has written nothing yet.
  struct Written {
    Vector2 at{};
    bool any = false;
  };
  mutable NotCopied<Written> written_;
  // Worked out from the structure (parents, components): good while its stamp is the current one.
  // A copy starts with none of them.
  struct Links {
    Links() = default;
    Links(const Links&) {}
    Links& operator=(const Links&) {
      structure = ~uint64_t{0};
      return *this;
    }
    uint64_t structure = ~uint64_t{0};
    const RectTransform* parent = nullptr;  // on the parent object
    const RectTransform* above = nullptr;   // the nearest up the chain
  };
  mutable Links links_;
  // The size, good while no rectangle and nothing in the structure changed, and the topmost rectangle
  // of its chain with an enabled canvas, looked at again each time: that canvas may take a new screen
  // size without a call.
  struct Sized {
    Sized() = default;
    Sized(const Sized&) {}
    Sized& operator=(const Sized&) {
      structure = ~uint64_t{0};
      return *this;
    }
    uint64_t structure = ~uint64_t{0};
    uint64_t rects = 0;
    const RectTransform* top = nullptr;
    Vector2 size{};
  };
  mutable Sized sized_;
};

// A component told when the size of its object's rectangle changes: after any change of a rectangle's
// size or anchors (its own or a parent's) and after each layout rebuild (which tells its changes at
// its end, while it still counts as running), every active listener whose rectangle's size differs from the one it last saw is told,
// once per change; the first look counts as a change. A listener that resizes its own rectangle from
// the call is told again from inside it.
class IRectDimensionsListener {
 public:
  virtual ~IRectDimensionsListener() { Forget(this); }
  virtual void OnRectTransformDimensionsChange() = 0;

  // Looks at every live listener now.
  static void CheckAll();
  static bool AnyLive();

 protected:
  IRectDimensionsListener() { Keep(this); }
  IRectDimensionsListener(const IRectDimensionsListener&) { Keep(this); }
  IRectDimensionsListener& operator=(const IRectDimensionsListener&) { return *this; }

 private:
  static void Keep(IRectDimensionsListener* listener);
  static void Forget(IRectDimensionsListener* listener);
  struct Seen {
    bool known = false;
    Vector2 size{};
  };
  NotCopied<Seen> seen_;
};

// Conversions between screen pixels and rectangles. A null camera is the overlay case, where world
// units are screen pixels.
class Camera;
class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // The screen point in the rectangle's local space; false when there is no usable rectangle.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* camera = nullptr);
  // The screen rectangle (pixels, origin bottom left) around the element as its canvas shows it,
  // through the root canvas's camera when it has one.
  static Rect ScreenRect(const RectTransform* rect);
};

}  // namespace platform
