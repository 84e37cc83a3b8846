/*
 * Keeps a chosen index within the options, mirrors it on the caption, and builds the open list
 * from copies of a template. A click on the button toggles Show and Hide; a click on an item hides
 * the list and then sets the value. The items live only while the list is open.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace platform {

// With three options, 5 becomes 2 and -1 becomes 0.
int Dropdown::Clamped(int value) const {
  if (options.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set_value(int value) {
  value = Clamped(value);
  // Compared after clamping: with three options and 2 chosen, setting 9 raises nothing. Handlers
  // run after the value and caption are up to date.
  const bool changed = value != value_;
  value_ = value;
  RefreshShownValue();
  if (changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamped(value);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& text : texts) options.push_back({text});
  RefreshShownValue();
}

// The value returns to 0 without raising onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options is public and may have shrunk since the value was set.
  if (Text* caption = captionText.get())
    caption->set_text(options.empty() ? std::string() : options[static_cast<size_t>(Clamped(value_))].text);
}

bool Dropdown::IsExpanded() const {
  GameObject* shown = list.get();
  // Looks at the list's own flag, not its ancestors', so OnDisable still finds an open list when a
  // parent was switched off.
  return shown && shown->activeSelf();
}

void Dropdown::ClearItems() {
  // Deferred: the click of one of them may be what closes the list.
  for (auto& item : run_.items)
    if (GameObject* object = item.get()) {
      // Hidden at once, since the destruction itself comes later.
      object->SetActive(false);
      Destroy(object);
    }
  run_.items.clear();
}

void Dropdown::Show() {
  GameObject* shown = list.get();
  Button* item = itemTemplate.get();
  if (!shown || !item || !isActiveAndEnabled()) return;
  // Showing an open list again rebuilds its items instead of doubling them.
  ClearItems();
  shown->SetActive(true);
  GameObject* original = item->gameObject();
  original->SetActive(false);
  GameObject* parent = original->parent();
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* copy = Instantiate(original, parent);
    if (!copy) continue;
    copy->SetActive(true);
    run_.items.push_back(Ref<GameObject>(copy));
    if (auto* label = copy->GetComponentInChildren<Text>()) label->set_text(options[i].text);
    if (auto* button = copy->GetComponent<Button>()) {
      const int index = static_cast<int>(i);
      // Holds a reference rather than a bare pointer, in case the dropdown is gone by the click.
      // Hiding comes first, so value handlers find the list closed.
      button->onClick.Add([self = Ref<Dropdown>(this), index] {
        if (Dropdown* dropdown = self.get()) {
          dropdown->Hide();
          dropdown->set_value(index);
        }
      });
    }
  }
}

void Dropdown::Hide() {
  ClearItems();
  if (GameObject* shown = list.get()) shown->SetActive(false);
}

void Dropdown::Start() {
  RefreshShownValue();
  if (auto* button = GetComponent<Button>())
    run_.click = button->onClick.Connect([self = Ref<Dropdown>(this)] {
      if (Dropdown* dropdown = self.get()) dropdown->IsExpanded() ? dropdown->Hide() : dropdown->Show();
    });
}

void Dropdown::OnDisable() {
  if (IsExpanded()) Hide();
}

// Handlers on the original's event are not carried over to the copy.
void Dropdown::RemapReferences(const CloneMap& map) {
  captionText = map.Map(captionText);
  list = map.Map(list);
  itemTemplate = map.Map(itemTemplate);
  onValueChanged.Clear();
}

}  // namespace platform
