// The cloud-document transport over the local Cloud Firestore: documents created for new players and
// read for returning ones, the errors of GetOrCreate, sends that fail and go again, overlapping
// GetOrCreate calls, and a process killed between queuing updates and sending them.
#include "online/RemoteDataManager.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "online/Firestore.h"
#include "platform/PlayerPrefs.h"
#include "platform/firebase/Firestore.h"
#include "player/PlayerCloudTest.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "support/LoopbackServer.h"

namespace remote_data_test {
namespace {

namespace fb = platform::firebase;
using test_support::StepUntil;
using zelko::FirestoreUserData;
using zelko::remotedata::RemoteDataManager;
using zelko::remotedata::RemoteDataType;

// A record that is not a Firestore document.
struct Plain : zelko::remotedata::BaseRemoteData {
  // Does nothing: the type is only there to be asked for, first with no factory set for it and
  // then with one that cannot load it.
  void UploadData() override {}
};

// Writes each callback into a journal shared by several updaters, as "name:what". One journal for
// all of them lets a test compare the order between updaters as well as the kind and number of
// calls.
struct CountingUpdater : zelko::remotedata::BaseRemoteDataUpdater {
  std::vector<std::string>* journal = nullptr;
  std::string name;
  void OnSync() override { Note("sync"); }
  void OnCreated() override { Note("created"); }
  void Note(const std::string& what) {
    // The lookup works inside a callback because the manager already holds the document by then.
    // If key or id were filled in at that moment, the entry would read "a:created (key set)"
    // instead of "a:created", so the exact comparisons in the tests also pin that both are still
    // empty.
    auto doc = RemoteDataManager::Get<FirestoreUserData>();
    journal->push_back(name + ":" + what + (doc->key.empty() && doc->id.empty() ? "" : " (key set)"));
  }
};

// Runs the manager against the local store, with helpers that reach the store directly so that a
// test can compare what is held with what was really written.
class RemoteDataManagerTest : public cloud_test::PlayerCloudTest {
 protected:
  // The factory goes in after the base set-up. Application::Reset drops it again, so a test that
  // resets has to register it once more before it loads a player.
  void SetUp() override {
    PlayerCloudTest::SetUp();
    RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<zelko::remotedata::Firestore>());
  }
  // Registers "a" before "b"; the journals expected by the tests depend on that order. The
  // updaters keep a pointer to the fixture's journal, which has to outlive their last callback.
  void AddUpdaters() {
    for (const char* name : {"a", "b"}) {
      auto updater = std::make_shared<CountingUpdater>();
      updater->journal = &journal_;
      updater->name = name;
      RemoteDataManager::RegisterUpdater<FirestoreUserData>(updater);
    }
  }
  // Steps the engine until the call ends. Result() throws if the call failed, so a failed load
  // ends the test there instead of handing back an empty pointer.
  std::shared_ptr<FirestoreUserData> Load(const std::string& userId) {
    auto task = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", userId);
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // Reads the store and not the manager's held copy. A missing document comes back as a null json
  // value, which the deletion test relies on. The read itself counts as a DocumentGet.
  nlohmann::json Stored(const std::string& path) {
    auto task = fb::FirebaseFirestore::Document(path).GetSnapshotAsync();
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task.Result().exists ? task.Result().data : nlohmann::json();
  }
  // Puts a document in the store behind the manager's back. The last Result() is there for its
  // throw: a write that failed must not pass for a prepared document.
  void Write(const std::string& path, nlohmann::json data) {
    auto task = fb::FirebaseFirestore::Document(path).SetAsync(std::move(data));
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    task.Result();
  }
  std::vector<std::string> journal_;
};

TEST_F(RemoteDataManagerTest, ANewPlayerGetsADocumentAndAReturningOneIsReadWithTheUpdatersToldInOrder) {
  AddUpdaters();
  auto doc = Load("new");
  EXPECT_EQ(journal_, (std::vector<std::string>{"a:created", "b:created"}));
  EXPECT_EQ(doc->key, "Users");
  EXPECT_EQ(doc->id, "new");
  EXPECT_TRUE(Stored("Users/new").contains("LoginDay"));
  // Held: no store access, no updater call.
  const int reads = fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentGet);
  // The count of reads was taken after Stored, whose own read would otherwise be charged to this
  // call. The same pointer comes back, not an equal copy.
  EXPECT_EQ(Load("new"), doc);
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentGet), reads);

  // Lets go of the held document and the registered updaters but keeps the factory: the next Load
  // works without a new SetFactory, and the second journal has one entry per updater, not two.
  RemoteDataManager::CleanUp();
  journal_.clear();
  Write("Users/old", {{"ProfileId", "P1"}, {"LoginDay", 4}});
  AddUpdaters();
  EXPECT_EQ(Load("old")->LoginDay, 4);
  EXPECT_EQ(journal_, (std::vector<std::string>{"a:sync", "b:sync"}));  // key and id still empty then
}

