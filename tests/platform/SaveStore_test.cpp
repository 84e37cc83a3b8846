#include "platform/SaveStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using Bytes = std::vector<uint8_t>;

constexpr const char* kPassword = "Kq7mZ2pXw9";
constexpr const char* kId = "VXNlckRhdGE=";

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

class SaveStoreTest : public test_support::EngineTest {
 protected:
  fs::path File(const std::string& id) const { return dir_.path() / id; }
  Bytes Read(const std::string& id) const { return platform::Files::ReadAllBytes(File(id)).value_or(Bytes{}); }
  void Write(const std::string& id, const Bytes& bytes) { ASSERT_TRUE(platform::Files::WriteAllBytes(File(id), bytes)); }
  static Bytes SaltOf(const Bytes& file) {
    return Bytes(file.begin() + 9, file.begin() + 9 + SaveStore::kSaltSize);
  }
  static uint32_t IterationsOf(const Bytes& file) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(file[5 + i]) << (8 * i);
    return n;
  }
};

TEST_F(SaveStoreTest, RoundTripsBytesAndJsonInThePersistentFolder) {
  const Bytes secret = ToBytes("the player's very own state");
  ASSERT_TRUE(SaveStore::Save(kId, secret, kPassword));
  EXPECT_TRUE(platform::Files::Exists(File(kId)));
  EXPECT_TRUE(SaveStore::Exists(kId));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), secret);

  const Bytes file = Read(kId);
  EXPECT_EQ(std::search(file.begin(), file.end(), secret.begin(), secret.end()), file.end()) << "stored enciphered";
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ZSAV");
  EXPECT_EQ(IterationsOf(file), static_cast<uint32_t>(SaveStore::kDefaultKeyIterations));

  const nlohmann::json doc = {{"level", 12}, {"name", "Ann"}, {"items", {1, 2, 3}}};
  ASSERT_TRUE(SaveStore::SaveJson("VXNlckN1cnJlbmN5", doc, kPassword));
  EXPECT_EQ(SaveStore::LoadJson("VXNlckN1cnJlbmN5", kPassword), doc);

  ASSERT_TRUE(SaveStore::Save("empty", Bytes{}, kPassword));
  EXPECT_EQ(SaveStore::Load("empty", kPassword), Bytes{});
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(SaveStoreTest, EachFileHasItsOwnSaltAndEachWriteItsOwnNonce) {
  const Bytes same = ToBytes("same content");
  ASSERT_TRUE(SaveStore::Save("a", same, kPassword));
  ASSERT_TRUE(SaveStore::Save("b", same, kPassword));
  const Bytes a1 = Read("a");
  EXPECT_NE(SaltOf(a1), SaltOf(Read("b")));
  ASSERT_TRUE(SaveStore::Save("a", same, kPassword));
  const Bytes a2 = Read("a");
  EXPECT_NE(a1, a2) << "a new nonce per write";
  EXPECT_EQ(SaveStore::Load("a", kPassword), same);
}

TEST_F(SaveStoreTest, ReadsEachFileWithItsOwnIterationCount) {
  SaveStore::SetKeyIterations(3);
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  EXPECT_EQ(IterationsOf(Read(kId)), 3u);
  SaveStore::SetKeyIterations(SaveStore::kDefaultKeyIterations);
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("x"));
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("y"), kPassword));
  EXPECT_EQ(IterationsOf(Read(kId)), static_cast<uint32_t>(SaveStore::kDefaultKeyIterations))
      << "a rewrite moves the file to the current count";
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("y"));

  for (int bad : {0, -5, SaveStore::kMaxKeyIterations + 1}) {
    log_.Clear();
    SaveStore::SetKeyIterations(bad);
    EXPECT_EQ(SaveStore::KeyIterations(), SaveStore::kDefaultKeyIterations) << bad;
    EXPECT_EQ(log_.errors().size(), 1u) << bad;
  }
  SaveStore::SetKeyIterations(7);
  platform::Application::Reset();
  EXPECT_EQ(SaveStore::KeyIterations(), SaveStore::kDefaultKeyIterations) << "a fresh engine restores it";
}

