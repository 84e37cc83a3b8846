/*
 * Checks the save store from two sides: through its public calls, and through the raw bytes those
 * calls leave in the fixture's folder. As the tests read it, a file holds its magic in bytes 0 to
 * 3, a version in byte 4, a little-endian iteration count in bytes 5 to 8, a password salt, a file
 * salt, and then nonce, cipher text and tag. Application::Reset stands for a new start: what the
 * store held in memory goes, the files stay. Tests of a failure clear the log before they inspect
 * it, so what they find belongs to the call under test.
 */
#include "platform/SaveStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/WarmUp.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using Bytes = std::vector<uint8_t>;

constexpr const char* kPassword = "Kq7mZ2pXw9";
// The "=" is part of the name on disk: identifiers are used as file names unchanged.
constexpr const char* kId = "VXNlckRhdGE=";

// Takes a string_view, so the bytes carry no terminating zero; a literal with a zero inside it
// would end there.
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// dir_ and log_ come from the base fixture, and dir_ is the folder the store itself resolves
// identifiers in. Read and Write go round the store, so a test can look at or replace the exact
// bytes it works with.
class SaveStoreTest : public test_support::EngineTest {
 protected:
  // Joins without any check of the identifier, unlike SaveStore::PathOf, which refuses names that
  // are not plain.
  fs::path File(const std::string& id) const { return dir_.path() / id; }
  // A file that cannot be read comes back as empty bytes, not as a failure. The salt and count
  // helpers below index without a check, so give them only files known to exist.
  Bytes Read(const std::string& id) const { return platform::Files::ReadAllBytes(File(id)).value_or(Bytes{}); }
  // Returns void because a gtest ASSERT needs that. A failed ASSERT leaves this helper only, so
  // the calling test is marked failed but runs on.
  void Write(const std::string& id, const Bytes& bytes) { ASSERT_TRUE(platform::Files::WriteAllBytes(File(id), bytes)); }
  // The salt starts at 9 because 4 bytes of magic, 1 of version and 4 of iteration count come
  // before it. The file must be at least a whole header long.
  static Bytes PasswordSaltOf(const Bytes& file) {
    return Bytes(file.begin() + 9, file.begin() + 9 + SaveStore::kSaltSize);
  }
  // The file salt fills the rest of the header, from the end of the password salt up to
  // kHeaderSize, where the sealed body begins.
  static Bytes FileSaltOf(const Bytes& file) {
    return Bytes(file.begin() + 9 + SaveStore::kSaltSize, file.begin() + SaveStore::kHeaderSize);
  }
  // Puts the count together from the lowest byte up: 03 00 00 00 gives 3, and 11 27 00 00 gives
  // 0x2711, which is 10001. Each byte is widened before the shift so that the top one cannot
  // overflow a signed int.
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
  // A search that reaches the end found no run of bytes equal to the secret, neither in the header
  // nor in the body.
  EXPECT_EQ(std::search(file.begin(), file.end(), secret.begin(), secret.end()), file.end()) << "stored enciphered";
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ZSAV");
  EXPECT_EQ(file[4], 2);
  // No count was set in this test, so the header must carry the default one.
  EXPECT_EQ(IterationsOf(file), static_cast<uint32_t>(SaveStore::kDefaultKeyIterations));

  const nlohmann::json doc = {{"level", 12}, {"name", "Ann"}, {"items", {1, 2, 3}}};
  ASSERT_TRUE(SaveStore::SaveJson("VXCmzyS2yiJrhmR0", doc, kPassword));
  // Comparing the parsed documents, not their text, keeps the test independent of key order and
  // spacing.
  EXPECT_EQ(SaveStore::LoadJson("VXCmzyS2yiJrhmR0", kPassword), doc);

  // Empty content is a valid save. Load returns an optional, so an empty value compared here is
  // not the same as nullopt, which would mean a failed load.
  ASSERT_TRUE(SaveStore::Save("empty", Bytes{}, kPassword));
  EXPECT_EQ(SaveStore::Load("empty", kPassword), Bytes{});
  EXPECT_TRUE(log_.errors().empty());
}

