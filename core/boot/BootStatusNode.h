#pragma once
// The boot's status label: shows the status texts sent under its message name, with 0 to 3 trailing
// dots cycling once per tick of the TickInterval on its object.
#include <string>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/UIFlow.h"
#include "platform/ui/Text.h"

namespace zelko {

class BootStatusNode : public platform::Component {
 public:
  std::string statusEvent;
  platform::Ref<platform::Text> statusText;
  bool useDotAnim = true;
  int dot = 0;
  std::string text;  // the last status shown

  // As when the component is placed: an empty statusText takes the first label on this object or below.
  void Reset();

  void Start() override;

 private:
  void OnStatus(const std::string& content);
  void OnTick();

  platform::Connection listener_;
};

}  // namespace zelko
