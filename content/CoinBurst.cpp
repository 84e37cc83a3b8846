// The coin burst of the menu: the effect's object with its pool of icons, drawn over the menu, and the
// icon every pooled coin is copied from.
#include "content/GameScene.h"
#include "content/SceneBuild.h"
#include "game/UICurrencyMoveAnimation.h"
#include "platform/ObjectTemplate.h"

namespace content {
namespace {

constexpr const char* kIconTemplate = "UI/CurrencyAnimationItem";

const bool registered = [] {
  platform::ObjectTemplates::Register(kIconTemplate, [](platform::GameObject* root) {
    auto* rect = platform::RectTransform::Of(root);
    rect->set_sizeDelta({48, 48});
    auto* icon = root->AddComponent<UICurrencyAnimationItem>();
    icon->moneySprite = "cashIcon";
    icon->expSprite = "expIcon";
    auto* image = AddImage(root, "cashIcon");
    image->raycastTarget = false;
    icon->objImg = platform::Ref<platform::Image>(image);
  });
  return true;
}();

}  // namespace

UICurrencyMoveAnimation* BuildCoinBurst(platform::GameObject* canvas) {
  auto* object = Stretch("CurrencyAnimation", canvas);
  auto* animation = object->AddComponent<UICurrencyMoveAnimation>();
  auto* pool = Rect("Pool", object, kCentre, {0, 0}, {0, 0});
  animation->poolParent = platform::Ref<platform::GameObject>(pool);
  if (auto* original = platform::ObjectTemplates::Load(kIconTemplate))
    animation->poolObjTemplate = platform::Ref<UICurrencyAnimationItem>(original->GetComponent<UICurrencyAnimationItem>());
  return animation;
}

void SetCoinBurstStarts(UICurrencyMoveAnimation& animation, platform::GameObject* menu) {
  // A game's coins spring out of the button of its mode.
  const std::pair<GameMode, const char*> starts[] = {
      {GameMode::Mode_500, "Mode16_500K"},  {GameMode::Mode24_500, "Mode24_500K"},
      {GameMode::Mode_1000, "Mode16_1M"},   {GameMode::Mode24_1000, "Mode24_1M"},
      {GameMode::Mode_10Mil, "Mode16_10M"}, {GameMode::Mode24_10Mil, "Mode24_10M"},
  };
  for (const auto& [mode, button] : starts)
    if (auto* t = menu->transform().Find(button))
      animation.begins.push_back({mode, platform::Ref<platform::GameObject>(t->gameObject())});
}

}  // namespace content
