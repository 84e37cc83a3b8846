#pragma once
// One start-up task of the boot loader. A step does its work in OnStep and calls Complete() exactly
// once per run, at once or later.
#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace zelko {

class BootStep : public platform::Component {
 public:
  std::string status;  // shown when the step starts; a "TXT_" text is a localisation term
  bool checkInternet = false;
  bool calledOnce = false;
  platform::Event<> onStepEvent;
  platform::Event<> onStepCompleted;

  // Set by the loader.
  std::function<void()> onCompleted = [] {};
  std::function<void()> onCancel = [] {};
  std::function<void(const std::string&)> onStatusUpdate = [](const std::string&) {};
  std::function<void(float, const std::string&)> onProgressUpdate = [](float, const std::string&) {};

  virtual std::string ToString() const { return "Boot Step"; }

  bool CalledOnlyOnce() const { return calledOnce; }
  void set_CalledOnlyOnce(bool value) { calledOnce = value; }
  // The status as shown: translated (right-to-left fixed) when it is a "TXT_" term.
  std::string Status() const;

  // Loader only: without checkInternet the work starts at once; with it, after a probe that reached
  // the network (on the dispatcher's next drain), or the step is cancelled.
  platform::Task<void> StepIn(std::function<void()> completed, std::function<void()> cancel);
  void UpdateOnStep();
  void Complete();
  void Cancel();

 protected:
  virtual void OnStep() = 0;

  // Runs `attempt` until it succeeds, then Complete(). A failure is logged with `what` and tried again
  // after a wait of real time that doubles from 1 s up to 30 s. Start it as a routine of the step, so
  // it ends with the step.
  platform::Task<void> CompleteWhenDone(std::function<platform::Task<void>()> attempt, std::string what);
};

}  // namespace zelko
