#pragma once
// A scroll view: a content rectangle moved inside a viewport by drags, by code or by its normalized
// position (0 at the left / bottom end, 1 at the right / top end). Bounds are measured in the
// viewport's space. After a drag the content keeps its velocity (inertia) and, when it overshoots,
// springs back (elastic) or is stopped at the edge (clamped) in the late update.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform;

class ScrollRect : public Component, public CloneReferences {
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
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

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
  virtual void OnInitializePotentialDrag(PointerEventData& e);
  virtual void OnBeginDrag(PointerEventData& e);
  virtual void OnDrag(PointerEventData& e);
  virtual void OnEndDrag(PointerEventData& e);

  void LateUpdate() override;
  std::shared_ptr<Component> CloneComponent() const override;
  void RemapReferences(const CloneMap& map) override;

 private:
  float GetNormalized(int axis) const;
  void SetNormalized(float value, int axis);
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  bool ScreenToView(Vector2 screen, Vector2& local) const;

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{};
  Vector2 contentStartPosition_{};
  mutable Rect contentBounds_{};
  mutable Rect viewBounds_{};
  bool hasPrev_ = false;
  Vector2 prevPosition_{};
  Rect prevContentBounds_{};
  Rect prevViewBounds_{};
};

}  // namespace platform
