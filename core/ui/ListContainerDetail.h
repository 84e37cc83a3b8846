#pragma once
// What the two list containers share: gathering the views under a parent, making and dropping views.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"

namespace zelko::list_container_detail {

// The views in the parent's subtree, the parent included, in hierarchy order.
template <class UI>
std::vector<platform::Ref<UI>> CollectViews(platform::GameObject* parent, bool includeInactive) {
  std::vector<platform::Ref<UI>> out;
  for (UI* view : parent->GetComponentsInChildren<UI>(includeInactive)) out.emplace_back(view);
  return out;
}

// A copy of `model` as the last child of `parent`; nullptr (logged) without a live model.
template <class UI>
UI* NewView(const UI* model, platform::GameObject* parent, const char* owner) {
  if (!platform::IsAlive(model)) {
    platform::Log::Error(std::string(owner) + ": there is no template to make a view from");
    return nullptr;
  }
  return platform::Instantiate(model, parent);
}

// Out of the parent at once, so a later build in the same frame never takes it up again, and destroyed
// at the end of the frame, so a view whose own handler rebuilt the list is not freed under it.
inline void DropView(platform::GameObject* object) {
  if (!platform::IsAlive(object)) return;
  object->SetActive(false);
  object->SetParent(nullptr, false);
  platform::Destroy(object);
}

template <class UI>
void Activate(UI* view) {
  if (auto* object = view->gameObject()) object->SetActive(true);
}

}  // namespace zelko::list_container_detail
