/*
 * Checks how player data classes are tied to a shared remote document and told whether it was
 * newly created or read. A factory and the updaters are registered first; loading the document
 * through RemoteDataManager then runs the updaters, and their callbacks add lines to one call log.
 * The tests compare that whole log, which proves the order and the number of calls as well as
 * their kind. The transport is a fake document store, whose contents outlast a simulated restart.
 */
#include "player/RemotableUserData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "online/RemoteDataManager.h"
#include "platform/ui/FlowErrors.h"
#include "player/CloudFixture.h"
#include "player/LocalData.h"
#include "player/RemotableUserDataGroup.h"

namespace cloud_test {
namespace {

using zelko::FirestoreUserData;
using zelko::remotedata::RemoteDataManager;
using Strings = std::vector<std::string>;

// One log for the whole process, because the mirrored classes have no access to the fixture. It
// outlives a test, so SetUp clears it.
Strings& Calls() {
  static Strings calls;
  return calls;
}

// A mirrored class that records its two callbacks and what the record held at that moment.
template <class Self>
class Mirrored : public zelko::RemotableUserData<FirestoreUserData> {
 public:
  // Self is the derived class, so Alpha, Beta and Local each get an instance of their own.
  static Self* Ins() { return zelko::LocalData::Get<Self>(); }

 protected:
  void OnRemoteDataSync(FirestoreUserData* doc) override { Record("sync", doc); }
  void OnRemoteDataCreated(FirestoreUserData* doc) override { Record("created", doc); }

 private:
  void Record(const char* what, FirestoreUserData* doc) {
    std::string line = platform::SimpleTypeName<Self>() + "." + what;
    // Suffixes are added only when something is off, so a plain "Alpha.created" also proves that
    // RemoteData() already returned this record during the callback.
    if (doc != RemoteData()) line += " (another record)";
    // The key is expected to be empty here although it reads "Users" once the load is over: it is
    // filled in after the callbacks.
    if (!doc->key.empty()) line += " (key already set)";
    Calls().push_back(line);
  }
};

class Alpha : public Mirrored<Alpha> {};
class Beta : public Mirrored<Beta> {};
class Local : public Mirrored<Local> {
 public:
  // Turning off local saving is the only difference from Alpha and Beta, and it is enough for
  // CreateRemoteUpdater to leave the handler null.
  Local() { saveLocally = false; }
};

// The least group there is: no definitions at all.
struct Def : zelko::BaseData {};
struct Rec : zelko::DataObject<Def> {
  DetailPtr GetDetail() const override { return nullptr; }
};
struct Grp : zelko::GroupObject<Def> {
  DetailPtr GetDetail() const override { return nullptr; }
};
// The lookups return null or empty because these tests only use the two callbacks. Local saving is
// off as in Local, yet this class is expected to be called.
class Groups : public zelko::RemotableUserDataGroup<FirestoreUserData, Rec, Def, Grp, Def> {
 public:
  Groups() { saveLocally = false; }
  static Groups* Ins() { return zelko::LocalData::Get<Groups>(); }

 protected:
  void OnRemoteDataSync(FirestoreUserData*) override { Calls().push_back("Groups.sync"); }
  void OnRemoteDataCreated(FirestoreUserData*) override { Calls().push_back("Groups.created"); }
  DataPtr CreateNew(const DataDetailPtr&) override { return nullptr; }
  DataDetailPtr FindDetail(int32_t) override { return nullptr; }
  std::vector<DataDetailPtr> FindDetailsByGroup(int32_t) override { return {}; }
  GroupPtr CreateNewGroup(const GroupDetailPtr&) override { return nullptr; }
  GroupDetailPtr FindGroupDetail(int32_t) override { return nullptr; }
  GroupDetailPtr FindGroupDetail(const DataDetailPtr&) override { return nullptr; }
  std::vector<GroupDetailPtr> GroupDetails() override { return {}; }
};

class RemotableTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    Calls().clear();
  }
  // The order is deliberately not alphabetical, so the expected log can only match if calls follow
  // registration.
  void ConnectAll() {
    RegisterFactory();
    Beta::Ins()->CreateRemoteUpdater();
    Local::Ins()->CreateRemoteUpdater();
    Groups::Ins()->CreateRemoteUpdater();
    Alpha::Ins()->CreateRemoteUpdater();
  }
};

TEST_F(RemotableTest, UpdatersAreCalledOnceInRegistrationOrder) {
  ConnectAll();
  const auto doc = LoadDocument();
  // A single-record class that is not saved has no updater; a group always has one.
  EXPECT_EQ(Calls(), (Strings{"Beta.created", "Groups.created", "Alpha.created"}));
  EXPECT_EQ(doc->key, "Users");
  EXPECT_EQ(doc->id, "u1");
  EXPECT_EQ(Local::Ins()->handler, nullptr);
  EXPECT_EQ(Local::Ins()->RemoteData(), nullptr);
  EXPECT_EQ(Alpha::Ins()->RemoteData(), doc.get());
  EXPECT_EQ(Groups::Ins()->RemoteData(), doc.get());

  // The next process reads the document that now exists.
  Restart();
  // Restart does not touch this static log; without the clear, the "created" lines of the first
  // load would still be in it.
  Calls().clear();
  ConnectAll();
  LoadDocument();
  EXPECT_EQ(Calls(), (Strings{"Beta.sync", "Groups.sync", "Alpha.sync"}));
}

