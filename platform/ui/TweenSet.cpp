/*
 * Builds one tween per authored entry and controls them by id or all together. Make does its work
 * once, from Start or from an earlier Apply, and fills run_.tweens in the order of the entries, so
 * one index serves both lists. Play, Restart and Rewind go through Apply, which returns how many
 * active tweens it acted on. A completed tween's event passes through onEvent to
 * TweenEventBinding, which calls its target when the name matches.
 */
#include "platform/ui/TweenSet.h"

#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/TweenUI.h"

namespace platform {

Tween TweenSet::MakeOne(const AuthoredTween& spec) {
  GameObject* object = spec.target ? spec.target.get() : gameObject();
  if (!object) return {};
  Tween t;
  switch (spec.kind) {
    case AuthoredTween::Kind::AnchorPos:
      t = UITweens::AnchorPos(*RectTransform::Of(object), {spec.endValue.x, spec.endValue.y}, spec.duration);
      break;
    case AuthoredTween::Kind::LocalScale:
      t = Tweens::Scale(object->transform(), spec.endValue, spec.duration);
      break;
    case AuthoredTween::Kind::PunchScale:
      t = Tweens::PunchScale(object->transform(), spec.endValue, spec.duration, spec.vibrato, spec.elasticity);
      break;
    case AuthoredTween::Kind::LocalRotation:
      t = Tweens::RotateLocal(object->transform(), spec.endValue, spec.duration);
      break;
    case AuthoredTween::Kind::Fade:
      if (auto* group = object->GetComponent<CanvasGroup>()) t = UITweens::Fade(*group, spec.endValue.x, spec.duration);
      else if (auto* graphic = object->GetComponent<Graphic>()) t = UITweens::Fade(*graphic, spec.endValue.x, spec.duration);
      break;
  }
  // Fade leaves the tween empty when the object has neither a canvas group nor a graphic.
  if (!t) {
    Log::Error("TweenSet: the tween \"" + spec.id + "\" of " + object->name() + " has nothing to act on");
    return {};
  }
  t.SetEase(spec.ease).SetDelay(spec.delay).SetLoops(spec.loops, spec.loopType).SetUpdate(spec.ignoreTimeScale)
      .SetId(spec.id).SetAutoKill(false);
  if (!spec.completeEvent.empty()) {
    // The callback holds a Ref and checks it, so a tween that completes after the set is gone
    // raises nothing. The event name is captured by value because the entry may be edited or
    // removed meanwhile.
    Ref<TweenSet> self(this);
    t.OnComplete([self, event = spec.completeEvent] {
      if (auto* set = self.get()) set->onEvent.Invoke(event);
    });
  }
  if (!spec.autoPlay) t.Pause();
  return t;
}

void TweenSet::Make() {
  if (run_.made) return;
  run_.made = true;
  run_.tweens.clear();
  // An entry that failed still takes a slot, which keeps the indexes of both lists in step.
  for (const auto& spec : tweens) run_.tweens.push_back(MakeOne(spec));
}

int TweenSet::Apply(Action action, const std::string_view* id) {
  Make();
  int n = 0;
  // Bounded by both sizes: entries added after Make have no tween, and after OnDestroy the tween
  // list is empty.
  for (size_t i = 0; i < tweens.size() && i < run_.tweens.size(); ++i) {
    if (id && tweens[i].id != *id) continue;
    Tween& t = run_.tweens[i];
    if (!t.IsActive()) continue;
    switch (action) {
      case Action::Play: t.Play(); break;
      case Action::Restart: t.Restart(); break;
      case Action::Rewind:
        // Restarting moves the tween back to its beginning, and the pause holds it there.
        t.Restart();
        t.Pause();
        break;
    }
    ++n;
  }
  // Counts requests by id, whether or not a tween was active. With two entries sharing an id,
  // Restart adds 2 to its count and RestartById adds 1.
  if (action != Action::Restart) return n;
  const auto count = [this](std::string_view key) {
    for (auto& [name, times] : run_.restarts)
      if (name == key) {
        ++times;
        return;
      }
    run_.restarts.emplace_back(std::string(key), 1);
  };
  if (id) count(*id);
  else
    for (const auto& spec : tweens) count(spec.id);
  return n;
}

int TweenSet::Play() { return Apply(Action::Play, nullptr); }
int TweenSet::PlayById(std::string_view id) { return Apply(Action::Play, &id); }
int TweenSet::Restart() { return Apply(Action::Restart, nullptr); }
int TweenSet::RestartById(std::string_view id) { return Apply(Action::Restart, &id); }
int TweenSet::Rewind() { return Apply(Action::Rewind, nullptr); }
int TweenSet::RewindById(std::string_view id) { return Apply(Action::Rewind, &id); }

int TweenSet::RestartCount(std::string_view id) const {
  for (const auto& [key, count] : run_.restarts)
    if (key == id) return count;
  return 0;
}

void TweenSet::Start() { Make(); }

// run_.made stays true, so a later Play does not build the tweens again and returns 0.
void TweenSet::OnDestroy() {
  for (auto& t : run_.tweens) t.Kill();
  run_.tweens.clear();
}

void TweenSet::RemapReferences(const CloneMap& map) {
  for (auto& spec : tweens) spec.target = map.Map(spec.target);
  onEvent.Clear();
}

void TweenEventBinding::Awake() {
  TweenSet* set = source.get();
  // source and call have to be set before Awake, as the connection is made only here; eventName
  // and target are read when an event arrives and may change later.
  if (!set || !call) return;
  Ref<TweenEventBinding> self(this);
  run_.connection = set->onEvent.Connect([self](const std::string& event) {
    TweenEventBinding* me = self.get();
    if (!me || event != me->eventName) return;
    if (Component* c = me->target.get()) me->call(*c);
  });
}

void TweenEventBinding::RemapReferences(const CloneMap& map) {
  source = map.Map(source);
  target = map.Map(target);
}

}  // namespace platform
