#pragma once
// The on-screen counter of one currency: its icon, its balance as short text and, for a currency that
// refills over time, the countdown to the next unit. It observes the wallet under the currency's
// scope. While a collect animation listens on it, a gain is not drawn at once: the animation moves
// the text from the old balance to the new one through ShowLastValue / ShowLastValueWithPercent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/UICountDownTime.h"
#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Currency.h"

namespace zelko {

class UICurrency : public platform::Component, public platform::CloneReferences, public IObserver {
 public:
  CurrencyId currencyId;
  platform::Ref<platform::Image> icon;               // optional
  platform::Ref<platform::Text> valueText;           // optional
  int32_t digit = 8;                                 // digits kept by the short format
  platform::Ref<UICountDownTime> growCountdown;      // optional

  // Set by the collect animation's currency handler while it is active on this counter.
  bool CollectHandlerListening() const { return collectHandlerListening_; }
  void set_CollectHandlerListening(bool value) { collectHandlerListening_ = value; }

  // The wallet's record of `currencyId`; none when the wallet has no such currency.
  std::shared_ptr<zelko::Currency> Currency() const;

  // A gain while a collect handler listens (and collecting is allowed) is left to the animation;
  // anything else redraws.
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void OnEnable() override;
  void OnDisable() override;
  // Full redraw. A subclass calls the base first.
  virtual void UpdateUI();
  // The balance before the last change.
  virtual void ShowLastValue();
  // max(0, LastValue + Modifier x percent).
  virtual void ShowLastValueWithPercent(float percent);

  // What the editor does when the settings change: with a known currency, the object is named
  // "UICurrency - <currency name>" and the icon takes the currency's icon.
  void OnValidate();

  std::shared_ptr<platform::Component> CloneComponent() const override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  void ShowValue(double value);

 private:
  bool collectHandlerListening_ = false;
  bool reportedMissing_ = false;
  // The wallet this counter is registered on, so it is never left there when it goes.
  bool subscribed_ = false;
};

}  // namespace zelko