// One password key for every file, so a start derives it once; each write still seals under a key and
// a nonce of its own.
TEST_F(SaveStoreTest, FilesShareThePasswordKeyAndEachWriteHasItsOwnKeyAndNonce) {
  // Content and password are the same for both files, so a difference between them can come only
  // from the salts and the nonce.
  const Bytes same = ToBytes("same content");
  ASSERT_TRUE(SaveStore::Save("a", same, kPassword));
  ASSERT_TRUE(SaveStore::Save("b", same, kPassword));
  const Bytes a1 = Read("a"), b = Read("b");
  EXPECT_EQ(PasswordSaltOf(a1), PasswordSaltOf(b));
  EXPECT_NE(FileSaltOf(a1), FileSaltOf(b));
  // Writes "a" a second time within the same start, to show that a file's own earlier salt is not
  // used again.
  ASSERT_TRUE(SaveStore::Save("a", same, kPassword));
  const Bytes a2 = Read("a");
  EXPECT_NE(FileSaltOf(a1), FileSaltOf(a2)) << "a new file key per write";
  // The first 12 bytes after the header are the nonce. Using one again under the same key would
  // break GCM, so both the key and the nonce change with each write.
  EXPECT_NE(Bytes(a1.begin() + SaveStore::kHeaderSize, a1.begin() + SaveStore::kHeaderSize + 12),
            Bytes(a2.begin() + SaveStore::kHeaderSize, a2.begin() + SaveStore::kHeaderSize + 12))
      << "a new nonce per write";
  // Both files still open after "a" was rewritten, since each header carries the salts its own key
  // needs.
  EXPECT_EQ(SaveStore::Load("a", kPassword), same);
  EXPECT_EQ(SaveStore::Load("b", kPassword), same);

  ASSERT_TRUE(SaveStore::Save("c", same, "AnotherPwd"));
  EXPECT_NE(PasswordSaltOf(Read("c")), PasswordSaltOf(a2)) << "a password of its own, a salt of its own";
}

// A later start writes with the password salt its files already have, so they keep sharing one key.
TEST_F(SaveStoreTest, ANewStartKeepsThePasswordSaltOfTheFilesItReads) {
  ASSERT_TRUE(SaveStore::Save("a", ToBytes("1"), kPassword));
  const Bytes salt = PasswordSaltOf(Read("a"));
  // Drops the password key and salt held in memory; the salt can now come only from the file.
  platform::Application::Reset();
  // The order matters: this load is what teaches the new start the salt. Saving "b" first would
  // give it a different one, as the second half of the test shows.
  ASSERT_EQ(SaveStore::Load("a", kPassword), ToBytes("1"));
  ASSERT_TRUE(SaveStore::Save("b", ToBytes("2"), kPassword));
  EXPECT_EQ(PasswordSaltOf(Read("b")), salt);

  platform::Application::Reset();
  ASSERT_TRUE(SaveStore::Save("c", ToBytes("3"), kPassword));
  EXPECT_NE(PasswordSaltOf(Read("c")), salt) << "a start that read nothing yet picks a salt of its own";
  // Files with two different password salts open within one start, because a load goes by the salt
  // in the file's header and not by the one used for writing.
  EXPECT_EQ(SaveStore::Load("a", kPassword), ToBytes("1"));
  EXPECT_EQ(SaveStore::Load("c", kPassword), ToBytes("3"));
}

