#pragma once
// Tweens authored on a scene object, each under an id, made when the object starts and kept (not
// killed when they finish), so they can be played, rewound or restarted by id as often as needed.
// They act on the set's own object, or on the entry's target object when it has one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"

namespace platform {

struct AuthoredTween {
  enum class Kind {
    AnchorPos,      // the rectangle's anchored position to endValue (x, y)
    LocalScale,     // the local scale to endValue
    PunchScale,     // the local scale shaken by endValue and back
    LocalRotation,  // the local Euler angles to endValue, the whole difference travelled
    Fade,           // the canvas group's (else the graphic's) alpha to endValue.x
  };
  std::string id;
  Kind kind = Kind::LocalScale;
  Vector3 endValue = Vector3::one();
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = true;
  bool autoPlay = false;
  int vibrato = 10;        // PunchScale
  float elasticity = 1;    // PunchScale
  Ref<GameObject> target;  // none: the set's own object
  // Raised through the set's onEvent when the tween completes (an animation event); empty for none.
  std::string completeEvent;
};

class TweenSet : public CopyableComponent {
 public:
  std::vector<AuthoredTween> tweens;
  // The completeEvent of a tween that completed. A copy starts without handlers.
  Event<const std::string&> onEvent;

  // Each returns the number of tweens it acted on.
  int Play();
  int PlayById(std::string_view id);
  // From the start again, delay included.
  int Restart();
  int RestartById(std::string_view id);
  // Back to the start value, paused.
  int Rewind();
  int RewindById(std::string_view id);
  // Restarts of each id since start (a restart of the whole set counts for each entry), for tests and tools.
  int RestartCount(std::string_view id) const;

  void Start() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(TweenSet)
  void RemapReferences(const CloneMap& map) override;

 private:
  enum class Action { Play, Restart, Rewind };
  int Apply(Action action, const std::string_view* id);
  void Make();
  Tween MakeOne(const AuthoredTween& spec);

  struct Made {
    bool made = false;
    std::vector<Tween> tweens;  // by entry
    std::vector<std::pair<std::string, int>> restarts;
  };
  NotCopied<Made> run_;
};

// Binds a set's animation event to a call on a component, as a scene does: the call gets the target
// (re-pointed in copies of the object), so copies of a template call their own target.
class TweenEventBinding : public CopyableComponent {
 public:
  Ref<TweenSet> source;
  std::string eventName;
  Ref<Component> target;
  void (*call)(Component& target) = nullptr;

  void Awake() override;
  PLATFORM_CLONE_BY_COPY(TweenEventBinding)
  void RemapReferences(const CloneMap& map) override;

 private:
  struct Running {
    Connection connection;
  };
  NotCopied<Running> run_;
};

}  // namespace platform
