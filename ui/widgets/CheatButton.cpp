/*
 * Cheat buttons share a base Awake that hides the object and, where cheats are off, also destroys
 * it. A derived Awake calls the base first and connects its click only if Kept() still holds. The
 * clicks then reset a tutorial's progress, end the running tutorial or add currency.
 */
#include "ui/widgets/CheatButton.h"

#include "core/config/GlobalConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "player/UserCurrency.h"
#include "player/UserTutorial.h"
#include "ui/tutorial/TutorialAsset.h"
#include "ui/tutorial/TutorialManager.h"

namespace zelko {

bool CheatButton::Allowed() {
  const GlobalConfig* config = GlobalConfig::Ins();
  // A missing config counts as cheats being off.
  return config && config->CheatEnabled();
}

void CheatButton::Awake() {
  platform::GameObject* object = gameObject();
  if (!object) return;
  object->SetActive(false);
  if (!Allowed()) {
    // A derived Awake goes on running after this one returns; the flag tells it to connect nothing
    // on an object being destroyed.
    kept_ = false;
    platform::Destroy(object);
  }
}

void CheatButton::OnValidate() {
  if (auto* object = gameObject()) object->set_name("Cheat Button");
}

void CheatTutorial::Awake() {
  CheatButton::Awake();
  if (!Kept()) return;
  if (auto* replay = replayButton.get())
    run_.replay = replay->onClick.Connect([self = platform::Ref<CheatTutorial>(this)] {
      if (auto* me = self.get()) me->OnReplayClick();
    });
}

void CheatTutorial::OnEnable() {
  platform::Dropdown* list = dropdown.get();
  if (!list) return;
  // The list is rebuilt at every enable, so the old names go first or they would pile up.
  list->ClearOptions();
  std::vector<std::string> names;
  if (const TutorialAsset* asset = TutorialAsset::Ins())
    for (const auto& tutorial : asset->tutorials)
      if (tutorial) names.push_back(tutorial->name);
  list->AddOptions(names);
  list->RefreshShownValue();
}

void CheatTutorial::OnReplayClick() {
  const platform::Dropdown* list = dropdown.get();
  const TutorialAsset* asset = TutorialAsset::Ins();
  if (!list || !asset) return;
  // An empty list gives -1 whatever value the drop-down holds, and the range check below turns it
  // away.
  const int index = list->options.empty() ? -1 : list->value();
  if (index < 0 || static_cast<size_t>(index) >= asset->tutorials.size() || !asset->tutorials[index]) return;
  if (UserTutorial* progress = UserTutorial::Ins()) progress->ResetTutorial(asset->tutorials[index]->id);
}

void CheatTutorial::RemapReferences(const platform::CloneMap& map) {
  replayButton = map.Map(replayButton);
  dropdown = map.Map(dropdown);
}

platform::Button* CheatSkipButton::button() {
  if (!run_.button.get()) run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  return run_.button.get();
}

void CheatSkipButton::Start() {
  if (platform::Button* b = button())
    run_.click = b->onClick.Connect([] {
      if (auto* manager = TutorialManager::Existing()) manager->EndTutorial();
    });
}

void CheatCurrencyBtn::Awake() {
  CheatButton::Awake();
  if (!Kept()) return;
  run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  if (platform::Button* b = run_.button.get())
    run_.click = b->onClick.Connect([self = platform::Ref<CheatCurrencyBtn>(this)] {
      if (auto* me = self.get()) me->CheatMoney();
    });
}

void CheatCurrencyBtn::CheatMoney() {
  // The method is public, so it asks for permission itself instead of relying on Awake having
  // removed the button.
  if (!Allowed()) return;
  if (auto currency = UserCurrency::Get(currencyName)) currency->AddValue(value, true, UnitApplyType::Single);
}

}  // namespace zelko
