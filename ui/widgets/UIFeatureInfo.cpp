/*
 * Keeps a feature's widgets in step with its lock state while enabled. OnEnable finds the feature
 * and subscribes under its name, which also calls OnFeatureUpdated at once for the first display;
 * later notifications take the same path. OnDisable ends the subscription, and the next enable
 * looks the feature up afresh.
 */
#include "ui/widgets/UIFeatureInfo.h"

#include "definitions/GameDefinitionAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;

void UIFeatureInfo::OnEnable() {
  UserData* profile = UserData::Ins();
  feature = profile ? profile->FindFeature(featureId.id) : nullptr;
  // Also covers a missing profile, since feature is then null; the dereference below relies on
  // that. The field has to be set before connecting, because the handler reads it during that
  // call.
  if (!feature) return;
  run_.profile = ConnectHandler(*profile, feature->ToString(), [self = Ref<UIFeatureInfo>(this)](BaseUserData* data) {
    if (UIFeatureInfo* widget = self.get()) widget->OnFeatureUpdated(data);
  });
}

void UIFeatureInfo::OnDisable() { run_.profile.Disconnect(); }

void UIFeatureInfo::OnFeatureUpdated(BaseUserData*) {
  if (!feature) return;
  const bool locked = feature->Locked();
  // Hidden just when the feature is locked and hideOnLocked is set; with the flag off, a locked
  // feature stays visible with its buttons disabled.
  if (auto* node = uiNode.get()) node->SetActive(!locked || !hideOnLocked);
  if (auto* node = lockNode.get()) node->SetActive(locked);
  for (const auto& button : buttons)
    if (auto* b = button.get()) b->set_interactable(!locked);
  if (const auto config = feature->Config()) ShowOnLabel(lockDescriptionText.get(), config->description);
}

void UIFeatureInfo::Reset() {
  if (!lockDescriptionText)
    if (auto* own = GetComponent<platform::Text>()) lockDescriptionText = Ref<platform::Text>(own);
}

void UIFeatureInfo::OnValidate() {
  auto* object = gameObject();
  auto* definitions = GameDefinitionAsset::Ins();
  if (!object || !definitions) return;
  const auto config = definitions->FindFeature(featureId.id);
  // A feature named Shop gives "Shop - Feature"; an id without a definition gives "No Feature".
  object->set_name(config ? config->name + " - Feature" : "No Feature");
}

void UIFeatureInfo::RemapReferences(const platform::CloneMap& map) {
  uiNode = map.Map(uiNode);
  lockNode = map.Map(lockNode);
  for (auto& button : buttons) button = map.Map(button);
  lockDescriptionText = map.Map(lockDescriptionText);
}

}  // namespace zelko
