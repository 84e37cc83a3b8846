/*
 * Counts down by adding up frame times, and clears isCounting before raising onTimeOut.
 */
#include "game/DealTimer.h"

#include <string>

#include "platform/Application.h"
#include "platform/ui/Text.h"

void DealTimer::OnEnable() {
  time = 10;
  eslapedTime = 0;
  isCounting = true;
}

void DealTimer::Update() {
  if (!isCounting) return;
  eslapedTime += platform::Time::deltaTime();
  if (eslapedTime <= 1) return;
  time -= 1;
  // Subtracting one second keeps the surplus: 1.02 leaves 0.02 for the next step.
  eslapedTime -= 1;
  if (auto* text = GetComponent<platform::Text>())
    text->set_text(std::string(" 00:") + (time < 10 ? "0" : "") + std::to_string(static_cast<int>(time)));
  if (time <= 0) {
    isCounting = false;
    onTimeOut.Invoke();
  }
}
