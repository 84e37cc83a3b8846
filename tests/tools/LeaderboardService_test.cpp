/*
 * Exercises the leaderboard service through real HTTP requests on loopback, once for each storage
 * backend. A write travels as JSON pairs that are enciphered, wrapped in a form and posted; its
 * effect is then read back through the query paths and compared as JSON. The fixture starts a
 * service of its own for each test, so boards begin empty, and period tests move the service's
 * clock through its `now` field. Steps within a test depend on their order, because ties go to the
 * earlier report and later reads see the sum of earlier writes. The last test needs no server: it
 * calls the form decoder and the fuzz entry directly.
 */
#include "tools/leaderboard_server/LeaderboardService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "leaderboard/ServiceFixture.h"
#include "support/RedisServer.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/Http.h"
#include "tools/leaderboard_server/FuzzEntries.h"

namespace leaderboard_test {
namespace {

using nlohmann::json;
using zelko::tools::LeaderboardService;

// The enciphered form of the pairs, as the game builds it.
std::string Form(const nlohmann::ordered_json& pairs, const std::string& key = kTestKey) {
  // The cipher works on the dumped text and yields raw bytes, so Base64 has to come before the
  // form encoding. The ordered JSON type dumps the pairs in the order they were written. A case
  // that needs a form the service can't decipher passes another key.
  const auto bytes = zelko::Xxtea::EncryptWithLength(pairs.dump(), zelko::Xxtea::KeyFromText(key));
  platform::HttpForm form;
  form.AddField("data", platform::Base64::Encode(bytes));
  form.AddField("enc", "1");
  return form.Encode();
}

// The score goes out as text because the service takes only texts as values; a JSON number is
// refused as undecipherable. Going through uint64_t keeps all digits up to UINT64_MAX. The empty
// metadata leaves a stored one as it is.
nlohmann::ordered_json Report(const std::string& userId, uint64_t score, const std::string& board = "g7:A") {
  return {{"id", board}, {"score", std::to_string(score)}, {"userId", userId}, {"metadata", ""}};
}

// Works on its own copy of the pairs, replacing the key's value or adding the key at the end. It
// serves for score texts that Report can't produce from an unsigned number, such as "-5" or
// "999k".
nlohmann::ordered_json With(nlohmann::ordered_json pairs, const std::string& key, const std::string& value) {
  pairs[key] = value;
  return pairs;
}

// Every case runs on both backends: an SQLite file, and a Redis of the test's own (alone, and with a
// replica taking the reads).
class LeaderboardServiceTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A skip or a fatal failure here keeps the test body from running, so no test meets a null
  // service_. The parameter picks the backend: "sqlite" uses a file in dir_, "redis" a single
  // server, and "redisReplica" a second server following the first one's port.
  void SetUp() override {
    if (GetParam() != "sqlite") {
      if (test_support::RedisServer::Program().empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup)";
      redis_ = std::make_unique<test_support::RedisServer>();
      ASSERT_TRUE(redis_->running()) << redis_->problem();
      std::vector<std::string> replicas;
      if (GetParam() == "redisReplica") {
        replica_ = std::make_unique<test_support::RedisServer>(redis_->port());
        ASSERT_TRUE(replica_->running()) << replica_->problem();
        // The replica has to be attached before the service starts, since reads go to it and would
        // otherwise miss what was written to the primary.
        ASSERT_TRUE(redis_->WaitForReplicas(1));
        replicas.push_back(replica_->Url());
      }
      service_ = std::make_unique<RunningService>(redis_->Url(), kTestKey, replicas);
    } else {
      service_ = std::make_unique<RunningService>(dir_.path() / "boards.db");
    }
  }
  // Status 0 with a null body means that no HTTP answer came at all, which no expected status
  // matches.
  struct Answer {
    int status = 0;
    json body;
  };
  // The target is sent as given, so callers escape it themselves: the board "g7:A" is written
  // g7%3AA. Each call asks for the port anew and opens its own connection, so it also works after
  // the service was restarted.
  Answer Get(const std::string& target) {
    httplib::Client client("127.0.0.1", service_->port());
    const auto result = client.Get(target.c_str());
    if (!result) return {};
    // With exceptions turned off, a body that is not JSON becomes a discarded value, so the test
    // fails at its comparison instead of by a throw.
    return {result->status, json::parse(result->body, nullptr, false)};
  }
  Answer Post(const std::string& action, const std::string& body) {
    httplib::Client client("127.0.0.1", service_->port());
    const auto result =
        client.Post(("/leaderboard/" + action + "?").c_str(), body, "application/x-www-form-urlencoded");
    if (!result) return {};
    return {result->status, json::parse(result->body, nullptr, false)};
  }
  // For writes that must succeed. The whole body is compared, so an extra key beside the code
  // fails too. A failing ASSERT leaves only this helper; the calling test runs on.
  void Write(const std::string& action, const nlohmann::ordered_json& pairs) {
    const Answer answer = Post(action, Form(pairs));
    ASSERT_EQ(answer.status, 200) << action << " " << answer.body.dump();
    ASSERT_EQ(answer.body, json({{"code", 0}}));
  }
  // Top rows of a board as "userId:value:rank".
  std::vector<std::string> Top(const std::string& board, int span, int form = 0, const std::string& userId = "x") {
    // Span 1 is the day, 2 the week and 3 all time; form 0 is the running period and 1 the one
    // before it. The board must come already escaped. The user defaults to "x", who has no row,
    // because the service refuses this query without a userId.
    const Answer answer = Get("/leaderboard/top?id=" + board + "&userId=" + userId +
                              "&timeSpan=" + std::to_string(span) + "&timeForm=" + std::to_string(form) + "&maxRow=25");
    std::vector<std::string> rows;
    for (const auto& row : answer.body["scores"])
      rows.push_back(row["userId"].get<std::string>() + ":" + std::to_string(row["value"].get<uint64_t>()) + ":" +
                     std::to_string(row["rank"].get<int>()));
    return rows;
  }

