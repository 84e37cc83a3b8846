#pragma once
// The settings toggles: each click flips one setting of the player profile, applies it, and shows it
// on an optional switcher and progress indicator. The music and sound toggles fade their mixer
// parameter to silence or full volume over 0.5 s.
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class ProgressIndicator;
}  // namespace platform

namespace zelko {

class UISwitcher;

class UIBaseToggle : public platform::CopyableComponent {
 public:
  platform::Ref<platform::ProgressIndicator> progressor;
  platform::Ref<UISwitcher> switcher;

  virtual bool Value() const = 0;
  virtual void set_Value(bool value) = 0;
  // Applies a new value.
  virtual void OnStateChanged(bool value) = 0;

  virtual void OnClicked();
  // Shows the setting; screens call it after changing the setting elsewhere.
  virtual void UpdateUI();

  // Adds OnClicked to the click of the button on its object.
  void Awake() override;
  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Ref<platform::Button> button;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class UIHapticToggle : public UIBaseToggle {
 public:
  bool Value() const override;
  void set_Value(bool value) override;
  void OnStateChanged(bool value) override {}
  PLATFORM_CLONE_BY_COPY(UIHapticToggle)
};

class UIMusicToggle : public UIBaseToggle {
 public:
  static constexpr float kFadeDuration = 0.5f;
  bool Value() const override;
  void set_Value(bool value) override;
  void OnStateChanged(bool value) override;
  // Names its object "UIMusicToggle" (an authoring aid).
  void Reset();
  PLATFORM_CLONE_BY_COPY(UIMusicToggle)
};

class UISoundToggle : public UIBaseToggle {
 public:
  static constexpr float kFadeDuration = 0.5f;
  bool Value() const override;
  void set_Value(bool value) override;
  void OnStateChanged(bool value) override;
  // Names its object "UISoundToggle" (an authoring aid).
  void Reset();
  PLATFORM_CLONE_BY_COPY(UISoundToggle)
};

}  // namespace zelko