// The key a start prepares ahead of need is that of the files it will read, and preparing it never
// changes which salt the start writes with: a later start still writes with its files' salt, a first
// start with one of its own. Loads and saves made while it is prepared wait for it.
TEST_F(SaveStoreTest, APreparedKeyIsTheOneTheFilesNeedAndChangesNoSalt) {
  ASSERT_TRUE(SaveStore::Save("a", ToBytes("1"), kPassword));
  const Bytes salt = PasswordSaltOf(Read("a"));
  // Files that are no save of this store come first by name and are passed over.
  Write("0-notes", ToBytes("not a save"));
  // This one has the right magic but ends after 4 bytes, so it has no salt to offer. A scan that
  // looked at the magic alone would take it for a save.
  Write("1-short", ToBytes("ZSAV"));
  // Both passes must give the same result: first with the key finished before the load, then with
  // the load arriving while the work may still be under way.
  for (const bool waited : {true, false}) {
    SCOPED_TRACE(waited ? "prepared before the first load" : "loaded while it is prepared");
    platform::Application::Reset();
    // Must come after Reset, which would otherwise throw the prepared key away, and before the
    // load it is meant to serve.
    SaveStore::PrepareKey(kPassword);
    if (waited) platform::WarmUp::Wait();
    ASSERT_EQ(SaveStore::Load("a", kPassword), ToBytes("1"));
    ASSERT_TRUE(SaveStore::Save("b", ToBytes("2"), kPassword));
    EXPECT_EQ(PasswordSaltOf(Read("b")), salt);
  }

  // Empties the folder, so the next start has no file to take a salt from and behaves like a first
  // start.
  for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
  platform::Application::Reset();
  SaveStore::PrepareKey(kPassword);
  // Saves at once, without waiting for the preparation. With no file read, the store has to settle
  // on a new salt here.
  ASSERT_TRUE(SaveStore::Save("c", ToBytes("3"), kPassword));
  ASSERT_TRUE(SaveStore::Save("d", ToBytes("4"), kPassword));
  EXPECT_NE(PasswordSaltOf(Read("c")), salt) << "a first start picks a salt of its own";
  // The salt chosen for the first save is kept for the second, so both files share one password
  // key.
  EXPECT_EQ(PasswordSaltOf(Read("d")), PasswordSaltOf(Read("c")));
  platform::Application::Reset();
  // After another reset the salt is known only from the file, which shows that the key used for
  // writing matches the salt stored in the header.
  EXPECT_EQ(SaveStore::Load("c", kPassword), ToBytes("3"));
  EXPECT_TRUE(log_.errors().empty());
}

// A file as this store wrote them before: one PBKDF2 key per file, from the salt in its header.
Bytes OldFormFile(std::string_view password, const Bytes& plain, uint32_t iterations) {
  // The magic is the same as in the new form; the version byte that follows is what tells the two
  // apart.
  Bytes file = ToBytes("ZSAV");
  file.push_back(1);
  // Lowest byte first, as IterationsOf reads it: a count of 3 becomes 03 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(iterations >> shift));
  const Bytes salt = platform::Crypto::RandomBytes(SaveStore::kSaltSize);
  // There is no file salt in this form, so the sealed body starts at 9 + kSaltSize and not at
  // kHeaderSize.
  file.insert(file.end(), salt.begin(), salt.end());
  // The derived key seals the content directly. The count must equal the one written above, or a
  // reader following the header would derive a different key.
  const auto sealed = platform::Crypto::SealGcm(
      platform::Crypto::DeriveKey(password, salt, static_cast<int>(iterations)), plain);
  file.insert(file.end(), sealed.begin(), sealed.end());
  return file;
}

TEST_F(SaveStoreTest, FilesOfTheOldFormStillOpenAndTheirNextSaveWritesTheNewForm) {
  const Bytes plain = ToBytes(R"({"coins":1000})");
  Write(kId, OldFormFile(kPassword, plain, SaveStore::kDefaultKeyIterations));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), plain);
  EXPECT_EQ(Read(kId)[4], 1) << "reading changes nothing";
  // Saving is what moves a file to the new form: the same identifier and content now produce
  // version 2.
  ASSERT_TRUE(SaveStore::Save(kId, plain, kPassword));
  EXPECT_EQ(Read(kId)[4], 2);
  EXPECT_EQ(SaveStore::Load(kId, kPassword), plain);

  Bytes altered = OldFormFile(kPassword, plain, SaveStore::kDefaultKeyIterations);
  // Index 12 is the fourth salt byte, since the salt starts at 9. A changed salt leads to another
  // key, so the body no longer passes its GCM tag check.
  altered[12] ^= 0x01;  // the salt
  Write(kId, altered);
  SaveStore::Error error;
  EXPECT_EQ(SaveStore::Load(kId, kPassword, &error), std::nullopt);
  EXPECT_EQ(error.failure, SaveStore::Failure::Damaged);
  // An intact file under another password is refused too; the password is not stored, so only the
  // failed opening shows the difference.
  Write(kId, OldFormFile("AnotherPwd", plain, SaveStore::kDefaultKeyIterations));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), std::nullopt);
}

