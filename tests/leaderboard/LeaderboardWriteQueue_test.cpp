// The ordered write queue of renames and score reports: strict order, retries with a growing back-off,
// newer writes replacing ones not yet sent, callers that never wait out an outage, the writes kept
// across a restart, and how a write's answer is read.
#include "leaderboard/LeaderboardWriteQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "leaderboard/LeaderboardFixture.h"
#include "leaderboard/LeaderboardRestAPI.h"
#include "platform/PlayerPrefs.h"
#include "support/LoopbackServer.h"

namespace leaderboard_test {
namespace {

using platform::Task;
using platform::TaskCompletionSource;
using zelko::LeaderboardWrite;
using zelko::LeaderboardWriteOutcome;
using zelko::LeaderboardWriteQueue;
using zelko::LeaderboardWriteResult;
using Strings = std::vector<std::string>;

std::string Text(const LeaderboardWrite& w) {
  return w.kind == LeaderboardWrite::Kind::Name ? "name " + w.userName : "score " + std::to_string(w.score);
}

Strings Texts(const std::vector<LeaderboardWrite>& writes) {
  Strings out;
  for (const auto& w : writes) out.push_back(Text(w));
  return out;
}

// Writes reach this instead of the service; the test answers each one when it likes.
class HeldSender {
 public:
  HeldSender() {
    LeaderboardWriteQueue::SetSender([this](const LeaderboardWrite& write) {
      sent.push_back(Text(write));
      answers_.emplace_back();
      return answers_.back().Task();
    });
  }
  ~HeldSender() { LeaderboardWriteQueue::SetSender({}); }

  // Answers the write on its way.
  void Answer(LeaderboardWriteOutcome outcome) {
    ASSERT_FALSE(answers_.empty());
    answers_.back().TrySetResult(LeaderboardWriteResult{outcome, outcome == LeaderboardWriteOutcome::Delivered ? "" : "no luck"});
  }

  Strings sent;

 private:
  std::vector<TaskCompletionSource<LeaderboardWriteResult>> answers_;
};

class WriteQueueTest : public LeaderboardTest {
 protected:
  static Strings Pending() { return Texts(LeaderboardWriteQueue::Pending()); }
  static void Rename(const std::string& name) {
    zelko::UserData::set_UserName(name);
    Leaderboard::UpdateName(kBoard).Forget();
  }
  // The writes the service answered, in the order it got them.
  Strings Arrived() const {
    Strings out;
    for (const auto& seen : service_->Seen()) {
      const size_t end = seen.target.find('?');
      const std::string action = seen.target.substr(13, end - 13);  // after "/leaderboard/"
      if (seen.method == "POST") out.push_back(action);
    }
    return out;
  }
  bool Settled(const std::string& name, uint64_t score) {
    return test_support::StepUntil([&] {
      const auto page = service_->store().Top({kWire, 3, 0}, "me", 0, 5);
      return page && page->own && page->own->value == score && page->own->userName == name &&
             LeaderboardWriteQueue::Pending().empty();
    });
  }
};

TEST_F(WriteQueueTest, WritesGoOutOneAtATimeInOrderAndNewerOnesReplaceThoseNotYetSent) {
  HeldSender sender;
  Rename("Ann");
  Leaderboard::SubmitScore(kBoard, 0);
  Rename("Bob");
  auto bobHeard = Leaderboard::UpdateName(kBoard);
  Leaderboard::SubmitScore(kBoard, 500);
  // Ann is on her way; the score of 0 gave way to the balance, the first Bob to the second.
  EXPECT_EQ(sender.sent, Strings{"name Ann"});
  EXPECT_TRUE(LeaderboardWriteQueue::Sending());
  EXPECT_EQ(Pending(), (Strings{"name Ann", "name Bob", "score 500"}));
  EXPECT_FALSE(bobHeard.IsCompleted());

  // Ann goes unanswered: Bob makes her needless, so there is no back-off and Bob goes next.
  sender.Answer(LeaderboardWriteOutcome::Unanswered);
  EXPECT_EQ(sender.sent, (Strings{"name Ann", "name Bob"}));
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 0);
  sender.Answer(LeaderboardWriteOutcome::Delivered);
  EXPECT_TRUE(bobHeard.IsCompletedSuccessfully());
  EXPECT_EQ(sender.sent, (Strings{"name Ann", "name Bob", "score 500"}));
  sender.Answer(LeaderboardWriteOutcome::Delivered);
  EXPECT_TRUE(LeaderboardWriteQueue::Pending().empty());
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey));
}

