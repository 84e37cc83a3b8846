/*
 * Makes a row's view from a template and measures it for the list. A resizable row's own positive
 * size wins over the preferred size of its content.
 */
#include "platform/ui/RecycledList.h"

namespace platform {

void RecycledRow::Init(const GameObject* rowTemplate, GameObject* parent, int index) {
  GameObject* row = Instantiate(rowTemplate, parent);
  // The holder then has no root, and rebuilding or measuring it does nothing and gives 0.
  if (!row) return;  // logged by Instantiate
  row->SetActive(true);
  root_ = Ref<RectTransform>(RectTransform::Of(row));
  itemIndex = index;
  CollectViews();
}

void RecycledRow::RebuildLayout() {
  if (RectTransform* rect = root()) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

float RecycledRow::MeasuredSize(int axis) const {
  RectTransform* rect = root();
  return rect ? LayoutUtility::GetPreferredSize(rect, axis) : 0;
}

void ResizableRow::RebuildLayout() {
  if (RequestUpdateSize) {
    // Cleared so that each request sizes the root once, before the layout inside it is rebuilt.
    RequestUpdateSize = false;
    if (RectTransform* rect = root()) {
      Vector2 size = rect->sizeDelta();
      (verticalList ? size.y : size.x) = verticalList ? SizeDelta.y : SizeDelta.x;
      rect->set_sizeDelta(size);
    }
  }
  RecycledRow::RebuildLayout();
}

float ResizableRow::MeasuredSize(int axis) const {
  const float own = axis == 1 ? SizeDelta.y : SizeDelta.x;
  return own > 0 ? own : RecycledRow::MeasuredSize(axis);
}

}  // namespace platform
