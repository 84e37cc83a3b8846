/*
 * Fills a container with cards for a group's active packages and runs the countdown to the group's
 * refresh. The group view subscribes under its group id while enabled, and each notification
 * rebuilds the list, sorts it if asked and restarts the countdown. The container picks a template
 * for each card. The separate refresh timer handles the countdown alone and subscribes from its
 * start to its destruction.
 */
#include "ui/widgets/UIIAPPackageGroup.h"

#include <algorithm>

#include "definitions/IAPPackageAsset.h"
#include "platform/ObjectTemplate.h"
#include "player/UserStore.h"

namespace zelko {

// Falls back to the container's own choice at every failed step: no definition, no template name,
// a template that does not load, or one without a card component.
UIIAPPackage* UIPackageContainer::GetPrefab(const std::shared_ptr<InStorePackage>& element, int index) {
  const auto detail = element ? element->GetDetail() : nullptr;
  if (detail && !detail->customPrefab.name.empty())
    if (auto* prefab = platform::ObjectTemplates::Load(detail->customPrefab.name))
      if (auto* card = prefab->GetComponent<UIIAPPackage>()) return card;
  return UIListContainer::GetPrefab(element, index);
}

// Without the asset or the group, the name ends after the dash.
std::string UIIAPPackageGroup::EditorName() const {
  auto* asset = IAPPackageAsset::Ins();
  const auto detail = asset ? asset->FindGroup(groupId.id) : nullptr;
  return "UIIAPGroup - " + (detail ? detail->name : std::string());
}

void UIIAPPackageGroup::OnEnable() {
  // An id of -1 means no group has been chosen, so nothing is subscribed.
  if (groupId.id == -1) return;
  auto* store = UserStore::Ins();
  if (!store) return;
  group = store->FindGroup(groupId.id);
  // The store raises an error for a group it holds no record of.
  if (!group) return;
  subscribed_ = true;
  store->Subscribe(this, std::to_string(groupId.id));
}

void UIIAPPackageGroup::OnDisable() {
  // Lets OnDestroy call this again after a disable without unsubscribing twice.
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* store = UserStore::Ins()) store->Unsubscribe(static_cast<IObserver*>(this));
}

void UIIAPPackageGroup::OnDestroy() { OnDisable(); }

void UIIAPPackageGroup::OnNotify(IObservable*, const std::vector<std::string>&) {
  auto* store = UserStore::Ins();
  if (!store) return;
  const auto list = store->FindActiveInGroup(groupId.id);
  container.SetList(gameObject(), list);
  if (statusSort) {
    // Ranks paid in stock 1, free 0, paid and sold out -1, and a card without data -2. Free is
    // tested before stock, so a sold-out free package keeps 0.
    auto key = [](const platform::Ref<UIIAPPackage>& card) {
      const auto* view = card.get();
      const auto package = view ? view->InStorePackage : nullptr;
      const auto detail = package ? package->GetDetail() : nullptr;
      if (!detail) return -2;
      if (detail->free) return 0;
      return package->OutStock() ? -1 : 1;
    };
    // Highest rank first, with ties keeping the store's order: free, sold out, paid A, paid B rank
    // 0, -1, 1, 1 and become paid A, paid B, free, sold out.
    std::stable_sort(container.UIList.begin(), container.UIList.end(),
                     [&](const auto& a, const auto& b) { return key(a) > key(b); });
    // Sorting the vector does not move the objects, so their sibling order is set to match.
    for (size_t i = 0; i < container.UIList.size(); ++i)
      if (auto* view = container.UIList[i].get()) view->transform().SetSiblingIndex(static_cast<int>(i));
  }
  // Runs once the cards are in their final order, before the countdown is updated.
  OnPostUpdatePackages();
  if (auto* countdown = refreshTime.get()) {
    const auto detail = group ? group->GetDetail() : nullptr;
    countdown->gameObject()->SetActive(detail && detail->refreshConfig.enabled);
    if (group) countdown->StartWithDuration(static_cast<float>(group->LastSeconds()));
  }
}

void UIIAPPackageGroupRefreshTime::Reset() {
  if (!refreshTime.get()) refreshTime = platform::Ref<UICountDownTime>(GetComponentInChildren<UICountDownTime>(true));
}

void UIIAPPackageGroupRefreshTime::Start() {
  if (groupId.id == -1) return;
  auto* store = UserStore::Ins();
  group = store ? store->FindGroup(groupId.id) : nullptr;
  if (!group) return;
  // The refresh setting is read once, here. A group that does not refresh hides this object and is
  // never subscribed to.
  const auto detail = group->GetDetail();
  const bool enabled = detail && detail->refreshConfig.enabled;
  gameObject()->SetActive(enabled);
  if (!enabled) return;
  subscribed_ = true;
  store->Subscribe(this, std::to_string(groupId.id));
}

void UIIAPPackageGroupRefreshTime::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* store = UserStore::Ins()) store->Unsubscribe(static_cast<IObserver*>(this));
}

void UIIAPPackageGroupRefreshTime::OnNotify(IObservable*, const std::vector<std::string>&) {
  // Restarts from the group's remaining seconds, so that the display follows a refresh.
  if (auto* countdown = refreshTime.get(); countdown && group)
    countdown->StartWithDuration(static_cast<float>(group->LastSeconds()));
}

}  // namespace zelko
