/*
 * Calls CoreHandler's Init once, then repeats DoLogin until it succeeds; without a CoreHandler the
 * attempt counts as done and the step completes.
 */
#include "core/boot/UpdateUserLogin.h"

#include "player/CoreHandler.h"

namespace zelko {

void UpdateUserLogin::OnStep() {
  if (auto* core = CoreHandler::Ins()) core->Init();
  StartCoroutine([this] {
    return CompleteWhenDone(
        [] {
          auto* core = CoreHandler::Ins();
          return core ? core->DoLogin() : platform::Task<void>::CompletedTask();
        },
        "the login pass");
  });
}

}  // namespace zelko
