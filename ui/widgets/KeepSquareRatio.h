#pragma once
// A rectangle that takes one side from the screen canvas whenever its dimensions change: with
// isHorizontalScreen its height becomes the canvas width, otherwise its width becomes the canvas
// height; it is then placed at its anchors.
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

class KeepSquareRatio : public platform::CopyableComponent, public platform::IRectDimensionsListener {
 public:
  bool isHorizontalScreen = false;

  void OnRectTransformDimensionsChange() override;
  PLATFORM_CLONE_BY_COPY(KeepSquareRatio)

 private:
  platform::RectTransform* rect();
  platform::RectTransform* canvasRect();

  // Set while it changes its own size, which tells it of a change again.
  bool selfApply = false;
  platform::Ref<platform::RectTransform> _rect;
  platform::Ref<platform::Canvas> _uiCanvas;
  platform::Ref<platform::RectTransform> _uiCanvasRect;
};