TEST_F(SaveStoreTest, RefusesIdentifiersThatAreNotPlainFileNames) {
  // "../x" would land here; it may exist already (another checkout), so only a change counts.
  const fs::path outside = dir_.path().parent_path() / "x";
  const bool existed = fs::exists(outside);
  const std::vector<std::string> refused = {"", ".", "..", "../x", "a/b", dir_.path().string() + "/abs",
                                            "/tmp/x", "a\\b", std::string("a\0b", 3), "x..y"};
  for (const auto& id : refused) {
    SCOPED_TRACE(id);
    log_.Clear();
    EXPECT_FALSE(SaveStore::IsValidIdentifier(id));
    EXPECT_FALSE(SaveStore::Save(id, ToBytes("data"), kPassword));
    EXPECT_FALSE(SaveStore::SaveJson(id, nlohmann::json::object(), kPassword));
    std::string error;
    EXPECT_FALSE(SaveStore::Load(id, kPassword, &error));
    EXPECT_NE(error.find("refused identifier"), std::string::npos) << error;
    EXPECT_FALSE(SaveStore::Exists(id));
    EXPECT_FALSE(SaveStore::Delete(id));
    EXPECT_FALSE(SaveStore::KeepUnreadable(id));
    EXPECT_FALSE(SaveStore::PathOf(id));
    EXPECT_TRUE(log_.Contains("must be a plain file name"));
  }
  EXPECT_EQ(fs::exists(outside), existed);
  EXPECT_TRUE(fs::is_empty(dir_.path())) << "nothing was written anywhere";

  for (const std::string id : {"VXNlckRhdGE=", "VXNlckludmVudG9yeQ==", "VXNlckRhdGE=_win", ".hidden", "a.b"}) {
    EXPECT_TRUE(SaveStore::IsValidIdentifier(id)) << id;
    EXPECT_EQ(SaveStore::PathOf(id), dir_.path() / id);
  }
}

TEST_F(SaveStoreTest, AlteredOrShortenedFilesNeverOpen) {
  const Bytes plain = ToBytes(R"({"coins":1000,"gems":5,"name":"player one"})");
  ASSERT_TRUE(SaveStore::Save(kId, plain, kPassword));
  const Bytes good = Read(kId);
  const size_t header = SaveStore::kHeaderSize;
  ASSERT_GT(good.size(), header + 28);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  const auto flip = [](size_t at) { return [at](Bytes& b) { b[at] ^= 0x01; }; };
  const auto cut = [](size_t keep) { return [keep](Bytes& b) { b.resize(std::min(keep, b.size())); }; };
  const std::vector<Case> cases = {
      {"magic", flip(0)},
      {"version", flip(4)},
      {"iterations", flip(5)},
      {"iterations absurd", [](Bytes& b) { std::fill(b.begin() + 5, b.begin() + 9, 0xFF); }},
      {"iterations zero", [](Bytes& b) { std::fill(b.begin() + 5, b.begin() + 9, 0x00); }},
      {"salt", flip(9)},
      {"salt last", flip(header - 1)},
      {"nonce", flip(header)},
      {"cipher text", flip(header + 12 + 3)},
      {"tag", flip(good.size() - 1)},
      {"empty", cut(0)},
      {"header only, short", cut(header - 1)},
      {"header only", cut(header)},
      {"body shorter than nonce and tag", cut(header + 20)},
      {"last byte gone", cut(good.size() - 1)},
      {"tag gone", cut(good.size() - 16)},
      {"byte appended", [](Bytes& b) { b.push_back(0); }},
      {"body swapped for another file's", [&](Bytes& b) {
         ASSERT_TRUE(SaveStore::Save("other", plain, kPassword));
         const Bytes other = Read("other");
         std::copy(other.begin() + header, other.end(), b.begin() + header);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    c.change(bad);
    ASSERT_NE(bad, good);
    Write(kId, bad);
    log_.Clear();
    std::string error;
    EXPECT_EQ(SaveStore::Load(kId, kPassword, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(kId), std::string::npos) << error;
    EXPECT_EQ(log_.errors().size(), 1u);
    EXPECT_EQ(SaveStore::LoadJson(kId, kPassword), std::nullopt);
  }
  Write(kId, good);
  EXPECT_EQ(SaveStore::Load(kId, kPassword), plain) << "the original still opens";
}

TEST_F(SaveStoreTest, FailuresSayWhyAndNeverShowThePassword) {
  const std::string password = "Zq9SecretX";
  ASSERT_TRUE(SaveStore::SaveJson(kId, {{"a", 1}}, password));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* id;
    std::string password;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"wrong password", [] {}, kId, "Zq9SecretY", "sealed under another password"},
      {"no password", [] {}, kId, "", "without a password"},
      {"missing file", [] {}, "VXNlclNob3A=", password, "there is no save file"},
      {"not a save file", [&] { Write("plain", ToBytes("{\"a\":1} just some text here")); }, "plain", password,
       "is not a save file"},
      {"a folder in its place", [&] { fs::create_directory(File("folder")); }, "folder", password,
       "there is no save file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    log_.Clear();
    std::string error;
    EXPECT_EQ(SaveStore::LoadJson(c.id, c.password, &error), std::nullopt);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(log_.Contains(password));
  }
  log_.Clear();
  EXPECT_FALSE(SaveStore::Save(kId, ToBytes("x"), ""));
  EXPECT_TRUE(log_.Contains("without a password"));
  EXPECT_EQ(SaveStore::LoadJson(kId, password), (nlohmann::json{{"a", 1}})) << "a refused save changed nothing";
}

TEST_F(SaveStoreTest, SealedBytesThatAreNotJsonFailAsJson) {
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("{not json"), kPassword));
  std::string error;
  EXPECT_EQ(SaveStore::LoadJson(kId, kPassword, &error), std::nullopt);
  EXPECT_NE(error.find("does not hold JSON"), std::string::npos) << error;
}

