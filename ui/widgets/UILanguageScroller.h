#pragma once
// The language chooser: one button per configured language in a scroll view, the language in use
// first and highlighted; picking a button highlights it, and Confirm switches the localisation and
// the profile's language to it.
#include <functional>
#include <string>

#include "core/config/GlobalConfig.h"
#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Localize;
class ScrollRect;
class Text;
}  // namespace platform

class UILanguageButton : public platform::Cloneable<UILanguageButton, zelko::BaseUIData<zelko::Language>> {
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::GameObject> highlightNode;
  // The language shown.
  zelko::Language Language;
  // Raised with this button on a click; may be empty.
  std::function<void(UILanguageButton*)> onClick;

  bool Selected() const { return _selected; }
  // The highlight shows exactly while selected.
  void set_Selected(bool value);
  // The name label shows the translation of the language's text.
  void SetData(zelko::Language language) override;

  // Fills the button and the name label from its object when unset (an authoring aid).
  void Reset();
  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Localize* nameLoc();
  bool _selected = false;
  struct Run {
    bool looked = false;
    platform::Ref<platform::Localize> nameLoc;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

namespace zelko {

class UILanguageScroller : public platform::CopyableComponent {
 public:
  platform::Ref<platform::ScrollRect> scrollRect;
  // Holds the buttons; its first button is the template of the others.
  platform::Ref<platform::GameObject> container;
  UIListContainer<Language, UILanguageButton> listContainer;
  // The button picked, and the one of the language in use.
  platform::Ref<UILanguageButton> newLanguageButton;
  platform::Ref<UILanguageButton> selectedButton;

  void OnLanguageSelected(UILanguageButton* button);
  // Switches to the picked language when it is not the one in use.
  void Confirm();

  // Fills the scroll view and the container from its object when unset (an authoring aid).
  void Reset();
  void Start() override;
  PLATFORM_CLONE_BY_COPY(UILanguageScroller)
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace zelko
