#pragma once
// The boot's progress bar: shows the progress reports sent under its message name.
#include <string>

#include "platform/GameObject.h"
#include "platform/UIFlow.h"
#include "platform/ui/ProgressIndicator.h"

namespace zelko {

class BootProgressNode : public platform::Component {
 public:
  std::string progressEvent;
  platform::Ref<platform::ProgressIndicator> progressor;

  void Start() override;
  void OnDestroy() override;

 private:
  platform::ListenerId listener_ = 0;
};

}  // namespace zelko
