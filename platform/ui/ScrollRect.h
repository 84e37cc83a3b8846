#pragma once
// A scroll view: a content rectangle moved inside a viewport by drags, by code or by its normalized
// position (0 at the left / bottom end, 1 at the right / top end). Bounds are measured in the
// viewport's space. After a drag the content keeps its velocity (inertia) and, when it overshoots,
// springs back (elastic) or is stopped at the edge (clamped) in the late update.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform;

class ScrollRect : public CopyableComponent,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's own rectangle when unset

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;

  Event<Vector2> onValueChanged;

  RectTransform* viewRect() const;
  Vector2 velocity() const { return motion_.velocity; }
  void set_velocity(Vector2 v) { motion_.velocity = v; }
  void StopMovement() { motion_.velocity = {}; }
  bool dragging() const { return motion_.dragging; }

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return GetNormalized(0); }
  void set_horizontalNormalizedPosition(float value) { SetNormalized(value, 0); }
  float verticalNormalizedPosition() const { return GetNormalized(1); }
  void set_verticalNormalizedPosition(float value) { SetNormalized(value, 1); }

  // Content and view bounds in the viewport's space (content grown to the view when smaller).
  Rect contentBounds() const;
  Rect viewBounds() const;

  // The four drag calls of the input system; subclasses may extend them.
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void LateUpdate() override;
  PLATFORM_CLONE_BY_COPY(ScrollRect)
  void RemapReferences(const CloneMap& map) override;

 private:
  float GetNormalized(int axis) const;
  void SetNormalized(float value, int axis);
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  bool ScreenToView(Vector2 screen, Vector2& local) const;

  // The motion under way (the bounds are refreshed by const reads): a copy starts at rest.
  struct Motion {
    Vector2 velocity{};
    bool dragging = false;
    Vector2 pointerStartLocal{};
    Vector2 contentStartPosition{};
    Rect contentBounds{};
    Rect viewBounds{};
    bool hasPrev = false;
    Vector2 prevPosition{};
    Rect prevContentBounds{};
    Rect prevViewBounds{};
  };
  mutable NotCopied<Motion> motion_;
};

}  // namespace platform
