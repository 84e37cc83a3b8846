/*
 * Calls each kind of leaderboard request against the in-process service and compares what the
 * service received, byte for byte, with the expected target or form. Reads go out as GET with
 * their keys in the query and come back as a reply with a code; writes go out as POST with an
 * enciphered JSON form and complete without a result. The failure tests stop the service, change
 * the key or remove it, and show that a read then gives code -1 while a write still completes,
 * leaving at most a log line. The last test covers the score record itself, without engine or
 * service.
 */
#include "leaderboard/LeaderboardRestAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "leaderboard/FuzzEntries.h"
#include "leaderboard/LeaderboardFixture.h"
#include "support/LoopbackServer.h"

namespace leaderboard_test {
namespace {

using zelko::LeaderboardDataInternal;
using zelko::LeaderboardRestAPI;
using zelko::LeaderboardScore;
using zelko::ScorePageToken;

class LeaderboardRestAPITest : public LeaderboardTest {
 protected:
  // The one request the call made, as the service saw it.
  SeenRequest Only() {
    // A fatal assertion cannot be used in a function that returns a value, so the count is an
    // EXPECT and an empty list gives a default request instead of calling back() on nothing.
    const auto seen = service_->Seen();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? SeenRequest{} : seen.back();
  }
};

TEST_F(LeaderboardRestAPITest, ReadsSendTheirKeysInOrderWithTheWireId) {
  // Board, time span and row differ from the defaults so that the expected target can only come
  // from the token: OTHER becomes g7%3AOTHER, Daily becomes 1 and row 50 becomes fromRow=50.
  ScorePageToken token("OTHER", LeaderboardTimespan::Daily, zelko::PageDirection::Forward);
  token.MarkedRow = 50;
  struct Case {
    std::function<LeaderboardRestAPI::Reply()> call;
    std::string target;
  };
  // The targets pin the numbers on the wire: Daily, Weekly and AllTime are 1, 2 and 3, Current and
  // Last are 0 and 1. The board id is the game id, a colon and the board name, with the colon
  // escaped as %3A. Renumbering an enum or reordering keys breaks these strings.
  const std::vector<Case> cases = {
      {[] {
         return LeaderboardRestAPI::LoadTopScores("me", kBoard, LeaderboardTimespan::Weekly, LeaderboardTimeForm::Last,
                                                  25);
       },
       "/leaderboard/top?id=g7%3ALUMERA_VOX&userId=me&timeSpan=2&timeForm=1&maxRow=25"},
      {[] {
         return LeaderboardRestAPI::LoadCenterScores("me", kBoard, LeaderboardTimespan::AllTime,
                                                     LeaderboardTimeForm::Current, 21);
       },
       "/leaderboard/center?id=g7%3ALUMERA_VOX&userId=me&timeSpan=3&timeForm=0&maxRow=21"},
      // The token's board, time span and row, whatever the board is called elsewhere.
      {[token] { return LeaderboardRestAPI::LoadMoreScore("me", token, LeaderboardTimeForm::Current, 25); },
       "/leaderboard/more?id=g7%3AOTHER&userId=me&timeSpan=1&timeForm=0&fromRow=50&maxRow=25"},
      {[] { return LeaderboardRestAPI::LoadScores(kBoard, LeaderboardTimespan::Daily, 3, 7); },
       "/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=1&fromRow=3&maxRow=7"},
      // No user id on the wire.
      {[] { return LeaderboardRestAPI::LoadScoresByRange("me", kBoard, 100, 500, 25, 25); },
       "/leaderboard/range-scores?id=g7%3ALUMERA_VOX&minScore=100&maxScore=500&fromRow=25&maxRow=25"},
      // Every 64-bit score in plain decimal.
      {[] { return LeaderboardRestAPI::LoadScoresByRange("me", kBoard, 0, UINT64_MAX, 0, 25); },
       "/leaderboard/range-scores?id=g7%3ALUMERA_VOX&minScore=0&maxScore=18446744073709551615&fromRow=0&maxRow=25"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The service keeps its list of requests across cases, so each case is measured against the
    // count before it: exactly one more request, and that one is the last in the list.
    const size_t before = service_->SeenCount();
    const auto reply = Await(cases[i].call());
    EXPECT_EQ(reply.code, 0) << cases[i].target;
    ASSERT_EQ(service_->SeenCount(), before + 1);
    const SeenRequest seen = service_->Seen().back();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, cases[i].target);
  }
}

TEST_F(LeaderboardRestAPITest, WritesPostTheEncipheredPairsInOrder) {
  using Ids = std::vector<std::string>;
  struct Case {
    std::function<platform::Task<void>()> call;
    std::string action;
    std::string json;
  };
  const std::vector<Case> cases = {
      // No metadata travels as the empty text.
      {[] { return LeaderboardRestAPI::ReportScoreAsync("me", kBoard, 1200, {}); }, "report-v3",
       R"({"id":"g7:LUMERA_VOX","score":"1200","userId":"me","metadata":""})"},
      {[] {
         return LeaderboardRestAPI::ReportScoreAsync("me", Ids{"A", "B"}, 18446744073709551615u, "m");
       },
       "reports-v3", R"({"ids":"[\"g7:A\",\"g7:B\"]","score":"18446744073709551615","userId":"me","metadata":"m"})"},
      {[] { return LeaderboardRestAPI::ReportScoreAsync("me", Ids{}, 5, {}); }, "reports-v3",
       R"({"ids":"[]","score":"5","userId":"me","metadata":""})"},
      {[] { return LeaderboardRestAPI::UpdateDataAsync("me", kBoard, "Me", R"({"lv":3})"); }, "update",
       R"({"id":"g7:LUMERA_VOX","userId":"me","data":"{\"userId\":\"me\",\"userName\":\"Me\",\"value\":0,\"rank\":-1,\"metadata\":\"{\\\"lv\\\":3}\"}"})"},
      {[] { return LeaderboardRestAPI::UpdateDataAsync("me", Ids{"A"}, "Me", "x"); }, "update-datas",
       R"({"ids":"[\"g7:A\"]","userId":"me","data":"{\"userId\":\"me\",\"userName\":\"Me\",\"value\":0,\"rank\":-1,\"metadata\":\"x\"}"})"},
      {[] { return LeaderboardRestAPI::UpdateMetadataAsync("me", kBoard, "x"); }, "update-meta",
       R"({"id":"g7:LUMERA_VOX","userId":"me","metadata":"x"})"},
      {[] {
         return LeaderboardRestAPI::UpdateMetadataAsync("me", Ids{"A", "B"}, "x");
       },
       "update-metas", R"({"ids":"[\"g7:A\",\"g7:B\"]","userId":"me","metadata":"x"})"},
      {[] { return LeaderboardRestAPI::UpdateNameAsync("me", kBoard, "Zoë & co"); }, "update-name",
       R"({"id":"g7:LUMERA_VOX","userId":"me","userName":"Zo\u00eb & co"})"},
      {[] {
         return LeaderboardRestAPI::UpdateNameAsync("me", Ids{"A", "B"}, "Me");
       },
       "update-names", R"({"ids":"[\"g7:A\",\"g7:B\"]","userId":"me","userName":"Me"})"},
  };
  for (const auto& c : cases) {
    const size_t before = service_->SeenCount();
    Await(c.call());
    ASSERT_EQ(service_->SeenCount(), before + 1) << c.action;
    const SeenRequest seen = service_->Seen().back();
    EXPECT_EQ(seen.method, "POST");
    // A POST carries its pairs in the body, yet the target still ends in a bare question mark; the
    // fixture's Requests() looks for that mark too.
    EXPECT_EQ(seen.target, "/leaderboard/" + c.action + "?");
    EXPECT_EQ(seen.status, 200) << c.action;
    // "data" then "enc".
    EXPECT_EQ(seen.body.substr(0, 5), "data=");
    EXPECT_EQ(seen.body.substr(seen.body.size() - 6), "&enc=1");
    // The whole deciphered text is compared, so key order counts. A body that cannot be deciphered
    // shows up as a readable mismatch rather than an access to an empty optional.
    EXPECT_EQ(Decipher(seen.body, kTestKey).value_or("<undecipherable>"), c.json) << c.action;
  }
}

TEST_F(LeaderboardRestAPITest, WritesReachTheBoards) {
  // The name is sent before the player has any score and must still be on the row that the score
  // creates. The three writes are awaited one after another, so they reach the service in this
  // order and end up in a single row.
  Await(LeaderboardRestAPI::UpdateNameAsync("me", kBoard, "Zoë & co"));
  Await(LeaderboardRestAPI::ReportScoreAsync("me", kBoard, 700, {}));
  Await(LeaderboardRestAPI::UpdateMetadataAsync("me", kBoard, R"({"lv":2})"));
  const auto top = Await(
      LeaderboardRestAPI::LoadTopScores("me", kBoard, LeaderboardTimespan::AllTime, LeaderboardTimeForm::Current, 25));
  ASSERT_EQ(top.code, 0);
  ASSERT_EQ(top.scores.size(), 1u);
  EXPECT_EQ(top.scores[0]->userId, "me");
  EXPECT_EQ(top.scores[0]->userName, "Zoë & co");
  EXPECT_EQ(top.scores[0]->value, 700u);
  EXPECT_EQ(top.scores[0]->rank, 1);
  EXPECT_EQ(top.scores[0]->metadata, R"({"lv":2})");
  ASSERT_TRUE(top.playerScore);
  EXPECT_EQ(top.maxRange, 1);
}

TEST_F(LeaderboardRestAPITest, RepliesAreReadLeniently) {
  // The expected outcome of one reply text: its code, the number of rows kept, whether the
  // player's own row was read, and maxRange, which is -1 when absent or unusable.
  struct Case {
    std::string text;
    int32_t code;
    size_t rows;
    bool own;
    int32_t maxRange;
  };
  // A missing code counts as 0, success, but a code of the wrong type or out of range gives -1.
  // 4294967296 is 2 to the power 32: cut to 32 bits it would become 0 and pass a bad reply off as
  // a good one. Text that is not a JSON object also gives -1.
  const std::vector<Case> cases = {
      {R"({"code":0,"scores":[]})", 0, 0, false, -1},
      {R"({"code":0,"scores":[{"userId":"a","value":5}],"playerScore":{"userId":"a"},"maxRange":9})", 0, 1, true, 9},
      // The rows are not read when the code says no.
      {R"({"code":7,"scores":[{"userId":"a"}],"maxRange":9})", 7, 0, false, -1},
      {R"({"code":4294967296})", -1, 0, false, -1},
      {R"({"code":"0","scores":[{"userId":"a"}]})", -1, 0, false, -1},
      // Rows that are not objects are dropped; a "scores" that is no array reads as no rows.
      {R"({"scores":[null,3,{"userId":"b"}]})", 0, 1, false, -1},
      {R"({"scores":"none","maxRange":"x"})", 0, 0, false, -1},
      {"", -1, 0, false, -1},
      {"<html>busy</html>", -1, 0, false, -1},
      {"[1,2]", -1, 0, false, -1},
      {"42", -1, 0, false, -1},
  };
  for (const auto& c : cases) {
    const LeaderboardDataInternal reply = LeaderboardRestAPI::ParseReply(c.text);
    EXPECT_EQ(reply.code, c.code) << c.text;
    EXPECT_EQ(reply.scores.size(), c.rows) << c.text;
    EXPECT_EQ(reply.playerScore != nullptr, c.own) << c.text;
    EXPECT_EQ(reply.maxRange, c.maxRange) << c.text;
    // The fuzz entry takes every one of them.
    zelko::fuzz::LeaderboardReply(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
  }
  // A row's missing keys keep the record's defaults.
  const auto reply = LeaderboardRestAPI::ParseReply(R"({"scores":[{"userId":"a"}]})");
  ASSERT_EQ(reply.scores.size(), 1u);
  EXPECT_EQ(reply.scores[0]->rank, -1);
  EXPECT_EQ(reply.scores[0]->metadata, "");
  EXPECT_EQ(reply.scores[0]->value, 0u);
}

TEST_F(LeaderboardRestAPITest, EveryReadGivesCodeMinusOneAndEveryWriteCompletesWhenTheServiceIsDown) {
  // The service is stopped before the first request, so every call below meets a closed address.
  service_->Stop();
  // All five reads are started before the first is awaited, so they also have to fail
  // independently of each other.
  auto reads = std::vector<LeaderboardRestAPI::Reply>{
      LeaderboardRestAPI::LoadTopScores("me", kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Current, 25),
      LeaderboardRestAPI::LoadCenterScores("me", kBoard, LeaderboardTimespan::Daily, LeaderboardTimeForm::Last, 5),
      LeaderboardRestAPI::LoadMoreScore(
          "me", ScorePageToken(kBoard, LeaderboardTimespan::Daily, zelko::PageDirection::Forward),
          LeaderboardTimeForm::Current, 25),
      LeaderboardRestAPI::LoadScores(kBoard, LeaderboardTimespan::Daily, 0, 25),
      LeaderboardRestAPI::LoadScoresByRange("me", kBoard, 1, 2, 0, 25)};
  for (auto& read : reads) {
    // The same values as for an unreadable reply: a caller sees no difference between a service
    // that is down and one that answers nonsense.
    const auto reply = Await(read);
    EXPECT_EQ(reply.code, -1);
    EXPECT_TRUE(reply.scores.empty());
    EXPECT_FALSE(reply.playerScore);
    EXPECT_EQ(reply.maxRange, -1);
  }
  std::vector<platform::Task<void>> writes = {
      LeaderboardRestAPI::ReportScoreAsync("me", kBoard, 1, {}),
      LeaderboardRestAPI::ReportScoreAsync("me", std::vector<std::string>{kBoard}, 1, {}),
      LeaderboardRestAPI::UpdateDataAsync("me", kBoard, "Me", "m"),
      LeaderboardRestAPI::UpdateMetadataAsync("me", kBoard, "m")};
  for (auto& write : writes) {
    Await(write);
    // A failed report or update does not fault its task, so a caller cannot learn of the failure
    // from the task.
    EXPECT_TRUE(write.IsCompletedSuccessfully());
  }
  // Only the name updates say so.
  EXPECT_TRUE(log_.errors().empty());
  // The log was still empty just above, so the single error counted next belongs to this call.
  Await(LeaderboardRestAPI::UpdateNameAsync("me", kBoard, "Me"));
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_EQ(log_.errors()[0].rfind("HTTP ERROR ", 0), 0u) << log_.errors()[0];
}

TEST_F(LeaderboardRestAPITest, AnErrorStatusOrARefusedFormIsAFailedRead) {
  // The service refuses a time span it does not know (HTTP 400).
  const auto reply = Await(LeaderboardRestAPI::LoadTopScores("me", kBoard, static_cast<LeaderboardTimespan>(9),
                                                             LeaderboardTimeForm::Current, 25));
  EXPECT_EQ(reply.code, -1);
  // Only() expects exactly one request in the service's list, so this check has to come before the
  // name update sends a second one.
  EXPECT_EQ(Only().status, 400);
  // A form under another key is refused; the write still completes, and the name update says why.
  platform::BuildSettings::SetForTesting(zelko::WebRequestBuilder::kXxteaKeySetting, "another-key-15c");
  Await(LeaderboardRestAPI::UpdateNameAsync("me", kBoard, "Me"));
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("HTTP ERROR"), std::string::npos);
  EXPECT_FALSE(service_->AllTimeScore(kWire, "me"));
}

TEST_F(LeaderboardRestAPITest, WithoutAKeyNothingIsSent) {
  // An empty optional removes the setting, unlike the test above, which sets a different key.
  platform::BuildSettings::SetForTesting(zelko::WebRequestBuilder::kXxteaKeySetting, std::nullopt);
  auto write = LeaderboardRestAPI::ReportScoreAsync("me", kBoard, 1, {});
  Await(write);
  EXPECT_TRUE(write.IsCompletedSuccessfully());
  // The form is dropped before it reaches the network. The task still completes successfully, so
  // the log line naming the setting is the only trace of it.
  EXPECT_EQ(service_->SeenCount(), 0u);
  EXPECT_TRUE(log_.Contains("xxteaKey"));
}

TEST_F(LeaderboardRestAPITest, TheAddressIsFixedAtFirstUse) {
  Await(LeaderboardRestAPI::LoadScores(kBoard, LeaderboardTimespan::Daily, 0, 1));
  EXPECT_EQ(LeaderboardRestAPI::url(), service_->Url() + "/leaderboard/");
  // Port 1 stands for an address with no leaderboard behind it. If the client took up the new
  // profile, the next read would give -1; code 0 shows that it still talks to the first address.
  PointAt("http://127.0.0.1:1");
  EXPECT_EQ(LeaderboardRestAPI::url(), service_->Url() + "/leaderboard/");
  EXPECT_EQ(Await(LeaderboardRestAPI::LoadScores(kBoard, LeaderboardTimespan::Daily, 0, 1)).code, 0);
  // The game id is read at every request.
  zelko::GlobalConfig::Ins()->gameId = "g8";
  // Unlike the address, the game id is not kept: the same call now asks for g8%3ALUMERA_VOX.
  Await(LeaderboardRestAPI::LoadScores(kBoard, LeaderboardTimespan::Daily, 0, 1));
  EXPECT_EQ(service_->Seen().back().target, "/leaderboard/scores?id=g8%3ALUMERA_VOX&timeSpan=1&fromRow=0&maxRow=1");
}

// The metadata object the tests ask for. Its field defaults are what a caller gets when the
// metadata cannot be parsed.
struct Meta {
  int lv = 0;
  std::string hat;
  ZELKO_JSON_FIELDS(Meta, lv, hat)
};
// A second type, used only to ask for an object already kept as a Meta.
struct Other {
  int x = 0;
  ZELKO_JSON_FIELDS(Other, x)
};

TEST(LeaderboardScoreTest, TextFormAndMetadataObject) {
  LeaderboardScore row("abc", "Abc", 1200, R"({"lv":3,"hat":"red"})");
  EXPECT_EQ(row.rank, -1);
  row.UpdateRank(3);
  EXPECT_EQ(row.ToString(), "3:abc:1200");
  const auto meta = row.GetMetaObject<Meta>();
  EXPECT_EQ(meta->lv, 3);
  EXPECT_EQ(meta->hat, "red");
  // Kept: a later metadata change does not renew it, and the same object comes back.
  row.UpdateMetadata(R"({"lv":9})");
  // Compares the pointers, not the contents: the object made by the first call is returned again,
  // so lv stays 3 although the metadata text now says 9.
  EXPECT_EQ(row.GetMetaObject<Meta>(), meta);
  EXPECT_EQ(row.GetMetaObject<Meta>()->lv, 3);
  // The kept object decides the type. Asking for another one throws instead of parsing the text
  // again.
  EXPECT_THROW(row.GetMetaObject<Other>(), zelko::InvalidCastException);
  // The parsed object never goes on the wire.
  EXPECT_EQ(zelko::RestAPI::Serialize(row),
            R"({"userId":"abc","userName":"Abc","value":1200,"rank":3,"metadata":"{\"lv\":9}"})");

  // Metadata that is no JSON gives defaults, and says so.
  test_support::LogCapture log;
  // The capture is opened just before this row is made, so the one error counted below comes from
  // parsing its metadata.
  LeaderboardScore plain("p", "P", 1, "not json");
  EXPECT_EQ(plain.GetMetaObject<Meta>()->lv, 0);
  EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace leaderboard_test
