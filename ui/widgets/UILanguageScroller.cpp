/*
 * Builds the language buttons, tracks which one is picked and applies the pick on request. Start
 * fills the list, gives every button a click handler leading to OnLanguageSelected, and marks the
 * language in use. Picking moves just the highlight and newLanguageButton; Confirm is what changes
 * the localisation and the profile. Buttons and scroller hold references in their handlers instead
 * of bare pointers, and check them on each click.
 */
#include "ui/widgets/UILanguageScroller.h"

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"

using platform::Ref;

// ---- UILanguageButton ----

platform::Localize* UILanguageButton::nameLoc() {
  // The flag records the search, not its result, so a label without the component is searched
  // once. While nameText is unset the flag stays clear and a later call tries again.
  if (!run_.looked && nameText) {
    run_.looked = true;
    run_.nameLoc = Ref<platform::Localize>(nameText->GetComponentInChildren<platform::Localize>(true));
  }
  return run_.nameLoc.get();
}

void UILanguageButton::set_Selected(bool value) {
  _selected = value;
  if (platform::GameObject* node = highlightNode.get()) node->SetActive(value);
}

void UILanguageButton::SetData(zelko::Language language) {
  Language = std::move(language);
  // A localisation component is given the term itself; a plain label gets the text as translated
  // at this moment.
  if (platform::Localize* loc = nameLoc()) loc->SetTerm(Language.text);
  else if (platform::Text* label = nameText.get()) label->set_text(platform::Localization::Translate(Language.text));
}

void UILanguageButton::Reset() {
  if (!button) button = Ref<platform::Button>(GetComponent<platform::Button>());
  if (!nameText) nameText = Ref<platform::Text>(GetComponentInChildren<platform::Text>(true));
}

void UILanguageButton::Start() {
  if (platform::Button* b = button.get())
    run_.click = b->onClick.Connect([self = Ref<UILanguageButton>(this)] {
      // The handler is read at the click, so it may be assigned after Start.
      if (UILanguageButton* me = self.get(); me && me->onClick) me->onClick(me);
    });
  // Applies the stored selection, so the highlight is right even if set_Selected was never called.
  if (platform::GameObject* node = highlightNode.get()) node->SetActive(_selected);
}

void UILanguageButton::RemapReferences(const platform::CloneMap& map) {
  button = map.Map(button);
  nameText = map.Map(nameText);
  highlightNode = map.Map(highlightNode);
  // A copy must not report its clicks to the original's handler; it stays silent until it is given
  // its own.
  onClick = nullptr;
}

namespace zelko {

// ---- UILanguageScroller ----

void UILanguageScroller::Reset() {
  // The scroll view comes first because the container is taken from its content.
  if (!scrollRect) scrollRect = Ref<platform::ScrollRect>(GetComponent<platform::ScrollRect>());
  if (!container && scrollRect && scrollRect->content)
    container = Ref<platform::GameObject>(scrollRect->content->gameObject());
}

void UILanguageScroller::Start() {
  const GlobalConfig* config = GlobalConfig::Ins();
  // Without a configuration the list is empty and, by the check further down, no language is
  // marked.
  const std::vector<Language> languages = config ? config->languages : std::vector<Language>{};
  const Ref<UILanguageScroller> self(this);
  listContainer.SetList(container.get(), languages, [self](UILanguageButton* button) {
    button->onClick = [self](UILanguageButton* picked) {
      if (UILanguageScroller* scroller = self.get()) scroller->OnLanguageSelected(picked);
    };
  });
  // The language in use: the profile's; when no configured language has its code, the one the
  // localisation shows, else the first.
  UILanguageButton* inUse = nullptr;
  // With buttons en, de and vi, a profile of fr and a localisation showing de, the first pass
  // finds nothing and the second picks de. An empty code is skipped, so it cannot match a button
  // without a code.
  for (const std::string& code : {UserData::Language(), platform::Localization::CurrentLanguageCode()}) {
    for (const auto& view : listContainer.UIList)
      if (UILanguageButton* b = view.get(); b && !code.empty() && b->Language.code == code) {
        inUse = b;
        break;
      }
    if (inUse) break;
  }
  // The test on languages keeps a button still in the list from being marked when nothing is
  // configured.
  if (!inUse && !listContainer.UIList.empty() && !languages.empty()) inUse = listContainer.UIList.front().get();
  if (!inUse) return;
  // Both start on the same button, so Confirm has a pick even before any click.
  newLanguageButton = selectedButton = Ref<UILanguageButton>(inUse);
  inUse->set_Selected(true);
  // Moves the button on screen; its place in UIList does not change.
  inUse->transform().SetAsFirstSibling();
}

void UILanguageScroller::OnLanguageSelected(UILanguageButton* button) {
  if (!button) return;
  // The old highlight is cleared before the new one is set, so clicking the picked button again
  // leaves it highlighted.
  if (UILanguageButton* previous = newLanguageButton.get()) previous->set_Selected(false);
  newLanguageButton = Ref<UILanguageButton>(button);
  button->set_Selected(true);
}

void UILanguageScroller::Confirm() {
  UILanguageButton* picked = newLanguageButton.get();
  if (!picked) return;
  const std::string code = picked->Language.code;
  // Compared with the language in use now, so that picking the first language again after a switch
  // switches back.
  if (code == platform::Localization::CurrentLanguageCode() && code == UserData::Language()) return;
  // A code the localisation refuses leaves the profile and selectedButton unchanged, so the two
  // settings do not drift apart.
  if (!platform::Localization::SetCurrentLanguageCode(code)) return;
  UserData::set_Language(code);
  selectedButton = newLanguageButton;
}

void UILanguageScroller::RemapReferences(const platform::CloneMap& map) {
  scrollRect = map.Map(scrollRect);
  container = map.Map(container);
  // The list holds references to the buttons and remaps them itself.
  listContainer.RemapReferences(map);
  newLanguageButton = map.Map(newLanguageButton);
  selectedButton = map.Map(selectedButton);
}

}  // namespace zelko
