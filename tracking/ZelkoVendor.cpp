/*
 * Posts the app's opening, logins, events and closing as web forms and keeps the day's play time
 * and launch count in the player preferences. Init has to run first: it loads that state, fills
 * the default fields and sends the opening post, whose reply can replace the user id for later
 * posts. Events go through ConvertToAdsEvent to Post, which adds the default fields and does not
 * wait for the answer. Closing builds on the start time and totals that Init set.
 */
#include "tracking/ZelkoVendor.h"

#include <charconv>
#include <cmath>

#include "core/config/GlobalConfig.h"
#include "online/RestAPI.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "tracking/TrackingConstants.h"

namespace zelko::tracking {

ZELKO_TRACKING_VENDOR(ZelkoVendor)

namespace {

using platform::PlayerPrefs;

constexpr const char* kGameId = "gameId";
constexpr const char* kUserID = "userID";

WebValue ToWebValue(const TrackingValue& value) {
  struct Visitor {
    WebValue operator()(std::monostate) const { return WebValue(); }
    WebValue operator()(const std::string& s) const { return WebValue(s); }
    WebValue operator()(int32_t n) const { return WebValue(n); }
    WebValue operator()(int64_t n) const { return WebValue(n); }
    WebValue operator()(double d) const { return WebValue(d); }
    // Sent as the exact text, so a price is not rounded through a double.
    WebValue operator()(const Decimal& d) const { return WebValue(d.text); }
    WebValue operator()(bool b) const { return WebValue(b); }
  };
  return std::visit(Visitor{}, value.value());
}

// Takes both arguments by value, since the coroutine can outlive the caller's own. Nobody awaits
// it, so it has to catch request failures itself.
platform::Task<void> PostForm(std::string url, platform::HttpForm form) {
  try {
    co_await RestAPI::POST(std::move(url), std::move(form));
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("ZelkoVendor: ") + e.what());
  }
}

// The platform the app runs on, "Android" on Android: the first word of the system's description.
std::string OsName() {
  const std::string os = platform::Device::operatingSystem();
  // Without a space, find gives npos and the whole text is kept.
  return os.substr(0, os.find(' '));
}

}  // namespace

ZelkoVendor::ZelkoVendor() : url_(GlobalConfig::Ins()->trackingServer + "/tracking/") {
  using C = TrackingConstants;
  // A show and its no-fill share one type here; ConvertToAdsEvent tells them apart by the name.
  adTypes_ = {{C::kNative, kNative},           {C::kNativeNoFill, kNative},       {C::kBanner, kBanner},
              {C::kBannerNoFill, kBanner},     {C::kInterstitial, kIntersial},   {C::kInterstitialNoFill, kIntersial},
              {C::kRewardAds, kReward},        {C::kRewardAdsNoFill, kReward}};
  iapStatuses_ = {{C::kIAPStart, "processing"}, {C::kIAPSuccess, "purchased"}};
}

void ZelkoVendor::Init() {
  userId_ = PlayerPrefs::GetString(kUserIdKey, "0");
  const std::string stored = PlayerPrefs::GetString(kDateKey, kNoDate);
  int64_t encoded = 0;
  const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), encoded);
  const bool readable = ec == std::errc() && end == stored.data() + stored.size();
  initTimePoint_ = platform::Time::time();
  const platform::DateTime now = platform::Calendar::Now();
  // "9999" parses as a number, so it needs its own test or it would be decoded as a date.
  // FromBinary is reached only with text that parsed to its end.
  if (stored == kNoDate || !readable || platform::DateTime::FromBinary(encoded).DayOfYear() != now.DayOfYear()) {
    lastSessionTime_ = 0;
    playInDateCount_ = 0;
    // Date and zeroed totals are stored together, so a launch that ends without SendAppClose
    // leaves no earlier day's totals under today's date.
    PlayerPrefs::SetString(kDateKey, std::to_string(now.ToBinary()));
    PlayerPrefs::SetFloat(kLastSessionTimeKey, 0);
    PlayerPrefs::SetInt(kPlayInDateCountKey, 0);
    PlayerPrefs::Save();
  } else {
    lastSessionTime_ = PlayerPrefs::GetFloat(kLastSessionTimeKey, 0);
    playInDateCount_ = PlayerPrefs::GetInt(kPlayInDateCountKey, 0);
  }
  defaultParams_.Clear();
  defaultParams_[kGameId] = GlobalConfig::Ins()->gameId;
  defaultParams_[kUserID] = userId_;
  // Comes last because the opening post already carries the default fields.
  SendAppOpen().Forget();
}