TEST_F(WriteQueueTest, AnUnansweredHeadIsRetriedWithAGrowingBackOffAndNothingOvertakesIt) {
  HeldSender sender;
  zelko::UserData::set_UserName("Ann");
  auto first = Leaderboard::UpdateName(kBoard);
  Leaderboard::SubmitScore(kBoard, 70);
  auto score = Leaderboard::SubmitScoreAsync(kBoard, 80, "");
  sender.Answer(LeaderboardWriteOutcome::Unanswered);
  // Nobody waits out the outage: every caller has heard, and a write made now hears at once.
  EXPECT_TRUE(first.IsCompleted());
  EXPECT_TRUE(score.IsCompleted());
  EXPECT_TRUE(Leaderboard::SubmitScoreAsync(kBoard, 90, "").IsCompleted());
  EXPECT_EQ(Pending(), (Strings{"name Ann", "score 90"}));
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 1);

  const double first_wait = LeaderboardWriteQueue::kFirstRetrySeconds;
  Advance(first_wait - 0.2);
  EXPECT_EQ(sender.sent.size(), 1u) << "not before the back-off";
  Advance(0.4);
  EXPECT_EQ(sender.sent, (Strings{"name Ann", "name Ann"}));
  sender.Answer(LeaderboardWriteOutcome::Unanswered);
  Advance(2 * first_wait - 0.2);
  EXPECT_EQ(sender.sent.size(), 2u) << "twice as long the second time";
  Advance(0.4);
  EXPECT_EQ(sender.sent.size(), 3u);

  // An answer from the service (a board loaded, say) cuts the wait short.
  sender.Answer(LeaderboardWriteOutcome::Unanswered);
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 3);
  LeaderboardWriteQueue::ServiceAnswered();
  Step();
  Step();
  EXPECT_EQ(sender.sent, (Strings{"name Ann", "name Ann", "name Ann", "name Ann"}));
  sender.Answer(LeaderboardWriteOutcome::Delivered);
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 0);
  EXPECT_EQ(sender.sent.back(), "score 90");
  // A refused write is logged and dropped; what follows goes on.
  Rename("Cy");
  sender.Answer(LeaderboardWriteOutcome::Refused);
  EXPECT_EQ(sender.sent.back(), "name Cy");
  sender.Answer(LeaderboardWriteOutcome::Refused);
  EXPECT_TRUE(LeaderboardWriteQueue::Pending().empty());
  EXPECT_TRUE(log_.Contains("Leaderboard: the service refused update-name LUMERA_VOX (no luck)"));
}

TEST_F(WriteQueueTest, AWriteWhoseSendingFailsInAnyWayStaysQueuedAndIsLogged) {
  int calls = 0;
  LeaderboardWriteQueue::SetSender([&](const LeaderboardWrite&) -> Task<LeaderboardWriteResult> {
    if (++calls == 1) throw 42;  // not even a std::exception
    if (calls == 2) throw std::runtime_error("socket gone");
    return Task<LeaderboardWriteResult>::FromResult({});
  });
  struct Restore {
    ~Restore() { LeaderboardWriteQueue::SetSender({}); }
  } restore;
  Rename("Ann");
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 1);
  EXPECT_EQ(Pending(), Strings{"name Ann"});
  EXPECT_TRUE(log_.Contains("Leaderboard update-name LUMERA_VOX: an unknown failure"));
  Advance(LeaderboardWriteQueue::kFirstRetrySeconds + 0.1);
  EXPECT_EQ(LeaderboardWriteQueue::Failures(), 2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log_.errors().size(), 1u) << "a rename's failure is an error once";
  Advance(2 * LeaderboardWriteQueue::kFirstRetrySeconds + 0.1);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(LeaderboardWriteQueue::Pending().empty());
}

