#pragma once
// Messages from native code (the app's Java classes) to a scene object by name: the object's name, the
// name of the method that receives it and one text, as a native plug-in sends them. The receiver runs
// on the sending thread, which may be any thread; what it does with the message is its own business
// (a receiver that touches scene state hands the work to the main thread first).
#include <functional>
#include <string>

#include "platform/Connection.h"

namespace platform {

class NativeMessages {
 public:
  using Receiver = std::function<void(const std::string& method, const std::string& payload)>;

  // Messages to `objectName` reach the receiver while the connection lives. A later registration under
  // the same name takes over from the earlier one. Any thread.
  [[nodiscard]] static Connection Register(const std::string& objectName, Receiver receiver);
  // Any thread. False when nothing answers to that name (the message is lost, as it is on a device).
  static bool Send(const std::string& objectName, const std::string& method, const std::string& payload);
  static bool HasReceiver(const std::string& objectName);
};

}  // namespace platform
