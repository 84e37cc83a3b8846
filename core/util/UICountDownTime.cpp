#include "core/util/UICountDownTime.h"

#include <cmath>

#include "core/util/Helper.h"
#include "platform/Log.h"

namespace zelko {

TickInterval* UICountDownTime::tickInterval() {
  if (!_tickInterval) _tickInterval = GetComponent<TickInterval>();
  return _tickInterval.get();
}

void UICountDownTime::Subscribe() {
  if (subscribedTo_) return;
  TickInterval* tick = tickInterval();
  if (!tick) return;
  previousTick_ = tick->onTick;
  // The timer may outlive this component: the handler holds it weakly.
  tick->onTick = [previous = previousTick_, self = platform::Ref<UICountDownTime>(this)] {
    if (previous) previous();
    if (auto* s = self.get()) s->OnTick();
  };
  subscribedTo_ = tick;
}

void UICountDownTime::Unsubscribe() {
  if (auto* tick = subscribedTo_.get()) tick->onTick = previousTick_ ? previousTick_ : TickInterval::TickEvent([] {});
  subscribedTo_.reset();
  previousTick_ = nullptr;
}

void UICountDownTime::OnEnable() { Subscribe(); }
void UICountDownTime::OnDisable() { Unsubscribe(); }

void UICountDownTime::Show(float value) {
  if (auto* label = timeText.get()) label->set_text(ToTimeFormat(value));
}

void UICountDownTime::StartWithDuration(float duration) {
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
    seconds = std::max(0.0f, seconds - elapsed);
    Show(seconds);
  } else if (counting) {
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

std::shared_ptr<platform::Component> UICountDownTime::CloneComponent() const {
  auto c = std::make_shared<UICountDownTime>();
  c->timeText = timeText;
  c->counting = counting;
  c->seconds = seconds;
  return c;
}

void UICountDownTime::RemapReferences(const platform::CloneMap& map) { timeText = map.Map(timeText); }

}  // namespace zelko
