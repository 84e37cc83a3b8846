/*
 * Wraps a boot text or progress value in a temporary message object and hands it to the platform's
 * message channel, either under a message name, as BootStatusNode and BootProgressNode listen, or
 * by type alone.
 */
#include "core/boot/BootMessages.h"

#include "platform/UIFlow.h"

namespace zelko {

void EventMessage::SendEvent(const std::string& messageName, const std::string& content) {
  platform::Message::Send(messageName, EventMessage(content));
}

void EventMessage::SendEvent(const std::string& content) { platform::Message::Send(EventMessage(content)); }

void ProgressMessage::SendEvent(const std::string& messageName, float progress, const std::string& content) {
  platform::Message::Send(messageName, ProgressMessage(progress, content));
}

void ProgressMessage::SendEvent(float progress, const std::string& content) {
  platform::Message::Send(ProgressMessage(progress, content));
}

}  // namespace zelko
