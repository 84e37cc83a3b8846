// The local Firebase: documents kept in SQLite across restarts, dotted-path updates, creates that
// never replace, sub-collections and timestamps; the anonymous user kept across runs; remote
// configuration defaults, file, fetch and activate; the dependency check on a worker thread; and
// every operation made to fail or to be slow.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "platform/DateTime.h"
#include "platform/MainThread.h"
#include "platform/firebase/DynamicLinks.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/FirebaseMessaging.h"
#include "platform/firebase/Firestore.h"
#include "platform/firebase/RemoteConfigService.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace platform_test {
namespace {

using nlohmann::json;
namespace fb = platform::firebase;

// Operations return tasks that may finish in a later frame, so the helpers step the engine until
// the task is done and then take its result, which rethrows a failure.
class FirebaseTest : public test_support::EngineTest {
 protected:
  // The task's value once it completed on the main thread.
  template <class T>
  T Await(platform::Task<T> task) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  void Await(platform::Task<void> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    task.Result();
  }
  // Turns a failed task into its message. Success gives an empty string, so a search for the
  // expected text fails the test; other kinds of exception pass through.
  std::string Failure(platform::Task<void> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    try {
      task.Result();
    } catch (const fb::FirebaseException& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(FirebaseTest, DocumentsAreKeptAcrossRestartsAndUpdatedByDottedPaths) {
  auto doc = fb::FirebaseFirestore::Collection("Users").Document("u1");
  EXPECT_FALSE(Await(doc.GetSnapshotAsync()).exists);
  Await(doc.SetAsync({{"LoginDay", 1}, {"Stats", {{"3", 2.5}}}, {"Arena", 7}}));
  // A dot steps into a nested object. "Stats.12" lands beside the existing "3", "Arena.Level"
  // replaces the plain number 7 by an object, "New.a.b" makes the levels in between, and
  // "LoginDay" has no dot and is simply overwritten.
  Await(doc.UpdateAsync({{"Stats.12", 7.0}, {"Arena.Level", 3}, {"New.a.b", true}, {"LoginDay", 2}}));

  platform::Application::Reset();  // a new process on the same device
  // The document reference was made before the reset and still works after it; the content has to
  // come from storage.
  const auto snapshot = Await(doc.GetSnapshotAsync());
  ASSERT_TRUE(snapshot.exists);
  EXPECT_EQ(snapshot.Id(), "u1");
  EXPECT_EQ(snapshot.data, (json{{"LoginDay", 2},
                                  {"Stats", {{"3", 2.5}, {"12", 7.0}}},
                                  {"Arena", {{"Level", 3}}},
                                  {"New", {{"a", {{"b", true}}}}}}));
  // A whole write replaces; an update of a missing document fails and makes nothing.
  Await(doc.SetAsync({{"Only", 1}}));
  EXPECT_EQ(Await(doc.GetSnapshotAsync()).data, (json{{"Only", 1}}));
  auto missing = fb::FirebaseFirestore::Document("Users/nobody");
  // The update must fail without leaving an empty document, which the next line checks.
  EXPECT_NE(Failure(missing.UpdateAsync({{"a", 1}})).find("not found"), std::string::npos);
  EXPECT_FALSE(Await(missing.GetSnapshotAsync()).exists);
  Await(doc.DeleteAsync());
  EXPECT_FALSE(Await(doc.GetSnapshotAsync()).exists);
}

TEST_F(FirebaseTest, ACreateNeverReplacesADocument) {
  auto doc = fb::FirebaseFirestore::Document("Users/u2");
  Await(doc.CreateAsync({{"v", 1}}));
  auto again = doc.CreateAsync({{"v", 2}});
  ASSERT_TRUE(test_support::StepUntil([&] { return again.IsCompleted(); }));
  // Taken through Result and not Failure because the type of the exception matters here, not its
  // text.
  EXPECT_THROW(again.Result(), fb::DocumentAlreadyExists);
  EXPECT_EQ(Await(doc.GetSnapshotAsync()).data, (json{{"v", 1}}));
}

TEST_F(FirebaseTest, SubCollectionsTimestampsAndBadPaths) {
  // Fixes the clock, so the server timestamp written below can be compared exactly.
  platform::Application::UseVirtualCalendar(platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc));
  auto list = fb::FirebaseFirestore::Collection("Invite-Rewards").Document("inviter").Collection("List");
  const auto added = Await(list.AddAsync({{"InvitedId", "a"}, {"At", fb::FieldValue::ServerTimestamp()}}));
  // AddAsync picks the document's name itself: 20 characters.
  EXPECT_EQ(added.Id().size(), 20u);
  Await(list.Document("b").SetAsync({{"InvitedId", "b"}}));
  // A document at the path above the list. It shares the path's beginning with the list's entries,
  // yet the query must return just the two entries.
  Await(fb::FirebaseFirestore::Document("Invite-Rewards/inviter").SetAsync({{"owner", true}}));
  const auto all = Await(list.GetSnapshotAsync());
  ASSERT_EQ(all.size(), 2u);  // the parent document is not one of them
  // The generated id may sort before or after "b", so the entry is picked by id and not by
  // position.
  const auto& first = all[0].Id() == "b" ? all[1] : all[0];
  // Ticks since the Unix epoch, divided by ten, give the microseconds that the stored timestamp
  // holds.
  const int64_t micros = (platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc).Ticks() -
                          platform::DateTime::UnixEpochTicks) / 10;
  EXPECT_EQ(first.data["At"], (json{{fb::kTimestampKey, micros}}));

  // A document path alternates collection and document, so it needs an even number of parts:
  // "Users" has one and "Users/x/List" three. Empty parts, a leading slash and ".." are refused as
  // well.
  for (const std::string bad : {"Users", "Users//x", "Users/../etc", "/Users/x", "Users/x/List"})
    EXPECT_NE(Failure(fb::FirebaseFirestore::Document(bad).SetAsync({{"a", 1}})).find("invalid"), std::string::npos)
        << bad;
  // Field paths are checked too: "a..b" has an empty part in the middle.
  EXPECT_NE(Failure(fb::FirebaseFirestore::Document("Users/x").UpdateAsync({{"a..b", 1}})).find("invalid"),
            std::string::npos);
}

TEST_F(FirebaseTest, OperationsFailOrTakeTheirTimeWhenATestSaysSo) {
  auto doc = fb::FirebaseFirestore::Document("Users/u3");
  // The last argument limits the fault to one call, so the same write succeeds the second time.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::DocumentSet, "permission denied", 1);
  EXPECT_EQ(Failure(doc.SetAsync({{"v", 1}})), "permission denied");
  Await(doc.SetAsync({{"v", 1}}));  // only one call was to fail
  // The failed call is counted as well as the successful one.
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentSet), 2);

