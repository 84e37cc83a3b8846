#pragma once
// The title of the rank-up popup: its animation's last event raises OnEndAnimAction.
#include "platform/Event.h"
#include "platform/ObjectTemplate.h"

class RankUpTitleAnim : public platform::Cloneable<RankUpTitleAnim> {
 public:
  platform::Event<> OnEndAnimAction;

  // Raised by the title's animation when it ends.
  void OnEndAnim() { OnEndAnimAction.Invoke(); }

  void RemapReferences(const platform::CloneMap&) override { OnEndAnimAction.Clear(); }
};
