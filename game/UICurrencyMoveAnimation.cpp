/*
 * Sends pooled icons on short tweens between a start and a registered target. Targets register
 * themselves with the singleton when they start; the two effect methods look one up by kind, take
 * a free icon for each unit of the amount and hand it over to the icon's own animation. The active
 * flag of the icon's object is the only record of use: preparing the picture sets it, and the
 * reset at the end of the tweens clears it, which returns the icon to the pool.
 */
#include "game/UICurrencyMoveAnimation.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace {

const char* NameOf(UIAnimationTarget type) { return type == UIAnimationTarget::Money ? "Money" : "Exp"; }

platform::Vector3 Flat(platform::Vector3 position) { return {position.x, position.y, 0}; }

}  // namespace

// ---- targets ----

void UICurrencyAnimationTarget::Start() {
  auto* animation = UICurrencyMoveAnimation::Ins();
  if (animation && !animation->TargetSetuped(type)) animation->SetupTarget(this);
}

// ---- one icon ----

void UICurrencyAnimationItem::PrepareItemImage(UIAnimationTarget type) {
  if (auto* image = objImg.get()) image->set_sprite(type == UIAnimationTarget::Money ? moneySprite : expSprite);
  gameObject()->SetActive(true);
}

void UICurrencyAnimationItem::ResetItem() {
  if (auto* parent = transform().parent()) transform().set_position(parent->position());
  gameObject()->SetActive(false);
}

void UICurrencyAnimationItem::DoExploreAndMoveAnimation(UICurrencyAnimationTarget* target, float delay) {
  if (!target) return;
  // Activates the icon at once, so the next search of the pool in the same loop passes over it.
  PrepareItemImage(target->type);
  const platform::Vector3 from = transform().position();
  const float dx = platform::Random::Range(-kBurstRange, kBurstRange);
  const float dy = platform::Random::Range(-kBurstRange, kBurstRange);
  // The tweens may outlast the icon or the target, for instance across a scene change, so the
  // callbacks hold references and test them.
  platform::Ref<UICurrencyAnimationItem> self(this);
  platform::Ref<UICurrencyAnimationTarget> to(target);
  platform::Tweens::Move(transform(), {from.x + dx, from.y + dy, from.z}, kBurstSeconds)
      .SetEase(platform::Ease::OutCubic)
      .OnComplete([self, to, delay] {
        UICurrencyAnimationItem* item = self.get();
        if (!item) return;
        UICurrencyAnimationTarget* t = to.get();
        // With the target gone during the burst the icon is freed here; left active, it would be
        // lost to the pool.
        if (!t) return item->ResetItem();
        // The target's position is read only now, after the burst, so a counter that moved in the
        // meantime is still met. The delay holds back this flight, not the burst.
        platform::Tweens::Move(item->transform(), Flat(t->transform().position()), kFlySeconds)
            .SetDelay(delay)
            .OnComplete([self] {
              if (auto* i = self.get()) i->ResetItem();
            });
      });
}

void UICurrencyAnimationItem::DoExploreAndDisappearAnimation(UICurrencyAnimationTarget* target) {
  if (!target) return;
  const platform::Vector3 at = target->transform().position();
  // Moved before it is activated, so the icon does not appear at its old place first.
  transform().set_position(at);
  PrepareItemImage(target->type);
  const float dx = platform::Random::Range(-kSpendRange, kSpendRange);
  const float dy = platform::Random::Range(-kSpendRange, kSpendRange);
  platform::Ref<UICurrencyAnimationItem> self(this);
  platform::Tweens::Move(transform(), {at.x + dx, at.y + dy, 0}, kSpendSeconds)
      .SetEase(platform::Ease::OutCubic)
      .OnComplete([self] {
        if (auto* i = self.get()) i->ResetItem();
      });
}

void UICurrencyAnimationItem::RemapReferences(const platform::CloneMap& map) { objImg = map.Map(objImg); }

// ---- the effect ----

bool UICurrencyMoveAnimation::TargetSetuped(UIAnimationTarget targetType) const {
  return TargetOf(targetType) != nullptr;
}

void UICurrencyMoveAnimation::SetupTarget(UICurrencyAnimationTarget* target) {
  if (!target) return;
  // A target that went with its scene no longer counts.
  std::erase_if(targets, [](const platform::Ref<UICurrencyAnimationTarget>& t) { return !t; });
  // Duplicates of a kind are not refused here; TargetOf returns the earliest one registered that
  // still exists.
  targets.emplace_back(target);
}

UICurrencyAnimationTarget* UICurrencyMoveAnimation::TargetOf(UIAnimationTarget type) const {
  for (const auto& target : targets)
    if (auto* t = target.get(); t && t->type == type) return t;
  return nullptr;
}

UICurrencyAnimationItem* UICurrencyMoveAnimation::FindPoolCanUse() {
  for (const auto& icon : poolList)
    if (auto* i = icon.get(); i && !i->gameObject()->activeSelf()) return i;
  auto* original = poolObjTemplate.get();
  if (!original) {
    platform::Log::Error("Can not make a currency animation icon: the pool has no template");
    return nullptr;
  }
  auto* icon = platform::Instantiate(original, poolParent.get());
  if (!icon) return nullptr;
  // A new icon joins the pool as a free one. The caller has to activate it before asking for
  // another, or it gets the same icon again.
  icon->gameObject()->SetActive(false);
  poolList.emplace_back(icon);
  return icon;
}

void UICurrencyMoveAnimation::DoCurrencyExplodeAnimtion(UIAnimationTarget type, int amount, GameMode beginPosType) {
  UICurrencyAnimationTarget* target = TargetOf(type);
  if (!target) {
    platform::Log::Error(std::string("Can not find the currency animation target ") + NameOf(type));
    return;
  }
  const auto begin = std::find_if(begins.begin(), begins.end(),
                                  [&](const BeginPosDetail& b) { return b.beginType == beginPosType; });
  // An entry whose object is gone is treated like a mode without an entry. Both ends are settled
  // before an icon is taken.
  platform::GameObject* start = begin == begins.end() ? nullptr : begin->pos.get();
  if (!start) {
    platform::Log::Error("Can not find the currency animation start of mode " +
                         std::to_string(static_cast<int>(beginPosType)));
    return;
  }
  const platform::Vector3 from = start->transform().position();
  float delay = 0;
  for (int k = 0; k < amount; ++k) {
    UICurrencyAnimationItem* icon = FindPoolCanUse();
    // Ends the burst early; icons already launched finish their flight.
    if (!icon) return;
    // Placed first, because the animation takes the icon's current position as the centre of its
    // burst.
    icon->transform().set_position(from);
    icon->DoExploreAndMoveAnimation(target, delay);
    // At a frame time of 0.016 s the delays are 0, 0.066 and 0.132 s: the icons burst together and
    // then leave one by one.
    delay += platform::Time::deltaTime() + 0.05f;
  }
}

void UICurrencyMoveAnimation::UsedCurrencyAnimation(UIAnimationTarget type, int amount) {
  UICurrencyAnimationTarget* target = TargetOf(type);
  if (!target) {
    platform::Log::Error(std::string("Can not find the currency animation target ") + NameOf(type));
    return;
  }
  for (int k = 0; k < amount; ++k) {
    UICurrencyAnimationItem* icon = FindPoolCanUse();
    if (!icon) return;
    // No start position is set here, since this animation puts the icon on the target itself.
    icon->DoExploreAndDisappearAnimation(target);
  }
}