// A crafted header must not buy a second of key derivation: only the counts this store writes are read.
TEST_F(SaveStoreTest, OnlyTheIterationCountsThisStoreWritesAreRead) {
  // A count other than the default shows that the header carries the current setting. It is set
  // before the save because the check on reading compares with the setting in force at that time.
  SaveStore::SetKeyIterations(3);
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  EXPECT_EQ(IterationsOf(Read(kId)), 3u);
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("x"));
  // The old form is held to the same setting: its count of 3 is accepted only while the store
  // itself is set to 3.
  Write("old", OldFormFile(kPassword, ToBytes("y"), 3));
  EXPECT_EQ(SaveStore::Load("old", kPassword), ToBytes("y"));

  // The files stay as they are; only the setting changes, so the loads that succeeded above must
  // now fail.
  SaveStore::SetKeyIterations(SaveStore::kDefaultKeyIterations);
  for (const char* id : {kId, "old"}) {
    SCOPED_TRACE(id);
    log_.Clear();
    SaveStore::Error error;
    EXPECT_EQ(SaveStore::Load(id, kPassword, &error), std::nullopt) << "not a count this store writes now";
    EXPECT_EQ(error.failure, SaveStore::Failure::Damaged);
    EXPECT_NE(error.message.find("asks for 3 key iterations"), std::string::npos) << error.message;
    // A refused load logs one error, even though the caller also receives it through the Error
    // argument.
    EXPECT_EQ(log_.errors().size(), 1u);
  }
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("z"), kPassword));
  EXPECT_EQ(IterationsOf(Read(kId)), static_cast<uint32_t>(SaveStore::kDefaultKeyIterations));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("z"));

  // The three counts cover a large one, a fairly modest one and the greatest a uint32_t holds,
  // which would be negative if it were taken as a signed int.
  for (uint32_t count : {1'000'000u, 10'001u, 0xFFFFFFFFu}) {
    for (uint8_t version : {1, 2}) {
      SCOPED_TRACE(std::to_string(count) + " in version " + std::to_string(version));
      Bytes file = Read(kId);
      // Only the version and count are changed. The message must name the count in both versions,
      // so the refusal rests on the count and not on a body that fails to open.
      file[4] = version;
      // Writes the inverse of IterationsOf: 1000000 is 0xF4240 and is stored as 40 42 0F 00.
      for (int i = 0; i < 4; ++i) file[5 + i] = static_cast<uint8_t>(count >> (8 * i));
      Write("crafted", file);
      SaveStore::Error error;
      EXPECT_EQ(SaveStore::Load("crafted", kPassword, &error), std::nullopt);
      EXPECT_NE(error.message.find("asks for " + std::to_string(count) + " key iterations"), std::string::npos)
          << error.message;
    }
  }

  // The accepted range ends at the default: zero, a negative count, one above the default and a
  // far larger one each log an error and leave the default in force.
  for (int bad : {0, -5, SaveStore::kDefaultKeyIterations + 1, 1'000'000}) {
    log_.Clear();
    SaveStore::SetKeyIterations(bad);
    EXPECT_EQ(SaveStore::KeyIterations(), SaveStore::kDefaultKeyIterations) << bad;
    EXPECT_EQ(log_.errors().size(), 1u) << bad;
  }
  // 7 lies within the accepted range, so the default seen after the reset is the work of the reset
  // and not of a refusal.
  SaveStore::SetKeyIterations(7);
  platform::Application::Reset();
  EXPECT_EQ(SaveStore::KeyIterations(), SaveStore::kDefaultKeyIterations) << "a fresh engine restores it";
}

