#pragma once
// Tweens: values, moves, scales, rotations, punches, paths, fades and delayed calls, advanced once a
// frame by a hidden runner object that is made on demand and kept across scene loads.
//
// A tween starts on the frame after it is made (and after its delay); it reads its start value then.
// It runs on game time unless SetUpdate(true) makes it ignore the time scale. A tween with a target
// stops without touching anything once the target is destroyed. Finished tweens are killed unless
// SetAutoKill(false). Tweens are main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/TweenEase.h"

namespace platform {

class Transform;

enum class LoopType {
  Restart,      // each loop runs from the start value again
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last one ended (value tweens and moves)
};

enum class PathType { Linear, CatmullRom };

namespace detail {
struct TweenCore;
}

// A handle to one tween; copies share it. A default handle is none, and every call on it is harmless.
class Tween {
 public:
  Tween() = default;

  bool Valid() const { return core_ != nullptr; }
  explicit operator bool() const { return Valid(); }
  bool operator==(const Tween& o) const { return core_ == o.core_; }

  // Settings, chainable. They may change while the tween runs.
  Tween SetEase(Ease ease);
  Tween SetDelay(float seconds);
  // loops: the number of runs; -1 for ever. The delay comes once, before the first run.
  Tween SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: real time, unaffected by the time scale.
  Tween SetUpdate(bool ignoreTimeScale);
  Tween SetId(std::string id);
  // The tween stops, untouched, when `target` is destroyed. Transform and fade tweens set it themselves.
  Tween SetTarget(Object* target);
  // false: a finished tween stays (paused at its end) so it can be restarted; kill it when done.
  Tween SetAutoKill(bool autoKill);
  // Values are rounded to whole units.
  Tween SetSnapping(bool snapping);

  Tween OnStart(std::function<void()> callback);     // once, when the tween first starts after its delay
  Tween OnUpdate(std::function<void()> callback);    // after each step that writes a value
  Tween OnStepComplete(std::function<void()> callback);  // after each loop but the last
  Tween OnComplete(std::function<void()> callback);  // when it reaches its end
  Tween OnKill(std::function<void()> callback);      // when it goes, finished or not

  // Stops the tween where it stands; with `complete` it first jumps to its end and runs its completion.
  void Kill(bool complete = false);
  // Jumps to the end and completes.
  void Complete();
  void Pause();
  void Play();
  // From the start again (including its delay). Nothing for a killed tween.
  void Restart();

  bool IsActive() const;    // not killed
  bool IsPlaying() const;   // active, not paused, not finished
  bool IsComplete() const;  // reached its end
  float Duration() const;
  float Elapsed() const;  // within the current loop, after the delay
  int CompletedLoops() const;
  const std::string& id() const;

  // Finishes when the tween completes or is killed.
  platform::Task<void> WaitForCompletion() const;

  // Internal: wraps a tween made by Tweens.
  static Tween FromCore(std::shared_ptr<detail::TweenCore> core);

 private:
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
};

class Tweens {
 public:
  // Value tweens from the getter's value (read at the start) to `endValue`.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  // Rounded to the nearest whole number at each step.
  static Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);
  static Tween ToLong(std::function<int64_t()> getter, std::function<void(int64_t)> setter, int64_t endValue,
                      float duration);
  static Tween ToVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                         float duration);
  static Tween ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                         float duration);

  // Transform tweens; the target is the transform's object.
  static Tween Move(Transform& transform, Vector3 endValue, float duration, bool snapping = false);
  static Tween MoveLocal(Transform& transform, Vector3 endValue, float duration, bool snapping = false);
  static Tween Scale(Transform& transform, Vector3 endValue, float duration);
  static Tween Scale(Transform& transform, float endValue, float duration);
  // Local Euler angles: the whole difference is travelled, full turns included (0 to 720 turns twice).
  static Tween RotateLocal(Transform& transform, Vector3 endEuler, float duration);
  // Shakes the local scale (or position) away from where it is and back: `vibrato` swings with shrinking
  // size; `elasticity` (0 to 1) is how far the swings go past the start on the other side.
  static Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  static Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  // World position along a path from where the transform is at the start through `waypoints`, at even
  // speed. A Catmull-Rom path is cut into `resolution` straight pieces per section.
  static Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration,
                    PathType type = PathType::CatmullRom, int resolution = 10);

  // Anything with an alpha (images, labels, groups): `target` is the object the alpha belongs to.
  static Tween Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                    float endAlpha, float duration);

  // `callback` after `delay` seconds; real time unless `ignoreTimeScale` is false.
  static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

  // The number of tweens killed.
  static int Kill(const Object* target, bool complete = false);
  static int Kill(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  // Restarts every active tween with this id (those made with SetAutoKill(false) can be restarted after
  // they finished). The number restarted.
  static int Restart(std::string_view id);

  static std::vector<Tween> TweensOf(const Object* target);
  static std::vector<Tween> TweensById(std::string_view id);
  static bool IsTweening(const Object* target);
  // Active tweens.
  static int Count();
};

}  // namespace platform
