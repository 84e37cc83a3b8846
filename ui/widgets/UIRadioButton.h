#pragma once
// A value cycler: the button on its object shows one node's name; each click moves to the next node,
// after the last to the first, and raises onChanged with the new value.
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
}

namespace zelko {

struct RadioNode {
  std::string name;
  int32_t value = 0;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("value", value);
  }
};

class UIRadioButton : public platform::CopyableComponent {
 public:
  int32_t defaultValue = 0;
  std::vector<RadioNode> nodes;
  platform::Event<int32_t> onChanged;

  int32_t Value() const { return value_; }
  const std::string& DisplayValue() const { return displayValue_; }
  // The position shown.
  int index() const { return index_; }

  // The first position whose node has the value; -1 when none.
  int GetIndex(int32_t value) const;
  // Shows node `i` (nothing outside the nodes).
  void SetIndex(int i);
  void OnClick();

  // Shows the default value's node (the first node when none has it), then listens to its button.
  void Start() override;
  PLATFORM_CLONE_BY_COPY(UIRadioButton)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Button* button();

  int index_ = 0;
  int32_t value_ = 0;
  std::string displayValue_;
  struct Run {
    platform::Ref<platform::Button> button;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
