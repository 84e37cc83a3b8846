/*
 * Writes the label once, in Awake, and skips an empty reference.
 */
#include "ui/widgets/UIVersionText.h"

#include "platform/Application.h"
#include "platform/ui/Text.h"

void UIVersionText::Awake() {
  if (platform::Text* label = versionTxt.get()) label->set_text("v" + platform::Application::version);
}
