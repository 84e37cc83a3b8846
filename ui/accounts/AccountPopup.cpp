/*
 * Gives the account popups their timed error label and null-tolerant access to texts and buttons,
 * and fills the message popup from its parameters.
 */
#include "ui/accounts/AccountPopup.h"

#include <any>

#include "core/util/StringExt.h"

namespace zelko {

void AccountPopup::Awake() {
  BasePopup::Awake();
  // SetError delays through delayedCalls, so an override of Awake has to call this one.
  run_.delayedCalls.Bind(this);
}

void AccountPopup::SetError(const std::string& error) {
  // Without the cancel, an error shown 2 s after another would be cleared after 1 s by the earlier
  // call.
  run_.errorDT.Cancel();
  if (auto* label = errorText.get()) label->set_text(error);
  run_.errorDT = run_.delayedCalls.DelayRealtime(kErrorSeconds, [this] {
    if (auto* label = errorText.get()) label->set_text("");
    // Emptied so that errorDT() no longer returns a call that has run.
    run_.errorDT = {};
  });
}

void AccountPopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  errorText = map.Map(errorText);
}

std::string AccountPopup::Localized(const std::string& term) { return StringExt::ToLocalized(term, true); }

std::string AccountPopup::TextOf(const platform::Ref<platform::Text>& field) {
  auto* text = field.get();
  return text ? text->text() : std::string();
}

void AccountPopup::Clear(const platform::Ref<platform::Text>& field) {
  if (auto* text = field.get()) text->set_text("");
}

void AccountPopup::SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
  if (auto* b = button.get()) b->set_interactable(on);
}

InfoPopup* InfoPopup::Show(const std::string& content) {
  return BasePopup::ShowWithParamsAndMethod<InfoPopup>(kName, PopupShowMethod::NO_QUEUE, ScreenParams{content});
}

void InfoPopup::SetParams(const ScreenParams& params) {
  if (params.empty()) return;
  // The pointer form of any_cast gives null for another type, which leaves the label unchanged
  // instead of throwing.
  if (const auto* text = std::any_cast<std::string>(&params.front()))
    if (auto* label = infoText.get()) label->set_text(*text);
}

void InfoPopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  infoText = map.Map(infoText);
}

}  // namespace zelko
