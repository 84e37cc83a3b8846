#pragma once
// The burst of money icons that springs out where the game just played is shown on the menu and flies,
// one icon after another, to the money counter; and a burst around a counter that vanishes (spending).
// Purely visual: the currency itself changes elsewhere. Icons come from a pool that grows to the most
// icons in flight at once and is reused after that.
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/Singleton.h"
#include "game/GameMode.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Image.h"

enum class UIAnimationTarget : int32_t { Exp = 0, Money = 1 };

// Where icons of one kind fly to. The first target of each kind in the scene wins; later ones are ignored.
class UICurrencyAnimationTarget : public platform::Component {
 public:
  UIAnimationTarget type = UIAnimationTarget::Money;

  void Start() override;
};

// Where the icons start after a game of one mode.
struct BeginPosDetail {
  GameMode beginType = GameMode::None;
  platform::Ref<platform::GameObject> pos;
};

// One icon of the pool; free while its object is inactive.
class UICurrencyAnimationItem : public platform::Cloneable<UICurrencyAnimationItem> {
 public:
  static constexpr float kBurstRange = 3;      // world units, each way, of the burst before the flight
  static constexpr float kSpendRange = 1.5f;   // the same around the target when spending
  static constexpr float kBurstSeconds = 0.25f;
  static constexpr float kFlySeconds = 0.25f;
  static constexpr float kSpendSeconds = 0.5f;

  std::string moneySprite;
  std::string expSprite;
  platform::Ref<platform::Image> objImg;

  // Bursts out from where the icon is, then, `delay` seconds later, flies to the target and is freed.
  void DoExploreAndMoveAnimation(UICurrencyAnimationTarget* target, float delay);
  // From the target outwards, then freed.
  void DoExploreAndDisappearAnimation(UICurrencyAnimationTarget* target);
  // The picture of the kind; the icon is busy from here on.
  void PrepareItemImage(UIAnimationTarget type);
  // Back at its parent's position, inactive: free again.
  void ResetItem();

  void RemapReferences(const platform::CloneMap& map) override;
};

class UICurrencyMoveAnimation : public zelko::SingletonMono<UICurrencyMoveAnimation> {
 public:
  platform::Ref<platform::GameObject> poolParent;
  platform::Ref<UICurrencyAnimationItem> poolObjTemplate;
  std::vector<BeginPosDetail> begins;
  // Every icon made so far (it never shrinks) and the registered targets.
  std::vector<platform::Ref<UICurrencyAnimationItem>> poolList;
  std::vector<platform::Ref<UICurrencyAnimationTarget>> targets;

  // `amount` icons from the start of the mode to the target of the type, each one leaving the frame time
  // plus 0.05 s after the one before. Without a target of the type or a start for the mode: logged,
  // nothing shown.
  void DoCurrencyExplodeAnimtion(UIAnimationTarget type, int amount, GameMode beginPosType);
  // `amount` icons burst from the target of the type at once and vanish. Without a target: logged.
  void UsedCurrencyAnimation(UIAnimationTarget type, int amount);
  // A free icon, made from the template when none is free; none (logged) without a template.
  UICurrencyAnimationItem* FindPoolCanUse();
  bool TargetSetuped(UIAnimationTarget targetType) const;
  void SetupTarget(UICurrencyAnimationTarget* target);

 private:
  UICurrencyAnimationTarget* TargetOf(UIAnimationTarget type) const;
};
