#pragma once
// The active packages of one package group as cards, optionally sorted by status (paid in stock, then
// free, then sold out), with the group's countdown to its next refresh; and that countdown alone.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIListContainer.h"
#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "core/util/UICountDownTime.h"
#include "platform/GameObject.h"
#include "ui/widgets/UIIAPPackage.h"

namespace zelko {

// Each card is replaced by a fresh copy of its template: the package's own card when its definition
// names one, else the container's first card.
class UIPackageContainer : public UIListContainer<std::shared_ptr<InStorePackage>, UIIAPPackage> {
 public:
  UIPackageContainer() { replacePrefab = true; }
  UIIAPPackage* GetPrefab(const std::shared_ptr<InStorePackage>& element, int index) override;
};

class UIIAPPackageGroup : public platform::Component, public IObserver {
 public:
  IAPGroupId groupId{-1};
  platform::Ref<UICountDownTime> refreshTime;
  bool statusSort = false;
  UIPackageContainer container;
  std::shared_ptr<InStorePackageGroup> group;

  // The name the editor gives the object: "UIIAPGroup - " and the group's name.
  std::string EditorName() const;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  virtual void OnPostUpdatePackages() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
};

class UIIAPPackageGroupRefreshTime : public platform::Component, public IObserver {
 public:
  IAPGroupId groupId{-1};
  platform::Ref<UICountDownTime> refreshTime;
  std::shared_ptr<InStorePackageGroup> group;

  // What the editor does on adding it: the first countdown among its children.
  void Reset();
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
};

}  // namespace zelko
