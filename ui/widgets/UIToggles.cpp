/*
 * Flips a boolean player setting on each click and shows the result. Awake connects the button on
 * the same object to OnClicked, which stores the flipped value through set_Value, hands it to
 * OnStateChanged and redraws with UpdateUI. The subclasses supply the UserData setting behind
 * Value and set_Value, and the music and sound ones also fade a mixer parameter.
 */
#include "ui/widgets/UIToggles.h"

#include "core/audio/SoundMixer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/UserData.h"
#include "ui/widgets/UISwitcher.h"

namespace zelko {

namespace {

// Silence or full volume, over the toggles' half second.
void FadeTo(const std::string& param, bool on, float duration) {
  if (on) SoundMixer::ToUnmute(param, duration);
  else SoundMixer::ToMute(param, duration);
}

}  // namespace

void UIBaseToggle::Awake() {
  run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  if (platform::Button* b = run_.button.get())
    run_.click = b->onClick.Connect([self = platform::Ref<UIBaseToggle>(this)] {
      if (UIBaseToggle* toggle = self.get()) toggle->OnClicked();
    });
}

void UIBaseToggle::Start() { UpdateUI(); }

void UIBaseToggle::OnClicked() {
  // The value is stored first because the next two calls read it back: with music on, Value()
  // becomes false, the mixer mutes and the indicator goes to 0.
  set_Value(!Value());
  OnStateChanged(Value());
  UpdateUI();
}

void UIBaseToggle::UpdateUI() {
  const bool value = Value();
  if (platform::ProgressIndicator* p = progressor.get()) p->set_value(value ? 1.0f : 0.0f);
  if (UISwitcher* s = switcher.get()) s->set_On(value);
}

void UIBaseToggle::RemapReferences(const platform::CloneMap& map) {
  progressor = map.Map(progressor);
  switcher = map.Map(switcher);
}

bool UIHapticToggle::Value() const { return UserData::HapticOn(); }
void UIHapticToggle::set_Value(bool value) { UserData::set_HapticOn(value); }

bool UIMusicToggle::Value() const { return UserData::MusicOn(); }
void UIMusicToggle::set_Value(bool value) { UserData::set_MusicOn(value); }
void UIMusicToggle::OnStateChanged(bool value) { FadeTo(SoundMixer::MusicParam(), value, kFadeDuration); }
void UIMusicToggle::Reset() {
  if (auto* object = gameObject()) object->set_name("UIMusicToggle");
}

bool UISoundToggle::Value() const { return UserData::SfxOn(); }
void UISoundToggle::set_Value(bool value) { UserData::set_SfxOn(value); }
void UISoundToggle::OnStateChanged(bool value) { FadeTo(SoundMixer::SfxParam(), value, kFadeDuration); }
void UISoundToggle::Reset() {
  if (auto* object = gameObject()) object->set_name("UISoundToggle");
}

}  // namespace zelko
