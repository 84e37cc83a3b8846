#pragma once
// The ad-consent query of the app's Java class "com.zerori.ConsentInfoUpdator". Its answer comes back
// as the message "OnCompleted" to the scene object "ConsentInfoUpdator" ("true" or "false", any case,
// white space around allowed; anything else counts as false and is logged) and is raised as
// OnUpdateCompleted. Every answer raises it. An answer that does not come within kAnswerTimeOut
// seconds of real time is taken as "no consent" (logged), so the first boot step never waits for ever.
#include <string>

#include "core/util/Singleton.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/Connection.h"

namespace zelko {

class ConsentInfoUpdator : public SingletonMono<ConsentInfoUpdator> {
 public:
  static constexpr const char* androidClassName = "com.zerori.ConsentInfoUpdator";
  static constexpr const char* kObjectName = "ConsentInfoUpdator";
  static constexpr double kAnswerTimeOut = 10;

  // Starts holding one handler that does nothing.
  static platform::Event<bool>& OnUpdateCompleted();

  // Asks the Java class; returns at once. A Java error reaches the caller (the time-out still answers).
  void UpdateConsentInfo();
  // The Java side's answer.
  void OnCompleted(const std::string& result);
  // The Java side's messages to the object, on the main thread: "OnCompleted" is the one taken.
  bool OnJavaMessage(const std::string& method, const std::string& text);

  // The object takes its name, and its messages, as soon as the component is made, so an answer sent at
  // once finds it.
  void Awake() override;
  void Start() override;

 private:
  void OnTimedOut();

  platform::DelayedCalls calls_;
  platform::DelayedCall timeOut_;
  platform::Connection messages_;
};

}  // namespace zelko
