#pragma once
// A label that counts a duration down to zero in real time, driven by the TickInterval on the same
// object, and announces the end once: on the first tick that finds nothing left.
#include <memory>
#include <string>

#include "core/util/TickInterval.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Text.h"

namespace zelko {

class UICountDownTime : public platform::CopyableComponent {
 public:
  platform::Ref<platform::Text> timeText;  // optional
  platform::Event<> OnEndCountdown;

  float Seconds() const { return seconds; }
  bool Counting() const { return counting; }
  // The tick timer on this object, looked up on first use; nullptr when there is none.
  TickInterval* tickInterval();

  // Starts or restarts; a duration of 0 or less changes nothing.
  void StartWithDuration(float seconds);
  // Whole seconds (halves to the even neighbour) in Helper::ToHourFormat.
  virtual std::string ToTimeFormat(float seconds);

  // What the editor does on adding the component: take the label on this object when none is set,
  // and name the object "UICountDownTime".
  void Reset();

  void OnEnable() override;
  void OnDisable() override;

  PLATFORM_CLONE_BY_COPY(UICountDownTime)
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  bool counting = false;
  float seconds = 0;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnTick();
  void Show(float value);

  // The timer beside it and our hook on it: a copy finds and hooks its own.
  struct Hook {
    platform::Ref<TickInterval> tickInterval;
    // The tick handler that was there before ours, given back when we leave.
    TickInterval::TickEvent previousTick;
    platform::Ref<TickInterval> subscribedTo;
  };
  platform::NotCopied<Hook> hook_;
};

}  // namespace zelko
