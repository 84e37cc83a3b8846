#pragma once
// The first boot step: a number format that reads and writes "." as the decimal separator whatever the
// device's language, then the outside services in their order: Firebase, tracking, Facebook, the
// ad-consent query, local notifications and the remote configuration. It completes when the consent
// answer has arrived and ads have been started with it.
#include <string>

#include "core/boot/BootStep.h"
#include "platform/Connection.h"

namespace zelko {

class SystemBoot : public BootStep {
 public:
  // Placed in a scene, the step runs in the first boot of a process only.
  SystemBoot() { calledOnce = true; }

  std::string ToString() const override { return "System Boot"; }

 protected:
  void OnStep() override;
  // True in a subclass that gets the consent itself and completes the step on its own.
  virtual bool CustomRequestConsentInfo() { return false; }
  void OnUpdateConsentCompleted(bool result);

 private:
  platform::Connection consent_;
};

}  // namespace zelko
