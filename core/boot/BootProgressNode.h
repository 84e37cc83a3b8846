#pragma once
// The boot's progress bar: shows the progress reports sent under its message name.
#include <string>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/UIFlow.h"
#include "platform/ui/ProgressIndicator.h"

namespace zelko {

class BootProgressNode : public platform::Component {
 public:
  std::string progressEvent;
  platform::Ref<platform::ProgressIndicator> progressor;

  void Start() override;

 private:
  platform::Connection listener_;
};

}  // namespace zelko
