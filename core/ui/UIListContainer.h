#pragma once
// A list container kept inside a screen component: like UIBaseListContainer, but the parent is given
// with each build and the template is the first view held (the first view under the parent), which is
// therefore never destroyed. A parent without any view has no template: building a non-empty list
// throws std::out_of_range. The screen that holds it calls RemapReferences from its own when copied.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/ListContainerDetail.h"
#include "core/ui/UIBaseListContainer.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

template <class T, class UI>
class UIListContainer {
  static_assert(std::is_base_of_v<BaseUIData<T>, UI>, "the views of a list container are BaseUIData<T>");

 public:
  using ViewRef = platform::Ref<UI>;

  virtual ~UIListContainer() = default;

  std::vector<ViewRef> UIList;
  bool destroyRedundant = false;
  bool replacePrefab = false;
  std::function<void(UI*)> onUpdated;
  // The parent given to the last build.
  platform::Ref<platform::GameObject> listContainer;
  std::vector<ViewRef> oldUIList;

  // The records last set (a copy: the container must not point into a caller's list).
  const std::vector<T>& List() const { return list_; }

  // Binds one view per record under `parent` with SetData, then onUpdated. Without a parent the held
  // views are cleared and nothing else changes.
  void SetList(platform::GameObject* parent, const std::vector<T>& list,
               std::function<void(UI*)> onUpdatedCallback = {}) {
    UIList.clear();
    if (!platform::IsAlive(parent)) return;
    onUpdated = std::move(onUpdatedCallback);
    listContainer = platform::Ref<platform::GameObject>(parent);
    UIList = list_container_detail::CollectViews<UI>(parent, true);
    oldUIList.clear();
    list_ = list;
    for (size_t i = 0; i < list_.size(); ++i) {
      if (replacePrefab) UpdateItemWithReplaceRefab(parent, list_[i], static_cast<int>(i));
      else UpdateItem(parent, list_[i], static_cast<int>(i));
    }
    for (auto& old : oldUIList)
      if (UI* view = old.get()) list_container_detail::DropView(view->gameObject());
    CheckRedundant(list_);
  }

  // The caller binds each view itself (SetData is not called). The held views are taken from the
  // active views under `parentObject` only when none are held; new ones are copies of the first.
  void SetList(platform::GameObject* parentObject, const std::vector<T>& list,
               std::function<void(const T&, UI*, int)> onUpdate) {
    if (!list_container_detail::BindByCaller(
            UIList, parentObject, list, onUpdate, [this] { return FirstView(); }, "UIListContainer"))
      return;
    CheckRedundant(list);
  }

  // The template for the record at `index`: the first view held.
  virtual UI* GetPrefab(const T& element, int index) { return FirstView(); }

  void RemapReferences(const platform::CloneMap& map) {
    for (auto& view : UIList) view = map.Map(view);
    listContainer = map.Map(listContainer);
    oldUIList.clear();
  }

 protected:
  void UpdateItem(platform::GameObject* parent, const T& element, int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= UIList.size())
      UIList.emplace_back(list_container_detail::NewView<UI>(GetPrefab(element, index), parent, "UIListContainer"));
    Bind(element, i);
  }

  void UpdateItemWithReplaceRefab(platform::GameObject* parent, const T& element, int index) {
    const size_t i = static_cast<size_t>(index);
    // Asked before the replacement: at index 0 the outgoing first view itself is copied.
    UI* model = GetPrefab(element, index);
    UI* fresh = list_container_detail::NewView<UI>(model, parent, "UIListContainer");
    list_container_detail::PutFresh(UIList, oldUIList, i, fresh);
    Bind(element, i);
  }

  // The first view stays as the template: it is only hidden.
  void CheckRedundant(const std::vector<T>& list) {
    list_container_detail::TrimViews(UIList, list.size(), destroyRedundant, true);
  }

  UI* FirstView() const {
    if (UIList.empty()) throw std::out_of_range("UIListContainer: the container holds no view to copy");
    return UIList.front().get();
  }

 private:
  void Bind(const T& element, size_t i) {
    UI* view = UIList[i].get();
    if (!view) return;
    list_container_detail::Activate(view);
    view->SetData(element);
    if (onUpdated) onUpdated(view);
  }

  std::vector<T> list_;
};

}  // namespace zelko
