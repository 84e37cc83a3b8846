#pragma once
// Two-state components: a switcher pushes each change of its state to its targets (a colour, a sprite,
// a text), in list order, before raising OnSwitched; setting the state it already has does nothing at
// all. A switcher button flips its switcher on a click of the button on its object.
#include <string>
#include <vector>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"

namespace platform {
class Button;
class Image;
class Localize;
class Text;
}  // namespace platform

namespace zelko {

// Shows a switcher's state; the base only keeps it.
class UISwitchTarget : public platform::CopyableComponent {
 public:
  virtual bool On() const { return _on; }
  virtual void set_On(bool value) { _on = value; }
  PLATFORM_CLONE_BY_COPY(UISwitchTarget)

 protected:
  bool _on = false;
};

// The colour of the image on its object.
class UISwitchColorTarget : public UISwitchTarget {
 public:
  platform::Color on = platform::Color(1, 1, 1, 1);
  platform::Color off = platform::Color(1, 0, 0, 1);

  bool On() const override { return _on; }
  void set_On(bool value) override;
  PLATFORM_CLONE_BY_COPY(UISwitchColorTarget)

 private:
  struct Run {
    platform::Ref<platform::Image> image;
  };
  platform::NotCopied<Run> run_;
};

// The sprite of the image on its object.
class UISwitchImageTarget : public UISwitchTarget {
 public:
  std::string on;
  std::string off;

  bool On() const override { return _on; }
  void set_On(bool value) override;
  PLATFORM_CLONE_BY_COPY(UISwitchImageTarget)

 private:
  struct Run {
    platform::Ref<platform::Image> image;
  };
  platform::NotCopied<Run> run_;
};

// The label on its object: the term of its localisation component when it has one (so `on` and `off`
// are terms), otherwise the text itself.
class UISwitchTextTarget : public UISwitchTarget {
 public:
  std::string on;
  std::string off;

  bool On() const override { return _on; }
  void set_On(bool value) override;
  PLATFORM_CLONE_BY_COPY(UISwitchTextTarget)

 private:
  struct Run {
    bool looked = false;
    platform::Ref<platform::Text> target;
    platform::Ref<platform::Localize> targetLoc;
  };
  platform::NotCopied<Run> run_;
};

class UISwitcher : public platform::CopyableComponent {
 public:
  // The state as authored; change it through set_On or Toggle.
  bool on = false;
  std::vector<platform::Ref<UISwitchTarget>> targets;
  // Raised with the new state after each change, once the targets show it.
  platform::Event<bool> OnSwitched;

  bool On() const { return on; }
  void set_On(bool value);
  // Flips the state; an on switcher stays on when SelfOff is false.
  void Toggle();
  bool SelfOff() const { return selfOff_; }
  void set_SelfOff(bool value) { selfOff_ = value; }

  // The targets show the authored state.
  void Start() override;
  PLATFORM_CLONE_BY_COPY(UISwitcher)
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  void PushToTargets();

 private:
  bool selfOff_ = true;
};

// A switcher flipped by the button on its object. It does not push its state at start: the targets
// keep their own until the first change.
class UISwitcherButton : public UISwitcher {
 public:
  void Start() override;
  PLATFORM_CLONE_BY_COPY(UISwitcherButton)

 private:
  platform::Button* button();
  struct Run {
    platform::Ref<platform::Button> button;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