// Address and form are built before the co_await; after it the vendor is reached only through the
// weak pointer. The vendor has to be owned by a shared_ptr for shared_from_this.
platform::Task<void> ZelkoVendor::SendAppOpen() {
  TrackingContents own;
  own["appVersion"] = platform::Application::version;
  own["osVersion"] = OsName();
  const std::string url = GetRequestUrl(openApp);
  platform::HttpForm form = WebRequestBuilder::BuilForm(CreateParams(own));
  // The reply may come after this vendor has gone.
  std::weak_ptr<ZelkoVendor> self = std::static_pointer_cast<ZelkoVendor>(shared_from_this());
  try {
    const OpenAddReturn reply = co_await RestAPI::POST<OpenAddReturn>(url, std::move(form));
    std::string id = reply.userID;
    std::erase(id, '"');
    // Quotes are stripped first, so a reply of only quotes also ends here, and the stored id
    // stays.
    if (id.empty()) throw std::runtime_error("the reply of " + url + " carries no userID");
    auto vendor = self.lock();
    if (!vendor) co_return;
    vendor->userId_ = id;
    PlayerPrefs::SetString(kUserIdKey, id);
    PlayerPrefs::Save();
    vendor->defaultParams_[kUserID] = id;
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("ZelkoVendor: ") + e.what());
  }
}

void ZelkoVendor::OnUserLogin(const std::string& authId) {
  if (authId.empty()) return;
  PlayerPrefs::SetString(kUserIdKey, authId);
  PlayerPrefs::Save();
  TrackingContents own;
  own["authId"] = authId;
  // Posted before the default field changes: this form has the former id as "userID" beside the
  // new "authId", and later posts carry the new one as "userID".
  Post(userLogin, own);
  defaultParams_[kUserID] = authId;
}

// With 100 s from 2 earlier launches today and 50 s in this one, it stores 150 s and 3 launches
// and reports 50. The members stay as Init loaded them, so a repeated call does not count the
// launch twice.
void ZelkoVendor::SendAppClose() {
  const float total = lastSessionTime_ + (platform::Time::time() - initTimePoint_);
  PlayerPrefs::SetFloat(kLastSessionTimeKey, total);
  PlayerPrefs::SetInt(kPlayInDateCountKey, playInDateCount_ + 1);
  PlayerPrefs::Save();
  const float average = total / static_cast<float>(playInDateCount_ + 1);
  TrackingContents own;
  own["avgSession"] = static_cast<int32_t>(std::nearbyint(average));
  Post(closeApp, own);
}

WebFields ZelkoVendor::CreateParams(const TrackingContents& customParams) const {
  WebFields fields;
  // An absent value still takes up a field, with an empty WebValue.
  for (const auto& [key, value] : customParams) fields.emplace_back(key, ToWebValue(value));
  for (const auto& [key, value] : defaultParams_) {
    if (customParams.Contains(key)) {
      platform::Log::Warning("ZelkoVendor: An item with the same key has already been added. Key: " + key);
      continue;
    }
    fields.emplace_back(key, ToWebValue(value));
  }
  return fields;
}

std::shared_ptr<TrackingEvent> ZelkoVendor::ConvertToAdsEvent(
    const std::shared_ptr<TrackingEvent>& trackingEvent) const {
  const std::string& name = trackingEvent->Name();
  if (auto ad = adTypes_.find(name); ad != adTypes_.end()) {
    const bool noFill = name.find(kNO_FILL) != std::string::npos;
    return TrackingEvent::Create(kAdEvent, TrackingPairs{kAdType, ad->second, kAdStatus, noFill ? kNoFill : kShow});
  }
  if (auto iap = iapStatuses_.find(name); iap != iapStatuses_.end()) {
    // Read as "productId" but sent as "productID"; an event without it sends an absent value.
    const TrackingValue* product = trackingEvent->contents().Find("productId");
    return TrackingEvent::Create(kIAPEvent,
                                 TrackingPairs{kIAPStatus, iap->second, kProductId, product ? *product : TrackingValue()});
  }
  return trackingEvent;
}

void ZelkoVendor::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  const auto converted = ConvertToAdsEvent(trackingEvent);
  // The name ends the address: a shown banner goes to "/tracking/adEvent" with adType "banner" and
  // adStatus "show".
  Post(converted->Name(), converted->contents());
}

void ZelkoVendor::Post(const std::string& path, const TrackingContents& fields) const {
  try {
    // The catch below covers building the form; PostForm catches a failed request.
    PostForm(GetRequestUrl(path), WebRequestBuilder::BuilForm(CreateParams(fields))).Forget();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("ZelkoVendor: ") + e.what());
  }
}

}  // namespace zelko::tracking