  fb::FirebaseFaults::Slow(fb::FirebaseOperation::DocumentGet, 2);
  auto read = doc.GetSnapshotAsync();
  // With a delay of 2 seconds the read is still open at 1.9 and done at 2.1.
  Advance(1.9);
  EXPECT_FALSE(read.IsCompleted());
  Advance(0.2);
  ASSERT_TRUE(read.IsCompleted());
  EXPECT_TRUE(read.Result().exists);

  platform::Application::Reset();  // everything normal again
  // Completed without a Step, so the reset has removed the delay set above.
  EXPECT_TRUE(doc.GetSnapshotAsync().IsCompleted());
}

TEST_F(FirebaseTest, TheAnonymousUserIsMadeOnceAndKeptAcrossRuns) {
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser());
  const auto user = Await(fb::FirebaseAuth::SignInAnonymouslyAsync());
  EXPECT_EQ(user.UserId.size(), 28u);
  EXPECT_TRUE(user.IsAnonymous);
  platform::Application::Reset();
  // The user is read back from storage after the reset, and signing in again returns that user
  // instead of making another.
  ASSERT_TRUE(fb::FirebaseAuth::CurrentUser());
  EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->UserId, user.UserId);
  EXPECT_EQ(Await(fb::FirebaseAuth::SignInAnonymouslyAsync()).UserId, user.UserId);
  EXPECT_NE(Await(fb::FirebaseAuth::TokenAsync(true)).find(user.UserId), std::string::npos);
  // Signing out must be stored too. After the reset there is no user, and the next sign-in makes
  // one with a different id.
  fb::FirebaseAuth::SignOut();
  platform::Application::Reset();
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser());
  EXPECT_NE(Await(fb::FirebaseAuth::SignInAnonymouslyAsync()).UserId, user.UserId);
}

