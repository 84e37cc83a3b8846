#pragma once
// A drop-down list: a button (on the same object) showing the chosen option on its caption; a click
// opens the list, one item per option copied from an item template, and choosing an item sets the
// value and closes the list. The list object starts inactive.
#include <memory>
#include <string>
#include <vector>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class Button;
class Text;

class Dropdown : public CopyableComponent {
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  // Shows the chosen option's text.
  Ref<Text> captionText;
  // The list shown while open; the items go under the item template's parent.
  Ref<GameObject> list;
  // One item: a button with a label somewhere under it. It stays hidden; copies show the options.
  Ref<Button> itemTemplate;
  // Raised with the new value when it changes.
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Kept within the options (0 without any); raises onValueChanged on a change.
  void set_value(int value);
  void SetValueWithoutNotify(int value);

  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // The caption shows the chosen option again (after the options changed).
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const;

  void Start() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(Dropdown)
  void RemapReferences(const CloneMap& map) override;

 private:
  int Clamped(int value) const;
  void ClearItems();

  int value_ = 0;
  struct Run {
    Connection click;
    std::vector<Ref<GameObject>> items;
  };
  NotCopied<Run> run_;
};

}  // namespace platform
