#pragma once
// The animated hint banner over the case board (and the banker's reveal banner): three triggers of
// the animation controller on the same object.
#include "platform/Animator.h"
#include "platform/GameObject.h"

class Popup : public platform::Component {
 public:
  // Activates the banner and fires "Follow".
  void ShowFollowTheCase();
  void ShowChooseCase() { Fire("Choose"); }
  void ShowYourCase() { Fire("Open"); }

 private:
  void Fire(const char* trigger);
};
