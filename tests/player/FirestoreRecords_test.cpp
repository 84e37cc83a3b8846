/*
 * Exercises a player's cloud document in both directions against a fake store. On the way out,
 * AddRequest queues values under dotted paths, UploadData sends the queue as one batch, and
 * ApplyFieldUpdates puts such a batch into a JSON document. On the way in, the map converters and
 * FirestoreUserData::Read turn JSON into typed fields; a value of the wrong kind is dropped and
 * logged with its path while its neighbours are kept. The tests look at store_ for what was sent
 * and at log_ for errors, where the number of errors matters as much as their text.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/CloudFixture.h"
#include "player/FirestoreUserData.h"
#include "player/FirestoreValue.h"
#include "player/RemoteRecords.h"

namespace cloud_test {
namespace {

using nlohmann::json;
using platform::DateTime;
using platform::DateTimeKind;
using zelko::DocumentReader;
using zelko::FirestoreUserData;

// Gives each test its own record. Tests of sending go through Record(), which attaches the fake
// document; the test of a record without a document builds its own FirestoreUserData instead.
class FirestoreRecordsTest : public CloudTest {
 protected:
  // A record with a document that records what it is sent.
  FirestoreUserData& Record() {
    // Attached once, on the first call, so a second call returns the same record with its queue
    // and document unchanged.
    if (!record_.Document) record_.Document = std::make_shared<FakeDocument>(store_, "Users/u1");
    return record_;
  }
  FirestoreUserData record_;
};

// --- pending updates ---

TEST_F(FirestoreRecordsTest, TheLastValueOfAPathWinsWithinOneSend) {
  auto& doc = Record();
  // The three overloads spell the same path, Currencies.1: one string, a name with an integer, a
  // name with a text key. The queue is keyed by path, so 20 replaces 10, 30 replaces 20, and one
  // value goes out.
  doc.AddRequest("Currencies.1", 10.0);
  doc.AddRequest("Currencies", 1, 20.0);
  doc.AddRequest("Currencies", "1", 30.0);
  doc.UploadData();
  ASSERT_EQ(store_->sent.size(), 1u);
  EXPECT_EQ(store_->sent[0], (Updates{{"Currencies.1", 30.0}}));
  // The send has to empty the queue, or the next one would write these values again.
  EXPECT_TRUE(doc.requests.empty());
}

TEST_F(FirestoreRecordsTest, NothingQueuedSendsNothing) {
  auto& doc = Record();
  doc.UploadData();
  EXPECT_TRUE(store_->sent.empty());
}

TEST_F(FirestoreRecordsTest, KeyFormsNameTheSamePath) {
  auto& doc = Record();
  doc.AddRequest("Stats", 12, 5.0);
  doc.AddRequest("Stats", "12", 6.0);
  // A negative key goes into the path with its sign: -2 becomes Attributes.-2.
  doc.AddRequests("Attributes", std::map<int32_t, std::string>{{4, "Bo"}, {-2, "x"}});
  doc.AddRequests("Stats", std::map<int32_t, double>{{3, 1.5}});
  // Stats.12 appears once, with 6.0, because the integer 12 and the text "12" made one path.
  EXPECT_EQ(doc.requests, (Updates{{"Stats.12", 6.0}, {"Stats.3", 1.5}, {"Attributes.4", "Bo"}, {"Attributes.-2", "x"}}));
}

TEST_F(FirestoreRecordsTest, WhatIsQueuedAfterASendGoesWithTheNext) {
  auto& doc = Record();
  doc.AddRequest("LoginDay", 3);
  doc.UploadData();
  doc.AddRequest("LoginDay", 4);
  doc.AddRequest("Shops.4", json{{"Id", 4}});
  doc.AddRequest("Shops.4.ShopItems.7", json{{"Id", 7}});
  doc.UploadData();
  ASSERT_EQ(store_->sent.size(), 2u);
  // The first batch still holds 3: queueing 4 afterwards starts a new batch and does not reach
  // back into the sent one.
  EXPECT_EQ(store_->sent[0], (Updates{{"LoginDay", 3}}));
  // A path and a path inside it travel together.
  EXPECT_EQ(store_->sent[1].size(), 3u);
  // Shops.4 sets the whole entry and the longer path then adds ShopItems inside it. In the
  // opposite order the value with Id 4 would replace the entry and lose item 7.
  EXPECT_EQ(store_->documents["Users/u1"]["Shops"]["4"], (json{{"Id", 4}, {"ShopItems", {{"7", {{"Id", 7}}}}}}));
}

TEST_F(FirestoreRecordsTest, WithoutADocumentTheQueueIsKept) {
  // Built directly and not through Record(), so Document stays unset.
  FirestoreUserData doc;
  doc.AddRequest("LoginDay", 3);
  doc.UploadData();
  doc.UploadData();
  EXPECT_EQ(doc.requests.size(), 1u);
  // Two uploads leave one error: the lack of a document is reported once, and both attempts leave
  // the value queued.
  EXPECT_EQ(log_.errors().size(), 1u);
  EXPECT_TRUE(log_.Contains("no document"));
}

TEST_F(FirestoreRecordsTest, FieldUpdatesSetValuesAtDottedPaths) {
  json document = {{"Stats", {{"1", 2.0}}}, {"LoginDay", 1}, {"Arena", 5}};
  // Stats.12 is added beside key 1, which stays. Arena holds the number 5, which gives way to a
  // map so that Level can be set in it, and New.a.b creates the two maps on its way.
  zelko::ApplyFieldUpdates(document, {{"Stats.12", 7.0}, {"LoginDay", 2}, {"Arena.Level", 3}, {"New.a.b", true}});
  EXPECT_EQ(document, (json{{"Stats", {{"1", 2.0}, {"12", 7.0}}},
                            {"LoginDay", 2},
                            {"Arena", {{"Level", 3}}},
                            {"New", {{"a", {{"b", true}}}}}}));
}

// --- converters ---

TEST_F(FirestoreRecordsTest, IntDoubleMapsReadAndWriteDecimalKeys) {
  const auto read = zelko::IntDoubleMapConverter::FromFirestore(json{{"3", 10}, {"7", 2.5}}, DocumentReader("Doc", "Stats"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::map<int32_t, double>{{3, 10.0}, {7, 2.5}}));
  const json written = zelko::IntDoubleMapConverter::ToFirestore({{3, 10.0}});
  EXPECT_EQ(written, (json{{"3", 10.0}}));
  // The type is checked apart because the JSON library counts 10 and 10.0 as equal, so the
  // comparison above would pass for an integer too.
  EXPECT_TRUE(written["3"].is_number_float());
  EXPECT_TRUE(log_.errors().empty());
}

// One map with its expected outcome: the pairs that survive the read and the error it leaves, if
// there is one.
struct BadPair {
  const char* name;
  json map;
  std::map<int32_t, double> kept;
  const char* logged;  // a fragment of the error; "" for none
};

// GoogleTest finds this through argument-dependent lookup and prints the case name in failure
// messages in place of the struct's raw bytes.
void PrintTo(const BadPair& c, std::ostream* os) { *os << c.name; }

class BadPairs : public FirestoreRecordsTest, public ::testing::WithParamInterface<BadPair> {};

TEST_P(BadPairs, CostOnlyThatPair) {
  const auto& c = GetParam();
  const auto read = zelko::IntDoubleMapConverter::FromFirestore(c.map, DocumentReader("FirestoreUserData", "Stats"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, c.kept);
  // An empty fragment means that no error at all may be logged, not that the text is left
  // unchecked.
  if (*c.logged) {
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find(c.logged), std::string::npos) << log_.errors()[0];
  } else {
    EXPECT_TRUE(log_.errors().empty());
  }
}

// HugeKey is past the 32-bit maximum of 2147483647. TextValue shows that the text 2.5 is read as a
// number while x is not. In SameInteger, 07 and 7 both mean 7; the JSON object hands out its keys
// in text order, 07 first, so the later pair's 2 stays and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Converter, BadPairs,
    ::testing::Values(BadPair{"TextKey", {{"abc", 1}, {"2", 3}}, {{2, 3.0}}, "FirestoreUserData: Stats.abc: the key is not a 32-bit integer"},
                      BadPair{"HugeKey", {{"99999999999", 1}}, {}, "Stats.99999999999"},
                      BadPair{"TextValue", {{"1", "2.5"}, {"2", "x"}}, {{1, 2.5}}, "Stats.2: the value is not a number"},
                      BadPair{"MapValue", {{"1", {{"a", 1}}}}, {}, "Stats.1"},
                      BadPair{"SameInteger", {{"07", 1}, {"7", 2}}, {{7, 2.0}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirestoreRecordsTest, AMapFieldThatIsNoMapReadsAsNone) {
  // The result is an empty optional and not an empty map, so a caller can tell an unusable field
  // from one without entries.
  EXPECT_FALSE(zelko::IntDoubleMapConverter::FromFirestore(json("x"), DocumentReader("Doc", "Stats")));
  EXPECT_FALSE(zelko::IntMapConverter::FromFirestore(json::array(), DocumentReader("Doc", "Items.5.Stats")));
  EXPECT_FALSE(zelko::IntStringMapConverter::FromFirestore(json(5), DocumentReader("Doc", "Attributes")));
  EXPECT_EQ(log_.errors().size(), 3u);
  EXPECT_TRUE(log_.Contains("Doc: Items.5.Stats: expected a map"));
}

TEST_F(FirestoreRecordsTest, IntAndTextMapsReadTheirValuesAsText) {
  const auto ints = zelko::IntMapConverter::FromFirestore(json{{"1", 5}, {"2", "6"}, {"3", 2.5}, {"4", 7.0}},
                                                          DocumentReader("Doc", "Items.9.Stats"));
  ASSERT_TRUE(ints);
  // The text 6 and the whole number 7.0 convert to integers; 2.5 has a fraction and is dropped,
  // not rounded.
  EXPECT_EQ(*ints, (std::map<int32_t, int32_t>{{1, 5}, {2, 6}, {4, 7}}));
  EXPECT_TRUE(log_.Contains("Items.9.Stats.3"));
  const auto texts =
      zelko::IntStringMapConverter::FromFirestore(json{{"1", "Bo"}, {"2", 5}, {"3", nullptr}}, DocumentReader("Doc", "Attributes"));
  ASSERT_TRUE(texts);
  // The number 5 turns into text, and the null under key 3 gives no entry.
  EXPECT_EQ(*texts, (std::map<int32_t, std::string>{{1, "Bo"}, {2, "5"}}));
}

// --- the player document ---

TEST_F(FirestoreRecordsTest, ANewDocumentHoldsTheValuesOfANewPlayer) {
  // The three plain maps start as empty objects and the two lists as empty arrays, while the
  // nested records and InviteLink start as null. A document that is read without those maps yields
  // none instead, so a new player and a sparse document differ.
  const json expected = {{"ProfileId", ""},      {"LoginDay", 0},        {"TutorialPlayeds", json::array()},
                         {"Currencies", json::object()}, {"Stats", json::object()}, {"Attributes", json::object()},
                         {"Progresses", nullptr}, {"QuestGroups", nullptr}, {"Stores", nullptr},
                         {"Shops", nullptr},      {"Items", nullptr},     {"ChestKeys", nullptr},
                         {"OnlineReward", nullptr}, {"Arena", nullptr},   {"TotalPurchase", 0},
                         {"InviteLink", nullptr}, {"InviteCount", 0},     {"InviteRewardIds", json::array()}};
  EXPECT_EQ(FirestoreUserData().ToDocument(), expected);
}

TEST_F(FirestoreRecordsTest, TheTextFormListsProfileCountersAndMaps) {
  FirestoreUserData doc;
  doc.ProfileId = "A1";
  doc.LoginDay = 3;
  doc.Currencies = std::map<int32_t, double>{{1, 100}, {2, 5}};
  doc.Stats = std::map<int32_t, double>{{12, 7}};
  doc.Attributes = std::map<int32_t, std::string>{{4, "Bo"}};
  // The order is ProfileId, LoginDay, TotalPurchase, then Currencies, Stats and Attributes with a
  // bracketed key and value per entry. Whole doubles print without a decimal part.
  EXPECT_EQ(doc.ToString(), "A1|3|0|[1,100][2,5]|[12,7]|[4,Bo]");
  doc.Stats = std::map<int32_t, double>{{1, 2.5}};
  doc.Attributes.reset();
  doc.TotalPurchase = 2;
  // Attributes holds no map now, yet its separator stays, so the text keeps six parts.
  EXPECT_EQ(doc.ToString(), "A1|3|2|[1,100][2,5]|[1,2.5]|");
}

TEST_F(FirestoreRecordsTest, EveryFieldReadsBackFromItsDocumentForm) {
  const DateTime refresh(2024, 5, 2, 0, 0, 0, DateTimeKind::Local);
  FirestoreUserData doc;
  doc.ProfileId = "Z9";
  doc.LoginDay = 4;
  doc.TutorialPlayeds = std::vector<int32_t>{1, 2};
  doc.Currencies = std::map<int32_t, double>{{1, 12.5}};
  doc.Stats = std::map<int32_t, double>{{12, 3}};
  doc.Attributes = std::map<int32_t, std::string>{{4, "Bo"}};
  // The records below are brace-initialised by position: reordering the members of a Remote type
  // would change which field a value lands in, at times without a compile error.
  doc.Progresses = std::map<std::string, zelko::RemoteProgressGroup>{{"5", {5, true, {1}, {2}, {3}, {4}}}};
  // The quest's progress, 1234567890123, does not fit into 32 bits, so a narrower type on the way
  // would show up in the check below.
  zelko::RemoteQuestGroup group{3, true, 40, 2, refresh, {1}, {9}, {{"8", {8, true, 1234567890123}}}, false};
  doc.QuestGroups = std::map<std::string, zelko::RemoteQuestGroup>{{"3", group}};
  doc.Stores = std::map<std::string, zelko::RemoteStore>{{"6", {6, 1, refresh, {{"60", {60, true, 2, 1, refresh}}}}}};
  doc.Shops = std::map<std::string, zelko::RemoteShop>{{"4", {4, refresh, {{"7", {7, 3, 70}}}, -1}}};
  doc.Items = std::map<std::string, zelko::RemoteItem>{{"111", {111, 20, 5, true, {{1, 9}}}}};
  doc.ChestKeys = std::map<std::string, zelko::RemoteChestKey>{{"2", {2, 3}}};
  doc.OnlineReward = zelko::RemoteOnlineReward{1, refresh, {{"1", {1, 10, true}}}, 300};
  doc.Arena = zelko::RemoteArena{2, -1, true, 5, 30, refresh, {1, 2}, {3}};
  doc.TotalPurchase = 7;
  doc.InviteLink = "https://x";
  doc.InviteCount = 2;

  const json form = doc.ToDocument();
  EXPECT_EQ(form["QuestGroups"]["3"]["NextRefreshTime"], zelko::FirestoreTimestamp::From(refresh));
  const FirestoreUserData back = FirestoreUserData::Read(form);
  // Comparing the document forms checks the written fields at once, nested ones included. The
  // checks after it look at typed values directly, since a field that both directions left out
  // would pass here.
  EXPECT_EQ(back.ToDocument(), form);
  EXPECT_EQ(back.QuestGroups->at("3").NextRefreshTime, refresh);
  EXPECT_EQ(back.QuestGroups->at("3").Quests.at("8").Progress, 1234567890123);
  EXPECT_EQ(back.Items->at("111").Stats, (std::map<int32_t, int32_t>{{1, 9}}));
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FirestoreRecordsTest, TimestampsAreUtcAndReadBackAsDeviceLocalTime) {
  // Local time is UTC + 2 h in these tests.
  const DateTime local(2024, 5, 1, 10, 0, 0, DateTimeKind::Local);
  const json stamp = zelko::FirestoreTimestamp::From(local);
  // 10:00 local is 08:00 UTC, and the stamp counts microseconds: Unix seconds times 1000000.
  EXPECT_EQ(stamp, (json{{"$timestamp", DateTime(2024, 5, 1, 8, 0, 0, DateTimeKind::Utc).ToUnixSeconds() * 1000000}}));
  EXPECT_EQ(*zelko::FirestoreTimestamp::ToLocal(stamp), local);
  // The default DateTime is not shifted by the two hours; it comes back as it went in, so it can
  // still be compared with DateTime().
  EXPECT_EQ(zelko::FirestoreTimestamp::ToLocal(zelko::FirestoreTimestamp::From(DateTime())), DateTime());
  EXPECT_FALSE(zelko::FirestoreTimestamp::ToLocal(json("2024-05-01")));
}

TEST_F(FirestoreRecordsTest, FieldsMissingFromTheDocumentReadAsNone) {
  // A null and an absent key are both plain absence: the optional stays empty and no error is
  // logged, unlike a value of the wrong kind.
  const FirestoreUserData doc = FirestoreUserData::Read(json{{"ProfileId", "P"}, {"Shops", nullptr}});
  EXPECT_EQ(doc.ProfileId, "P");
  EXPECT_FALSE(doc.Currencies);
  EXPECT_FALSE(doc.Stats);
  EXPECT_FALSE(doc.Attributes);
  EXPECT_FALSE(doc.Shops);
  EXPECT_FALSE(doc.Arena);
  EXPECT_FALSE(doc.TutorialPlayeds);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(FirestoreRecordsTest, ABadFieldIsLoggedWithItsPathAndSkipped) {
  const json form = {
      {"ProfileId", 5},                                          // wrong kind
      {"LoginDay", 3},
      {"Stats", "lots"},                                         // not a map: none
      {"Currencies", {{"1", 10}, {"x", 2}}},                     // one bad key
      {"Attributes", {{"4", "Bo"}}},
      {"Shops", {{"4", {{"Id", 4}, {"LayerId", "two"}}}, {"5", 7}}},  // a bad field, a bad entry
      {"Arena", {{"Season", 2}, {"Claims", {1, "b", 3}}, {"NextRefreshTime", "soon"}}},
      {"ChestKeys", {{"2", {{"ChestId", 2}, {"Amount", 3}}}}},
      {"TotalPurchase", 1.5}};
  const FirestoreUserData doc = FirestoreUserData::Read(form);
  EXPECT_EQ(doc.ProfileId, "");
  EXPECT_EQ(doc.LoginDay, 3);
  EXPECT_FALSE(doc.Stats);
  EXPECT_EQ(*doc.Currencies, (std::map<int32_t, double>{{1, 10}}));
  EXPECT_EQ(*doc.Attributes, (std::map<int32_t, std::string>{{4, "Bo"}}));
  ASSERT_TRUE(doc.Shops);
  ASSERT_EQ(doc.Shops->size(), 1u);
  EXPECT_EQ(doc.Shops->at("4").Id, 4);
  // The bad LayerId costs that field, which keeps its default of -1; the shop itself stays. Entry
  // 5 is no map, so it goes altogether.
  EXPECT_EQ(doc.Shops->at("4").LayerId, -1);
  EXPECT_EQ(doc.Arena->Season, 2);
  // The bad element is left out and the rest close up; its error names its index in the stored
  // list, Claims.1.
  EXPECT_EQ(doc.Arena->Claims, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(doc.Arena->NextRefreshTime, DateTime());
  EXPECT_EQ(doc.ChestKeys->at("2").Amount, 3);
  // 1.5 is not a whole number, so the counter keeps its default and is not cut to 1.
  EXPECT_EQ(doc.TotalPurchase, 0);
  for (const char* path : {"FirestoreUserData: ProfileId:", "FirestoreUserData: Stats:", "FirestoreUserData: Currencies.x:",
                           "FirestoreUserData: Shops.4.LayerId:", "FirestoreUserData: Shops.5:",
                           "FirestoreUserData: Arena.Claims.1:", "FirestoreUserData: Arena.NextRefreshTime:",
                           "FirestoreUserData: TotalPurchase:"})
    EXPECT_TRUE(log_.Contains(path)) << path;
  // Eight bad values, eight errors: a bad value is reported once, at its innermost path, with no
  // further error for the map around it.
  EXPECT_EQ(log_.errors().size(), 8u);
}

TEST_F(FirestoreRecordsTest, ADocumentThatIsNoMapReadsAsAnEmptyRecord) {
  const FirestoreUserData doc = FirestoreUserData::Read(json::array());
  EXPECT_FALSE(doc.Currencies);
  // The root has no path of its own, so the log shows (document) in its place.
  EXPECT_TRUE(log_.Contains("FirestoreUserData: (document): expected a map"));
}

}  // namespace
}  // namespace cloud_test
