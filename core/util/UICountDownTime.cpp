/*
 * Counts down by chaining a handler onto the tick timer of the same object. Starting a countdown
 * sets the remaining time, hooks the timer if the component is active and restarts it; each tick
 * then subtracts the timer's elapsed time and redraws the label. Enabling and disabling the
 * component hook and unhook the handler.
 */
#include "core/util/UICountDownTime.h"

#include <cmath>

#include "core/util/Helper.h"
#include "platform/Log.h"

namespace zelko {

TickInterval* UICountDownTime::tickInterval() {
  if (!hook_.tickInterval) hook_.tickInterval = GetComponent<TickInterval>();
  return hook_.tickInterval.get();
}

void UICountDownTime::Subscribe() {
  // Both OnEnable and StartWithDuration come here; a second hook would save our own handler as the
  // previous one and subtract each tick twice.
  if (hook_.subscribedTo) return;
  TickInterval* tick = tickInterval();
  if (!tick) return;
  hook_.previousTick = tick->onTick;
  // The timer may outlive this component: the handler holds it weakly.
  tick->onTick = [previous = hook_.previousTick, self = platform::Ref<UICountDownTime>(this)] {
    if (previous) previous();
    if (auto* s = self.get()) s->OnTick();
  };
  hook_.subscribedTo = tick;
}

void UICountDownTime::Unsubscribe() {
  // With no earlier handler to give back, the timer gets one that does nothing, so onTick stays
  // callable.
  if (auto* tick = hook_.subscribedTo.get()) tick->onTick = hook_.previousTick ? hook_.previousTick : TickInterval::TickEvent([] {});
  hook_.subscribedTo.reset();
  hook_.previousTick = nullptr;
}

void UICountDownTime::OnEnable() { Subscribe(); }
void UICountDownTime::OnDisable() { Unsubscribe(); }

void UICountDownTime::Show(float value) {
  if (auto* label = timeText.get()) label->set_text(ToTimeFormat(value));
}

void UICountDownTime::StartWithDuration(float duration) {
  // Written as a negation so that NaN is refused too.
  if (!(duration > 0)) return;
  counting = true;
  seconds = duration;
  Show(seconds);
  if (isActiveAndEnabled()) Subscribe();
  if (TickInterval* tick = tickInterval()) {
    tick->Restart();
  } else {
    platform::Log::Error("UICountDownTime on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "' has no TickInterval: the countdown cannot run");
  }
}

void UICountDownTime::OnTick() {
  if (seconds > 0) {
    TickInterval* tick = tickInterval();
    const float elapsed = tick ? tick->TimeEslaped() : 0.0f;
    // With 0.4 left and 1 elapsed this stops at 0 and shows it; the following tick takes the other
    // branch and announces the end.
    seconds = std::max(0.0f, seconds - elapsed);
    Show(seconds);
  } else if (counting) {
    // Cleared before the event is raised, so a listener that starts a new countdown keeps its own
    // flag.
    counting = false;
    Show(0);
    OnEndCountdown.Invoke();
  }
}

std::string UICountDownTime::ToTimeFormat(float value) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return Helper::ToHourFormat(std::nearbyint(static_cast<double>(value)));
}

void UICountDownTime::Reset() {
  if (!timeText) timeText = GetComponent<platform::Text>();
  if (auto* go = gameObject()) go->set_name("UICountDownTime");
}

void UICountDownTime::RemapReferences(const platform::CloneMap& map) {
  timeText = map.Map(timeText);
  OnEndCountdown.Clear();
}

}  // namespace zelko
