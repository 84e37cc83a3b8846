#include "platform/ui/RecycledList.h"

namespace platform {

void RecycledRow::Init(const GameObject* rowTemplate, GameObject* parent, int index) {
  GameObject* row = Instantiate(rowTemplate, parent);
  if (!row) return;  // logged by Instantiate
  row->SetActive(true);
  root_ = Ref<RectTransform>(RectTransform::Of(row));
  itemIndex = index;
  CollectViews();
}

}  // namespace platform
