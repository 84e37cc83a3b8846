#pragma once
// What a stat-progress step unlocks: one view per content (its name, and its item's or feature's view
// or else its icon) and the list of them.
#include <memory>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "definitions/UnlockContentAsset.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

class UIUnlockContent
    : public platform::Cloneable<UIUnlockContent, zelko::BaseUIData<std::shared_ptr<zelko::UnlockContentDetail>>> {
 public:
  platform::Ref<platform::Text> nameText;               // optional
  platform::Ref<platform::Image> icon;                  // optional
  platform::Ref<platform::GameObject> prefabContainer;  // optional
  // The copy of the content's view shown now.
  platform::Ref<platform::GameObject> uiPrefab;

  void SetData(std::shared_ptr<zelko::UnlockContentDetail> detail) override;
  void RemapReferences(const platform::CloneMap& map) override;
};

class UIUnlockContents : public platform::Cloneable<UIUnlockContents> {
 public:
  zelko::UIListContainer<std::shared_ptr<zelko::UnlockContentDetail>, UIUnlockContent> listContainer;

  // Every view under it, hidden ones included, looked up once.
  const std::vector<platform::Ref<UIUnlockContent>>& UnlockContents();
  void SetData(const std::vector<std::shared_ptr<zelko::UnlockContentDetail>>& unlockContentDetails);
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    std::vector<platform::Ref<UIUnlockContent>> views;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};
