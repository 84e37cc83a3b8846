#pragma once
// Debug buttons that change player data by hand: add a currency, reset a tutorial, end the running
// tutorial. Each hides its own object as soon as it is made; a development screen that wants them shows
// them. They exist only where the build profile turns cheats on: elsewhere a cheat takes its object
// away as it is made, and builders ask Allowed() before making one.
#include <cstdint>
#include <string>

#include "core/util/Ids.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Dropdown;
}  // namespace platform

namespace zelko {

class CheatButton : public platform::CopyableComponent {
 public:
  // Whether the selected build profile allows cheats.
  static bool Allowed();
  // Hides its object; without cheats, destroys it.
  void Awake() override;
  // What the editor does when the settings change.
  void OnValidate();
  PLATFORM_CLONE_BY_COPY(CheatButton)

 protected:
  // False when the object is on its way out (no cheats).
  bool Kept() const { return kept_; }

 private:
  bool kept_ = true;
};

class CheatActionButton : public CheatButton {
 public:
  ActionId actionId;
  int32_t time = 1;
  PLATFORM_CLONE_BY_COPY(CheatActionButton)
};

class CheatBattleButton : public CheatButton {
 public:
  int32_t value = 20;
  PLATFORM_CLONE_BY_COPY(CheatBattleButton)
};

// Resets the tutorial chosen in the drop-down, so its trigger starts it again.
class CheatTutorial : public CheatButton {
 public:
  platform::Ref<platform::Button> replayButton;
  platform::Ref<platform::Dropdown> dropdown;

  void OnReplayClick();
  void Awake() override;
  // Lists the tutorials by name, in asset order.
  void OnEnable() override;
  PLATFORM_CLONE_BY_COPY(CheatTutorial)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection replay;
  };
  platform::NotCopied<Run> run_;
};

// Ends the running tutorial, without any analytics event.
class CheatSkipButton : public CheatButton {
 public:
  // The button on its own object, fetched once.
  platform::Button* button();
  void Start() override;
  PLATFORM_CLONE_BY_COPY(CheatSkipButton)

 private:
  struct Run {
    platform::Ref<platform::Button> button;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

// Adds `value` of the currency named `currencyName` per click.
class CheatCurrencyBtn : public CheatButton {
 public:
  std::string currencyName;
  int32_t value = 100000;

  void CheatMoney();
  void Awake() override;
  PLATFORM_CLONE_BY_COPY(CheatCurrencyBtn)

 private:
  struct Run {
    platform::Ref<platform::Button> button;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class CheatUserStatButton : public CheatButton {
 public:
  UserStatId id;
  int32_t value = 0;
  PLATFORM_CLONE_BY_COPY(CheatUserStatButton)
};

}  // namespace zelko
