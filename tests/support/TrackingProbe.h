#pragma once
// Starts tracking with one default vendor that records every event it receives, for tests of what
// the game and the framework report. Start it after the engine's reset (in SetUp or in the test).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "tracking/TrackingManager.h"

namespace test_support {

class RecordingTrackingVendor : public zelko::tracking::TrackingVendor {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> parameters;
  };
  static std::vector<Event>& Received() {
    static auto* events = [] {
      auto* list = new std::vector<Event>();
      platform::Application::AddResetHook([list] { list->clear(); });
      return list;
    }();
    return *events;
  }
  void Init() override {}
  void OnEvent(const std::shared_ptr<zelko::tracking::TrackingEvent>& trackingEvent) override {
    Event e{trackingEvent->Name(), {}};
    for (const auto& [key, value] : trackingEvent->contents()) e.parameters[key] = value.Text();
    Received().push_back(std::move(e));
  }
};

inline const platform::ClassRegistrar<RecordingTrackingVendor> kRecordingTrackingVendor(
    zelko::tracking::TrackingVendor::kModule, "zelko.tracking.RecordingTrackingVendor");

class TrackingProbe {
 public:
  static void Start() {
    Received().clear();
    zelko::tracking::TrackingConfig config;
    zelko::tracking::VendorConfig vendor("recorder");
    vendor.className = "RecordingTrackingVendor";
    config.vendors.push_back(vendor);
    zelko::tracking::TrackingManager::Ins()->Init(std::move(config));
  }
  static const std::vector<RecordingTrackingVendor::Event>& Events() { return Received(); }

 private:
  static std::vector<RecordingTrackingVendor::Event>& Received() { return RecordingTrackingVendor::Received(); }
};

}  // namespace test_support
