/*
 * Shows unlocked contents, each with a name and either a copied view or an icon. UIUnlockContents
 * passes its details to listContainer, while UIUnlockContent::SetData fills a single view. The
 * copied view wins when there are both a container and a prefab; otherwise a valid sprite brings
 * the icon back.
 */
#include "ui/widgets/UIUnlockContent.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/widgets/LabelTerm.h"

using platform::GameObject;
using platform::Ref;

void UIUnlockContent::SetData(std::shared_ptr<zelko::UnlockContentDetail> detail) {
  if (!detail) return;
  zelko::ShowOnLabel(nameText.get(), detail->DisplayName());
  platform::Image* image = icon.get();
  const zelko::SpriteRef sprite = detail->Icon();
  if (image) image->set_sprite(sprite.name);
  GameObject* container = prefabContainer.get();
  GameObject* model = detail->Prefab();
  // Container and icon swap visibility, so a view rebound from a prefab to a sprite hides the
  // container with its old copy still inside. That copy stays in uiPrefab until the next prefab
  // replaces it.
  if (container && model) {
    if (image) image->gameObject()->SetActive(false);
    // Earlier copies are released, not kept hidden: a list rebinds its views often.
    if (GameObject* shown = uiPrefab.get()) platform::Destroy(shown);
    container->SetActive(true);
    GameObject* copy = platform::Instantiate(model, container);
    if (!copy) return;
    copy->SetActive(true);
    copy->transform().localPosition = platform::Vector3::zero();
    copy->transform().localScale = platform::Vector3::one();
    uiPrefab = Ref<GameObject>(copy);
  } else if (image && sprite) {
    if (container) container->SetActive(false);
    image->gameObject()->SetActive(true);
  }
}

void UIUnlockContent::RemapReferences(const platform::CloneMap& map) {
  nameText = map.Map(nameText);
  icon = map.Map(icon);
  prefabContainer = map.Map(prefabContainer);
  uiPrefab = map.Map(uiPrefab);
}

const std::vector<Ref<UIUnlockContent>>& UIUnlockContents::UnlockContents() {
  if (!run_.lookedUp) {
    // Set before the search, so even an empty result is kept and views added later are not picked
    // up.
    run_.lookedUp = true;
    if (GameObject* object = gameObject())
      for (UIUnlockContent* view : object->GetComponentsInChildren<UIUnlockContent>(true)) run_.views.emplace_back(view);
  }
  return run_.views;
}

void UIUnlockContents::SetData(const std::vector<std::shared_ptr<zelko::UnlockContentDetail>>& unlockContentDetails) {
  listContainer.SetList(gameObject(), unlockContentDetails);
}

void UIUnlockContents::RemapReferences(const platform::CloneMap& map) { listContainer.RemapReferences(map); }