TEST_F(RemotableTest, ASecondUpdaterReplacesTheHandlerAndAlsoCallsBack) {
  RegisterFactory();
  Alpha::Ins()->CreateRemoteUpdater();
  const auto first = Alpha::Ins()->handler;
  Alpha::Ins()->CreateRemoteUpdater();
  // The handler member only shows the newest updater. The earlier one stays registered, hence two
  // calls below.
  EXPECT_NE(Alpha::Ins()->handler, first);
  LoadDocument();
  EXPECT_EQ(Calls(), (Strings{"Alpha.created", "Alpha.created"}));
}

TEST_F(RemotableTest, AHeldRecordIsAnsweredWithoutCallingUpdaters) {
  RegisterFactory();
  Alpha::Ins()->CreateRemoteUpdater();
  const auto doc = LoadDocument();
  Beta::Ins()->CreateRemoteUpdater();  // too late for the call
  EXPECT_EQ(LoadDocument(), doc);
  // One record is held per type, and a different id does not lead to a second load.
  EXPECT_EQ(LoadDocument("someone-else"), doc);
  EXPECT_EQ(Calls(), (Strings{"Alpha.created"}));
  // Missing the callback does not cut Beta off: the record is looked up by type when asked for.
  EXPECT_EQ(Beta::Ins()->RemoteData(), doc.get());
  EXPECT_EQ(RemoteDataManager::Get<FirestoreUserData>(), doc);
}

TEST_F(RemotableTest, TheRecordIsMissingUntilTheDocumentWasLoaded) {
  RegisterFactory();
  Alpha::Ins()->CreateRemoteUpdater();
  const std::string missing = "RemoteData with type FirestoreUserData does not exist!";
  try {
    RemoteDataManager::Get<FirestoreUserData>();
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    // The right side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(e.what(), missing);
  }
  try {
    Alpha::Ins()->RemoteData();
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), missing);
  }
}

TEST_F(RemotableTest, TransportFailuresFailTheTaskAndCallNobody) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  };
  // Each message belongs to a different stage: finding the factory, creating the record, reading
  // the document.
  const std::vector<Case> cases = {
      {"no factory", [] {}, "Can not find Factory with FirestoreUserData"},
      {"creation yields nothing", [this] { store_->createNothing = true; RegisterFactory(); },
       "Can not create instance of FirestoreUserData"},
      {"failed read", [this] { store_->failReads = true; RegisterFactory(); }, "permission denied"},
  };
  for (const auto& c : cases) {
    // A full reset per case, since the first factory of a type wins and would otherwise stay for
    // the next case. The arrange functions read store_ when called, so they set their flags on the
    // new store.
    platform::Application::Reset();
    store_ = std::make_shared<DocumentStore>();
    Calls().clear();
    c.arrange();
    Alpha::Ins()->CreateRemoteUpdater();
    auto task = RemoteDataManager::GetOrCreate<FirestoreUserData>("Users", "u1");
    // The failure is carried by the task and not thrown by GetOrCreate; it comes out when Result()
    // is called.
    ASSERT_TRUE(task.IsFaulted()) << c.name;
    try {
      task.Result();
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
    EXPECT_TRUE(Calls().empty()) << c.name;
    EXPECT_THROW(RemoteDataManager::Get<FirestoreUserData>(), std::invalid_argument) << c.name;
  }
}

TEST_F(RemotableTest, TheFirstFactoryOfATypeWins) {
  RegisterFactory();
  auto other = std::make_shared<DocumentStore>();
  // Makes the second factory recognisable: had it replaced the first, the load below would fail.
  other->failReads = true;
  RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<FakeFactory>(other));
  EXPECT_TRUE(LoadDocument());
}

TEST_F(RemotableTest, AnUpdaterWhoseOwnerIsGoneCallsNothing) {
  RegisterFactory();
  // Created directly and not through Ins(), so that the test holds the owner and reset() can
  // destroy it.
  auto gone = std::make_shared<Alpha>();
  gone->CreateRemoteUpdater();
  // With two updaters, both the replaced one and the current one are checked against a lost owner.
  gone->CreateRemoteUpdater();
  gone.reset();  // the transport still holds both updaters
  Beta::Ins()->CreateRemoteUpdater();
  LoadDocument();
  EXPECT_EQ(Calls(), (Strings{"Beta.created"}));
}

TEST_F(RemotableTest, UpdateSendsWhatEachRecordQueued) {
  RegisterFactory();
  const auto doc = LoadDocument();
  RemoteDataManager::Update();
  // An update with nothing queued sends nothing; the request added next leads to exactly one send.
  EXPECT_TRUE(store_->sent.empty());
  doc->AddRequest("LoginDay", 2);
  RemoteDataManager::Update();
  ASSERT_EQ(store_->sent.size(), 1u);
  EXPECT_EQ(store_->documents["Users/u1"]["LoginDay"], 2);
  EXPECT_EQ(store_->writes, (Strings{"Users/u1"}));
}

}  // namespace
}  // namespace cloud_test
