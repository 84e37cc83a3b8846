#pragma once
// Shows "v" and the application's version on its label.
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Text;
}

class UIVersionText : public platform::CopyableComponent {
 public:
  platform::Ref<platform::Text> versionTxt;

  void Awake() override;
  PLATFORM_CLONE_BY_COPY(UIVersionText)
  void RemapReferences(const platform::CloneMap& map) override { versionTxt = map.Map(versionTxt); }
};
