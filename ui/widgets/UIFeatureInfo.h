#pragma once
// The lock state of one game feature: while enabled it follows the player's feature (notified under
// the feature's name when it unlocks) and shows its node, its lock node, its buttons' interactivity
// and the feature's lock description.
#include <memory>
#include <vector>

#include "core/util/Ids.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Localize;
class Text;
}  // namespace platform

namespace zelko {

class BaseUserData;
class Feature;

class UIFeatureInfo : public platform::Cloneable<UIFeatureInfo> {
 public:
  platform::Ref<platform::GameObject> uiNode;
  platform::Ref<platform::GameObject> lockNode;  // optional
  std::vector<platform::Ref<platform::Button>> buttons;
  FeatureId featureId{-1};
  bool hideOnLocked = true;
  platform::Ref<platform::Text> lockDescriptionText;  // optional
  // The player's feature, found when enabled.
  std::shared_ptr<Feature> feature;

  virtual void OnFeatureUpdated(BaseUserData* data);
  void OnEnable() override;
  void OnDisable() override;

  // Authoring aids: the object's own label; the object named after the feature.
  void Reset();
  void OnValidate();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection profile;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
