/*
 * Subscribes at Start to the progress reports under progressEvent and passes each value to the bar
 * unscaled, switching the bar's object on first.
 */
#include "core/boot/BootProgressNode.h"

#include "core/boot/BootMessages.h"
#include "platform/Log.h"

namespace zelko {

void BootProgressNode::Start() {
  platform::Ref<BootProgressNode> self(this);
  listener_ = platform::Message::Connect<ProgressMessage>(progressEvent, [self](const ProgressMessage& message) {
    BootProgressNode* node = self.get();
    // The callback outlives no guarantee about the node, so a report arriving after it is gone is
    // dropped.
    if (!node) return;
    platform::ProgressIndicator* bar = node->progressor.get();
    if (!bar) {
      platform::Log::Error("BootProgressNode: no progress indicator on " + node->gameObject()->name());
      return;
    }
    bar->gameObject()->SetActive(true);
    bar->set_value(message.progress);
  });
}

}  // namespace zelko
