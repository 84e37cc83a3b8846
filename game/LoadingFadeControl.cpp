/*
 * Raises the cover on a message and stores a callback in a static handle. FadeOut, which needs no
 * instance, takes that callback and runs it, and HideFade then covers the screen with the fade
 * image, switches the container off behind it and fades the image away. A reset hook empties the
 * handle, so no callback outlives an application reset.
 */
#include "game/LoadingFadeControl.h"

#include "platform/Application.h"
#include "platform/TweenUI.h"
#include "platform/UIFlow.h"

namespace {
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] { LoadingFadeControl::FadeHideHandle = nullptr; });
  return true;
}();
}  // namespace

void LoadingFadeControl::FadeOut() {
  (void)kResetHooked;
  // The handle is emptied before the call, so a second FadeOut finds nothing to run.
  auto handle = std::exchange(FadeHideHandle, nullptr);
  if (handle) handle();
}

void LoadingFadeControl::Awake() {
  if (auto* f = fade.get()) f->gameObject()->SetActive(false);
  if (auto* c = container.get()) c->SetActive(false);
  goToMain_ = platform::GameEventMessage::Connect("GoToMain", [this] {
    platform::Ref<LoadingFadeControl> self(this);
    FadeHideHandle = [self] {
      if (auto* control = self.get()) control->HideFade();
    };
    if (auto* c = container.get()) c->SetActive(true);
  });
}

void LoadingFadeControl::OnDestroy() { goToMain_.Disconnect(); }

void LoadingFadeControl::HideFade() {
  auto* f = fade.get();
  if (!f) {
    if (auto* c = container.get()) c->SetActive(false);
    return;
  }
  f->gameObject()->SetActive(true);
  f->set_alpha(0);
  platform::Ref<LoadingFadeControl> self(this);
  // The image is opaque at 0.75 + 0.5 = 1.25 s, when the container goes unseen, and is gone 0.25 +
  // 0.5 s later, at 2 s. Each stage looks the component up again, since it may have been destroyed
  // meanwhile.
  platform::UITweens::Fade(*f, 1, 0.5f).SetDelay(0.75f).OnComplete([self] {
    LoadingFadeControl* control = self.get();
    if (!control) return;
    if (auto* c = control->container.get()) c->SetActive(false);
    if (auto* image = control->fade.get())
      platform::UITweens::Fade(*image, 0, 0.5f).SetDelay(0.25f).OnComplete([self] {
        if (LoadingFadeControl* ctl = self.get())
          if (auto* img = ctl->fade.get()) img->gameObject()->SetActive(false);
      });
  });
}
