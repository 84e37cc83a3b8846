/*
 * Connects a button's click to the navigation handler, so that each click plays the path whose id
 * the component holds at that moment.
 */
#include "ui/navigation/UINavigationTrigger.h"

#include "platform/ui/Button.h"
#include "ui/navigation/NavigationHandler.h"

void UINavigationTrigger::Listen() {
  // Awake and Start both come here. A connection made in Awake is kept, and only when there was no
  // button yet does Start make one.
  if (run_.click.connected()) return;
  if (platform::Button* b = navigationButton.get())
    run_.click = b->onClick.Connect([self = platform::Ref<UINavigationTrigger>(this)] {
      if (UINavigationTrigger* trigger = self.get()) trigger->OnClick();
    });
}

void UINavigationTrigger::Awake() { Listen(); }

// A button set after creation is listened to from here.
void UINavigationTrigger::Start() { Listen(); }

void UINavigationTrigger::OnDestroy() { run_.click.Disconnect(); }

void UINavigationTrigger::OnClick() {
  if (navigationId.id <= 0) return;
  if (auto* handler = zelko::NavigationHandler::Ins()) handler->DoNavigate(navigationId.id);
}

void UINavigationTrigger::RemapReferences(const platform::CloneMap& map) { navigationButton = map.Map(navigationButton); }
