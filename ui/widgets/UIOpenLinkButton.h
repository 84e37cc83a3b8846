#pragma once
// A button that opens its link with the device's URL opener.
#include "online/PlatformServices.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

class UIOpenLinkButton : public platform::CopyableComponent {
 public:
  LinkUrl link;

  void Start() override;
  PLATFORM_CLONE_BY_COPY(UIOpenLinkButton)

 private:
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
