/*
 * Fills reward widgets from reward data. UIReward stores the reward it was given, picks a picture
 * for it, either a copied item view or a sprite, and sets its name, amount and info button; a
 * press of that button passes the view itself to Tooltip. UIRewardDetail keeps a bundle and leaves
 * the filling of the views to its list container.
 */
#include "ui/widgets/UIReward.h"

#include "definitions/ItemDefinition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/Tooltip.h"

namespace zelko {

using platform::GameObject;
using platform::Ref;

namespace {

// Whether a screen listens for tooltips of the reward's kind; none for a reward of no kind.
std::optional<bool> TooltipWanted(const RewardObject& reward) {
  // Yes or no decides whether the info button can be pressed; no answer tells SetData to leave the
  // button as it is.
  switch (reward.type) {
    case RewardType::Currency:
      return static_cast<bool>(Tooltip::requestCurrencyTooltip);
    case RewardType::Item:
      return Tooltip::requestItemTooltip || Tooltip::requestRandomItemTooltip;
    case RewardType::Chest:
      return static_cast<bool>(Tooltip::requestChestTooltip);
    case RewardType::Stat:
      return static_cast<bool>(Tooltip::requestStatTooltip);
    case RewardType::None:
      break;
  }
  return std::nullopt;
}

void Show(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.get()) o->SetActive(on);
}

}  // namespace

void UIReward::Awake() {
  if (platform::Button* button = infoButton.get())
    run_.info = button->onClick.Connect([self = Ref<UIReward>(this)] {
      if (UIReward* view = self.get()) view->OnInfoClick();
    });
}

void UIReward::OnInfoClick() { Tooltip::ShowReward(this); }

void UIReward::ShowPrefab(GameObject* model) {
  if (platform::Image* image = icon.get()) image->gameObject()->SetActive(false);
  if (GameObject* shown = uiPrefab.get()) {
    if (shown == run_.madeCopy.get()) platform::Destroy(shown);
    else shown->SetActive(false);
  }
  // SetData calls this with a container set, which is why it is used untested.
  GameObject* container = prefabContainer.get();
  container->SetActive(true);
  GameObject* copy = platform::Instantiate(model, container);
  if (!copy) return;
  copy->SetActive(true);
  // The model may carry its own offset and scale; these put the copy at the container's origin at
  // full size.
  copy->transform().localPosition = platform::Vector3::zero();
  copy->transform().localScale = platform::Vector3::one();
  uiPrefab = Ref<GameObject>(copy);
  run_.madeCopy = uiPrefab;
}

void UIReward::ShowIcon(const SpriteRef& sprite) {
  platform::Image* image = icon.get();
  if (!image) return;
  // Hiding the container takes any copied view in it out of sight; the copy stays until ShowPrefab
  // replaces it.
  Show(prefabContainer, false);
  image->gameObject()->SetActive(true);
  image->set_sprite(sprite.name);
}

void UIReward::SetAmount(const std::string& text) {
  if (platform::Text* label = amountText.get()) label->set_text(text);
}

void UIReward::SetData(std::shared_ptr<RewardObject> reward) {
  reward_ = std::move(reward);
  // A null reward is stored, but the widgets keep what they showed.
  if (!reward_) return;
  const RewardObject& r = *reward_;
  UIItemDetail* view = r.Prefab();
  // The item view wins over the sprite. With neither, the picture is left alone.
  if (prefabContainer && view && view->gameObject()) ShowPrefab(view->gameObject());
  else if (const SpriteRef sprite = r.Icon(); icon && sprite) ShowIcon(sprite);

  if (platform::Text* name = nameText.get()) {
    const bool shown = !nameTextForStatOnly || r.type == RewardType::Stat;
    name->gameObject()->SetActive(shown);
    if (shown) ShowOnLabel(name, r.DisplayName());
  }
  SetAmount((prefixX ? "x" : "") + r.AmountString());
  if (platform::Button* button = infoButton.get())
    if (const auto wanted = TooltipWanted(r)) button->set_interactable(*wanted);
}

void UIReward::SetData(const std::shared_ptr<CurrencyReward>& currencyReward) {
  // Unlike the RewardObject overload, a null argument keeps the reward stored earlier.
  if (!currencyReward) return;
  // Wrapped so that Reward() returns the same kind of object whichever overload was used.
  reward_ = std::make_shared<RewardObject>(currencyReward);
  if (platform::Image* image = icon.get()) image->set_sprite(currencyReward->Icon().name);
  ShowOnLabel(nameText.get(), currencyReward->DisplayName());
  SetAmount(currencyReward->AmountString());
}

void UIReward::SetData(const std::shared_ptr<ItemReward>& itemReward) {
  if (!itemReward) return;
  reward_ = std::make_shared<RewardObject>(itemReward);
  if (platform::Image* image = icon.get()) image->set_sprite(itemReward->Icon().name);
  ShowOnLabel(nameText.get(), itemReward->DisplayName());
  const std::string x = prefixX ? "x" : "";
  // With prefixX set and an amount of "5", a certain reward reads "x5" and one with probability
  // 0.5 reads "x0 ~ x5".
  std::string amount = x + itemReward->AmountString();
  // Maybe nothing: the amount runs from none.
  if (itemReward->probability < 1) amount = x + "0 ~ " + amount;
  SetAmount(amount);
}

void UIReward::RemapReferences(const platform::CloneMap& map) {
  icon = map.Map(icon);
  prefabContainer = map.Map(prefabContainer);
  nameText = map.Map(nameText);
  amountText = map.Map(amountText);
  infoButton = map.Map(infoButton);
  uiPrefab = map.Map(uiPrefab);
}

// ---- the list ----

const std::vector<Ref<UIReward>>& UIRewardDetail::UIRewards() {
  // The flag, not an empty list, marks the search as done, so an object with no views is not
  // searched again. Views added after the first call are not in the result.
  if (!run_.lookedUp) {
    run_.lookedUp = true;
    if (GameObject* object = gameObject())
      for (UIReward* view : object->GetComponentsInChildren<UIReward>(true)) run_.views.emplace_back(view);
  }
  return run_.views;
}

void UIRewardDetail::SetData(std::shared_ptr<zelko::RewardDetail> rewardDetail) {
  rewardDetail_ = std::move(rewardDetail);
  static const zelko::RewardDetail::RewardObjects kNone;
  listContainer.SetList(gameObject(), rewardDetail_ ? rewardDetail_->rewards() : kNone);
}

void UIRewardDetail::SetData(const std::vector<std::shared_ptr<RewardObject>>& rewards) {
  rewardDetail_ = std::make_shared<zelko::RewardDetail>(zelko::RewardDetail::RewardObjects(rewards));
  // Passes the caller's list rather than the new bundle's, so the views follow the order given.
  listContainer.SetList(gameObject(), rewards);
}

void UIRewardDetail::RemapReferences(const platform::CloneMap& map) { listContainer.RemapReferences(map); }

}  // namespace zelko