TEST_F(FirebaseTest, RemoteValuesComeFromDefaultsThenFromTheFetchedFileOnceActivated) {
  const auto file = dir_.path() / "RemoteConfig.json";
  // The stream is a temporary, closed at the end of this statement, so the content is written out
  // before a fetch reads the file.
  std::ofstream(file) << R"({"rate": "3, 4", "limit": 2, "on": true, "big": 4294967297})";
  fb::RemoteConfigService::SetSourceFile(file);
  Await(fb::RemoteConfigService::SetDefaultsAsync({{"limit", 9}, {"name", "x"}}));
  // The file already says 2, but nothing has been fetched, so the default 9 applies.
  EXPECT_EQ(fb::RemoteConfigService::GetValue("limit").LongValue(), 9);
  EXPECT_EQ(fb::RemoteConfigService::GetValue("limit").source(), fb::ConfigValue::Source::Default);
  EXPECT_THROW(fb::RemoteConfigService::GetValue("rate").LongValue(), fb::FirebaseException);  // no value at all

  Await(fb::RemoteConfigService::FetchAsync());
  EXPECT_EQ(fb::RemoteConfigService::GetValue("limit").LongValue(), 9);  // fetched, not active yet
  // Fetching just stores the values; activating puts them in force, and true tells that something
  // changed.
  EXPECT_TRUE(Await(fb::RemoteConfigService::ActivateAsync()));
  EXPECT_EQ(fb::RemoteConfigService::GetValue("limit").LongValue(), 2);
  EXPECT_EQ(fb::RemoteConfigService::GetValue("rate").StringValue(), "3, 4");
  // "3, 4" begins with a number but is not one as a whole, so the conversion throws instead of
  // returning 3.
  EXPECT_THROW(fb::RemoteConfigService::GetValue("rate").DoubleValue(), fb::FirebaseException);
  EXPECT_TRUE(fb::RemoteConfigService::GetValue("on").BooleanValue());
  // This is 2^32 + 1, which would come out as 1 if the value were cut to 32 bits.
  EXPECT_EQ(fb::RemoteConfigService::GetValue("big").LongValue(), 4294967297LL);
  // The file has no "name", so the default still shows through after activation.
  EXPECT_EQ(fb::RemoteConfigService::GetValue("name").StringValue(), "x");
  EXPECT_FALSE(Await(fb::RemoteConfigService::FetchAndActivateAsync()));  // nothing new

  std::ofstream(file) << "not json";
  EXPECT_NE(Failure(fb::RemoteConfigService::FetchAsync()).find("not a JSON object"), std::string::npos);
}

TEST_F(FirebaseTest, TheDependencyCheckAnswersOnAWorkerThread) {
  // The callback runs on another thread while this one polls, hence the atomics.
  std::atomic<bool> answered{false};
  std::atomic<bool> onMain{true};
  std::atomic<int> status{-1};
  fb::FirebaseApp::SetDependencyStatus(fb::DependencyStatus::UnavailableMissing);
  fb::FirebaseApp::CheckAndFixDependencies([&](fb::DependencyStatus s, const std::string& error) {
    onMain = platform::MainThread::IsCurrent();
    status = static_cast<int>(s);
    // Stored last: once the polling thread sees it, the two values above are in place. It also
    // stays false if an error text came along.
    answered = error.empty();
  });
  ASSERT_TRUE(test_support::StepUntil([&] { return answered.load(); }));
  EXPECT_FALSE(onMain.load());
  EXPECT_EQ(status.load(), static_cast<int>(fb::DependencyStatus::UnavailableMissing));
  EXPECT_EQ(fb::ToString(fb::DependencyStatus::UnavailableMissing), "UnavailableMissing");

  // A check under way when the engine resets answers nobody.
  std::atomic<bool> late{false};
  // Holds the answer back for a second, so the reset comes first. The two seconds that follow
  // would be long enough for it to arrive.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::CheckDependencies, 1);
  fb::FirebaseApp::CheckAndFixDependencies([&](fb::DependencyStatus, const std::string&) { late = true; });
  platform::Application::Reset();
  Advance(2);
  EXPECT_EQ(fb::FirebaseApp::ChecksRunning(), 0);
  EXPECT_FALSE(late.load());
}

