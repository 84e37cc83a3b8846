#pragma once
// The boot channel's messages: status texts and progress reports.
#include <string>

namespace zelko {

class EventMessage {
 public:
  std::string content;

  EventMessage() = default;
  explicit EventMessage(std::string text) : content(std::move(text)) {}

  // Under a message name, or to the listeners of the type.
  static void SendEvent(const std::string& messageName, const std::string& content);
  static void SendEvent(const std::string& content);
};

class ProgressMessage {
 public:
  std::string content;
  float progress = 0;

  ProgressMessage() = default;
  ProgressMessage(float value, std::string text) : content(std::move(text)), progress(value) {}

  static void SendEvent(const std::string& messageName, float progress, const std::string& content);
  static void SendEvent(float progress, const std::string& content);
};

}  // namespace zelko
