/*
 * Plays one collect as a chain of tweens. A derived Collect first calls the base, which resets the
 * arrival count and sets the number of units, then spawns that many and spreads them out. The end
 * of each unit's spread calls FlyToTarget, and the end of that flight calls OnArrived, which
 * counts, reports and bumps. The tween callbacks hold Refs, so the chain stops quietly when the
 * layout or the unit is gone.
 */
#include "ui/widgets/AnimConfig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/util/PoolSystem.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

void AnimConfig::Start() { Prepare(); }

void AnimConfig::Prepare() {
  // Start and Collect both come here, in either order. A second pass would read targetScale again,
  // perhaps in the middle of a bump, and make that the resting scale.
  if (run_.prepared) return;
  run_.prepared = true;
  OnPrepare();
}

void AnimConfig::OnPrepare() {
  if (cachePoint) GeneratePoints();
  if (GameObject* t = target.get()) targetScale = t->transform().localScale;
}

void AnimConfig::Collect(int64_t amount) {
  Prepare();
  // Without cachePoint each collect gets new points; with it, Prepare has already made them, and
  // only an empty set is made again.
  if (!cachePoint || points_.empty()) GeneratePoints();
  count = 0;
  // With maxUnit 10, an amount of 3 gives 3 units, 5000 gives 10 and -2 gives 0. A negative
  // maxUnit is raised to 0 because std::clamp needs its lower bound not to exceed the upper.
  // Clamping in 64 bits comes before the narrowing, so a huge amount cannot wrap.
  maxUnitOfCollect_ = static_cast<int32_t>(std::clamp<int64_t>(amount, 0, std::max(0, maxUnit)));
}

GameObject* AnimConfig::CreateUnit() {
  if (prefab_) {
    if (GameObject* source = platform::ObjectTemplates::Load(prefab_.name)) return PoolSystem::RequireObject(source);
    // CreateUnit runs once per unit, so the flag keeps a missing template from logging the same
    // error for every icon.
    if (!run_.loggedMissingTemplate)
      platform::Log::Error("AnimConfig: no object template '" + prefab_.name + "'; flying icons instead");
    run_.loggedMissingTemplate = true;
  }
  return CreateImageUnit();
}

GameObject* AnimConfig::CreateImageUnit() {
  if (!run_.imagePrefab) {
    // Inactive, so it never shows; it lives and goes with the layout.
    auto* object = GameObject::Create("FlyingIcon", gameObject());
    object->SetActive(false);
    platform::RectTransform::Of(object)->set_sizeDelta(imageUnitSize);
    auto* image = object->AddComponent<platform::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    run_.imagePrefab = Ref<platform::Image>(image);
  }
  auto* image = PoolSystem::RequireObject(run_.imagePrefab.get());
  if (!image) return nullptr;
  // A reused copy can still carry the icon and size of an earlier collect, so both are set on
  // every request.
  image->set_sprite(icon_.name);
  if (auto* rect = image->GetComponent<platform::RectTransform>()) rect->set_sizeDelta(imageUnitSize);
  return image->gameObject();
}

void AnimConfig::PlaceUnit(GameObject* unit, float scale) {
  unit->SetParent(gameObject(), false);
  // A reused unit was deactivated where its last flight ended, so it is brought back to the centre
  // and rescaled.
  unit->transform().localPosition = Vector3::zero();
  unit->transform().localScale = Vector3::one() * scale;
}

void AnimConfig::FlyToTarget(GameObject* unit, float duration) {
  if (!platform::IsAlive(unit)) return;
  GameObject* to = target.get();
  if (!to) platform::Log::Error("AnimConfig: " + gameObject()->name() + " has no target; its units land where they are");
  // Without a target the unit flies to its own position: the tween still runs its full duration
  // and the arrival still counts, so the reported share can reach 1.
  const Vector3 end = to ? to->transform().position() : unit->transform().position();
  platform::Tweens::Move(unit->transform(), end, duration)
      .SetEase(FlyEase())
      .OnComplete([self = Ref<AnimConfig>(this), u = Ref<GameObject>(unit)] {
        AnimConfig* layout = self.get();
        if (layout && u) layout->OnArrived(u.get());
      });
}

void AnimConfig::OnArrived(GameObject* unit) {
  count += 1;
  // Inactive, it goes back to the pool the next time a copy is needed.
  unit->SetActive(false);
  // The check also guards the division. With 4 units the calls carry 0.25, 0.5, 0.75 and 1.
  if (onAnimDone && maxUnitOfCollect_ > 0)
    onAnimDone(count, static_cast<float>(count) / static_cast<float>(maxUnitOfCollect_));
  if (bumpTarget) Bump();
}