// A file larger than any save is never read into memory, and nothing that large is written either.
TEST_F(SaveStoreTest, FilesLargerThanTheBoundAreRefused) {
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  Bytes huge = Read(kId);
  // Pads a good save with zeros to one byte over the bound. Its header is intact, so the message
  // checked below has to come from the size.
  huge.resize(SaveStore::kMaxFileSize + 1, 0);
  Write("huge", huge);
  log_.Clear();
  SaveStore::Error error;
  EXPECT_EQ(SaveStore::Load("huge", kPassword, &error), std::nullopt);
  EXPECT_EQ(error.failure, SaveStore::Failure::Damaged);
  EXPECT_NE(error.message.find("\"huge\" is too large for a save file (" +
                               std::to_string(SaveStore::kMaxFileSize + 1) + " bytes; at most " +
                               std::to_string(SaveStore::kMaxFileSize) + ")"),
            std::string::npos)
      << error.message;
  EXPECT_EQ(log_.errors().size(), 1u);

  // The 28 bytes are GCM's 12-byte nonce and 16-byte tag. Header, nonce, this much content and the
  // tag add up to exactly kMaxFileSize, because GCM does not pad the cipher text.
  const size_t most = SaveStore::kMaxFileSize - SaveStore::kHeaderSize - 28;
  ASSERT_TRUE(SaveStore::Save("largest", Bytes(most, 'a'), kPassword));
  EXPECT_EQ(fs::file_size(File("largest")), SaveStore::kMaxFileSize);
  EXPECT_EQ(SaveStore::Load("largest", kPassword), Bytes(most, 'a')) << "the largest save reads back";
  log_.Clear();
  // One byte more would make a file the store refuses to read, so the save is refused before it
  // replaces the existing one.
  EXPECT_FALSE(SaveStore::Save(kId, Bytes(most + 1, 'a'), kPassword));
  EXPECT_TRUE(log_.Contains("is more than a save file holds"));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("x")) << "the old file stays";
}

// The failures a caller must tell apart: a file that is not there, one that could not be read (it may be
// whole), and one that was read and is not a good save.
TEST_F(SaveStoreTest, ALoadSaysWhetherTheFileIsMissingUnreadableOrDamaged) {
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  Write("junk", ToBytes("not a save file at all"));
  // An injected value of 0 means that no fault is set and the load meets the file as it is.
  struct Case {
    const char* what;
    std::string id;
    int injected;
    SaveStore::Failure failure;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no file", "none", 0, SaveStore::Failure::Missing, "there is no save file \"none\""},
      {"access denied", kId, EACCES, SaveStore::Failure::Unreadable, std::strerror(EACCES)},
      {"out of file handles", kId, EMFILE, SaveStore::Failure::Unreadable, std::strerror(EMFILE)},
      {"input/output error", kId, EIO, SaveStore::Failure::Unreadable, std::strerror(EIO)},
      {"damaged", "junk", 0, SaveStore::Failure::Damaged, "is not a save file"},
      {"refused", "../x", 0, SaveStore::Failure::Refused, "refused identifier"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The injected errno makes the read of this identifier fail while the file on disk stays
    // whole, which is why the result must be Unreadable and not Damaged.
    if (c.injected) SaveStore::SetFailure(c.id, SaveStore::Operation::Read, c.injected);
    SaveStore::Error error;
    EXPECT_EQ(SaveStore::LoadJson(c.id, kPassword, &error), std::nullopt);
    EXPECT_EQ(error.failure, c.failure);
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    // Passing 0 clears the fault. Three cases share kId, so one left behind would reach into the
    // next case.
    SaveStore::SetFailure(c.id, SaveStore::Operation::Read, 0);
  }
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("x")) << "cleared, the file reads again";
  // Set again and deliberately not cleared by hand, so that only the reset can remove it.
  SaveStore::SetFailure(kId, SaveStore::Operation::Read, EIO);
  platform::Application::Reset();
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("x")) << "a fresh engine clears the failures";
}

