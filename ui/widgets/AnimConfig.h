#pragma once
// Flying-icon layouts: the component that plays one collect on screen. It spawns up to maxUnit units
// (icons, or copies of an object template) at its own position, spreads them out, flies each to the
// target and reports every arrival through onAnimDone, optionally bumping the target's scale. The drop
// layout lets the units fall sideways with a bounce; the explode layout bursts them onto points of a
// ring. Units come from the object pool and go back to it by being deactivated.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/util/Range.h"
#include "definitions/EngineRefs.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/TweenEase.h"

namespace platform {
class Image;
}

namespace zelko {

class AnimConfig : public platform::CopyableComponent {
 public:
  int32_t maxUnit = 10;
  // Make the points once, when the component starts, and reuse them.
  bool cachePoint = false;
  // Where the units fly to; also what bumps.
  platform::Ref<platform::GameObject> target;
  bool bumpTarget = false;
  float bumpDuration = 0.2f;
  platform::Vector3 bumpValue{0.2f, 0.2f, 0.2f};
  platform::Ease bumpEase = platform::Ease::OutBounce;
  // Named sprites have no pixel size here: an image unit takes this size in place of the sprite's own.
  platform::Vector2 imageUnitSize{64, 64};

  // Units of the current collect that have arrived.
  int32_t count = 0;
  // The target's resting local scale, taken when the component starts.
  platform::Vector3 targetScale = platform::Vector3::one();
  // Called at every arrival with the arrivals so far and their share of the latest collect's units.
  std::function<void(int32_t count, float percent)> onAnimDone;

  // Offsets from the layout's position where units go before they fly.
  const std::vector<platform::Vector3>& Points() const { return points_; }
  void set_Points(std::vector<platform::Vector3> points) { points_ = std::move(points); }
  // Units spawned by the latest Collect.
  int32_t MaxUnit() const { return maxUnitOfCollect_; }
  void set_MaxUnit(int32_t value) { maxUnitOfCollect_ = value; }
  const SpriteRef& Icon() const { return icon_; }
  void set_Icon(SpriteRef icon) { icon_ = std::move(icon); }
  // When set, units are copies of this template instead of image units.
  const PrefabRef& Prefab() const { return prefab_; }
  void set_Prefab(PrefabRef prefab) { prefab_ = std::move(prefab); }

  void Start() override;
  virtual void GeneratePoints() = 0;
  // Starts a collect of `amount`: min(amount, maxUnit) units; none for 0 or less.
  virtual void Collect(int64_t amount);

  // One unit, active, from the pool: a copy of Prefab, or an image unit showing Icon.
  platform::GameObject* CreateUnit();
  platform::GameObject* CreateImageUnit();
  // Flies the unit to the target's position of now, then counts its arrival and bumps the target.
  void FlyToTarget(platform::GameObject* unit, float duration);

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  // The start's work, once: by Start, or by a Collect that comes first.
  void Prepare();
  virtual void OnPrepare();
  // A unit parented to the layout at its centre, scaled by `scale`.
  void PlaceUnit(platform::GameObject* unit, float scale);
  virtual platform::Ease FlyEase() const { return platform::Ease::InSine; }

 private:
  void OnArrived(platform::GameObject* unit);
  void Bump();

  std::vector<platform::Vector3> points_;
  int32_t maxUnitOfCollect_ = 0;
  SpriteRef icon_;
  PrefabRef prefab_;
  struct Run {
    platform::Ref<platform::Image> imagePrefab;
    bool prepared = false;
    bool loggedMissingTemplate = false;
  };
  platform::NotCopied<Run> run_;
};

// Drops the units sideways below the layout with a bounce before they fly.
class AnimDropConfig : public platform::Cloneable<AnimDropConfig, AnimConfig> {
 public:
  // Handed with the fall's OutBounce ease; the bounce curve here takes no parameter.
  float overshoot = 200;
  float dropY = 100;
  float paddingX = 50;
  float expandX = 200;
  Range scale{0.7f, 1.0f};
  Range dropDuration{0.5f, 1.0f};
  Range flyDuration{0.5f, 1.0f};
  // -expandX to expandX, taken when the component starts.
  Range expand{0, 0};

  // The drop layout needs no points.
  void GeneratePoints() override {}
  void Collect(int64_t amount) override;

 protected:
  void OnPrepare() override;
};

// Bursts the units onto points of a ring around the layout before they fly.
class AnimExploseConfig : public platform::Cloneable<AnimExploseConfig, AnimConfig> {
 public:
  float radius = 100;
  Range scale{0.5f, 0.7f};
  Range exploseDuration{0.5f, 1.0f};
  Range flyDuration{0.3f, 0.6f};
  platform::Ease exploseEase = platform::Ease::OutCubic;
  // The fly's ease.
  platform::Ease flyEase = platform::Ease::InSine;

  // maxUnit points on the ring between sqrt(0.5) x radius and radius, even over its area.
  void GeneratePoints() override;
  void Collect(int64_t amount) override;

 protected:
  platform::Ease FlyEase() const override { return flyEase; }
};

}  // namespace zelko
