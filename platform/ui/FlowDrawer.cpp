/*
 * Keeps a list, shared by the whole program, of the drawers that have woken, which the lookups
 * walk; showing and hiding are left to the base element. Entries are references that go empty when
 * their drawer dies, so lookups skip those.
 */
#include "platform/ui/FlowDrawer.h"

#include <algorithm>

#include "platform/Application.h"

namespace platform {
namespace {

std::vector<Ref<UIDrawer>>& Drawers() {
  static std::vector<Ref<UIDrawer>> drawers;
  static const bool hooked = [] {
    // Registered once, on first use, so a reset leaves the list empty.
    Application::AddResetHook([] { Drawers().clear(); });
    return true;
  }();
  (void)hooked;
  return drawers;
}

}  // namespace

UIDrawer::UIDrawer() {
  showAnimation.duration = 0.3f;
  hideAnimation.duration = 0.3f;
}

UIDrawer* UIDrawer::Get(const std::string& drawerName) {
  for (const auto& ref : Drawers())
    if (auto* d = ref.get(); d && d->drawerName == drawerName) return d;
  return nullptr;
}

std::vector<UIDrawer*> UIDrawer::All() {
  std::vector<UIDrawer*> out;
  for (const auto& ref : Drawers())
    if (auto* d = ref.get()) out.push_back(d);
  return out;
}

void UIDrawer::Awake() {
  UIFlowElement::Awake();
  auto& list = Drawers();
  std::erase_if(list, [](const Ref<UIDrawer>& r) { return !r; });
  list.push_back(Ref<UIDrawer>(this));
}

void UIDrawer::OnDestroy() {
  // Matches by raw pointer and sweeps out dead entries in the same pass.
  std::erase_if(Drawers(), [this](const Ref<UIDrawer>& r) { return !r || r.raw() == this; });
}

}  // namespace platform