TEST_F(SaveStoreTest, RefusesIdentifiersThatAreNotPlainFileNames) {
  // "../x" would land here; it may exist already (another checkout), so only a change counts.
  const fs::path outside = dir_.path().parent_path() / "x";
  // Noted before the attempts and compared after them, so a file that was there already does not
  // fail the test.
  const bool existed = fs::exists(outside);
  // The name with a zero byte is built with an explicit length of 3; without it the string would
  // end at the zero and become "a", a valid name. "x..y" is refused although it contains no
  // separator: two dots in a row are enough.
  const std::vector<std::string> refused = {"", ".", "..", "../x", "a/b", dir_.path().string() + "/abs",
                                            "/tmp/x", "a\\b", std::string("a\0b", 3), "x..y"};
  for (const auto& id : refused) {
    SCOPED_TRACE(id);
    log_.Clear();
    // Every entry point has to make the check itself, so each is called with the same bad name.
    // One that left it out could read, write or delete outside the folder.
    EXPECT_FALSE(SaveStore::IsValidIdentifier(id));
    EXPECT_FALSE(SaveStore::Save(id, ToBytes("data"), kPassword));
    EXPECT_FALSE(SaveStore::SaveJson(id, nlohmann::json::object(), kPassword));
    SaveStore::Error error;
    EXPECT_FALSE(SaveStore::Load(id, kPassword, &error));
    EXPECT_EQ(error.failure, SaveStore::Failure::Refused);
    EXPECT_NE(error.message.find("refused identifier"), std::string::npos) << error.message;
    EXPECT_FALSE(SaveStore::Exists(id));
    EXPECT_FALSE(SaveStore::Delete(id));
    EXPECT_FALSE(SaveStore::KeepUnreadable(id));
    EXPECT_FALSE(SaveStore::PathOf(id));
    EXPECT_TRUE(log_.Contains("must be a plain file name"));
  }
  EXPECT_EQ(fs::exists(outside), existed);
  EXPECT_TRUE(fs::is_empty(dir_.path())) << "nothing was written anywhere";

  // A single dot, a leading dot, "=" and "_" are allowed; PathOf then appends the name to the
  // folder unchanged.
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
  // Guarantees at least one byte of cipher text between nonce and tag. The 43 bytes of content
  // here leave ample room for the offsets used below.
  ASSERT_GT(good.size(), header + 28);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  // Both helpers capture their number by value, because the returned function runs long after the
  // call that made it. Flipping the lowest bit always changes the byte: version 2 becomes 3, which
  // is no known version.
  const auto flip = [](size_t at) { return [at](Bytes& b) { b[at] ^= 0x01; }; };
  const auto cut = [](size_t keep) { return [keep](Bytes& b) { b.resize(std::min(keep, b.size())); }; };
  // The cases go through the file from front to back, then shorten it, extend it and mix two
  // files. Cutting the 16-byte tag leaves a 55-byte body, still longer than 28, so a length check
  // alone would let it pass.
  const std::vector<Case> cases = {
      {"magic", flip(0)},
      {"version", flip(4)},
      {"iterations", flip(5)},
      {"iterations absurd", [](Bytes& b) { std::fill(b.begin() + 5, b.begin() + 9, 0xFF); }},
      {"iterations zero", [](Bytes& b) { std::fill(b.begin() + 5, b.begin() + 9, 0x00); }},
      {"salt", flip(9)},
      {"file salt", flip(9 + SaveStore::kSaltSize)},
      {"salt last", flip(header - 1)},
      {"read as the old form", [](Bytes& b) { b[4] = 1; }},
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
         // Same password and same content, but another file salt. The copied body is valid in its
         // own file and must still fail under this header, whose salt leads to a different key.
         ASSERT_TRUE(SaveStore::Save("other", plain, kPassword));
         const Bytes other = Read("other");
         std::copy(other.begin() + header, other.end(), b.begin() + header);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    c.change(bad);
    // Makes sure that the case really altered something; an unchanged file would open and blame
    // the store wrongly.
    ASSERT_NE(bad, good);
    Write(kId, bad);
    log_.Clear();
    SaveStore::Error error;
    EXPECT_EQ(SaveStore::Load(kId, kPassword, &error), std::nullopt);
    EXPECT_EQ(error.failure, SaveStore::Failure::Damaged);
    EXPECT_NE(error.message.find(kId), std::string::npos) << error.message;
    EXPECT_EQ(log_.errors().size(), 1u);
    EXPECT_EQ(SaveStore::LoadJson(kId, kPassword), std::nullopt);
  }
  // Puts the untouched bytes back, which shows that the refusals came from the changes and not
  // from the password or the store's state.
  Write(kId, good);
  EXPECT_EQ(SaveStore::Load(kId, kPassword), plain) << "the original still opens";
}