TEST_F(RemoteDataManagerTest, GetOrCreateFailsWithoutAFactoryAndOnAFailedReadWithoutWriting) {
  platform::Application::Reset();
  auto noFactory = RemoteDataManager::GetOrCreate<Plain>("Users", "x");
  // No stepping here: a missing factory is found before anything is awaited, so the task is
  // already complete when it is returned.
  ASSERT_TRUE(noFactory.IsCompleted());
  try {
    noFactory.Result();
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the type name after it open.
    EXPECT_EQ(std::string(e.what()).rfind("Can not find Factory with ", 0), 0u);
  }
  // Registering the Firestore factory for a type it cannot handle is accepted; the error only
  // shows in the task of the load, which therefore has to be stepped.
  RemoteDataManager::SetFactory<Plain>(std::make_shared<zelko::remotedata::Firestore>());
  auto wrongType = RemoteDataManager::GetOrCreate<Plain>("Users", "x");
  ASSERT_TRUE(StepUntil([&] { return wrongType.IsCompleted(); }));
  EXPECT_TRUE(wrongType.IsFaulted());

  RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<zelko::remotedata::Firestore>());
  // Only one read fails, so the Load at the end of the test gets through.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::DocumentGet, "permission denied", 1);
  auto failed = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "y");
  ASSERT_TRUE(StepUntil([&] { return failed.IsCompleted(); }));
  EXPECT_TRUE(failed.IsFaulted());
  // A failed read says nothing about whether the document exists. Treating it as missing would
  // create a new one over a returning player's data, hence no write at all.
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentSet), 0);
  EXPECT_THROW(RemoteDataManager::Get<FirestoreUserData>(), std::invalid_argument);
  // A later call starts again.
  EXPECT_NE(Load("y"), nullptr);
}

TEST_F(RemoteDataManagerTest, AFailedSendPutsItsPathsBackUnderNewerValues) {
  auto doc = Load("u");
  // One update fails, and not at once: it stays under way until the clock is advanced below, which
  // gives the test time to queue a newer value. The update after it succeeds.
  fb::FirebaseFaults::Set(fb::FirebaseOperation::DocumentUpdate, {"unavailable", 1, 1});
  // A field with a sub-key is queued under a dotted path, here "Stats.12", while "LoginDay" stands
  // alone.
  doc->AddRequest("Stats", 12, 1.0);
  doc->AddRequest("LoginDay", 3);
  RemoteDataManager::Update();
  EXPECT_TRUE(doc->Sending());
  doc->AddRequest("Stats", 12, 2.0);  // queued while the first send is under way
  RemoteDataManager::Update();       // waits for that send
  Advance(1.1);
  ASSERT_FALSE(doc->Sending());
  EXPECT_TRUE(log_.Contains("sending the queued updates failed (unavailable)"));
  // The failed send carried Stats.12 = 1.0 and LoginDay = 3, and the queue meanwhile held Stats.12
  // = 2.0. Putting the paths back adds LoginDay but leaves 2.0 alone, which gives two entries.
  // Overwriting would bring the old 1.0 back.
  EXPECT_EQ(doc->requests.size(), 2u);
  EXPECT_EQ(doc->requests.at("Stats.12"), 2.0);
  RemoteDataManager::Update();
  ASSERT_TRUE(StepUntil([&] { return !doc->Sending(); }));
  EXPECT_TRUE(doc->requests.empty());
  const auto stored = Stored("Users/u");
  // The dotted path arrives as a nested field, not as a field whose name contains a dot.
  EXPECT_EQ(stored["Stats"]["12"], 2.0);
  EXPECT_EQ(stored["LoginDay"], 3);
  // The updates kept under the document's path have to go once they are sent, not just the queue
  // in memory.
  EXPECT_TRUE(FirestoreUserData::PendingUpdates("Users/u").empty());
}

TEST_F(RemoteDataManagerTest, OverlappingCallsCreateOnceAndACreateNeverReplacesAFreshWrite) {
  AddUpdaters();
  // The slow read keeps the first call waiting while the second starts, so neither has a document
  // to hand to the other yet.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::DocumentGet, 0.5);
  auto first = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "both");
  auto second = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "both");
  ASSERT_TRUE(StepUntil([&] { return first.IsCompleted() && second.IsCompleted(); }));
  // Both callers get the same object. With two objects, changes queued on one would be unknown to
  // the other.
  EXPECT_EQ(first.Result(), second.Result());
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::DocumentSet), 1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"a:created", "b:created"}));

  // Someone writes the document between the read that found none and the create.
  platform::Application::Reset();
  UseRemoteStorage();
  // The reset dropped the factory and the updaters of the first half, so both are registered again
  // before the next load.
  RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<zelko::remotedata::Firestore>());
  journal_.clear();
  AddUpdaters();
  // The delay is set before the call and cleared right after it, so it holds up the create of this
  // call while the Write below goes through at normal speed and lands first.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::DocumentSet, 1);
  auto racing = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "race");
  fb::FirebaseFaults::Clear();
  Write("Users/race", {{"ProfileId", "THEIRS"}, {"LoginDay", 8}});
  ASSERT_TRUE(StepUntil([&] { return racing.IsCompleted(); }));
  // The late create gives way: the caller receives the other writer's document, and the updaters
  // are told "sync" because the player turned out to have one already.
  EXPECT_EQ(racing.Result()->ProfileId, "THEIRS");
  EXPECT_EQ(journal_, (std::vector<std::string>{"a:sync", "b:sync"}));
  EXPECT_EQ(Stored("Users/race")["ProfileId"], "THEIRS");
}