TEST_F(WriteQueueTest, ANameWrittenWhileTheServiceIsDownReachesItOnceItIsUp) {
  SeedBoard(3, 25);
  service_->Stop();
  Rename("Ann");
  Leaderboard::SubmitScore(kBoard, 40);
  ASSERT_TRUE(test_support::StepUntil([] { return LeaderboardWriteQueue::Failures() > 0; }));
  EXPECT_EQ(Pending(), (Strings{"name Ann", "score 40"}));
  ASSERT_FALSE(log_.errors().empty());
  EXPECT_TRUE(log_.errors().back().starts_with("HTTP ERROR ")) << log_.errors().back();

  service_->Start();
  ASSERT_TRUE(Settled("Ann", 40));
  EXPECT_EQ(Arrived(), (Strings{"update-name", "report-v3"}));
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey));
}

// The board read when the service is back answers before the waiting rename goes (the answer is what
// sends it): the cached board lacks the name until the rename lands, then it is read again.
TEST_F(WriteQueueTest, ABoardReadBeforeWaitingWritesLandIsReadAgainOnceTheyDo) {
  SeedBoard(3, 25);
  service_->Stop();
  Rename("Ann");
  ASSERT_TRUE(test_support::StepUntil([] { return LeaderboardWriteQueue::Failures() > 0; }));
  service_->Start();
  auto nameOfMe = [](const std::optional<LeaderboardScores>& rows) {
    if (rows)
      for (const auto& row : *rows)
        if (row && row->userId == "me") return row->userName;
    return std::string("(not on the board)");
  };
  // Frames of no time while the read is answered: the rename's retry, due later, waits for it even
  // on a slow machine.
  auto first = Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::AllTime);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!first.IsCompleted() && std::chrono::steady_clock::now() < until) {
    platform::Application::Step(0);
    std::this_thread::yield();
  }
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_EQ(nameOfMe(first.Result()), "Me");
  ASSERT_TRUE(Settled("Ann", 25));
  const size_t reads = Requests("top");
  EXPECT_EQ(nameOfMe(Await(Leaderboard::LoadTopScores(kBoard, LeaderboardTimespan::AllTime))), "Ann");
  EXPECT_EQ(Requests("top"), reads + 1) << "the board kept from before the rename was not read again";
}

TEST_F(WriteQueueTest, ARenameTheServiceNeverGotGoesOutInTheNextRunBeforeItsScores) {
  SeedBoard(3, 25);
  service_->Stop();
  Rename("Ann");
  Leaderboard::SubmitScore(kBoard, 40);
  ASSERT_TRUE(test_support::StepUntil([] { return LeaderboardWriteQueue::Failures() > 0; }));
  ASSERT_TRUE(platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey));

  // The app goes; the next run starts with another name in memory. The score is not kept: the next
  // report carries the whole balance again.
  platform::Application::Reset();
  PointAt(service_->Url());
  zelko::UserData::set_UserId("me");
  zelko::UserData::set_UserName("Someone else");
  EXPECT_TRUE(LeaderboardWriteQueue::Pending().empty());
  service_->Start();
  Leaderboard::ResumeWrites();
  EXPECT_EQ(Pending(), Strings{"name Ann"});
  ASSERT_TRUE(Settled("Ann", 25));
  EXPECT_EQ(Arrived(), Strings{"update-name"});
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey));

  // A score of the next run waits behind the kept rename, which is sent once only.
  service_->Stop();
  Rename("Bea");
  ASSERT_TRUE(test_support::StepUntil([] { return LeaderboardWriteQueue::Failures() > 0; }));
  platform::Application::Reset();
  PointAt(service_->Url());
  zelko::UserData::set_UserId("me");
  service_->Start();
  Leaderboard::SubmitScore(kBoard, 60);
  EXPECT_EQ(Pending(), (Strings{"name Bea", "score 60"}));
  ASSERT_TRUE(Settled("Bea", 60));
  EXPECT_EQ(Arrived(), (Strings{"update-name", "update-name", "report-v3"}));
}