TEST_F(FirebaseTest, EveryCheckIsAnsweredByOneWorkerAndNoneAnswersAfterAReset) {
  std::mutex mutex;
  // Collects the threads that answered. The mutex guards it because the callbacks insert from
  // outside the test's thread.
  std::set<std::thread::id> answeredOn;
  std::atomic<int> answered{0};
  for (int i = 0; i < 50; ++i)
    fb::FirebaseApp::CheckAndFixDependencies([&](fb::DependencyStatus, const std::string&) {
      std::lock_guard lock(mutex);
      answeredOn.insert(std::this_thread::get_id());
      ++answered;
    });
  // The answers write to locals of this test, so all 50 have to be in before the set is examined.
  ASSERT_TRUE(test_support::StepUntil([&] { return answered.load() == 50; }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(answeredOn.size(), 1u) << "one worker, not a thread per start";
    EXPECT_EQ(answeredOn.count(std::this_thread::get_id()), 0u);
  }

  // Resets that meet the answers: an answer is given before its run's reset ends, or never.
  std::atomic<int> run{0};
  std::atomic<int> late{0};
  for (int i = 0; i < 200; ++i) {
    // The round number is copied while the counters are shared. An answer that finds run already
    // moved on from its own number has come after its reset and counts as late.
    fb::FirebaseApp::CheckAndFixDependencies([&, i](fb::DependencyStatus, const std::string&) {
      // An answer that takes a moment, so the reset often finds one under way.
      std::atomic<int> spin{0};
      // Burns a short time inside the callback without sleeping; the atomic counter keeps the loop
      // from being optimised away easily.
      while (spin.fetch_add(1, std::memory_order_relaxed) < 2000) {
      }
      if (run.load() != i) ++late;
    });
    platform::Application::Reset();
    // Moved on after Reset has returned, so an answer that the reset waited for still finds its
    // own number here.
    run = i + 1;
    EXPECT_EQ(fb::FirebaseApp::ChecksRunning(), 0);
  }
  EXPECT_EQ(late.load(), 0);
}

TEST_F(FirebaseTest, MessagingLinksAndInstallations) {
  std::string token;
  auto connection = fb::FirebaseMessaging::OnTokenReceived([&](const std::string& t) { token = t; });
  // The token is looked at after one frame, not straight after subscribing.
  Step();
  EXPECT_EQ(token, fb::FirebaseMessaging::Token());
  Await(fb::FirebaseMessaging::SubscribeAsync("generic"));
  EXPECT_EQ(fb::FirebaseMessaging::Topics().count("generic"), 1u);

  std::string before, after;
  auto early = fb::DynamicLinks::OnLinkReceived([&](const fb::ReceivedDynamicLink& l) { before = l.Url; });
  fb::DynamicLinks::OpenWithLink("https://lumeravox.page.link/?inviteby=u1");
  // A listener that is already there hears the link during the call itself, with no Step.
  EXPECT_EQ(before, "https://lumeravox.page.link/?inviteby=u1");
  // Subscribed after the link was opened. The link is kept for such a listener and is delivered by
  // the next frame.
  auto late = fb::DynamicLinks::OnLinkReceived([&](const fb::ReceivedDynamicLink& l) { after = l.Url; });
  Step();
  EXPECT_EQ(after, before);
  const auto link = Await(fb::DynamicLinks::GetShortLinkAsync({"https://x/?inviteby=u1", "https://lv.page.link/", "a", "a"},
                                                              fb::DynamicLinkPathLength::Unguessable));
  // rfind with position 0 can match at the very start alone, so this checks the prefix.
  EXPECT_EQ(link.rfind("https://lv.page.link/", 0), 0u);
  // The unguessable form adds 17 characters after the prefix.
  EXPECT_EQ(link.size(), std::string("https://lv.page.link/").size() + 17);
  EXPECT_FALSE(Await(fb::FirebaseInstallations::GetTokenAsync(true)).empty());
}

}  // namespace
}  // namespace platform_test
