#pragma once
// What the e-mail account popups share: an error label that clears itself 3 s (real time) after the
// last error, the translation of their terms, and the message popup "Info" they report through.
// Addresses and passwords typed into them are never logged.
#include <string>

#include "core/ui/BasePopup.h"
#include "platform/DelayedCall.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelko {

class AccountPopup : public BasePopup {
 public:
  static constexpr float kErrorSeconds = 3;
  // Passwords of a new account, and both of a change, have at least this many characters.
  static constexpr size_t kMinPasswordLength = 6;

  platform::Ref<platform::Text> errorText;

  // Shows the text in errorText, replacing an earlier one, and clears it kErrorSeconds later.
  void SetError(const std::string& error);
  // The pending clear of errorText; none when there is none.
  const platform::DelayedCall& errorDT() const { return run_.errorDT; }

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

  // The term's translation (right-to-left fixed), or the term itself without one.
  static std::string Localized(const std::string& term);

 protected:
  AccountPopup() = default;
  AccountPopup(const AccountPopup& other) : BasePopup(other), errorText(other.errorText) {}

  static std::string TextOf(const platform::Ref<platform::Text>& field);
  static void Clear(const platform::Ref<platform::Text>& field);
  static void SetInteractable(const platform::Ref<platform::Button>& button, bool on);

 private:
  struct Run {
    platform::DelayedCalls delayedCalls;
    platform::DelayedCall errorDT;
  };
  platform::NotCopied<Run> run_;
};

// "Info": one message, with a control of the scene that closes it.
class InfoPopup : public platform::Cloneable<InfoPopup, BasePopup> {
 public:
  static constexpr const char* kName = "Info";

  platform::Ref<platform::Text> infoText;

  // Shows the message at once (past the queue); callers may set its onHide.
  static InfoPopup* Show(const std::string& content);

  // The first parameter, a text, goes into infoText.
  void SetParams(const ScreenParams& params) override;
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace zelko