// Deletion concerns the store only. The object stays held, so code that kept the pointer and code
// that asks the manager still share one document.
TEST_F(RemoteDataManagerTest, DeleteAllDeletesTheHeldDocumentsAndKeepsThemHeld) {
  auto doc = Load("gone");
  auto task = RemoteDataManager::DeleteAll();
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  task.Result();
  EXPECT_TRUE(Stored("Users/gone").is_null());
  EXPECT_EQ(RemoteDataManager::Get<FirestoreUserData>(), doc);
}

// The child's life: the player's wallet mirrored to its document, one change saved locally and queued
// for the cloud, then it reports and waits for its end.
[[noreturn]] void QueueAndWait(int progress, pid_t parent, int32_t currency) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal only covers a parent that dies after prctl. If the parent was gone before
  // that, the child has a new parent by now and would wait forever, so it leaves here.
  if (::getppid() != parent) ::_exit(0);
  zelko::UserData::set_UserId("killed");
  zelko::UserCurrency::Ins()->CreateRemoteUpdater();
  auto task = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "killed");
  // _exit skips the exit handlers and static destructors copied from the test process. The codes 2
  // and 3 tell which step stopped and appear in the parent's failure message.
  if (!StepUntil([&] { return task.IsCompleted(); }) || task.IsFaulted()) ::_exit(2);
  // The new document's fields must have reached the store before the change is made, so that the
  // store holds the old wallet value when the process is killed.
  RemoteDataManager::Update();  // the new document's fields
  if (!StepUntil([&] { return !task.Result()->Sending(); })) ::_exit(3);
  zelko::UserCurrency::Get(currency)->AddValue(50, true);  // saved now; its cloud update only queued
  // The byte goes out after the change was queued, and no Update follows it, so the parent's kill
  // falls between queuing and sending.
  if (::write(progress, "q", 1) != 1) ::_exit(0);
  while (true) ::pause();
}

TEST_F(RemoteDataManagerTest, AKillBetweenQueuingAndSendingLosesNoUpdate) {
  UseRemoteStorage();
  const int32_t currency = cloud_test::ids::kCash;
  const double before = zelko::UserCurrency::Get(currency)->Value();
  // The child opens the databases itself.
  fb::FirebaseFirestore::Close();
  // Both stores are closed before the fork so that the two processes share no open handle.
  platform::PlayerPrefs::Close();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Taken before the fork; inside the child, getpid would give the child's own id.
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // This never returns, so the child cannot run on into the rest of the test or the test runner.
    QueueAndWait(fds[1], parent, currency);
  }
  ::close(fds[1]);
  // With the parent's own write end closed, a child that exits early produces end of file: read
  // returns 0 and queued is false at once, without waiting out the minute.
  char byte = 0;
  // A child that never reports fails the test rather than holding it up.
  pollfd ready{fds[0], POLLIN, 0};
  const bool queued = ::poll(&ready, 1, 60'000) == 1 && ::read(fds[0], &byte, 1) == 1;
  ::kill(child, SIGKILL);
  // The child is killed and reaped before anything is asserted, so a failure leaves no process
  // behind. If it had already exited by itself, status still carries its code.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  ASSERT_TRUE(queued) << "the child stopped early, code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

  // The next run: the local state was saved; the document has not heard of the change yet.
  Restart();
  const double saved = zelko::UserCurrency::Get(currency)->Value();
  EXPECT_EQ(saved, before + 50);
  // The document still shows the value from before the change. This proves that the kill came
  // before the send, without which the rest of the test would show nothing.
  EXPECT_EQ(Stored("Users/killed")["Currencies"][std::to_string(currency)], before);
  RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<zelko::remotedata::Firestore>());
  // The wallet has to be registered before the load, because the load is what tells the updaters
  // about the document.
  zelko::UserCurrency::Ins()->CreateRemoteUpdater();
  auto doc = Load("killed");
  EXPECT_EQ(zelko::UserCurrency::Get(currency)->Value(), saved);  // the read does not undo the change
  RemoteDataManager::Update();
  // An empty queue alone is not enough: the values of a send under way have left the queue but may
  // not have arrived yet.
  ASSERT_TRUE(StepUntil([&] { return !doc->Sending() && doc->requests.empty(); }));
  EXPECT_EQ(Stored("Users/killed")["Currencies"][std::to_string(currency)], saved);
}

}  // namespace
}  // namespace remote_data_test
