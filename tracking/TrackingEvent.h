#pragma once
// One analytics event: a name (and its hash, which routing and name maps key on), its type, an
// optional value and its parameters in insertion order. A sender builds it and hands it to
// TrackingManager::SendEvent; every vendor reads the same object and none changes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/OrderedMap.h"
#include "core/config/ads/AdsType.h"
#include "tracking/TrackingValue.h"

namespace zelko::tracking {

enum class EventType : int32_t { Normal = 0, Ads = 1 };
enum class AdsAction : int32_t {
  None = 0,
  Loaded = 1,
  LoadFailed = 2,
  Show = 3,
  RewardReceived = 4,
  Click = 5,
  Canceled = 6,
  NoFill = 7,
};

// Setting a key that is present replaces its value in place.
using TrackingContents = OrderedMap<std::string, TrackingValue>;
// Alternating keys and values: item 0 is the first key, item 1 its value, and so on.
using TrackingPairs = std::vector<TrackingValue>;

class TrackingHelper {
 public:
  // A new map from the pairs. A pair with an absent value is dropped; a pair whose key is absent or
  // not a text is logged at error level and dropped; a trailing key without value is ignored.
  static std::shared_ptr<TrackingContents> ParseParameters(const TrackingPairs& pairs);
};

// The process's 32-bit hash of a name, as NameCode holds it.
int32_t NameHash(const std::string& name);

class TrackingEvent {
 public:
  TrackingEvent(std::string name, EventType type);
  explicit TrackingEvent(std::string name) : TrackingEvent(std::move(name), EventType::Normal) {}
  TrackingEvent(std::string name, int32_t value);
  virtual ~TrackingEvent() = default;

  static std::shared_ptr<TrackingEvent> Create(const std::string& name);
  static std::shared_ptr<TrackingEvent> Create(const std::string& name, int32_t value);
  static std::shared_ptr<TrackingEvent> Create(const std::string& name, const TrackingPairs& contents);
  // The event keeps the caller's map itself: later changes to it show in the event.
  static std::shared_ptr<TrackingEvent> Create(const std::string& name, std::shared_ptr<TrackingContents> contents);

  const std::string& Name() const { return name_; }
  int32_t NameCode() const { return nameCode_; }
  EventType Type() const { return type_; }
  const std::optional<int32_t>& value() const { return value_; }
  TrackingContents& contents() { return *contents_; }
  const TrackingContents& contents() const { return *contents_; }

  // "<name> (key,value)|(key,value)|": the text form.
  std::string ToString() const;
  // The text form for log lines: store transaction ids and receipts show as "***".
  std::string ToLogString() const;

 protected:
  std::string Text(bool masked) const;

 private:
  std::string name_;
  int32_t nameCode_;
  EventType type_;
  std::optional<int32_t> value_;
  std::shared_ptr<TrackingContents> contents_;
};

class TrackingAdsEvent : public TrackingEvent {
 public:
  TrackingAdsEvent(std::string name, ads::AdsType adsType, AdsAction action, std::optional<std::string> adsNetwork,
                   std::optional<std::string> placement);

  // With "ad_network" and "placement" first (both set, even when absent), then the extra pairs; an
  // extra pair with one of those keys replaces that entry's value, the fields keep the arguments.
  static std::shared_ptr<TrackingAdsEvent> CreateAds(const std::string& name, ads::AdsType adsType, AdsAction action,
                                                     const std::optional<std::string>& adsNetwork,
                                                     const std::optional<std::string>& placement,
                                                     const TrackingPairs& contents = {});

  ads::AdsType AdsType() const { return adsType_; }
  AdsAction Action() const { return action_; }
  const std::optional<std::string>& AdsNetwork() const { return adsNetwork_; }
  const std::optional<std::string>& Placement() const { return placement_; }

 private:
  ads::AdsType adsType_;
  AdsAction action_;
  std::optional<std::string> adsNetwork_;
  std::optional<std::string> placement_;
};

}  // namespace zelko::tracking