  // Members are destroyed in reverse order, so the service goes first, then the replica, the
  // primary and last the folder with the database file. Keep service_ declared last, or its
  // backend would vanish under it.
  test_support::TempDir dir_;
  std::unique_ptr<test_support::RedisServer> redis_, replica_;
  std::unique_ptr<RunningService> service_;
};

TEST_P(LeaderboardServiceTest, RowsRankByBestScoreThenByWhoReachedItFirst) {
  Write("report-v3", Report("a", 300));
  Write("report-v3", Report("b", 500));
  Write("report-v3", Report("c", 300));
  Write("report-v3", Report("b", 100));  // lower: the best stays
  // The largest score must come back digit for digit. A double holds only 53 bits of precision and
  // would round it to 18446744073709551616, so no step from form to answer may pass the value
  // through one.
  Write("report-v3", Report("d", UINT64_MAX));
  // The players a and c both hold 300 but get ranks 3 and 4, not a shared rank, since a reported
  // first. The later 100 leaves b at 500.
  EXPECT_EQ(Top("g7%3AA", 3), (std::vector<std::string>{"d:18446744073709551615:1", "b:500:2", "a:300:3", "c:300:4"}));
  // Two rows are asked of a board of four: maxRange still counts the whole board, and c's own row
  // comes along although its rank 4 lies outside the page.
  const Answer answer = Get("/leaderboard/top?id=g7%3AA&userId=c&timeSpan=1&timeForm=0&maxRow=2");
  EXPECT_EQ(answer.body["maxRange"], 4);
  EXPECT_EQ(answer.body["scores"].size(), 2u);
  EXPECT_EQ(answer.body["playerScore"]["userId"], "c") << "the asking player's row, wherever it ranks";
  EXPECT_EQ(answer.body["playerScore"]["rank"], 4);
  // Every row has the five keys.
  const json& row = answer.body["scores"][0];
  for (const char* key : {"userId", "userName", "value", "rank", "metadata"}) EXPECT_TRUE(row.contains(key)) << key;
  // A player without a row gets an explicit null, not a row with a zero score.
  EXPECT_EQ(Get("/leaderboard/top?id=g7%3AA&userId=nobody&timeSpan=1&timeForm=0&maxRow=2").body["playerScore"],
            nullptr);
  // Boards are apart.
  EXPECT_TRUE(Top("g7%3AB", 3).empty());
}

TEST_P(LeaderboardServiceTest, PeriodsAreUtcDaysAndWeeksFromMonday) {
  Write("report-v3", Report("a", 10));  // Wednesday
  struct Case {
    int64_t at;
    const char* when;
    bool daily, lastDaily, weekly, lastWeekly;
  };
  // The offsets show that kWednesday is 10:00 UTC: 4 days and 13:59 later is Sunday 23:59, and 5
  // days less 10 hours is Monday 00:00. The pair sits one minute apart on both sides of the week's
  // change. After 12 days it is the second Monday, so the previous week is one without reports.
  const Case cases[] = {
      {kWednesday, "the same day", true, false, true, false},
      {kWednesday + kDay, "Thursday", false, true, true, false},
      {kWednesday + 4 * kDay + 13 * 3600 + 59 * 60, "Sunday 23:59", false, false, true, false},
      {kWednesday + 5 * kDay - 10 * 3600, "Monday 00:00", false, false, false, true},
      {kWednesday + 12 * kDay, "a week later", false, false, false, false},
  };
  for (const auto& c : cases) {
    // Only the clock moves; nothing is written in the loop. Periods must therefore be worked out
    // when a board is read, and one stored report shows up as today's, yesterday's or last week's.
    service_->now = c.at;
    EXPECT_EQ(Top("g7%3AA", 1).size(), c.daily ? 1u : 0u) << c.when;
    EXPECT_EQ(Top("g7%3AA", 1, 1).size(), c.lastDaily ? 1u : 0u) << c.when;
    EXPECT_EQ(Top("g7%3AA", 2).size(), c.weekly ? 1u : 0u) << c.when;
    EXPECT_EQ(Top("g7%3AA", 2, 1).size(), c.lastWeekly ? 1u : 0u) << c.when;
    EXPECT_EQ(Top("g7%3AA", 3).size(), 1u) << c.when;
    EXPECT_TRUE(Top("g7%3AA", 3, 1).empty()) << "all time has no period before it";
  }
  // A report of a new day starts its own daily row, while the week keeps the best.
  Write("report-v3", Report("a", 5));
  // The clock still stands 12 days on from the first report, so the 5 is alone on its day, while
  // the all-time board keeps the 10.
  EXPECT_EQ(Top("g7%3AA", 1), std::vector<std::string>{"a:5:1"});
  EXPECT_EQ(Top("g7%3AA", 3), std::vector<std::string>{"a:10:1"});
}

TEST_P(LeaderboardServiceTest, ACentreBoardHoldsThePlayerInTheMiddleWhereTheBoardAllows) {
  // Scores fall from 999 to 970, so player pN stands at rank N and the expected ranks can be read
  // off the names.
  for (int i = 1; i <= 30; ++i) service_->Seed("g7:A", "p" + std::to_string(i), "P", 1000 - i);
  struct Case {
    const char* userId;
    int firstRank, lastRank;
  };
  // With 21 rows the player has 10 on each side: p15 gets ranks 5 to 25. Near an end the window
  // shifts instead of shrinking, so p1 gets 1 to 21 and p30 gets 10 to 30. An unknown player gets
  // the top of the board.
  for (const Case c : {Case{"p1", 1, 21}, Case{"p15", 5, 25}, Case{"p30", 10, 30}, Case{"nobody", 1, 21}}) {
    const Answer answer =
        Get(std::string("/leaderboard/center?id=g7%3AA&userId=") + c.userId + "&timeSpan=3&timeForm=0&maxRow=21");
    ASSERT_EQ(answer.status, 200);
    const json& rows = answer.body["scores"];
    ASSERT_EQ(rows.size(), 21u) << c.userId;
    EXPECT_EQ(rows.front()["rank"], c.firstRank) << c.userId;
    EXPECT_EQ(rows.back()["rank"], c.lastRank) << c.userId;
    EXPECT_EQ(answer.body["maxRange"], 30);
  }
}

TEST_P(LeaderboardServiceTest, RangesRankOnTheWholeBoardAndPagesAreCut) {
  // Here scores rise with the number, so p30 leads with 3000 and a score of 100 * i has rank 31 -
  // i.
  for (int i = 1; i <= 30; ++i) service_->Seed("g7:A", "p" + std::to_string(i), "P", 100 * i);
  const Answer range = Get("/leaderboard/range-scores?id=g7%3AA&minScore=1000&maxScore=2000&fromRow=2&maxRow=3");
  ASSERT_EQ(range.status, 200);
  // Both bounds count: 1000, 1100 and so on to 2000 are 11 scores. Skipping two rows drops 2000
  // and 1900, so the page starts at 1800, which is p18. Its rank is 31 - 18 = 13 on the whole
  // board, not 3 within the range.
  EXPECT_EQ(range.body["maxRange"], 11);
  ASSERT_EQ(range.body["scores"].size(), 3u);
  EXPECT_EQ(range.body["scores"][0]["value"], 1800);
  EXPECT_EQ(range.body["scores"][0]["rank"], 13);
  // Bounds the wrong way round make an empty range.
  EXPECT_EQ(Get("/leaderboard/range-scores?id=g7%3AA&minScore=9&maxScore=1&fromRow=0&maxRow=3").body["maxRange"], 0);
  // "scores" pages the running period without a player.
  const Answer page = Get("/leaderboard/scores?id=g7%3AA&timeSpan=2&fromRow=28&maxRow=25");
  // Starting at row 28 of 30 leaves two rows, fewer than the 25 asked for.
  EXPECT_EQ(page.body["scores"].size(), 2u);
  EXPECT_EQ(page.body["playerScore"], nullptr);
  EXPECT_EQ(Get("/leaderboard/scores?id=g7%3AA&timeSpan=2&fromRow=0&maxRow=999999").body["scores"].size(), 30u);
}

TEST_P(LeaderboardServiceTest, NamesAndMetadataFollowEveryWrite) {
  Write("report-v3", {{"id", "g7:A"}, {"score", "5"}, {"userId", "u"}, {"metadata", "m1"}});
  Write("update-name", {{"id", "g7:A"}, {"userId", "u"}, {"userName", "Una"}});
  // Reads the row afresh on every call, so each check sees the state after the write just before
  // it.
  auto row = [&] {
    return Get("/leaderboard/top?id=g7%3AA&userId=u&timeSpan=3&timeForm=0&maxRow=1").body["playerScore"];
  };
  EXPECT_EQ(row()["userName"], "Una");
  EXPECT_EQ(row()["metadata"], "m1");
  Write("report-v3", Report("u", 6));  // no metadata keeps the stored one
  EXPECT_EQ(row()["metadata"], "m1");
  Write("update-meta", {{"id", "g7:A"}, {"userId", "u"}, {"metadata", "m2"}});
  EXPECT_EQ(row()["metadata"], "m2");
  // The data value is itself JSON held in a text, since the pairs may hold only texts. It carries
  // a whole row, of which the name and the metadata are checked here.
  Write("update", {{"id", "g7:A"},
                   {"userId", "u"},
                   {"data", R"({"userId":"u","userName":"Uma","value":0,"rank":-1,"metadata":"m3"})"}});
  EXPECT_EQ(row()["userName"], "Uma");
  EXPECT_EQ(row()["metadata"], "m3");
  // The forms for several boards.
  Write("reports-v3", {{"ids", R"(["g7:B","g7:C"])"}, {"score", "9"}, {"userId", "u"}, {"metadata", ""}});
  Write("update-names", {{"ids", R"(["g7:B","g7:C"])"}, {"userId", "u"}, {"userName", "Ula"}});
  Write("update-metas", {{"ids", R"(["g7:C"])"}, {"userId", "u"}, {"metadata", "mc"}});
  Write("update-datas", {{"ids", R"(["g7:B"])"}, {"userId", "u"}, {"data", R"({"userName":"Ubi","metadata":"mb"})"}});
  // An empty list of boards is a valid form and is answered with code 0 like the others.
  Write("reports-v3", {{"ids", "[]"}, {"score", "9"}, {"userId", "u"}, {"metadata", ""}});
  const json b = Get("/leaderboard/top?id=g7%3AB&userId=u&timeSpan=3&timeForm=0&maxRow=1").body["playerScore"];
  const json c = Get("/leaderboard/top?id=g7%3AC&userId=u&timeSpan=3&timeForm=0&maxRow=1").body["playerScore"];
  // Board B took "Ula" with C and was then renamed alone, so C still has "Ula": names belong to a
  // board, not to the player everywhere. B's score of 9 outlasts its data update, which named no
  // value.
  EXPECT_EQ(b["userName"], "Ubi");
  EXPECT_EQ(b["metadata"], "mb");
  EXPECT_EQ(b["value"], 9);
  EXPECT_EQ(c["userName"], "Ula");
  EXPECT_EQ(c["metadata"], "mc");
}

TEST_P(LeaderboardServiceTest, MalformedOrUndecipherableFormsAreRefusedAndChangeNothing) {
  Write("report-v3", Report("a", 100));
  Write("update-name", {{"id", "g7:A"}, {"userId", "a"}, {"userName", "Ann"}});
  // Taken before the bad requests and compared whole at the end, so a change to a score, name,
  // rank or row count would show.
  const json before = Get("/leaderboard/top?id=g7%3AA&userId=a&timeSpan=3&timeForm=0&maxRow=25").body;

  // Enciphers text exactly as given, where Form can only send what a JSON value dumps to. The
  // cases that decipher well but hold no object of texts need this.
  const auto encipher = [](const std::string& text, const std::string& key = kTestKey) {
    platform::HttpForm form;
    form.AddField("data",
                  platform::Base64::Encode(zelko::Xxtea::EncryptWithLength(text, zelko::Xxtea::KeyFromText(key))));
    form.AddField("enc", "1");
    return form.Encode();
  };
  struct Case {
    const char* why;
    std::string action, body;
    int status, code;
  };
  // Two codes split the refusals. kUndecipherable covers whatever fails before the pairs are
  // readable: bad Base64, a wrong key, text that isn't JSON, or values that aren't texts.
  // kMalformed covers a wrong form around them, or pairs that are missing or out of range, such as
  // 18446744073709551616, one above the largest score. Most cases carry 999 as their score, which
  // the log check below looks for.
  const std::vector<Case> cases = {
      {"no form", "report-v3", "", 400, LeaderboardService::kMalformed},
      {"no enc", "report-v3", "data=abc", 400, LeaderboardService::kMalformed},
      {"enc 0", "report-v3", "data=abc&enc=0", 400, LeaderboardService::kMalformed},
      {"not Base64", "report-v3", "data=%21%21%21&enc=1", 400, LeaderboardService::kUndecipherable},
      {"another key", "report-v3", Form(Report("a", 999), "not-the-key-15c"), 400, LeaderboardService::kUndecipherable},
      {"cut short", "report-v3", "data=AAAA&enc=1", 400, LeaderboardService::kUndecipherable},
      {"not JSON", "report-v3", encipher("score=999"), 400, LeaderboardService::kUndecipherable},
      {"an array", "report-v3", encipher(R"(["a"])"), 400, LeaderboardService::kUndecipherable},
      {"a number value", "report-v3", encipher(R"({"id":"g7:A","score":999,"userId":"a"})"), 400,
       LeaderboardService::kUndecipherable},
      {"no score", "report-v3", Form({{"id", "g7:A"}, {"userId", "a"}}), 400, LeaderboardService::kMalformed},
      {"negative score", "report-v3", Form(With(Report("a", 0), "score", "-5")), 400, LeaderboardService::kMalformed},
      {"score too large", "report-v3", Form(With(Report("a", 0), "score", "18446744073709551616")), 400,
       LeaderboardService::kMalformed},
      {"score with a unit", "report-v3", Form(With(Report("a", 0), "score", "999k")), 400,
       LeaderboardService::kMalformed},
      {"empty user", "report-v3", Form(Report("", 999)), 400, LeaderboardService::kMalformed},
      {"empty board", "report-v3", Form(Report("a", 999, "")), 400, LeaderboardService::kMalformed},
      {"ids not an array", "reports-v3", Form({{"ids", "g7:A"}, {"score", "999"}, {"userId", "a"}, {"metadata", ""}}),
       400, LeaderboardService::kMalformed},
      {"ids with a number", "reports-v3",
       Form({{"ids", R"(["g7:B",3])"}, {"score", "999"}, {"userId", "a"}, {"metadata", ""}}), 400,
       LeaderboardService::kMalformed},
      {"data not a row", "update", Form({{"id", "g7:A"}, {"userId", "a"}, {"data", "Bob"}}), 400,
       LeaderboardService::kMalformed},
      {"a name that is no text", "update", Form({{"id", "g7:A"}, {"userId", "a"}, {"data", R"({"userName":7})"}}), 400,
       LeaderboardService::kMalformed},
      {"no name", "update-name", Form({{"id", "g7:A"}, {"userId", "a"}}), 400, LeaderboardService::kMalformed},
      {"unknown action", "delete-all", Form(Report("a", 1)), 404, LeaderboardService::kMalformed},
  };
  for (const auto& c : cases) {
    const Answer answer = Post(c.action, c.body);
    EXPECT_EQ(answer.status, c.status) << c.why;
    EXPECT_EQ(answer.body["code"], c.code) << c.why;
    EXPECT_TRUE(answer.body["message"].is_string()) << c.why;
  }
  // Each 400 has one missing or out-of-range parameter. The last target holds a quote and SQL text
  // in the board id; it must count as a plain board name, so it gets 200, and the comparison that
  // follows shows the real board untouched.
  const std::vector<std::pair<std::string, int>> reads = {
      {"/leaderboard/top?id=g7%3AA&timeSpan=3&timeForm=0&maxRow=25", 400},
      {"/leaderboard/top?id=g7%3AA&userId=a&timeSpan=4&timeForm=0&maxRow=25", 400},
      {"/leaderboard/top?id=g7%3AA&userId=a&timeSpan=3&timeForm=2&maxRow=25", 400},
      {"/leaderboard/top?id=g7%3AA&userId=a&timeSpan=3&timeForm=0&maxRow=-1", 400},
      {"/leaderboard/more?id=g7%3AA&userId=a&timeSpan=3&timeForm=0&fromRow=x&maxRow=25", 400},
      {"/leaderboard/range-scores?id=g7%3AA&minScore=-1&maxScore=5&fromRow=0&maxRow=25", 400},
      {"/leaderboard/scores?timeSpan=3&fromRow=0&maxRow=25", 400},
      {"/leaderboard/top?id=g7%3AA'%3B%20DROP%20TABLE%20scores%3B--&userId=a&timeSpan=3&timeForm=0&maxRow=25", 200},
  };
  for (const auto& [target, status] : reads) EXPECT_EQ(Get(target).status, status) << target;

  EXPECT_EQ(Get("/leaderboard/top?id=g7%3AA&userId=a&timeSpan=3&timeForm=0&maxRow=25").body, before);
  // The refusals are told without what the forms held.
  for (const auto& line : service_->Log()) {
    // This covers the entire log, so the accepted writes and reads of this test must leave no
    // lines of their own.
    EXPECT_EQ(line.rfind("leaderboard: refused ", 0), 0u) << line;
    EXPECT_EQ(line.find("999"), std::string::npos) << line;
  }
  // And the service goes on.
  Write("report-v3", Report("a", 200));
  EXPECT_EQ(Top("g7%3AA", 3), std::vector<std::string>{"a:200:1"});
}

TEST_P(LeaderboardServiceTest, TheBoardsOutliveTheService) {
  Write("report-v3", Report("a", 100));
  Write("update-name", {{"id", "g7:A"}, {"userId", "a"}, {"userName", "Ann"}});
  Write("report-v3", Report("b", 200));
  const std::vector<std::string> top = Top("g7%3AA", 2);
  // Only the service stops; the database file or the Redis servers stay. What it reads after Start
  // must come from the backend, not from memory.
  service_->Stop();
  service_->Start();
  EXPECT_EQ(Top("g7%3AA", 2), top);
  EXPECT_EQ(Get("/leaderboard/top?id=g7%3AA&userId=a&timeSpan=3&timeForm=0&maxRow=1").body["playerScore"]["userName"],
            "Ann");
  // Ties still go to who reached the score first, across the restart.
  Write("report-v3", Report("c", 200));
  // Both b and c hold 200, and b reported before the restart. The order of arrival therefore has
  // to survive it too: a count begun anew could place c first.
  EXPECT_EQ(Top("g7%3AA", 3), (std::vector<std::string>{"b:200:1", "c:200:2", "a:100:3"}));
}

TEST_P(LeaderboardServiceTest, ManyClientsAtOnce) {
  // That makes 400 reports. The score 1 + t * kEach + i gives each user a different one from 1 to
  // 400, so there are no ties and the final order doesn't depend on how the threads interleave.
  constexpr int kThreads = 16, kEach = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes it while threads are
    // running; the rest is shared by reference and outlives them, as all are joined below.
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", service_->port());
      for (int i = 0; i < kEach; ++i) {
        const std::string user = "u" + std::to_string(t) + "-" + std::to_string(i);
        const auto post = client.Post("/leaderboard/report-v3?", Form(Report(user, 1 + t * kEach + i)),
                                      "application/x-www-form-urlencoded");
        if (!post || post->status != 200) ++failures;
        const auto get =
            client.Get(("/leaderboard/center?id=g7%3AA&userId=" + user + "&timeSpan=1&timeForm=0&maxRow=21").c_str());
        // Each client must find its own row right after its post was answered. With a replica
        // taking the reads, this holds only if a fresh write is already visible to the read that
        // follows.
        if (!get || get->status != 200 || json::parse(get->body)["playerScore"]["userId"] != user) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  const Answer all = Get("/leaderboard/scores?id=g7%3AA&timeSpan=3&fromRow=0&maxRow=1000");
  ASSERT_EQ(all.body["maxRange"], kThreads * kEach);
  int rank = 0;
  // Ranks must run from 1 without gaps, and the value at rank r is 401 - r: 400 at the top, 1 at
  // the bottom. A lost or doubled report would break the run.
  for (const auto& row : all.body["scores"]) {
    EXPECT_EQ(row["rank"], ++rank);
    EXPECT_EQ(row["value"], kThreads * kEach - rank + 1);
  }
}

// The parameter doubles as the suffix of the test name, so a new backend's name may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardServiceTest, ::testing::Values("sqlite", "redis", "redisReplica"),
                         [](const auto& info) { return info.param; });

TEST(LeaderboardServiceFormTest, DecodingTakesOnlyAnObjectOfTexts) {
  const std::string key = kTestKey;
  // Gives the bare Base64 text without the form around it, as DecodeForm takes the content of the
  // data field.
  const auto data = [&](const std::string& text) {
    return platform::Base64::Encode(zelko::Xxtea::EncryptWithLength(text, zelko::Xxtea::KeyFromText(key)));
  };
  const auto pairs = LeaderboardService::DecodeForm(data(R"({"id":"g7:A","userId":"u"})"), key);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->at("id"), "g7:A");
  // All of these are enciphered with the right key, so it is the content that is refused: no text,
  // a cut object, no object, values that are not texts, and half of a surrogate pair, which is not
  // valid JSON text.
  for (const char* text : {"", "{", "null", R"({"a":null})", R"({"a":{"b":"c"}})", R"({"a":"\ud800"})"})
    EXPECT_FALSE(LeaderboardService::DecodeForm(data(text), key)) << text;
  EXPECT_FALSE(LeaderboardService::DecodeForm(data("{}"), "another key"));
  // The fuzz entry takes any bytes.
  for (const std::string& input :
       {std::string(), std::string(16, 'k'), key + std::string(1, '\0') + data("{}"), std::string(40, '\xff')})
    zelko::fuzz::LeaderboardServiceForm(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace
}  // namespace leaderboard_test
