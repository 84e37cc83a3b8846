#pragma once
// The requests a reward's info button makes for an information tooltip about the rewarded chest,
// item, random item, currency or stat. Nothing here presents a tooltip: a screen that shows them sets
// the hooks (empty at start and after every engine reset).
#include <functional>
#include <memory>

#include "platform/GameObject.h"

namespace zelko {

class ChestDetail;
class CurrencyDefinition;
class ItemDetail;
class RandomDetail;
class StatDetail;
class UIReward;

class Tooltip {
 public:
  // `target` is the transform of the object the tooltip points at (the info button).
  using RequestChestTooltip = std::function<void(platform::Transform* target, std::shared_ptr<ChestDetail> chestDetail)>;
  using RequestItemTooltip = std::function<void(platform::Transform* target, std::shared_ptr<ItemDetail> itemDetail)>;
  using RequestRandomItemTooltip =
      std::function<void(platform::Transform* target, std::shared_ptr<RandomDetail> itemDetail)>;
  using RequestCurrencyTooltip =
      std::function<void(platform::Transform* target, std::shared_ptr<CurrencyDefinition> currency)>;
  using RequestStatTooltip = std::function<void(platform::Transform* target, std::shared_ptr<StatDetail> statDetail)>;

  static inline RequestChestTooltip requestChestTooltip;
  static inline RequestItemTooltip requestItemTooltip;
  static inline RequestRandomItemTooltip requestRandomItemTooltip;
  static inline RequestCurrencyTooltip requestCurrencyTooltip;
  static inline RequestStatTooltip requestStatTooltip;

  // Asks for the tooltip of the reward the view shows, pointing at its info button; a reward whose
  // definition is missing is logged and asks nothing.
  static void ShowReward(UIReward* uiReward);
  // Each throws platform::NullReferenceException without a detail, then calls its hook when set.
  static void ShowChestTooltip(platform::Transform* target, const std::shared_ptr<ChestDetail>& chestDetail);
  static void ShowItemTooltip(platform::Transform* target, const std::shared_ptr<ItemDetail>& itemDetail);
  static void ShowRandomItemTooltip(platform::Transform* target, const std::shared_ptr<RandomDetail>& randomDetail);
  static void ShowCurrencyTooltip(platform::Transform* target, const std::shared_ptr<CurrencyDefinition>& currency);
};

}  // namespace zelko
