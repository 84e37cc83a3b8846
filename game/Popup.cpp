/*
 * Sends triggers to the animator beside it; without one nothing plays.
 */
#include "game/Popup.h"

void Popup::ShowFollowTheCase() {
  gameObject()->SetActive(true);
  Fire("Follow");
}

void Popup::Fire(const char* trigger) {
  if (auto* animator = GetComponent<platform::Animator>()) animator->SetTrigger(trigger);
}
