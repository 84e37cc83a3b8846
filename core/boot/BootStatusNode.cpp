/*
 * Puts each status sent under statusEvent on the label and lets a ticker redraw it with dots.
 * OnStatus keeps the shown text, and OnTick builds every frame from that copy rather than from the
 * label, so dots never pile up.
 */
#include "core/boot/BootStatusNode.h"

#include "core/boot/BootMessages.h"
#include "core/util/StringExt.h"
#include "core/util/TickInterval.h"
#include "platform/Log.h"

namespace zelko {

void BootStatusNode::Reset() {
  if (!statusText) statusText = platform::Ref<platform::Text>(GetComponentInChildren<platform::Text>(true));
}

void BootStatusNode::Start() {
  dot = 0;
  platform::Ref<BootStatusNode> self(this);
  listener_ = platform::Message::Connect<EventMessage>(statusEvent, [self](const EventMessage& message) {
    if (BootStatusNode* node = self.get()) node->OnStatus(message.content);
  });
  if (useDotAnim) {
    auto* ticker = GetComponent<TickInterval>();
    // The label needs a ticker beside it; one is added when the scene left it out.
    if (!ticker) ticker = gameObject()->AddComponent<TickInterval>();
    ticker->onTick = [self] {
      if (BootStatusNode* node = self.get()) node->OnTick();
    };
  }
}

void BootStatusNode::OnStatus(const std::string& content) {
  platform::Text* label = statusText.get();
  if (!label) {
    platform::Log::Error("BootStatusNode: no status label on " + gameObject()->name());
    return;
  }
  label->gameObject()->SetActive(true);
  // Searching backwards from position 0 can match only at the start: "TXT_WAIT" is translated,
  // "See TXT_WAIT" is shown as it is.
  const std::string shown = content.rfind("TXT_", 0) == 0 ? StringExt::ToLocalized(content, true) : content;
  label->set_text(shown);
  text = shown;
  dot = 0;
}

void BootStatusNode::OnTick() {
  if (text.empty()) return;
  if (platform::Text* label = statusText.get()) label->set_text(text + std::string(dot, '.'));
  // For "Loading" the ticks show no dot, then one, two and three, and begin again as dot runs 0,
  // 1, 2, 3, 0.
  dot = (dot + 1) % 4;
}

}  // namespace zelko
