/*
 * Tests derive from CloudTest, which points the resource root at a temporary folder where each
 * test writes its design JSON before the engine reads it. RegisterFactory puts a FakeFactory
 * behind the remote data manager, and LoadDocument goes through that manager to get a record tied
 * to a FakeDocument. Fixture, factory and documents share one DocumentStore, so a test can seed
 * content, switch on failures and inspect what was sent. The store belongs to the fixture and so
 * outlives Restart, after which the factory has to be registered again before the next load.
 */
#pragma once
// A fresh engine with design data written for the test, a profile that stores remote data, the device
// calendar on virtual time, and an in-memory document store behind the cloud-record transport.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "online/RemoteDataManager.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Resources.h"
#include "player/FirestoreUserData.h"
#include "player/FirestoreValue.h"
#include "support/EngineFixture.h"

namespace cloud_test {

using Updates = std::map<std::string, nlohmann::json>;

// Documents by path; every send is recorded and applied.
struct DocumentStore {
  // Keyed by key and user id, such as "Users/u1"; a path missing here is what makes Get answer
  // null.
  std::map<std::string, nlohmann::json> documents;
  // One entry per UpdateAsync call, however many fields it carries, so the size counts sends.
  std::vector<Updates> sent;
  std::vector<std::string> writes;  // paths written whole
  // Affects Get only; Create still works.
  bool failReads = false;
  bool createNothing = false;
};

class FakeDocument : public zelko::FirestoreDocumentReference {
 public:
  FakeDocument(std::shared_ptr<DocumentStore> store, std::string path) : store_(std::move(store)), path_(std::move(path)) {}
  std::string Path() const override { return path_; }
  platform::Task<void> UpdateAsync(Updates updates) override {
    // The batch is kept as it arrived, so its fields can be checked even after later sends have
    // overwritten the document.
    store_->sent.push_back(updates);
    // An unknown path gets a new null entry here, so an update does not need an earlier whole
    // write.
    zelko::ApplyFieldUpdates(store_->documents[path_], updates);
    return platform::Task<void>::CompletedTask();
  }
  platform::Task<void> SetAsync(nlohmann::json content) override {
    store_->writes.push_back(path_);
    store_->documents[path_] = std::move(content);
    return platform::Task<void>::CompletedTask();
  }

 private:
  std::shared_ptr<DocumentStore> store_;
  std::string path_;
};

class FakeFactory : public zelko::remotedata::BaseRemoteDataFactory {
 public:
  explicit FakeFactory(std::shared_ptr<DocumentStore> store) : store_(std::move(store)) {}
  using Record = std::shared_ptr<zelko::remotedata::BaseRemoteData>;

  platform::Task<Record> Create(zelko::remotedata::RemoteDataType type, std::string key, std::string userId) override {
    if (store_->createNothing) return platform::Task<Record>::FromResult(nullptr);
    auto record = type.make();
    // The type handed in has to make a record that derives from BaseFirestoreData.
    auto* doc = dynamic_cast<zelko::BaseFirestoreData*>(record.get());
    doc->Document = std::make_shared<FakeDocument>(store_, key + "/" + userId);
    // The document handle is attached first, so the upload has a path to go to.
    doc->UploadAll();
    return platform::Task<Record>::FromResult(record);
  }
  platform::Task<Record> Get(zelko::remotedata::RemoteDataType type, std::string key, std::string userId) override {
    // The failure travels inside the returned task rather than being thrown from this call.
    if (store_->failReads)
      return platform::Task<Record>::FromException(std::make_exception_ptr(std::runtime_error("permission denied")));
    const auto it = store_->documents.find(key + "/" + userId);
    // Null in a finished task means there is no such document, which is distinct from a failed
    // read.
    if (it == store_->documents.end()) return platform::Task<Record>::FromResult(nullptr);
    auto record = type.make();
    auto* doc = dynamic_cast<zelko::BaseFirestoreData*>(record.get());
    doc->FromDocument(it->second);
    doc->Document = std::make_shared<FakeDocument>(store_, it->first);
    return platform::Task<Record>::FromResult(record);
  }
  // The store is left alone, so the document can still be read under its path.
  platform::Task<void> Delete(Record) override { return platform::Task<void>::CompletedTask(); }

 private:
  std::shared_ptr<DocumentStore> store_;
};

// Start of the virtual device calendar: 2024-05-01 10:00, local time = UTC + 2 h.
inline platform::DateTime StartLocal() { return platform::DateTime(2024, 5, 1, 10, 0, 0, platform::DateTimeKind::Local); }

class CloudTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The root is shared by the whole process, so TearDown has to put it back for the tests that
    // follow.
    oldRoot_ = platform::Resources::Root();
    std::filesystem::create_directories(assets_.path() / "GameAssets");
    // The save password and the protected-value key are build settings of the shipped assets.
    std::filesystem::copy_file(platform::Resources::Root() / "BuildSettings.json", assets_.path() / "BuildSettings.json");
    // Only after the copy above, whose source path is resolved through the old root.
    platform::Resources::SetRoot(assets_.path());
    Write("GlobalConfig", nlohmann::json::object());
    Write("Profiles", nlohmann::json{{"profiles", nlohmann::json::array()}});
    platform::Calendar::SetLocalOffset(platform::TimeSpan::FromHours(2));
    // 08:00 UTC plus the two-hour offset gives 10:00 local, the same moment as StartLocal.
    platform::Application::UseVirtualCalendar(platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc));
    store_ = std::make_shared<DocumentStore>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    platform::Resources::SetRoot(oldRoot_);
  }

  // Replaces the whole file. The temporary stream closes at the end of the statement, so the
  // content is on disk when the call returns.
  void Write(const std::string& type, const nlohmann::json& json) {
    std::ofstream(assets_.path() / "GameAssets" / (type + ".json")) << json.dump();
  }
  void WriteDefinitions(const zelko::GameDefinitionAsset& asset) { Write("GameDefinitionAsset", asset); }
  void WriteProperties(const zelko::UserPropertyDefinition& properties) {
    Write("UserPropertyAsset", nlohmann::json{{"properties", properties}});
  }

  // The selected profile: remote storage needs sign-in too.
  void UseRemoteStorage(bool on = true) {
    // Remembered so that Restart can select the same kind of profile again.
    remote_ = on;
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->authenticateUser = on;
    profile->storeRemoteData = on;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }

  void RegisterFactory() {
    zelko::remotedata::RemoteDataManager::SetFactory<zelko::FirestoreUserData>(std::make_shared<FakeFactory>(store_));
  }
  // Reads or creates "Users/<userId>" through the transport, as the data boot step does.
  std::shared_ptr<zelko::FirestoreUserData> LoadDocument(const std::string& userId = "u1") {
    auto task = zelko::remotedata::RemoteDataManager::GetOrCreate<zelko::FirestoreUserData>("Users", userId);
    // The fakes answer with finished tasks, so the load must be complete without a frame passing.
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  // A new process on the same device: the engine and its singletons start over, files and the cloud stay.
  void Restart() {
    // Read before the reset and handed back after it, so a restart does not move the virtual
    // clock.
    const auto now = platform::Calendar::UtcNow();
    platform::Application::Reset();
    platform::Calendar::SetLocalOffset(platform::TimeSpan::FromHours(2));
    platform::Application::UseVirtualCalendar(now);
    UseRemoteStorage(remote_);
  }

  std::shared_ptr<DocumentStore> store_;
  bool remote_ = false;
  test_support::TempDir assets_;
  std::filesystem::path oldRoot_;
};

}  // namespace cloud_test
