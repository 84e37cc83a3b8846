/*
 * Turns a reward view into a tooltip request. ShowReward chooses the definition asset by the
 * reward's type, looks up the origin reward's id in it and passes the detail it finds to the
 * matching Show method, which calls a static hook. The hooks are state shared by the whole
 * program: they are set from outside, and a request made while its hook is empty is dropped. A
 * callback registered during static initialisation empties them on reset.
 */
#include "ui/widgets/Tooltip.h"

#include <string>

#include "definitions/ChestAsset.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowErrors.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

void Tooltip::ShowReward(UIReward* uiReward) {
  if (!uiReward || !uiReward->Reward()) return;
  const RewardObject& reward = *uiReward->Reward();
  platform::Button* button = uiReward->infoButton.get();
  // Null when the view has no info button; the request is still made, so a hook must accept a null
  // target.
  platform::Transform* target = button ? &button->transform() : nullptr;
  const auto origin = reward.OriginReward();
  // Without an origin reward the id is -1, which is then also the id written to the log.
  const int32_t id = origin ? origin->contentId : -1;
  switch (reward.type) {
    case RewardType::Currency: {
      auto* definitions = GameDefinitionAsset::Ins();
      // One test covers both a missing asset and an unknown id: either leaves currency null and
      // leads to the log line.
      if (auto currency = definitions ? definitions->FindCurrency(id) : nullptr) ShowCurrencyTooltip(target, currency);
      else platform::Log::Info("Try Request show currency tooltip but can not find currency id " + std::to_string(id));
      break;
    }
    case RewardType::Item: {
      auto* items = ItemAsset::Ins();
      // A random reward's id is looked up among the random details and not among the items, so
      // this case has to be split off first. A reward without an item object takes the ordinary
      // item lookup.
      if (reward.item && reward.item->type == ItemRewardType::Random) {
        if (auto random = items ? items->FindRandomDetail(id) : nullptr) ShowRandomItemTooltip(target, random);
        else platform::Log::Info("Try Request show random item tooltip but can not find random detail id " + std::to_string(id));
      } else if (auto item = items ? items->Find(id) : nullptr) {
        ShowItemTooltip(target, item);
      } else {
        platform::Log::Info("Try Request show item tooltip but can not find item detail id " + std::to_string(id));
      }
      break;
    }
    case RewardType::Chest: {
      auto* chests = ChestAsset::Ins();
      if (auto chest = chests ? chests->Find(id) : nullptr) ShowChestTooltip(target, chest);
      else platform::Log::Info("Try Request show chest tooltip but can not find chest detail id " + std::to_string(id));
      break;
    }
    case RewardType::Stat:
    case RewardType::None:
      break;
  }
}

void Tooltip::ShowChestTooltip(platform::Transform* target, const std::shared_ptr<ChestDetail>& chestDetail) {
  // Checked before the hook, so a missing detail throws even when nobody listens. ShowReward does
  // not get here with null, since it calls on only after a successful lookup.
  if (!chestDetail) throw platform::NullReferenceException("ShowChestTooltip null chest detail");
  if (requestChestTooltip) requestChestTooltip(target, chestDetail);
}

void Tooltip::ShowItemTooltip(platform::Transform* target, const std::shared_ptr<ItemDetail>& itemDetail) {
  if (!itemDetail) throw platform::NullReferenceException("ShowItemTooltip null item detail");
  if (requestItemTooltip) requestItemTooltip(target, itemDetail);
}

void Tooltip::ShowRandomItemTooltip(platform::Transform* target, const std::shared_ptr<RandomDetail>& randomDetail) {
  if (!randomDetail) throw platform::NullReferenceException("ShowRandomItemTooltip null random detail");
  if (requestRandomItemTooltip) requestRandomItemTooltip(target, randomDetail);
}

void Tooltip::ShowCurrencyTooltip(platform::Transform* target, const std::shared_ptr<CurrencyDefinition>& currency) {
  if (!currency) throw platform::NullReferenceException("ShowCurrencyTooltip null currency");
  if (requestCurrencyTooltip) requestCurrencyTooltip(target, currency);
}

namespace {
// The constant exists to run the lambda when the program loads, which registers the callback
// without any call from elsewhere. Assigning nullptr also releases whatever the hooks captured, so
// a screen from before the reset is not called after it.
const bool kReset = [] {
  platform::Application::AddResetHook([] {
    Tooltip::requestChestTooltip = nullptr;
    Tooltip::requestItemTooltip = nullptr;
    Tooltip::requestRandomItemTooltip = nullptr;
    Tooltip::requestCurrencyTooltip = nullptr;
    Tooltip::requestStatTooltip = nullptr;
  });
  return true;
}();
}  // namespace

}  // namespace zelko