TEST_F(SaveStoreTest, FailuresSayWhyAndNeverShowThePassword) {
  const std::string password = "Zq9SecretX";
  ASSERT_TRUE(SaveStore::SaveJson(kId, {{"a", 1}}, password));
  struct Case {
    const char* what;
    // Runs just before the load, so each case creates its own file or folder at that point.
    std::function<void()> arrange;
    const char* id;
    std::string password;
    const char* reason;
  };
  // The wrong password differs from the right one in its last character only. A folder under the
  // identifier counts as a missing file, not as an unreadable one.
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
    SaveStore::Error error;
    EXPECT_EQ(SaveStore::LoadJson(c.id, c.password, &error), std::nullopt);
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    EXPECT_FALSE(log_.Contains(password));
  }
  log_.Clear();
  EXPECT_FALSE(SaveStore::Save(kId, ToBytes("x"), ""));
  EXPECT_TRUE(log_.Contains("without a password"));
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(SaveStore::LoadJson(kId, password), (nlohmann::json{{"a", 1}})) << "a refused save changed nothing";
}

TEST_F(SaveStoreTest, SealedBytesThatAreNotJsonFailAsJson) {
  // Saved as plain bytes, so the file is sealed correctly and Load would return it. The failure
  // arises only when LoadJson parses the content.
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("{not json"), kPassword));
  SaveStore::Error error;
  EXPECT_EQ(SaveStore::LoadJson(kId, kPassword, &error), std::nullopt);
  EXPECT_EQ(error.failure, SaveStore::Failure::Damaged);
  EXPECT_NE(error.message.find("does not hold JSON"), std::string::npos) << error.message;
}

TEST_F(SaveStoreTest, InvalidUtf8InTextIsReplacedNotRefused) {
  // The byte FF cannot occur in UTF-8. It comes back as EF BF BD, the encoding of the replacement
  // character U+FFFD, and the text around it is kept.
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
  // Exists asks for a file, so the folder standing there does not count as a save.
  EXPECT_FALSE(SaveStore::Exists(kId));
}

TEST_F(SaveStoreTest, DeleteRemovesOnlyAnExistingFile) {
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("x"), kPassword));
  EXPECT_TRUE(SaveStore::Delete(kId));
  EXPECT_FALSE(SaveStore::Exists(kId));
  EXPECT_FALSE(fs::exists(File(kId)));
  // Deleting what is not there returns false but is no error: the log has to stay empty.
  EXPECT_FALSE(SaveStore::Delete(kId));
  EXPECT_TRUE(log_.errors().empty());
  ASSERT_TRUE(SaveStore::Save(kId, ToBytes("again"), kPassword));
  EXPECT_EQ(SaveStore::Load(kId, kPassword), ToBytes("again"));
}

TEST_F(SaveStoreTest, KeepUnreadableMovesTheFileAsideUnderATellingName) {
  // Fixes the clock, because the new name contains the current UTC time; 2024-01-02 03:04:05
  // becomes 20240102T030405Z.
  platform::Calendar::SetSource([] { return platform::DateTime(2024, 1, 2, 3, 4, 5, platform::DateTimeKind::Utc); });
  const Bytes damaged = ToBytes("ZSAV damaged beyond repair");
  Write(kId, damaged);
  const auto kept = SaveStore::KeepUnreadable(kId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, File(std::string(kId) + ".unreadable-20240102T030405Z"));
  EXPECT_FALSE(SaveStore::Exists(kId));
  EXPECT_EQ(platform::Files::ReadAllBytes(*kept), damaged);

  // A second file in the same second would get the same name, so the store adds "-2" to keep both.
  Write(kId, ToBytes("second"));
  const auto again = SaveStore::KeepUnreadable(kId);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, File(std::string(kId) + ".unreadable-20240102T030405Z-2")) << "the first one is not overwritten";
  EXPECT_EQ(platform::Files::ReadAllBytes(*kept), damaged);

  log_.Clear();
  // The file was moved away just before, so nothing is left under this identifier to keep.
  EXPECT_FALSE(SaveStore::KeepUnreadable(kId));
  EXPECT_TRUE(log_.Contains("no save file"));

  Write(kId, damaged);
  // Injects a failure of the move alone. The file must then remain under its own name with its
  // bytes unchanged.
  SaveStore::SetFailure(kId, SaveStore::Operation::KeepAside, EROFS);
  log_.Clear();
  EXPECT_FALSE(SaveStore::KeepUnreadable(kId));
  EXPECT_TRUE(log_.Contains("could not move the save file \"" + std::string(kId) + "\" aside: " + std::strerror(EROFS)));
  EXPECT_EQ(Read(kId), damaged) << "left where it was";
}

}  // namespace
