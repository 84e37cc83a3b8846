#pragma once
// One analytics event: a name, its type and its parameters, handed to TrackingManager::SendEvent.
#include <map>
#include <string>

namespace zelko::tracking {

enum class TrackingEventType { Normal, Ads, IAP };

class TrackingEvent {
 public:
  std::string name;
  TrackingEventType type = TrackingEventType::Normal;
  std::map<std::string, std::string> parameters;

  // An event of the normal type with that name and no parameters.
  static TrackingEvent Create(const std::string& name) {
    TrackingEvent e;
    e.name = name;
    return e;
  }
};

}  // namespace zelko::tracking
