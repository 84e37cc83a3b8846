#pragma once
// A scene component that keeps one view per record of a list under its container: it reuses the views
// already there, makes missing ones from a template (GetPrefab, per record) and hides or destroys the
// ones left over. Subclasses derive through platform::Cloneable<Derived, UIBaseListContainer<T, UI>>.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/ListContainerDetail.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

namespace list_container_detail {

// The caller-bound build shared by both containers: the held views are taken from the active views
// under `parent` only when none are held, a missing one is a copy of model(), and each record goes to
// onUpdate. False (logged) without a live parent.
template <class T, class UI, class Model>
bool BindByCaller(std::vector<platform::Ref<UI>>& views, platform::GameObject* parent, const std::vector<T>& list,
                  const std::function<void(const T&, UI*, int)>& onUpdate, Model model, const char* owner) {
  if (!platform::IsAlive(parent)) {
    platform::Log::Error(std::string(owner) + ": no container object to build the list in");
    return false;
  }
  if (views.empty()) views = CollectViews<UI>(parent, false);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i >= views.size()) views.emplace_back(NewView<UI>(model(), parent, owner));
    UI* view = views[i].get();
    if (!view) continue;
    Activate(view);
    if (onUpdate) onUpdate(list[i], view, static_cast<int>(i));
  }
  return true;
}

// `fresh` takes slot i; the view it replaces is kept in `replaced` until the build ends.
template <class UI>
void PutFresh(std::vector<platform::Ref<UI>>& views, std::vector<platform::Ref<UI>>& replaced, size_t i, UI* fresh) {
  if (i < views.size()) {
    replaced.push_back(views[i]);
    views[i] = platform::Ref<UI>(fresh);
  } else {
    views.emplace_back(fresh);
  }
}

// The views past the first `count` are hidden, or dropped with `destroy` (except the first one when
// `keepFirst`); dead ones are forgotten.
template <class UI>
void TrimViews(std::vector<platform::Ref<UI>>& views, size_t count, bool destroy, bool keepFirst) {
  size_t i = count;
  while (i < views.size()) {
    UI* view = views[i].get();
    if (!destroy || (keepFirst && i == 0)) {
      if (view && view->gameObject()) view->gameObject()->SetActive(false);
      ++i;
      continue;
    }
    if (view) DropView(view->gameObject());
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::erase_if(views, [](const platform::Ref<UI>& v) { return !v; });
}

}  // namespace list_container_detail

template <class T, class UI>
class UIBaseListContainer : public platform::CopyableComponent {
  static_assert(std::is_base_of_v<BaseUIData<T>, UI>, "the views of a list container are BaseUIData<T>");

 public:
  using ViewRef = platform::Ref<UI>;

  platform::Ref<platform::GameObject> container;
  ViewRef prefab;
  std::vector<ViewRef> uiList;
  // Surplus views are destroyed instead of hidden.
  bool destroyRedundant = false;
  // Every build makes fresh views instead of reusing the held ones.
  bool replacePrefab = false;
  std::function<void(UI*)> onUpdated;
  // Views replaced during the current build, destroyed at its end.
  std::vector<ViewRef> oldUIList;

  // The records last set (a copy: the container must not point into a caller's list).
  const std::vector<T>& List() const { return list_; }

  // Binds one view per record with SetData, then onUpdated. Without a container the held views are
  // cleared and nothing else changes.
  void SetList(const std::vector<T>& list, std::function<void(UI*)> onUpdatedCallback = {}) {
    uiList.clear();
    platform::GameObject* parent = container.get();
    if (!parent) return;
    onUpdated = std::move(onUpdatedCallback);
    uiList = list_container_detail::CollectViews<UI>(parent, true);
    oldUIList.clear();
    list_ = list;
    for (size_t i = 0; i < list_.size(); ++i) {
      if (replacePrefab) UpdateItemWithReplaceRefab(list_[i], static_cast<int>(i));
      else UpdateItem(list_[i], static_cast<int>(i));
    }
    for (auto& old : oldUIList)
      if (UI* view = old.get()) list_container_detail::DropView(view->gameObject());
    CheckRedundant(list_);
  }

  // The caller binds each view itself (SetData is not called). The held views are taken from the
  // active views under `parentObject` only when none are held; new ones are copies of `prefab`.
  void SetList(platform::GameObject* parentObject, const std::vector<T>& list,
               std::function<void(const T&, UI*, int)> onUpdate) {
    if (!list_container_detail::BindByCaller(
            uiList, parentObject, list, onUpdate, [this] { return prefab.get(); }, "UIBaseListContainer"))
      return;
    CheckRedundant(list);
  }

  // The template for the record at `index`.
  virtual UI* GetPrefab(const T& element, int index) { return prefab.get(); }

  void RemapReferences(const platform::CloneMap& map) override {
    container = map.Map(container);
    prefab = map.Map(prefab);
    for (auto& view : uiList) view = map.Map(view);
    oldUIList.clear();
  }

 protected:
  UIBaseListContainer() = default;
  UIBaseListContainer(const UIBaseListContainer&) = default;

  void UpdateItem(const T& element, int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= uiList.size())
      uiList.emplace_back(
          list_container_detail::NewView<UI>(GetPrefab(element, index), container.get(), "UIBaseListContainer"));
    Bind(element, i);
  }

  void UpdateItemWithReplaceRefab(const T& element, int index) {
    const size_t i = static_cast<size_t>(index);
    UI* model = GetPrefab(element, index);
    UI* fresh = list_container_detail::NewView<UI>(model, container.get(), "UIBaseListContainer");
    list_container_detail::PutFresh(uiList, oldUIList, i, fresh);
    Bind(element, i);
  }

  void CheckRedundant(const std::vector<T>& list) {
    list_container_detail::TrimViews(uiList, list.size(), destroyRedundant, false);
  }

 private:
  void Bind(const T& element, size_t i) {
    UI* view = uiList[i].get();
    if (!view) return;
    list_container_detail::Activate(view);
    view->SetData(element);
    if (onUpdated) onUpdated(view);
  }

  std::vector<T> list_;
};

}  // namespace zelko
