#pragma once
// A label that counts a duration down to zero in real time, driven by the TickInterval on the same
// object, and announces the end once: on the first tick that finds nothing left.
#include <memory>
#include <string>

#include "core/util/TickInterval.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Text.h"

namespace zelko {

class UICountDownTime : public platform::Component, public platform::CloneReferences {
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

  std::shared_ptr<platform::Component> CloneComponent() const override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  bool counting = false;
  float seconds = 0;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnTick();
  void Show(float value);

  platform::Ref<TickInterval> _tickInterval;
  // The tick handler that was there before ours, given back when we leave.
  TickInterval::TickEvent previousTick_;
  platform::Ref<TickInterval> subscribedTo_;
};

}  // namespace zelko
