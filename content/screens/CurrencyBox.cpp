/*
 * Looks up a currency's id by its name and builds a balance box around a UICurrency counter that
 * is wired while the box is off. The box takes its id from the lookup, so an unknown name puts -1
 * into the counter and the box is still built and returned switched on.
 */
#include "content/screens/CurrencyBox.h"

#include "content/SceneBuild.h"
#include "content/screens/ScreenKit.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/ui/Image.h"
#include "player/UICurrency.h"

namespace content::kit {

int32_t CurrencyIdNamed(const std::string& name) {
  auto* definitions = zelko::GameDefinitionAsset::Ins();
  const auto found = definitions ? definitions->FindCurrencyByName(name) : nullptr;
  return found ? found->id : -1;
}

platform::GameObject* CurrencyBox(const std::string& name, platform::GameObject* card, float left, float top,
                                  float width, const std::string& currency, const std::string& icon) {
  auto* box = platform::GameObject::Create(name, card);
  TopLeft(box, left, top, {width, 70});
  AddImage(box, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* picture = platform::GameObject::Create("Icon", box);
  TopLeft(picture, 12, 11, {48, 48});
  auto* image = AddImage(picture, icon);
  // The text starts at 70 and ends 6 before the right edge: a box 200 wide leaves it 124.
  auto* value = Caption("Value", box, 70, 0, {width - 76, 70}, "", 30, platform::TextAnchor::MiddleLeft, kInk);
  // Wired before it wakes, so its first count is the balance.
  box->SetActive(false);
  auto* counter = box->AddComponent<zelko::UICurrency>();
  counter->currencyId = CurrencyIdNamed(currency);
  counter->icon = platform::Ref<platform::Image>(image);
  counter->valueText = platform::Ref<platform::Text>(value);
  box->SetActive(true);
  return box;
}

}  // namespace content::kit
