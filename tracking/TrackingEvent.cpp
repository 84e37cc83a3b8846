/*
 * Builds events from names and flat key-value lists and renders them as text. Pairs become an
 * ordered map through ParseParameters, and the constructor stores the name's hash, by which
 * TrackingManager finds a custom route. CreateAds adds the ad fields and puts two fixed parameters
 * first. An event is filled in before it is sent; after that the vendors share the one object, so
 * it must no longer change.
 */
#include "tracking/TrackingEvent.h"

#include <functional>

#include "platform/Log.h"
#include "tracking/TrackingConstants.h"

namespace zelko::tracking {
namespace {

// Parameters whose values are store transaction ids or receipts.
bool IsStoreSecret(const std::string& key) {
  return key == TrackingConstants::kOrderId || key == TrackingConstants::kReceiptId || key == "af_order_id" ||
         key == "af_receipt_id" || key == "transactionId" || key == "receipt";
}

}  // namespace

// Keeps the low 32 bits of std::hash and reads them as signed, so 0xFFFFFFFF becomes -1. The
// standard promises equal results only within one run of the program, so the number must not be
// saved for a later one.
int32_t NameHash(const std::string& name) {
  return static_cast<int32_t>(static_cast<uint32_t>(std::hash<std::string>{}(name)));
}

std::shared_ptr<TrackingContents> TrackingHelper::ParseParameters(const TrackingPairs& pairs) {
  auto map = std::make_shared<TrackingContents>();
  // The index points at the value and the item before it is the key. Five items give pairs at 1
  // and 3 and leave item 4 unread; an empty list does not enter the loop.
  for (size_t i = 1; i < pairs.size(); i += 2) {
    const TrackingValue& key = pairs[i - 1];
    const TrackingValue& value = pairs[i];
    // Tested before the key, so a pair that lacks both is dropped without an error line.
    if (value.IsAbsent()) continue;
    const std::string* text = key.As<std::string>();
    if (!text) {
      platform::Log::Error(key.IsAbsent() ? "TrackingHelper: the key of pair " + std::to_string(i / 2) + " is absent"
                                          : "TrackingHelper: the key \"" + key.Text() + "\" of pair " +
                                                std::to_string(i / 2) + " is not a text");
      continue;
    }
    (*map)[*text] = value;
  }
  return map;
}

// The hash is taken from name_, not from the moved-out parameter, which works because name_ is
// declared first and so is initialised first.
TrackingEvent::TrackingEvent(std::string name, EventType type)
    : name_(std::move(name)), nameCode_(NameHash(name_)), type_(type), contents_(std::make_shared<TrackingContents>()) {}

TrackingEvent::TrackingEvent(std::string name, int32_t value) : TrackingEvent(std::move(name)) { value_ = value; }

std::shared_ptr<TrackingEvent> TrackingEvent::Create(const std::string& name) {
  return std::make_shared<TrackingEvent>(name);
}

std::shared_ptr<TrackingEvent> TrackingEvent::Create(const std::string& name, int32_t value) {
  return std::make_shared<TrackingEvent>(name, value);
}

std::shared_ptr<TrackingEvent> TrackingEvent::Create(const std::string& name, const TrackingPairs& contents) {
  return Create(name, TrackingHelper::ParseParameters(contents));
}

std::shared_ptr<TrackingEvent> TrackingEvent::Create(const std::string& name,
                                                     std::shared_ptr<TrackingContents> contents) {
  auto event = std::make_shared<TrackingEvent>(name);
  // A null map leaves the constructor's empty one in place, because contents() and Text
  // dereference the pointer without a check.
  if (contents) event->contents_ = std::move(contents);
  return event;
}

std::string TrackingEvent::Text(bool masked) const {
  std::string pairs;
  // Masking changes only the text, not the stored value. An absent id is not masked, so a log line
  // still shows that it was missing.
  for (const auto& [key, value] : *contents_)
    pairs += "(" + key + "," + (masked && IsStoreSecret(key) && !value.IsAbsent() ? "***" : value.Text()) + ")|";
  return "<" + name_ + "> " + pairs;
}

std::string TrackingEvent::ToString() const { return Text(false); }
std::string TrackingEvent::ToLogString() const { return Text(true); }

TrackingAdsEvent::TrackingAdsEvent(std::string name, ads::AdsType adsType, AdsAction action,
                                   std::optional<std::string> adsNetwork, std::optional<std::string> placement)
    : TrackingEvent(std::move(name), EventType::Ads),
      adsType_(adsType),
      action_(action),
      adsNetwork_(std::move(adsNetwork)),
      placement_(std::move(placement)) {}

std::shared_ptr<TrackingAdsEvent> TrackingAdsEvent::CreateAds(const std::string& name, ads::AdsType adsType,
                                                              AdsAction action,
                                                              const std::optional<std::string>& adsNetwork,
                                                              const std::optional<std::string>& placement,
                                                              const TrackingPairs& contents) {
  auto event = std::make_shared<TrackingAdsEvent>(name, adsType, action, adsNetwork, placement);
  event->contents()[TrackingConstants::kAdNetwork] = TrackingValue(adsNetwork);
  event->contents()[TrackingConstants::kPlacement] = TrackingValue(placement);
  const auto extra = TrackingHelper::ParseParameters(contents);
  // Extras with absent values are already gone at this point, so an absent extra cannot blank out
  // the network or placement set above.
  for (const auto& [key, value] : *extra) event->contents()[key] = value;
  return event;
}

}  // namespace zelko::tracking
