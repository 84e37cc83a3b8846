/*
 * Changes values over time by calling stored closures. Each factory builds a shared core holding a
 * closure that reads the start value and one that writes the value at a given progress, then puts
 * it in a global list; the handles returned point at that same core. Once a frame the runner walks
 * the list, and Advance spends the delay, begins the tween, wraps finished loops and either writes
 * the eased value or passes to Finish. Killing only marks the core and releases its waiters, and
 * the runner drops marked cores at the end of its pass. Callbacks may re-enter this code, so the
 * flags that stop a second run are set before user code is called.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

namespace detail {
struct TweenCore {
  float duration = 0;
  Ease ease = kDefaultEase;
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool snapping = false;
  std::string id;
  // Kept beside the weak pointer because an expired pointer alone could not tell "never had a
  // target" from "the target is gone".
  bool hasTarget = false;
  std::weak_ptr<Object> target;
  // Only compared with other addresses, never dereferenced, so lookups by target still work after
  // the object is gone.
  const Object* targetKey = nullptr;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  // Reads the start values; writes the value at progress p (eased; past 1 for incremental loops).
  std::function<void()> begin;
  // Takes the core as an argument so that settings such as snapping are read at each write, not
  // fixed at creation.
  std::function<void(const TweenCore&, float)> apply;

  // False once killed, and nothing here sets it back to true. The core may stay in the list until
  // the runner's next sweep.
  bool active = true;
  bool playing = true;
  // Stays true through Restart, so the start value is read once and the start callback is not
  // repeated.
  bool started = false;
  bool complete = false;
  long long createdFrame = 0;
  float delayElapsed = 0;
  float elapsed = 0;
  // Doubles as the zero-based index of the current loop, which ProgressAt uses for direction or
  // offset.
  int completedLoops = 0;
  std::vector<TaskCompletionSource<void>> waiters;
};
}  // namespace detail

using detail::TweenCore;

namespace {

std::vector<std::shared_ptr<TweenCore>>& List() {
  static std::vector<std::shared_ptr<TweenCore>> list;
  return list;
}

// Drives every tween once a frame.
class TweenRunner : public Component {
 public:
  void Update() override;
};

Ref<TweenRunner>& Runner() {
  static Ref<TweenRunner> runner;
  return runner;
}

// A tween that is gone lets go of its callbacks and waiters: they may hold handles of the tween itself.
// Done outside its own callbacks (a callback may kill its tween while running).
void ReleaseClosures(TweenCore& c) {
  c.onStart = c.onUpdate = c.onStepComplete = c.onComplete = c.onKill = nullptr;
  c.begin = nullptr;
  c.apply = nullptr;
  // Moved to a local so the sources are destroyed on return, when the member is already empty.
  auto waiting = std::move(c.waiters);
  c.waiters.clear();
}

void HookReset() {
  // The initializer of a local static runs once, so repeated calls add a single reset hook.
  static const bool hooked = [] {
    Application::AddResetHook([] {
      // Waiters of tweens that will never run again are let go, not resumed.
      auto list = std::move(List());
      List().clear();
      // The global list is already empty here, so code run by a closure's destruction cannot
      // disturb this loop. Kill callbacks are not called; handles still held elsewhere simply
      // report an inactive tween.
      for (auto& c : list) {
        c->active = false;
        ReleaseClosures(*c);
      }
      Runner().reset();
    });
    return true;
  }();
  (void)hooked;
}

void EnsureRunner() {
  HookReset();
  // While the application quits no new runner is made; a tween created then is still listed.
  if (Runner() || Application::isQuitting()) return;
  auto* object = GameObject::Create("[Tweens]");
  Runner() = Ref<TweenRunner>(object->AddComponent<TweenRunner>());
  DontDestroyOnLoad(object);
}

// Logs an exception and carries on, so a throwing callback does not end its tween, unlike a
// throwing getter or setter. An empty function counts as success.
bool Call(const std::function<void()>& fn, const char* what) {
  if (!fn) return true;
  try {
    fn();
    return true;
  } catch (...) {
    Log::Error(std::string("Exception in a tween's ") + what + ": " +
               detail::DescribeException(std::current_exception()));
    return false;
  }
}

// The target is set and gone: nothing may be touched any more.
bool TargetGone(const TweenCore& c) {
  if (!c.hasTarget) return false;
  auto locked = c.target.lock();
  return !locked || locked->IsDestroyed();
}

void ResolveWaiters(TweenCore& c) {
  // Taken out of the core first, since completing a source may run code that reaches this tween
  // again while the loop is going.
  auto waiting = std::move(c.waiters);
  c.waiters.clear();
  for (auto& w : waiting) w.TrySetResult();
}

void KillCore(TweenCore& c) {
  if (!c.active) return;
  // Cleared before the callback, so a Kill made from inside it returns at the check above and the
  // callback runs once.
  c.active = false;
  c.playing = false;
  Call(c.onKill, "kill callback");
  ResolveWaiters(c);
}

// Writes the value at progress p; a failing getter or setter ends the tween.
bool Write(TweenCore& c, float p) {
  // Delayed calls have nothing to write; that counts as success so they still reach their
  // completion.
  if (!c.apply) return true;
  try {
    c.apply(c, p);
    return true;
  } catch (...) {
    Log::Error("Exception in a tween's setter: " + detail::DescribeException(std::current_exception()));
    KillCore(c);
    return false;
  }
}

bool Begin(TweenCore& c) {
  if (c.started) return true;
  // Set before the getter and start callback run, so a Complete called from either does not begin
  // the tween twice.
  c.started = true;
  if (c.begin) {
    try {
      c.begin();
    } catch (...) {
      Log::Error("Exception in a tween's getter: " + detail::DescribeException(std::current_exception()));
      KillCore(c);
      return false;
    }
  }
  Call(c.onStart, "start callback");
  // The start callback may have killed the tween, and then the caller must not write a value.
  return c.active;
}

// Turns the loop's time fraction into a progress between start (0) and end (1). With linear easing
// at t 0.25, Yoyo gives 0.75 in loop 1, and Incremental gives 2.25 in loop 2, which takes a tween
// from 0 to 10 to 22.5.
float ProgressAt(const TweenCore& c, float t, int loop) {
  switch (c.loopType) {
    case LoopType::Restart: return EaseValue(c.ease, t);
    case LoopType::Yoyo: return loop % 2 == 0 ? EaseValue(c.ease, t) : EaseValue(c.ease, 1 - t);
    case LoopType::Incremental: return static_cast<float>(loop) + EaseValue(c.ease, t);
  }
  return EaseValue(c.ease, t);
}

float FinalProgress(const TweenCore& c) {
  // An endless tween counts as one loop here; that case arises when its duration is zero and it
  // ends at once.
  const int loops = c.loops > 0 ? c.loops : 1;
  switch (c.loopType) {
    case LoopType::Restart: return 1;
    // An even number of yoyo runs ends back at the start: 2 loops give 0, 3 give 1.
    case LoopType::Yoyo: return loops % 2 == 0 ? 0.0f : 1.0f;
    case LoopType::Incremental: return static_cast<float>(loops);
  }
  return 1;
}

// Places the tween at its end and runs its completion; kills it unless it is kept.
void Finish(TweenCore& c) {
  if (c.complete || !c.active) return;
  if (c.loops > 0) c.completedLoops = c.loops;
  c.elapsed = c.duration;
  if (!Write(c, FinalProgress(c))) return;
  // Set after the final value is written but before the callbacks, so they see a finished tween
  // and a nested Complete does nothing.
  c.complete = true;
  c.playing = false;
  Call(c.onUpdate, "update callback");
  Call(c.onComplete, "complete callback");
  ResolveWaiters(c);
  // Read after the callbacks, so a completion callback can still decide whether the tween is kept.
  if (c.autoKill) KillCore(c);
}

void Advance(TweenCore& c, float dt) {
  if (!c.active || !c.playing || c.complete) return;
  // Comes before any getter or setter is called, because the transform closures hold raw pointers
  // that are usable only while the target lives.
  if (TargetGone(c)) return KillCore(c);
  // Written as a negated test so that NaN, as well as a negative step, becomes 0.
  if (!(dt >= 0)) dt = 0;
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // Time beyond the delay goes into the first run. With a delay of 0.5, 0.4 already waited and a
    // step of 0.3, the tween starts with 0.2.
    dt = c.delayElapsed - c.delay;
    c.delayElapsed = c.delay;
  }
  if (!Begin(c)) return;
  c.elapsed += dt;
  // A tween of no length ends at once, loops or not.
  if (!(c.duration > 0)) return Finish(c);
  if (c.elapsed >= c.duration) {
    // Wrap the loops that ended in this step in one go (a huge step must not spin).
    const int remaining = c.loops < 0 ? -1 : c.loops - 1 - c.completedLoops;
    // Zero means the last loop is running, and -1 means endless. For duration 1, 3 loops and
    // elapsed 2.5, two loops wrap, leaving 0.5 in loop 2; at elapsed 3.2 the wraps are still held
    // to 2, leaving 1.2, which finishes below.
    if (remaining != 0) {
      double wraps = std::floor(c.elapsed / c.duration);
      if (remaining > 0) wraps = std::min(wraps, static_cast<double>(remaining));
      c.elapsed -= static_cast<float>(wraps * c.duration);
      // Float rounding in the subtraction can land just below zero.
      if (c.elapsed < 0) c.elapsed = 0;
      const double loops = c.completedLoops + wraps;
      // The cap keeps an endless tween's count within int, where the cast would otherwise be
      // undefined.
      c.completedLoops = loops > 1e9 ? 1000000000 : static_cast<int>(loops);
      // Runs once for the step, however many loops were wrapped in it.
      Call(c.onStepComplete, "step callback");
      // The step callback may have killed or paused the tween; no value is written after that.
      if (!c.active || !c.playing) return;
    }
    if (c.loops >= 0 && c.completedLoops >= c.loops - 1 && c.elapsed >= c.duration) return Finish(c);
  }
  if (!Write(c, ProgressAt(c, c.elapsed / c.duration, c.completedLoops))) return;
  Call(c.onUpdate, "update callback");
}

void TweenRunner::Update() {
  auto& list = List();
  const long long frame = Time::frameCount();
  // Fixing the count leaves out tweens added by callbacks during this pass, while the second test
  // in the loop covers a list that a reset has emptied.
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    // A copy, not a reference: a callback that creates a tween can reallocate the list, and this
    // keeps the core alive through its step.
    auto core = list[i];
    if (core->createdFrame == frame) continue;  // made during this frame: it starts next frame
    Advance(*core, core->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  // Tweens killed anywhere, inside or outside this pass, leave the list here, after their
  // callbacks have returned.
  std::erase_if(List(), [](const std::shared_ptr<TweenCore>& c) {
    if (c->active) return false;
    ReleaseClosures(*c);
    return true;
  });
}

// Registers the core at once, so the tween runs even if the caller drops the handle. A zero or
// negative duration is kept and ends at the first step after the delay.
std::shared_ptr<TweenCore> NewCore(float duration) {
  EnsureRunner();
  auto core = std::make_shared<TweenCore>();
  if (!std::isfinite(duration)) {
    Log::Error("Tween: duration is not a finite number; using 0");
    duration = 0;
  }
  core->duration = duration;
  core->createdFrame = Time::frameCount();
  List().push_back(core);
  return core;
}

void SetTargetOf(TweenCore& c, Object* target) {
  // The old target is cleared first, so null or an object not owned by a shared pointer leaves the
  // tween without a target.
  c.hasTarget = false;
  c.target.reset();
  c.targetKey = nullptr;
  if (!target) return;
  auto weak = target->weak_from_this();
  if (weak.expired()) {
    Log::Error("Tween: the target is not an engine-owned object; it is ignored");
    return;
  }
  c.hasTarget = true;
  c.target = weak;
  c.targetKey = target;
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float Snap(float v) { return std::round(v); }
Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }

// The two closures share the start value: begin fills it, apply reads it. Progress is not clamped,
// so overshooting eases and incremental loops go past the end: from 2 to 10 at progress 1.5 gives
// 14.
template <class V>
Tween ValueTween(std::function<V()> getter, std::function<void(V)> setter, V endValue, float duration) {
  auto core = NewCore(duration);
  if (!getter || !setter) {
    Log::Error("Tween: a value tween needs a getter and a setter");
    // The caller gets a valid but inactive handle. Callbacks attached to it later do not run, and
    // waiting on it finishes at once.
    KillCore(*core);
    return Tween::FromCore(core);
  }
  auto from = std::make_shared<V>();
  core->begin = [getter, from] { *from = getter(); };
  core->apply = [from, setter, endValue](const TweenCore& c, float p) {
    V v = *from + (endValue - *from) * p;
    if (c.snapping) v = Snap(v);
    setter(v);
  };
  return Tween::FromCore(core);
}

template <class I>
Tween IntegerTween(std::function<I()> getter, std::function<void(I)> setter, I endValue, float duration) {
  auto core = NewCore(duration);
  if (!getter || !setter) {
    Log::Error("Tween: a value tween needs a getter and a setter");
    KillCore(*core);
    return Tween::FromCore(core);
  }
  auto from = std::make_shared<I>();
  core->begin = [getter, from] { *from = getter(); };
  core->apply = [from, setter, endValue](const TweenCore&, float p) {
    // Worked out in double and then rounded, so 0 to 3 at progress 0.5 gives 2. Results are
    // already whole, so the snapping setting plays no part.
    const double v = static_cast<double>(*from) + (static_cast<double>(endValue) - static_cast<double>(*from)) * p;
    setter(static_cast<I>(std::llround(v)));
  };
  return Tween::FromCore(core);
}

// Points along a path, with the distance walked to each.
struct Polyline {
  std::vector<Vector3> points;
  // Parallel to points: starts at 0 and never decreases, which the binary search in At relies on.
  std::vector<float> lengths;

  // Finds the point at a share of the walked distance, which gives even speed however the points
  // are spaced. With lengths 0, 3 and 7, progress 0.5 is distance 3.5, an eighth of the way along
  // the second piece. Progress is clamped, so overshooting eases and incremental loops stay at the
  // path's ends.
  Vector3 At(float p) const {
    if (points.empty()) return {};
    const float total = lengths.back();
    // Covers a path of one point, so the code below can count on two or more.
    if (!(total > 0)) return points.back();
    const float d = std::clamp(p, 0.0f, 1.0f) * total;
    const auto it = std::lower_bound(lengths.begin(), lengths.end(), d);
    // At distance 0 the search returns index 0; raising it to 1 keeps the previous index valid.
    const size_t i = std::max<size_t>(1, std::min<size_t>(it - lengths.begin(), points.size() - 1));
    const float span = lengths[i] - lengths[i - 1];
    const float f = span > 0 ? (d - lengths[i - 1]) / span : 1;
    return points[i - 1] + (points[i] - points[i - 1]) * f;
  }
};

// Passes through p1 at t 0 and p2 at t 1; p0 and p3 only shape the bend between them.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Needs at least one node. Curved sections are sampled evenly in t, not in distance, and the
// lengths make up for that. Three nodes at resolution 10 give 21 points.
Polyline BuildPath(const std::vector<Vector3>& nodes, PathType type, int resolution) {
  Polyline line;
  line.points.push_back(nodes.front());
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    if (type == PathType::Linear) {
      line.points.push_back(nodes[i + 1]);
      continue;
    }
    // The first and last sections lack an outer neighbour, so their own end node stands in for it.
    const Vector3 p0 = i > 0 ? nodes[i - 1] : nodes[i];
    const Vector3 p3 = i + 2 < nodes.size() ? nodes[i + 2] : nodes[i + 1];
    // Starts at 1 because the section's first point is already in the list.
    for (int s = 1; s <= resolution; ++s)
      line.points.push_back(CatmullRom(p0, nodes[i], nodes[i + 1], p3, static_cast<float>(s) / resolution));
  }
  line.lengths.push_back(0);
  for (size_t i = 1; i < line.points.size(); ++i)
    line.lengths.push_back(line.lengths.back() + (line.points[i] - line.points[i - 1]).magnitude());
  return line;
}

// A sine with vibrato half-waves, fading linearly to zero so the value returns to its base at
// progress 1. With vibrato 2 and elasticity 0.5, progress 0.25 gives 0.75 of the punch and
// progress 0.75 gives -0.125 of it.
Vector3 PunchOffset(Vector3 punch, float p, int vibrato, float elasticity) {
  p = std::clamp(p, 0.0f, 1.0f);
  float swing = std::sin(3.14159265358979f * static_cast<float>(vibrato) * p);
  if (swing < 0) swing *= elasticity;
  return punch * (swing * (1 - p));
}

}  // namespace

// ---- Tween ----

Tween Tween::FromCore(std::shared_ptr<detail::TweenCore> core) { return Tween(std::move(core)); }

// Like the other setters, it writes into the shared core, so every copy of the handle sees the
// change and a running tween uses it from its next step.
Tween Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
Tween Tween::SetDelay(float seconds) {
  // Raising the delay after it has passed makes the tween wait again for the difference: going
  // from 1 to 1.5 holds it for another 0.5 seconds.
  if (core_) core_->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}
Tween Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // Zero becomes one run, and any negative count becomes -1, the endless marker.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
  }
  return *this;
}
Tween Tween::SetUpdate(bool ignoreTimeScale) {
  if (core_) core_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}
Tween Tween::SetId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}
Tween Tween::SetTarget(Object* target) {
  if (core_) SetTargetOf(*core_, target);
  return *this;
}
Tween Tween::SetAutoKill(bool autoKill) {
  // Looked at only when the tween finishes; turning it on for a tween already kept at its end does
  // not remove it.
  if (core_) core_->autoKill = autoKill;
  return *this;
}
Tween Tween::SetSnapping(bool snapping) {
  if (core_) core_->snapping = snapping;
  return *this;
}
Tween Tween::OnStart(std::function<void()> callback) {
  // There is one slot for each event, so a second callback replaces the first. The same holds for
  // the setters below.
  if (core_) core_->onStart = std::move(callback);
  return *this;
}
Tween Tween::OnUpdate(std::function<void()> callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}
Tween Tween::OnStepComplete(std::function<void()> callback) {
  if (core_) core_->onStepComplete = std::move(callback);
  return *this;
}
Tween Tween::OnComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}
Tween Tween::OnKill(std::function<void()> callback) {
  if (core_) core_->onKill = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (!core_ || !core_->active) return;
  // A callback may destroy or reassign the very handle this was called on; the local copy keeps
  // the core alive until the end.
  auto keep = core_;
  if (complete) Complete();
  // Does nothing if completion already killed the tween; needed when auto-kill is off or the tween
  // had finished earlier.
  KillCore(*keep);
}

void Tween::Complete() {
  if (!core_ || !core_->active || core_->complete) return;
  auto keep = core_;
  if (TargetGone(*keep)) return KillCore(*keep);
  // Skips what is left of the delay, but still reads the start value, since the final value may be
  // worked out from it.
  if (!Begin(*keep)) return;
  if (keep->loops < 0) {
    // A tween that loops for ever has no end: it is stopped at the end of its current loop.
    keep->loops = keep->completedLoops + 1;
  }
  Finish(*keep);
}

void Tween::Pause() {
  if (core_ && core_->active && !core_->complete) core_->playing = false;
}

void Tween::Play() {
  // A finished tween is not resumed by this; it takes Restart to run it again.
  if (core_ && core_->active && !core_->complete) core_->playing = true;
}

void Tween::Restart() {
  if (!core_ || !core_->active) return;
  auto& c = *core_;
  c.complete = false;
  c.playing = true;
  c.delayElapsed = 0;
  c.elapsed = 0;
  c.completedLoops = 0;
  // Puts the start value back at once, before the delay runs again. A tween that has not begun has
  // no start value yet, so nothing is written.
  if (c.started && !TargetGone(c)) Write(c, ProgressAt(c, 0, 0));
}

bool Tween::IsActive() const { return core_ && core_->active; }
// A tween still waiting out its delay counts as playing.
bool Tween::IsPlaying() const { return core_ && core_->active && core_->playing && !core_->complete; }
// Stays true after auto-kill, so it tells a finished tween from one killed midway.
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration() const { return core_ ? core_->duration : 0; }
float Tween::Elapsed() const { return core_ ? core_->elapsed : 0; }
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
const std::string& Tween::id() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return core_ ? core_->id : none;
}

Task<void> Tween::WaitForCompletion() const {
  // The task does not tell completion from a kill; callers who need to know can ask IsComplete.
  if (!core_ || !core_->active || core_->complete) return Task<void>::CompletedTask();
  TaskCompletionSource<void> source;
  core_->waiters.push_back(source);
  return source.Task();
}

// ---- factories ----

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  return ValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::ToInt(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
  return IntegerTween<int>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::ToLong(std::function<int64_t()> getter, std::function<void(int64_t)> setter, int64_t endValue,
                     float duration) {
  return IntegerTween<int64_t>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::ToVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                        float duration) {
  return ValueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                        float duration) {
  return ValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Move(Transform& transform, Vector3 endValue, float duration, bool snapping) {
  // The closures keep this raw pointer, so the target set below is what stops them from running
  // once the object is destroyed.
  Transform* t = &transform;
  return ToVector3([t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); }, endValue, duration)
      .SetTarget(t->gameObject())
      .SetSnapping(snapping);
}

Tween Tweens::MoveLocal(Transform& transform, Vector3 endValue, float duration, bool snapping) {
  Transform* t = &transform;
  return ToVector3([t] { return t->localPosition; }, [t](Vector3 v) { t->localPosition = v; }, endValue, duration)
      .SetTarget(t->gameObject())
      .SetSnapping(snapping);
}

Tween Tweens::Scale(Transform& transform, Vector3 endValue, float duration) {
  Transform* t = &transform;
  return ToVector3([t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; }, endValue, duration)
      .SetTarget(t->gameObject());
}

Tween Tweens::Scale(Transform& transform, float endValue, float duration) {
  return Scale(transform, Vector3{endValue, endValue, endValue}, duration);
}

// Angles are blended as plain numbers, with no search for the shorter way round: 350 to 10 turns
// back through 340 degrees.
Tween Tweens::RotateLocal(Transform& transform, Vector3 endEuler, float duration) {
  Transform* t = &transform;
  return ToVector3([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->set_localEulerAngles(v); }, endEuler,
                   duration)
      .SetTarget(t->gameObject());
}

namespace {
// Writes the base value plus an offset at each step, so other changes to the same scale or
// position during the punch are overwritten.
Tween Punch(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity, bool scale) {
  Transform* t = &transform;
  auto core = NewCore(duration);
  SetTargetOf(*core, t->gameObject());
  vibrato = std::max(vibrato, 1);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  auto base = std::make_shared<Vector3>();
  // Read at the start of the run, not at creation, so the punch returns to wherever the transform
  // was by then.
  core->begin = [t, base, scale] { *base = scale ? t->localScale : t->localPosition; };
  core->apply = [t, base, punch, vibrato, elasticity, scale](const TweenCore& c, float p) {
    Vector3 v = *base + PunchOffset(punch, p, vibrato, elasticity);
    if (c.snapping) v = Snap(v);
    (scale ? t->localScale : t->localPosition) = v;
  };
  return Tween::FromCore(core);
}
}  // namespace

Tween Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(transform, punch, duration, vibrato, elasticity, true);
}

Tween Tweens::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Punch(transform, punch, duration, vibrato, elasticity, false);
}

Tween Tweens::Path(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
                   int resolution) {
  Transform* t = &transform;
  auto core = NewCore(duration);
  SetTargetOf(*core, t->gameObject());
  if (waypoints.empty()) Log::Warning("Tween: a path without waypoints stays where it is");
  resolution = std::max(resolution, 1);
  auto line = std::make_shared<Polyline>();
  // The path is built only when the tween starts, because its first node is the position at that
  // moment. Without waypoints that single node is the whole path.
  core->begin = [t, line, waypoints = std::move(waypoints), type, resolution] {
    std::vector<Vector3> nodes{t->position()};
    // A waypoint on the point before it adds nothing (callers often repeat the start).
    for (const auto& w : waypoints)
      if (!(w == nodes.back())) nodes.push_back(w);
    *line = BuildPath(nodes, type, resolution);
  };
  core->apply = [t, line](const TweenCore& c, float p) {
    Vector3 v = line->At(p);
    if (c.snapping) v = Snap(v);
    t->set_position(v);
  };
  return Tween::FromCore(core);
}

Tween Tweens::Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                   float endAlpha, float duration) {
  return To(std::move(getAlpha), std::move(setAlpha), endAlpha, duration).SetTarget(target);
}

// The wait is the tween's duration, not its delay, and there is no value to write. Complete
// therefore runs the callback early, while a plain Kill drops it.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto core = NewCore(std::isfinite(delay) && delay > 0 ? delay : 0);
  core->ease = Ease::Linear;
  core->ignoreTimeScale = ignoreTimeScale;
  core->onComplete = std::move(callback);
  return Tween::FromCore(core);
}

// ---- queries over every tween ----

namespace {
// Collects handles before anything is done to them, so callbacks run by Kill or Restart may add
// tweens without upsetting a walk over the list.
template <class Pred>
std::vector<Tween> Matching(Pred pred) {
  std::vector<Tween> out;
  for (auto& c : List())
    if (c->active && pred(*c)) out.push_back(Tween::FromCore(c));
  return out;
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  // Compares addresses without checking that the target lives, so tweens of a destroyed object are
  // also found and killed.
  auto found = Matching([target](const TweenCore& c) { return c.hasTarget && c.targetKey == target; });
  for (auto& t : found) t.Kill(complete);
  return static_cast<int>(found.size());
}

int Tweens::Kill(std::string_view id, bool complete) {
  auto found = Matching([id](const TweenCore& c) { return c.id == id; });
  for (auto& t : found) t.Kill(complete);
  return static_cast<int>(found.size());
}

int Tweens::KillAll(bool complete) {
  // Tweens created by the callbacks this triggers are not in the snapshot and live on.
  auto found = Matching([](const TweenCore&) { return true; });
  for (auto& t : found) t.Kill(complete);
  return static_cast<int>(found.size());
}

int Tweens::Restart(std::string_view id) {
  auto found = Matching([id](const TweenCore& c) { return c.id == id; });
  for (auto& t : found) t.Restart();
  return static_cast<int>(found.size());
}

std::vector<Tween> Tweens::TweensOf(const Object* target) {
  if (!target) return {};
  // Leaves out destroyed targets, unlike Kill, so a new object at a reused address is not credited
  // with the old one's tweens.
  return Matching([target](const TweenCore& c) { return c.hasTarget && c.targetKey == target && !TargetGone(c); });
}

std::vector<Tween> Tweens::TweensById(std::string_view id) {
  return Matching([id](const TweenCore& c) { return c.id == id; });
}

bool Tweens::IsTweening(const Object* target) {
  auto found = TweensOf(target);
  // Paused tweens and finished ones that were kept do not count.
  return std::any_of(found.begin(), found.end(), [](const Tween& t) { return t.IsPlaying(); });
}

int Tweens::Count() {
  // Counts by flag rather than list size, since killed tweens stay listed until the runner's
  // sweep.
  return static_cast<int>(std::count_if(List().begin(), List().end(), [](auto& c) { return c->active; }));
}

}  // namespace platform
