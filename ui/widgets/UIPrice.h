#pragma once
// A price label: the amount in short number form ("Free" for 0), in `cantPayColor` while the player's
// balance of the price's currency is below it, with the currency's icon beside a non-zero amount. It
// charges nothing and does not follow the balance: its owner calls SetPrice or UpdateUI again.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/util/Ids.h"
#include "definitions/ShopAsset.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"

namespace platform {
class Image;
class Localize;
class Text;
}  // namespace platform

namespace zelko {

class Currency;

class UIPrice : public platform::Cloneable<UIPrice> {
 public:
  static constexpr const char* kFreeTerm = "TXT_FREE";
  static constexpr const char* kFreeText = "Free";

  CurrencyId currencyId{-1};
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> priceText;
  platform::Color color = platform::Color::white();
  platform::Color cantPayColor{1, 0, 0, 1};
  int32_t digit = 6;
  int32_t precision = 0;

  // The price shown; setting it alone redraws nothing.
  const std::optional<zelko::PriceConfig>& PriceConfig() const { return price_; }
  void set_PriceConfig(std::optional<zelko::PriceConfig> price) { price_ = std::move(price); }
  // The localisation component of priceText, looked up once.
  platform::Localize* PriceLoc();
  // The player's currency of currencyId, or none.
  std::shared_ptr<zelko::Currency> Currency() const;
  // A price is set and the player's currency of currencyId holds at least it.
  bool UserCanPay() const;

  // Shows a copy of the price, so a later SetPriceValue never changes the caller's.
  void SetPrice(const zelko::PriceConfig& price);
  // Changes the amount shown; without a price yet, one in currencyId is made.
  void SetPriceValue(int64_t priceValue);
  void UpdateUI();

  // Authoring aids: the first label and image below it, and the currency's icon.
  void Reset();
  void OnValidate();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::optional<zelko::PriceConfig> price_;
  struct Run {
    platform::Ref<platform::Localize> priceLoc;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
