#pragma once
// The vendors that forward events to the analytics services: Firebase Analytics (holding events
// until Firebase is ready), Facebook app events, GameAnalytics (ads events and one progression per
// launch), and an empty vendor.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "platform/Connection.h"
#include "tracking/TrackingVendor.h"

namespace zelko::tracking {

class FirebaseTrackingVendor : public TrackingVendor {
 public:
  static constexpr const char* Store = "gplay";
  // Events held until Firebase is ready; beyond this the oldest go, with one warning.
  static constexpr size_t kMaxPendingEvents = 500;

  void Init() override;
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) override;

  bool firebaseInitialized() const { return firebaseInitialized_; }
  const std::deque<std::shared_ptr<TrackingEvent>>& pendingEvents() const { return pendingEvents_; }

 private:
  void OnFirebaseInitialized();

  bool firebaseInitialized_ = false;
  std::deque<std::shared_ptr<TrackingEvent>> pendingEvents_;
  bool dropWarned_ = false;
  platform::Connection firebaseReady_;
};

class FBTrackingVendor : public TrackingVendor {
 public:
  void Init() override {}
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) override;
  void OnApplicationQuit() override;
  void OnUserLogin(const std::string& authId) override;

 private:
  platform::Connection loginWhenReady_;
};

class GATrackingVendor : public TrackingVendor {
 public:
  static constexpr const char* kProgression = "game";

  // Subscribes GameAnalytics to AppLovin MAX impression revenue when that network is enabled.
  GATrackingVendor();
  void Init() override;
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) override;
  void OnApplicationQuit() override;
};

// Named in the settings to create a vendor that receives events and does nothing with them.
class EmptyTrackingVendor : public TrackingVendor {
 public:
  void Init() override {}
  void OnEvent(const std::shared_ptr<TrackingEvent>&) override {}
};

}  // namespace zelko::tracking
