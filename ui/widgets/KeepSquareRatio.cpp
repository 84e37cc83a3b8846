/*
 * Resizes its own rectangle from the root canvas on each dimension change while enabled. The
 * callback fetches both rectangles through rect() and canvasRect(), which look them up on first
 * use and keep them.
 */
#include "ui/widgets/KeepSquareRatio.h"

platform::RectTransform* KeepSquareRatio::rect() {
  if (!_rect) _rect = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  return _rect.get();
}

platform::RectTransform* KeepSquareRatio::canvasRect() {
  if (!_uiCanvas) {
    platform::Canvas* canvas = GetComponentInParent<platform::Canvas>(true);
    _uiCanvas = platform::Ref<platform::Canvas>(canvas ? canvas->rootCanvas() : nullptr);
    // The stored rectangle belonged to the earlier canvas, so it is dropped and fetched again from
    // the new one.
    _uiCanvasRect.reset();
  }
  if (!_uiCanvasRect && _uiCanvas)
    _uiCanvasRect = platform::Ref<platform::RectTransform>(_uiCanvas->GetComponent<platform::RectTransform>());
  return _uiCanvasRect.get();
}

void KeepSquareRatio::OnRectTransformDimensionsChange() {
  if (selfApply || !enabled()) return;
  platform::RectTransform* own = rect();
  platform::RectTransform* canvas = canvasRect();
  if (!own || !canvas) return;
  selfApply = true;
  // A root canvas takes the screen's size when its rectangle is read.
  const platform::Vector2 canvasSize = canvas->rect().size();
  const platform::Vector2 ownSize = own->sizeDelta();
  // On a 1080 by 1920 canvas with isHorizontalScreen off, the width becomes 1920 and the height
  // stays. Without selfApply this write would call the method again from within itself.
  own->set_sizeDelta(isHorizontalScreen ? platform::Vector2{ownSize.x, canvasSize.x}
                                        : platform::Vector2{canvasSize.y, ownSize.y});
  own->set_anchoredPosition({0, 0});
  selfApply = false;
}
