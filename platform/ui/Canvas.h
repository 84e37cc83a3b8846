#pragma once
// Canvases (the root of a UI tree), their scalers, and canvas groups (alpha and interaction for a
// subtree).
#include <memory>

#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Rect.h"

namespace platform {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A root canvas that is not in world space sizes its own rectangle to the screen: world units are
// screen pixels under an overlay canvas (or a camera canvas without a camera), and the camera's
// world units when it has one. Its late update brings the layout of its tree up to date.
class Canvas : public CopyableComponent {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;
  bool overrideSorting = false;
  float referencePixelsPerUnit = 100;

  // From a CanvasScaler on this object when it has an enabled one.
  float scaleFactor() const;
  void set_scaleFactor(float factor);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The screen pixels this canvas covers.
  Rect pixelRect() const;

  // Sizes every root canvas to the screen and runs the layout of every canvas tree.
  static void ForceUpdateCanvases();

  void LateUpdate() override;
  PLATFORM_CLONE_BY_COPY(Canvas)
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class RectTransform;
  void DriveRect(RectTransform& rect) const;
  float scaleFactor_ = 1;
};

class CanvasScaler : public CopyableComponent {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0;

  float ComputeScaleFactor() const;
  PLATFORM_CLONE_BY_COPY(CanvasScaler)

 private:
  // The last blended factor and what it was worked out from.
  struct Blend {
    bool known = false;
    float w = 0, h = 0, t = 0, factor = 1;
  };
  mutable NotCopied<Blend> blend_;
};

class CanvasGroup : public CopyableComponent {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the enabled groups on the object and above it let its controls be used.
  static bool AllowsInteraction(const GameObject* object);
  // The product of the enabled groups' alphas on the object and above it.
  static float EffectiveAlpha(const GameObject* object);

  PLATFORM_CLONE_BY_COPY(CanvasGroup)
};

}  // namespace platform
