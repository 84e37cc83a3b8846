/*
 * Finds a row by the number in its label and strikes it in two steps: an animation trigger at
 * once, then the row's parts switched off a second later. The row map is built once and shared by
 * later strikes, while a reset walks the children directly and does not need the map.
 */
#include "game/MoneyBar.h"

#include "game/AudioFx.h"
#include "game/GameUIManager.h"
#include "platform/Animator.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

platform::GameObject* Child(platform::GameObject* row, size_t index) {
  return row && index < row->children().size() ? row->children()[index].get() : nullptr;
}

}  // namespace

void MoneyBar::BuildMaps() {
  // Awake and HideMoneyBar both come through here, so a strike works even when it arrives before
  // Awake.
  if (built_) return;
  built_ = true;
  for (const auto& row : gameObject()->children()) {
    auto* first = Child(row.get(), 0);
    auto* label = first ? first->GetComponentInChildren<platform::Text>(true) : nullptr;
    if (!label) continue;
    // Rows without a label were skipped above; if two labels give the same key, the later row
    // takes the entry.
    moneyBarMaps[GameUIManager::MoneyKey(label->text())] = platform::Ref<platform::GameObject>(row.get());
  }
}

void MoneyBar::HideMoneyBar(int money) {
  BuildMaps();
  auto it = moneyBarMaps.find(std::to_string(money));
  // A value with no row strikes nothing, but the sound below still plays.
  if (it != moneyBarMaps.end() && it->second) {
    platform::GameObject* row = it->second.get();
    if (auto* animator = row->GetComponent<platform::Animator>()) animator->SetTrigger("Tint");
    // The delayed call holds a reference and checks it again, because the row may be gone when the
    // second is over.
    platform::Ref<platform::GameObject> struck(row);
    platform::Tweens::DelayedCall(1.0f, [struck] {
      platform::GameObject* r = struck.get();
      if (!r) return;
      // The row object itself stays active; just its own image and its first two children are
      // switched off.
      if (auto* image = r->GetComponent<platform::Image>()) image->set_enabled(false);
      if (auto* first = Child(r, 0)) first->SetActive(false);
      if (auto* second = Child(r, 1)) second->SetActive(false);
    });
  }
  if (AudioFx* fx = audioFx.get()) {
    if (money < 10000)
      fx->OpenGoodCase();
    else
      fx->OpenBadCase();
  }
}

void MoneyBar::ResetMoneyBar() {
  for (const auto& row : gameObject()->children()) {
    auto* first = Child(row.get(), 0);
    auto* second = Child(row.get(), 1);
    if (first) first->SetActive(true);
    if (second) second->SetActive(true);
    // Beyond the parts a strike switches off, colour, label alpha and scale also return to their
    // plain values.
    if (auto* image = row->GetComponent<platform::Image>()) {
      image->set_enabled(true);
      image->set_color(platform::Color::white());
    }
    if (first)
      if (auto* label = first->GetComponentInChildren<platform::Text>(true)) label->set_alpha(1);
    if (second)
      if (auto* marker = second->GetComponentInChildren<platform::Image>(true)) marker->set_color(platform::Color::white());
    row->transform().localScale = platform::Vector3::one();
  }
}
