/*
 * Checks how tracking events are built from a name with pairs, a single value, a shared map or ad
 * arguments, and which text they give. ToString writes the name in angle brackets and then each
 * entry as (key,value)|, so one expected string covers content, order and formatting at once.
 * ToLogString has the same shape but masks some values. Pairs that cannot be used do not fail the
 * creation; at most they leave an error line, which is counted through log_.
 */
#include "tracking/TrackingEvent.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "tracking/TrackingConstants.h"

namespace tracking_test {
namespace {

using zelko::ads::AdsType;
using zelko::tracking::AdsAction;
using zelko::tracking::Decimal;
using zelko::tracking::EventType;
using zelko::tracking::TrackingAdsEvent;
using zelko::tracking::TrackingContents;
using zelko::tracking::TrackingEvent;
using zelko::tracking::TrackingHelper;
using zelko::tracking::TrackingPairs;
using zelko::tracking::TrackingValue;

class TrackingEventTest : public test_support::EngineTest {};

TEST_F(TrackingEventTest, ParsingTakesPairsInOrderAndDropsWhatCannotBeSet) {
  struct Case {
    const char* what;
    TrackingPairs pairs;
    std::string text;
    int errors;
  };
  // Items are read two by two as key and value. A leftover item without a partner is ignored
  // without an error, and so is a pair whose value is absent, while a key that is absent or not a
  // text costs one error and loses just its own pair.
  const Case cases[] = {
      {"empty", {}, "<e> ", 0},
      {"a lone key", {"k"}, "<e> ", 0},
      {"three items: the third is ignored", {"a", 1, "b"}, "<e> (a,1)|", 0},
      {"an absent value is dropped silently", {"a", TrackingValue(), "b", "x"}, "<e> (b,x)|", 0},
      {"a key that is not a text", {7, "x", "b", true}, "<e> (b,True)|", 1},
      {"an absent key", {TrackingValue(), "x", "b", 2.5}, "<e> (b,2.5)|", 1},
      {"a repeated key keeps the first place and the last value", {"a", 1, "b", 2, "a", 3}, "<e> (a,3)|(b,2)|", 0},
      {"every kind", {"t", "s", "i", 5, "l", int64_t{1} << 40, "d", 0.25, "m", Decimal("0.99"), "f", false},
       "<e> (t,s)|(i,5)|(l,1099511627776)|(d,0.25)|(m,0.99)|(f,False)|", 0},
  };
  for (const Case& c : cases) {
    // Cleared per case, since the error count below is for this case alone.
    log_.Clear();
    EXPECT_EQ(TrackingEvent::Create("e", c.pairs)->ToString(), c.text) << c.what;
    EXPECT_EQ(static_cast<int>(log_.errors().size()), c.errors) << c.what;
  }
}

TEST_F(TrackingEventTest, ValuesKeepTheirKinds) {
  // Integers are not narrowed to fit: -5 given as int64_t stays 64-bit, and 7u is widened to 64
  // bits. A float becomes a double, and 1.5 is exact in both, so plain equality holds.
  auto event = TrackingEvent::Create("e", TrackingPairs{"i", 5, "l", int64_t{-5}, "u", 7u, "f", 1.5f});
  EXPECT_NE(event->contents().Find("i")->As<int32_t>(), nullptr);
  EXPECT_NE(event->contents().Find("l")->As<int64_t>(), nullptr);
  EXPECT_NE(event->contents().Find("u")->As<int64_t>(), nullptr) << "an unsigned 32-bit number does not fit";
  EXPECT_EQ(*event->contents().Find("f")->As<double>(), 1.5);
}

TEST_F(TrackingEventTest, TheFormsSetNameTypeAndValue) {
  auto plain = TrackingEvent::Create("match_finished_free_3");
  EXPECT_EQ(plain->Type(), EventType::Normal);
  EXPECT_FALSE(plain->value());
  EXPECT_TRUE(plain->contents().empty());
  EXPECT_EQ(plain->ToString(), "<match_finished_free_3> ");

  auto valued = TrackingEvent::Create("score", 12);
  EXPECT_EQ(valued->value(), 12);
  // One event has a value and the other has none, so equal codes show that the value plays no part
  // in the code.
  EXPECT_EQ(valued->NameCode(), TrackingEvent("score").NameCode()) << "same name, same code";
  EXPECT_NE(valued->NameCode(), TrackingEvent("scores").NameCode());
}

TEST_F(TrackingEventTest, AnEventMadeFromAMapSharesIt) {
  auto map = std::make_shared<TrackingContents>();
  (*map)["a"] = 1;
  // The event holds the caller's map, not a copy, so an entry added after creation still appears
  // in it.
  auto event = TrackingEvent::Create("e", map);
  (*map)["b"] = "later";
  EXPECT_EQ(event->ToString(), "<e> (a,1)|(b,later)|");
}

TEST_F(TrackingEventTest, AdsEventsStartWithNetworkAndPlacement) {
  // The network and placement are entered before the extra pairs. The pair "placement" therefore
  // overwrites the value in second place with P and does not move behind "action", while the
  // Placement() field still gives unit-1.
  auto event = TrackingAdsEvent::CreateAds("rewarded", AdsType::REWARDED, AdsAction::Show, "APPLOVIN", "unit-1",
                                           {"action", "revive", "placement", "P"});
  EXPECT_EQ(event->Type(), EventType::Ads);
  EXPECT_EQ(event->ToString(), "<rewarded> (ad_network,APPLOVIN)|(placement,P)|(action,revive)|");
  EXPECT_EQ(event->Placement(), "unit-1") << "the field keeps the argument";
  EXPECT_EQ(event->Action(), AdsAction::Show);
  EXPECT_EQ(event->AdsType(), AdsType::REWARDED);

  auto absent = TrackingAdsEvent::CreateAds("banner", AdsType::BANNER, AdsAction::Show, std::nullopt, "p");
  // Unlike a pair with an absent value, a missing network keeps its key, and ToString writes
  // nothing after the comma.
  ASSERT_NE(absent->contents().Find("ad_network"), nullptr) << "kept, with an absent value";
  EXPECT_TRUE(absent->contents().Find("ad_network")->IsAbsent());
  EXPECT_EQ(absent->ToString(), "<banner> (ad_network,)|(placement,p)|");
}

TEST_F(TrackingEventTest, TheLogFormHidesTransactionIdsAndReceipts) {
  auto event = TrackingEvent::Create(
      "in_app_purchase", TrackingPairs{"revenue", Decimal("1.99"), "content_id", "gem_pack", "order_id",
                                       "GPA.3345-1234-5678", "receipt_id", "1"});
  // Masking goes by key and replaces the whole value, even one as short as "1"; the other entries
  // stay readable.
  EXPECT_EQ(event->ToLogString(), "<in_app_purchase> (revenue,1.99)|(content_id,gem_pack)|(order_id,***)|(receipt_id,***)|");
  EXPECT_NE(event->ToString().find("GPA.3345-1234-5678"), std::string::npos) << "vendors still get the id";
}

}  // namespace
}  // namespace tracking_test
