#pragma once
// How an input field of the account popups looks: a hint while it is empty and, for a password, dots
// in place of the typed characters (the field's own text stays unseen).
#include <string>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Text.h"

namespace zelko {

class AccountInputField : public platform::Cloneable<AccountInputField> {
 public:
  static constexpr const char* kDot = "\xE2\x80\xA2";  // U+2022

  // The text typed.
  platform::Ref<platform::Text> field;
  // Shown while the field is empty.
  platform::Ref<platform::GameObject> hint;
  // Shows one dot per character of the field; none for a field shown as typed.
  platform::Ref<platform::Text> mask;

  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;

  // One dot per character (UTF-8 code point) of `text`.
  static std::string Dots(const std::string& text);
};

}  // namespace zelko
