/*
 * Start connects the Button's click to a handler that opens link as it stands when clicked.
 */
#include "ui/widgets/UIOpenLinkButton.h"

#include "platform/ui/Button.h"

namespace zelko {

void UIOpenLinkButton::Start() {
  if (auto* button = GetComponent<platform::Button>())
    run_.click = button->onClick.Connect([self = platform::Ref<UIOpenLinkButton>(this)] {
      if (UIOpenLinkButton* b = self.get()) b->link.Open();
    });
}

}  // namespace zelko
