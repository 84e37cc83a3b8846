#pragma once
// The ad-consent query. The answer comes back later as a message to the scene object
// "ConsentInfoUpdator" ("true" or "false", any case; anything else counts as false) and is raised as
// OnUpdateCompleted. Until the app's consent form is on this machine, the answer to a query is
// "false" (no consent given), on the next frame.
#include <string>

#include "core/util/Singleton.h"
#include "platform/Event.h"

namespace zelko {

class ConsentInfoUpdator : public SingletonMono<ConsentInfoUpdator> {
 public:
  static constexpr const char* kObjectName = "ConsentInfoUpdator";

  static platform::Event<bool>& OnUpdateCompleted();

  // Returns at once.
  void UpdateConsentInfo();
  // The answer's message.
  void OnConsentInfoUpdated(const std::string& answer);

  void Awake() override;
};

}  // namespace zelko
