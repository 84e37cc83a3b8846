/*
 * Shows granted rewards, singly and as a list. UIConsumedReward fills its labels and icon and
 * places a fresh copy of the reward's item view in a container, replacing the earlier copy.
 * UIConsumedRewards stores the results and leaves it to its list container to show them.
 */
#include "ui/widgets/UIConsumedReward.h"

#include "core/util/NumberExt.h"
#include "core/util/SceneObjectExt.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/widgets/LabelTerm.h"

namespace zelko {

using platform::GameObject;
using platform::Ref;

void UIConsumedReward::SetData(std::shared_ptr<ConsumedReward> rewardResult) {
  rewardResult_ = std::move(rewardResult);
  // A null reward is stored, but the labels, icon and copy stay as they were.
  if (!rewardResult_) return;
  const ConsumedReward& r = *rewardResult_;
  ShowOnLabel(nameText.get(), r.Name);
  if (platform::Text* amount = amountText.get()) amount->set_text("x" + NumberExt::ToShortString(r.Amount, 6));
  GameObject* container = prefabContainer.get();
  // Cleared before the item view is checked, so a reward without one does not keep the previous
  // reward's copy.
  if (container) SceneObjectExt::RemoveAllChildren(container);
  rewardPrefab_.reset();
  if (platform::Image* image = icon.get()) image->set_sprite(r.Icon.name);
  UIItemDetail* view = r.Prefab.get();
  if (!container || !view || !view->gameObject()) return;
  GameObject* copy = platform::Instantiate(view->gameObject(), container);
  if (!copy) return;
  // The copy is switched on explicitly, as the item view it was made from may be inactive.
  copy->SetActive(true);
  rewardPrefab_ = Ref<GameObject>(copy);
  if (auto* rect = copy->GetComponent<platform::RectTransform>()) rect->set_anchoredPosition({0, 0});
}

void UIConsumedReward::Reset() {
  if (auto* object = gameObject()) object->set_name("UIConsumedReward");
}

void UIConsumedReward::RemapReferences(const platform::CloneMap& map) {
  nameText = map.Map(nameText);
  amountText = map.Map(amountText);
  icon = map.Map(icon);
  prefabContainer = map.Map(prefabContainer);
  // The clone's RewardPrefab() then refers to the copy inside the clone and not to the original's.
  rewardPrefab_ = map.Map(rewardPrefab_);
}

const std::vector<Ref<UIConsumedReward>>& UIConsumedRewards::UIRewards() {
  if (!run_.lookedUp) {
    // A flag, because an empty result could not be told from a search not yet made. Views created
    // after the first call are not in the list.
    run_.lookedUp = true;
    if (GameObject* object = gameObject())
      for (UIConsumedReward* view : object->GetComponentsInChildren<UIConsumedReward>(true)) run_.views.emplace_back(view);
  }
  return run_.views;
}

void UIConsumedRewards::SetData(const ConsumedRewards& rewardResults) {
  rewardResults_ = rewardResults;
  listContainer.SetList(gameObject(), rewardResults_.list);
}

void UIConsumedRewards::Reset() {
  if (auto* object = gameObject()) object->set_name("UIConsumedRewards");
}

void UIConsumedRewards::RemapReferences(const platform::CloneMap& map) { listContainer.RemapReferences(map); }

}  // namespace zelko
