#include "content/Looks.h"

#include <cmath>

#include "game/AudioFx.h"
#include "game/Case.h"
#include "platform/Animator.h"

namespace content {

void OpenedCaseLook::OnEnable() {
  if (auto* o = opened.get()) o->SetActive(false);
}

void OpenedCaseLook::OnDisable() {
  // Only a case the game took off the board: a board that is put away takes its cases with it.
  if (gameObject()->activeSelf()) return;
  auto* c = GetComponent<Case>();
  auto* o = opened.get();
  if (!c || !o || !c->IsSelected()) return;
  if (auto* label = value.get()) label->set_text("$" + c->moneyString);
  o->SetActive(true);
}

void MoneyRowLook::Awake() {
  auto* animator = GetComponent<platform::Animator>();
  if (!animator) return;
  tint_ = animator->onTrigger.Connect([this](const std::string& trigger) {
    if (trigger != "Tint") return;
    hidden_ = false;
    if (auto* s = struck.get()) s->SetActive(true);
  });
}

void MoneyRowLook::LateUpdate() {
  auto* s = struck.get();
  if (!s || !s->activeSelf()) return;
  auto* image = GetComponent<platform::Image>();
  const bool partsHidden = image && !image->enabled();
  // Hidden after the strike, shown again by the reset: the row is whole again.
  if (partsHidden) hidden_ = true;
  else if (hidden_) {
    hidden_ = false;
    s->SetActive(false);
  }
}

void CaseInHandLook::Awake() {
  if (auto* hand = GetComponent<platform::Animator>())
    hand_ = hand->onTrigger.Connect([this](const std::string& trigger) {
      if (trigger == "OpenCase") Show(true);
      else if (trigger == "CloseCase") Show(false);
    });
  // A new case in the presenter's hands comes closed.
  auto* parent = gameObject()->parent();
  if (auto* presenter = parent ? parent->GetComponent<platform::Animator>() : nullptr)
    presenter_ = presenter->onTrigger.Connect([this](const std::string& trigger) {
      if (trigger == "ShowCase" || trigger == "OpenCase") {
        Show(false);
        if (auto* m = money.get()) m->SetActive(false);
      }
    });
}

void CaseInHandLook::Show(bool open) {
  if (auto* image = GetComponent<platform::Image>()) image->set_sprite(open ? openSprite : closedSprite);
  if (auto* p = plate.get()) p->SetActive(!open);
  if (open)
    if (auto* m = money.get()) m->SetActive(true);
}

void VolumeLabel::Update() {
  auto* a = audio.get();
  auto* label = GetComponent<platform::Text>();
  if (!a || !label) return;
  const float v = music ? a->MusicVolume() : a->SoundVolume();
  label->set_text(std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
}

}  // namespace content