void AnimConfig::Bump() {
  GameObject* t = target.get();
  if (!t) return;
  // Arrivals can come faster than a bump ends. Stopping the old one and restoring the resting
  // scale first keeps the growth from adding up.
  platform::Tweens::Kill(t);
  t->transform().localScale = targetScale;
  platform::Tweens::Scale(t->transform(), targetScale + bumpValue, bumpDuration)
      .SetEase(bumpEase)
      .OnComplete([self = Ref<AnimConfig>(this), back = Ref<GameObject>(t)] {
        AnimConfig* layout = self.get();
        GameObject* object = back.get();
        if (layout && object)
          platform::Tweens::Scale(object->transform(), layout->targetScale, layout->bumpDuration).SetEase(layout->bumpEase);
      });
}

void AnimConfig::RemapReferences(const platform::CloneMap& map) { target = map.Map(target); }

// ---- drop ----

void AnimDropConfig::OnPrepare() {
  AnimConfig::OnPrepare();
  // Fixed at preparation; a later change of expandX does not alter the spread.
  expand = Range(-expandX, expandX);
}

void AnimDropConfig::Collect(int64_t amount) {
  AnimConfig::Collect(amount);
  for (int32_t i = 0; i < MaxUnit(); ++i) {
    const float d = dropDuration.Random();
    const float r = expand.Random();
    // The sign of the random offset pushes the padding outwards on the same side: with paddingX
    // 50, an offset of 30 lands at +80 and -30 at -80, while exactly 0 falls straight down.
    const float s = r > 0 ? 1.0f : (r < 0 ? -1.0f : 0.0f);
    GameObject* unit = CreateUnit();
    if (!unit) continue;
    PlaceUnit(unit, scale.Random());
    const Vector3 from = transform().position();
    const Ref<GameObject> u(unit);
    // Two tweens of equal duration share the fall, since x moves evenly while y bounces. Each
    // setter reads the current position and replaces only its own coordinate, so neither undoes
    // the other.
    platform::Tweens::To(
        [u] { return u ? u->transform().position().x : 0.0f; },
        [u](float x) {
          if (!u) return;
          Vector3 p = u->transform().position();
          p.x = x;
          u->transform().set_position(p);
        },
        from.x + r + paddingX * s, d)
        .SetTarget(unit)
        .SetEase(platform::Ease::Linear);
    // Only this tween has a completion callback, so each unit sets off for the target once.
    platform::Tweens::To(
        [u] { return u ? u->transform().position().y : 0.0f; },
        [u](float y) {
          if (!u) return;
          Vector3 p = u->transform().position();
          p.y = y;
          u->transform().set_position(p);
        },
        from.y - dropY, d)
        .SetTarget(unit)
        .SetEase(platform::Ease::OutBounce)
        .OnComplete([self = Ref<AnimDropConfig>(this), u] {
          if (AnimDropConfig* layout = self.get(); layout && u) layout->FlyToTarget(u.get(), layout->flyDuration.Random());
        });
  }
}

// ---- explode ----

void AnimExploseConfig::GeneratePoints() {
  std::vector<Vector3> points;
  for (int32_t i = 0; i < maxUnit; ++i) {
    const float angle = 2.0f * std::numbers::pi_v<float> * Range(0, 1).Random();
    // The square root evens out the density, as a ring's area grows with the square of its radius.
    // With radius 100, a draw of 0.5 gives about 70.7 and a draw of 1 gives 100.
    const float r = radius * std::sqrt(Range(0.5f, 1).Random());
    points.push_back({std::cos(angle) * r, std::sin(angle) * r, 0});
  }
  set_Points(std::move(points));
}

void AnimExploseConfig::Collect(int64_t amount) {
  AnimConfig::Collect(amount);
  // Points made for a smaller maxUnit than the one set now.
  if (static_cast<int32_t>(Points().size()) < MaxUnit()) GeneratePoints();
  for (int32_t i = 0; i < MaxUnit(); ++i) {
    const float d = exploseDuration.Random();
    const Vector3 p = Points()[static_cast<size_t>(i)];
    GameObject* unit = CreateUnit();
    if (!unit) continue;
    PlaceUnit(unit, scale.Random());
    platform::Tweens::Move(unit->transform(), transform().position() + p, d)
        .SetEase(exploseEase)
        .OnComplete([self = Ref<AnimExploseConfig>(this), u = Ref<GameObject>(unit)] {
          if (AnimExploseConfig* layout = self.get(); layout && u)
            layout->FlyToTarget(u.get(), layout->flyDuration.Random());
        });
  }
}

}  // namespace zelko