TEST_F(WriteQueueTest, KeptWritesThatCannotBeReadAreDroppedAndLogged) {
  HeldSender sender;
  const std::string good = R"({"kind":0,"several":false,"leaderboardIds":["LUMERA_VOX"],"userId":"me","userName":"Ann"})";
  struct Case {
    std::string kept;
    Strings pending;
    bool logged;
  };
  const Case cases[] = {
      {"not json", {}, true},
      {R"({"kind":0})", {}, true},
      {"[5]", {}, true},
      {R"([{"kind":1,"userId":"me","score":3}])", {}, true},  // no board
      {"[" + good + R"(,{"kind":7,"leaderboardIds":["X"]}])", {"name Ann"}, true},
      {"[" + good + "]", {"name Ann"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    platform::Application::Reset();
    log_.Clear();
    platform::PlayerPrefs::SetString(LeaderboardWriteQueue::kPendingKey, c.kept);
    Leaderboard::ResumeWrites();
    EXPECT_EQ(Pending(), c.pending);
    EXPECT_EQ(!log_.errors().empty(), c.logged);
    EXPECT_EQ(platform::PlayerPrefs::HasKey(LeaderboardWriteQueue::kPendingKey), !c.pending.empty());
  }
}

// The answers a write can meet and how the queue reads them.
TEST_F(WriteQueueTest, DeliverTellsTakenRefusedAndUnansweredApart) {
  struct Case {
    int status;
    std::string body;
    LeaderboardWriteOutcome outcome;
  };
  const Case cases[] = {
      {200, R"({"code":0})", LeaderboardWriteOutcome::Delivered},
      {200, "<html>ok</html>", LeaderboardWriteOutcome::Delivered},
      {200, R"({"code":2,"message":"no"})", LeaderboardWriteOutcome::Refused},
      {400, R"({"code":1})", LeaderboardWriteOutcome::Refused},
      {404, "", LeaderboardWriteOutcome::Refused},
      {408, "", LeaderboardWriteOutcome::Unanswered},
      {429, "", LeaderboardWriteOutcome::Unanswered},
      {500, R"({"code":3})", LeaderboardWriteOutcome::Unanswered},
      {503, "", LeaderboardWriteOutcome::Unanswered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    platform::Application::Reset();
    // Writes only: a read the client makes of the board on its own (at a reset) is not this one.
    std::atomic<int> posts = 0;
    test_support::LoopbackServer server([&](httplib::Server& s) {
      s.Post(".*", [&](const httplib::Request&, httplib::Response& r) {
        ++posts;
        r.status = c.status;
        r.set_content(c.body, "application/json");
      });
    });
    PointAt(server.Url(""));
    LeaderboardWrite write;
    write.leaderboardIds = {kBoard};
    write.userId = "me";
    write.score = 5;
    auto result = Await(zelko::LeaderboardRestAPI::Deliver(write));
    EXPECT_EQ(result.outcome, c.outcome) << result.why;
    EXPECT_EQ(result.why.empty(), c.outcome == LeaderboardWriteOutcome::Delivered);
    EXPECT_EQ(posts.load(), 1);
    platform::Application::Reset();
  }
  PointAt("http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()));
  LeaderboardWrite write;
  write.leaderboardIds = {kBoard};
  const auto down = Await(zelko::LeaderboardRestAPI::Deliver(write));
  EXPECT_EQ(down.outcome, LeaderboardWriteOutcome::Unanswered);
  EXPECT_TRUE(down.why.starts_with("HTTP ERROR ")) << down.why;
}

}  // namespace
}  // namespace leaderboard_test
