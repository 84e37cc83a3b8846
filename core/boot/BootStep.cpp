/*
 * Carries a boot step from StepIn, through an optional connection probe, to OnStep and finally to
 * Complete or Cancel. The callbacks given to StepIn are stored for that run, and the step's own
 * work decides when Complete calls back.
 */
#include "core/boot/BootStep.h"

#include <algorithm>

#include "core/util/MainThreadDispatcher.h"
#include "core/util/StringExt.h"
#include "online/InternetConnectionWatcher.h"
#include "platform/Log.h"

namespace zelko {

std::string BootStep::Status() const {
  if (status.empty()) return {};
  if (status.rfind("TXT_", 0) == 0) return StringExt::ToLocalized(status, true);
  return status;
}

platform::Task<void> BootStep::StepIn(std::function<void()> completed, std::function<void()> cancel) {
  // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
  onCompleted = completed ? std::move(completed) : [] {};
  onCancel = cancel ? std::move(cancel) : [] {};
  if (!checkInternet) {
    UpdateOnStep();
    co_return;
  }
  platform::Ref<BootStep> self(this);
  const bool reachable = co_await InternetConnectionWatcher::CheckInternet();
  // The step may be gone by the time the probe answers.
  BootStep* step = self.get();
  if (!step) co_return;
  if (reachable) {
    MainThreadDispatcher::Enqueue([self] {
      if (BootStep* s = self.get()) s->UpdateOnStep();
    });
  } else {
    step->onCancel();
  }
}

void BootStep::UpdateOnStep() {
  onStepEvent.Invoke();
  OnStep();
}

void BootStep::Complete() {
  // Copied: the loader's callback may start the next run, which replaces it.
  auto completed = onCompleted;
  // The loader's callback runs before the listeners of onStepCompleted.
  completed();
  onStepCompleted.Invoke();
}

platform::Task<void> BootStep::CompleteWhenDone(std::function<platform::Task<void>()> attempt, std::string what) {
  double wait = 1;
  while (true) {
    // C++ forbids co_await inside a catch block, so the reason is carried out and the wait happens
    // after it.
    std::string failure;
    try {
      co_await attempt();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (failure.empty()) break;
    platform::Log::Error(ToString() + ": " + what + " failed (" + failure + "); trying again in " +
                         std::to_string(static_cast<int>(wait)) + " s");
    co_await platform::DelayRealtime(wait);
    // Successive failures wait 1, 2, 4, 8, 16, then 30 s, because 32 is cut to 30.
    wait = std::min(wait * 2, 30.0);
  }
  Complete();
}

void BootStep::Cancel() {
  auto cancel = onCancel;
  cancel();
}

}  // namespace zelko