TEST_F(SaveStoreTest, InvalidUtf8InTextIsReplacedNotRefused) {
  const nlohmann::json doc = {{"name", std::string("bad \xFF byte")}};
  ASSERT_TRUE(SaveStore::SaveJson(kId, doc, kPassword));
  const auto back = SaveStore::LoadJson(kId, kPassword);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["name"], "bad \xEF\xBF\xBD byte");
}

TEST_F(SaveStoreTest, AFailedWriteIsReportedAndLeavesWhatWasThere) {
  fs::create_directory(File(kId));  // a folder where the file goes: the rename over it fails
  log_.Clear();
  EXPECT_FALSE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  EXPECT_TRUE(log_.Contains("could not write \"" + std::string(kId) + "\""));
  EXPECT_TRUE(fs::is_directory(File(kId)));
  EXPECT_FALSE(SaveStore::Exists(kId));
}

TEST_F(SaveStoreTest, DeleteRemovesOnlyAnExistingFile) {
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  EXPECT_TRUE(SaveStore::Delete(kId));
  EXPECT_FALSE(SaveStore::Exists(kId));
  EXPECT_FALSE(fs::exists(File(kId)));
  EXPECT_FALSE(SaveStore::Delete(kId));
  EXPECT_TRUE(log_.errors().empty());
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("again"), kPassword));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("again"));
}

TEST_F(SaveStoreTest, KeepUnreadableMovesTheFileAsideUnderATellingName) {
  platform::Calendar::SetSource([] { return platform::DateTime(2024, 1, 2, 3, 4, 5, platform::DateTimeKind::Utc); });
  const Bytes damaged = ToBytes("ZSAV damaged beyond repair");
  Write(kId, damaged);
  const auto kept = SaveStore::KeepUnreadable(kId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, File(std::string(kId) + ".unreadable-20240102T030405Z"));
  EXPECT_FALSE(SaveStore::Exists(kId));
  EXPECT_EQ(platform::Files::ReadAllBytes(*kept), damaged);

  Write(kId, ToBytes("second"));
  const auto again = SaveStore::KeepUnreadable(kId);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, File(std::string(kId) + ".unreadable-20240102T030405Z-2")) << "the first one is not overwritten";
  EXPECT_EQ(platform::Files::ReadAllBytes(*kept), damaged);

  log_.Clear();
  EXPECT_FALSE(SaveStore::KeepUnreadable(kId));
  EXPECT_TRUE(log_.Contains("no save file"));
}

}  // namespace
