/*
 * Exercises a store that keeps one object per class, each in its own password-protected file, and
 * checks when those files are created, loaded, rewritten, set aside or left alone. A first request
 * through Ins() loads the class's file or builds a starting state. Later writes come from an
 * object's own Save, the periodic pass, a pause or a quit. The tests observe this from outside,
 * through raw file bytes, documents decoded directly with the password, log text and a shared list
 * of recorded hook calls. Order matters: file bytes are captured before the action under test, and
 * an injected fault is set up before the request that should meet it.
 */
#include "player/LocalData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Files.h"
#include "platform/SaveStore.h"
#include "player/TestUserData.h"
#include "support/EngineFixture.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using zelko::LocalData;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Adds to the engine fixture the means to look at save files without going through LocalData. The
// hook list is shared by the user data classes, so SetUp and Restart empty it to keep earlier
// calls out of the next check.
class LocalDataTest : public test_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    Hooks().clear();
    // Read once here, so Saved can still decode files after a test has removed the setting. A
    // missing setting becomes an empty string, which the ten-character test reports.
    password_ = platform::BuildSettings::GetString(LocalData::kPasswordSetting).value_or("");
  }
  void TearDown() override {
    EngineTest::TearDown();
    // One test overrides the password setting with nothing; reloading keeps that override from
    // reaching the tests that follow.
    platform::BuildSettings::Reload();
  }

  static std::string Id(const std::string& name) { return LocalData::FileIdentifier(name); }
  fs::path File(const std::string& name) const { return dir_.path() / Id(name); }
  // A missing or unreadable file gives an empty vector. Two equal readings are taken to mean that
  // no write happened, which works because rewriting an unchanged object yields different bytes,
  // as the quit test expects.
  Bytes FileBytes(const std::string& name) const {
    return platform::Files::ReadAllBytes(File(name)).value_or(Bytes{});
  }
  // Decodes the file through SaveStore, so looking at it does not create or load an object. On
  // failure the result is a null document, whose ["level"] is again null, so a comparison with a
  // number fails instead of throwing.
  nlohmann::json Saved(const std::string& name) const {
    return SaveStore::LoadJson(Id(name), password_).value_or(nlohmann::json());
  }
  // What a fresh start on the same device sees: a new engine, a new LocalData, the same folder.
  void Restart() {
    platform::Application::Reset();
    Hooks().clear();
  }
  // Hands over the recorded calls and leaves the list empty, so a check sees just the calls made
  // since the previous take or clear.
  Strings TakeHooks() { return std::exchange(Hooks(), {}); }
  // Finds files that were set aside by the marker in their names. Directory order is unspecified,
  // so callers first assert that there is exactly one before they use kept[0].
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(entry.path());
    return out;
  }

  std::string password_;
};

TEST_F(LocalDataTest, FileIdentifiersAreTheBase64OfTheShortClassName) {
  // The identifiers are written out because they are the file names on the device: if one changed,
  // an existing save would no longer be found. Padding follows the name's length: 9 bytes
  // (UserQuest) need none, 8 (UserData) end in one "=", 13 (UserInventory) in two.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UserData", "VXNlckRhdGE="},
      {"UserCurrency", "VXNlckN1cnJlbmN5"},
      {"UserArena", "VXNlckFyZW5h"},
      {"UserQuest", "VXNlclF1ZXN0"},
      {"UserInventory", "VXNlckludmVudG9yeQ=="},
      {"UserGatcha", "VXNlckdhdGNoYQ=="},
      {"UserStore", "VXNlclN0b3Jl"},
      {"UserShop", "VXNlclNob3A="},
      {"UserOnlineReward", "VXNlck9ubGluZVJld2FyZA=="},
      {"UserProgress", "VXNlclByb2dyZXNz"},
      {"UserTutorial", "VXNlclR1dG9yaWFs"},
      {"UserSocialData", "VXNlclNvY2lhbERhdGE="},
      {"UserAchievement", "VXNlckFjaGlldmVtZW50"},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(LocalData::FileIdentifier(name), id) << name;
}

TEST_F(LocalDataTest, ThePasswordIsATenCharacterBuildSetting) {
  EXPECT_EQ(password_.size(), 10u);
  // Creating an object makes the store use the password for a real write, so the log check that
  // follows has something to catch.
  Profile::Ins();
  EXPECT_FALSE(log_.Contains(password_));
}

TEST_F(LocalDataTest, FirstStartCreatesEveryObjectAndASecondStartOnlyLoadsThem) {
  Profile* profile = Profile::Ins();
  Wallet* wallet = Wallet::Ins();
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(wallet, nullptr);
  // Without a file, OnInit supplies the starting values and OnLoad runs after it. The second start
  // below has files, so OnLoad runs alone.
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnInit", "Profile.OnLoad", "Wallet.OnInit", "Wallet.OnLoad"}));
  EXPECT_EQ(Profile::Ins(), profile) << "one instance per class";
  EXPECT_TRUE(TakeHooks().empty());
  EXPECT_FALSE(profile->dirty) << "the file was written at once";
  EXPECT_FALSE(wallet->dirty);
  EXPECT_EQ(Saved("Profile")["level"], 5) << "with the starting values of OnInit";
  EXPECT_TRUE(fs::exists(File("Wallet")));
  EXPECT_EQ(LocalData::Ins()->userDatas().size(), 2u);
  EXPECT_EQ(LocalData::Ins()->userDatas()[0].first, "Profile");
  EXPECT_EQ(LocalData::Ins()->Find("Wallet"), wallet);

  profile->level = 9;
  profile->nickname = "Ann";
  profile->badges = {3, 1, 2};
  profile->stats = {{"wins", 4}};
  // Set before Save to show that the field stays out of the file: after the restart it is back at
  // 7, not 99.
  profile->notSaved = 99;
  profile->Save();
  // Flags that are not saved: whatever they are now, a load starts from the constructor's.
  profile->dirty = true;
  profile->preventDelete = true;
  profile->saveLocally = false;
  wallet->cash = 1234;
  // This marks the wallet but does not write it; the file changes in the periodic check of the
  // next Step.
  wallet->DirtyAndNotify();
  Step();  // the first frame's periodic check writes the dirty wallet

  Restart();
  Wallet* wallet2 = Wallet::Ins();
  Profile* loaded = Profile::Ins();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(TakeHooks(), (Strings{"Wallet.OnLoad", "Profile.OnLoad"}));
  EXPECT_EQ(loaded->level, 9);
  EXPECT_EQ(loaded->levelSeenInOnLoad, 9) << "OnLoad sees the loaded state";
  EXPECT_EQ(loaded->nickname, "Ann");
  EXPECT_EQ(loaded->badges, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(loaded->stats.at("wins"), 4);
  EXPECT_EQ(loaded->notSaved, 7);
  EXPECT_FALSE(loaded->dirty);
  EXPECT_TRUE(loaded->saveLocally);
  EXPECT_FALSE(loaded->preventDelete);
  EXPECT_EQ(wallet2->cash, 1234);
  EXPECT_EQ(LocalData::Ins()->userDatas()[0].first, "Wallet") << "ordered by first request";
  EXPECT_TRUE(KeptFiles().empty());
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(LocalDataTest, PeriodicSaveWritesOnlyDirtyObjectsOnRealTime) {
  Profile* profile = Profile::Ins();
  Wallet::Ins();
  const Bytes profile0 = FileBytes("Profile"), wallet0 = FileBytes("Wallet");
  Step(0.5);  // the first check comes in the first frame
  // Despite its name, LastSaveTime holds the moment the next periodic save is due: the check at
  // t=0.5 plus the 20 s interval gives 20.5.
  EXPECT_FLOAT_EQ(LocalData::Ins()->LastSaveTime(), 20.5f);
  EXPECT_EQ(FileBytes("Profile"), profile0) << "nothing is written when nothing is dirty";

  platform::Time::set_timeScale(0);  // the interval counts real time
  profile->level = 30;
  profile->DirtyAndNotify();
  // Brings the clock to t=20.4, just short of the due time of 20.5; the following 0.2 s carry it
  // to 20.6, past it.
  Advance(19.9, 0.1);
  EXPECT_EQ(FileBytes("Profile"), profile0);
  EXPECT_TRUE(profile->dirty);
  Advance(0.2, 0.1);
  EXPECT_NE(FileBytes("Profile"), profile0);
  EXPECT_EQ(Saved("Profile")["level"], 30);
  EXPECT_FALSE(profile->dirty);
  EXPECT_EQ(FileBytes("Wallet"), wallet0) << "a clean object is not rewritten";
}

TEST_F(LocalDataTest, ANewSaveFrequencyTakesEffectFromTheNextPeriodicSave) {
  Profile* profile = Profile::Ins();
  Step(1);  // first check at t=1, next due after t=21
  LocalData::Ins()->set_SaveDataFrequency(5);
  profile->level = 2;
  profile->DirtyAndNotify();
  Advance(19.5, 0.5);  // t=20.5
  EXPECT_TRUE(profile->dirty) << "the save already scheduled keeps its time";
  Advance(1, 0.5);  // t=21.5
  EXPECT_FALSE(profile->dirty);
  // The save ran at t=21.5 and not at 21.0, because the clock has to pass the due time of 21, not
  // merely reach it. The new interval of 5 s is added from there, giving 26.5.
  EXPECT_FLOAT_EQ(LocalData::Ins()->LastSaveTime(), 26.5f);
  profile->DirtyAndNotify();
  Advance(4.5, 0.5);  // t=26
  EXPECT_TRUE(profile->dirty);
  Advance(1, 0.5);
  EXPECT_FALSE(profile->dirty) << "then every 5 s";
}

TEST_F(LocalDataTest, PauseCallsOnPauseOnEveryObjectAndSavesOnlyTheDirtyOnes) {
  Profile* profile = Profile::Ins();
  Wallet* wallet = Wallet::Ins();
  // Gets the first frame's check out of the way. Otherwise that check, and not the pause, could
  // write the profile marked dirty below.
  Step();
  const Bytes profile0 = FileBytes("Profile"), wallet0 = FileBytes("Wallet");
  TakeHooks();
  profile->level = 40;
  profile->dirty = true;
  Advance(3);
  platform::Application::Pause(true);
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnPause", "Wallet.OnPause"}));
  EXPECT_NE(FileBytes("Profile"), profile0);
  EXPECT_EQ(Saved("Profile")["level"], 40);
  EXPECT_EQ(FileBytes("Wallet"), wallet0);
  // A pause also restarts the interval: the next periodic save is due 20 s after the pause, not 20
  // s after the first check some 3 s earlier.
  EXPECT_NEAR(LocalData::Ins()->LastSaveTime(), platform::Time::unscaledTime() + 20, 1e-3);

  wallet->cash = 5;
  wallet->dirty = true;
  platform::Application::Pause(false);
  EXPECT_TRUE(TakeHooks().empty());
  EXPECT_EQ(FileBytes("Wallet"), wallet0) << "coming back does not save";
  EXPECT_TRUE(wallet->dirty);
}

TEST_F(LocalDataTest, QuitCallsOnQuitAndWritesEveryObject) {
  Profile::Ins();
  Wallet::Ins();
  Step();
  // Taken after the first periodic check, with both objects clean, so a difference later can come
  // only from the quit.
  const Bytes profile0 = FileBytes("Profile"), wallet0 = FileBytes("Wallet");
  TakeHooks();
  platform::Application::Quit();
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnQuit", "Wallet.OnQuit"}));
  EXPECT_NE(FileBytes("Profile"), profile0) << "written even though clean";
  EXPECT_NE(FileBytes("Wallet"), wallet0);
  EXPECT_EQ(Profile::Ins(), nullptr) << "nothing is handed out once the store is gone";
}

TEST_F(LocalDataTest, WithSavingDisallowedOnlyARequestedSaveWrites) {
  Profile* profile = Profile::Ins();
  Wallet* wallet = Wallet::Ins();
  const Bytes profile0 = FileBytes("Profile"), wallet0 = FileBytes("Wallet");
  LocalData::s_allowSave = false;
  profile->dirty = wallet->dirty = true;
  // Long enough for two 20 s intervals, so periodic passes do come due while saving is disallowed.
  Advance(45);
  platform::Application::Pause(true);
  EXPECT_EQ(FileBytes("Profile"), profile0);
  EXPECT_TRUE(profile->dirty);

  wallet->cash = 77;
  wallet->Save();
  EXPECT_EQ(Saved("Wallet")["cash"], 77);
  EXPECT_FALSE(wallet->dirty);

  // Captured again because the requested save has just replaced the file; the quit is compared
  // with this newer content.
  const Bytes wallet1 = FileBytes("Wallet");
  platform::Application::Quit();
  EXPECT_EQ(FileBytes("Profile"), profile0);
  EXPECT_EQ(FileBytes("Wallet"), wallet1);

  // The flag is static and would otherwise outlive this test's engine; the reset puts it back to
  // true.
  platform::Application::Reset();
  EXPECT_TRUE(LocalData::s_allowSave) << "a fresh engine allows saving again";
}

TEST_F(LocalDataTest, AnObjectNotSavedLocallyIsNeverWritten) {
  Settings* settings = Settings::Ins();
  EXPECT_EQ(TakeHooks(), (Strings{"Settings.OnInit", "Settings.OnLoad"}));
  EXPECT_TRUE(settings->dirty) << "its creation wrote nothing, so the mark of OnInit stays";
  Advance(25);
  platform::Application::Pause(true);
  EXPECT_TRUE(settings->dirty) << "periodic and pause saves leave it dirty";
  // Returns true although no file is written: skipping an object that is not saved locally does
  // not count as a failure. The result therefore does not prove that a file exists.
  EXPECT_TRUE(LocalData::Save(settings));
  EXPECT_TRUE(settings->dirty);
  settings->Save();
  EXPECT_FALSE(settings->dirty) << "only its own Save clears the mark";
  platform::Application::Quit();
  // Checked after the quit, which writes even clean objects, so that pass is shown to skip this
  // one too.
  EXPECT_FALSE(fs::exists(File("Settings")));
}

// A save file that does not load costs the class its state for this run, but the file is kept aside.
TEST_F(LocalDataTest, AnUnreadableFileIsKeptAsideAndTheClassStartsNew) {
  // One way to spoil the file, with a piece of text the resulting warning must contain. The
  // spoiling runs while the old engine is still up, and the restart then meets the result.
  struct Case {
    const char* what;
    std::function<void(LocalDataTest&)> spoil;
    const char* reason;
  };
  // Builds a spoiler that stores a wrong document with the right password. Such a file decodes
  // properly and is rejected for its content, unlike the tampered and truncated ones. The document
  // is captured by value because the spoiler runs after this lambda has returned.
  const auto rewrite = [](nlohmann::json doc) {
    return [doc](LocalDataTest& t) { ASSERT_TRUE(SaveStore::SaveJson(Id("Profile"), doc, t.password_)); };
  };
  const std::vector<Case> cases = {
      {"tampered",
       [](LocalDataTest& t) {
         Bytes b = t.FileBytes("Profile");
         // Flips a single bit in the middle; the length stays the same, so the damage can be
         // noticed only from the content.
         b[b.size() / 2] ^= 0x20;
         ASSERT_TRUE(platform::Files::WriteAllBytes(t.File("Profile"), b));
       },
       "altered, cut short"},
      {"truncated",
       [](LocalDataTest& t) {
         Bytes b = t.FileBytes("Profile");
         b.resize(b.size() - 5);
         ASSERT_TRUE(platform::Files::WriteAllBytes(t.File("Profile"), b));
       },
       "altered, cut short"},
      {"not an object", rewrite(nlohmann::json::array({1, 2})), "not an object"},
      {"null", rewrite(nlohmann::json()), "holds no data"},
      {"a field of the wrong type", rewrite({{"level", "high"}}), "type must be number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 77 differs from the starting value of 5, so the checks below can tell a loaded profile from
    // a new one.
    Profile::Ins()->level = 77;
    Profile::Ins()->Save();
    c.spoil(*this);
    // Must be read before the restart and the next request, which moves this file aside and writes
    // a new one under its name.
    const Bytes spoiled = FileBytes("Profile");
    // Removes what the previous case left behind, so that exactly one kept file can be expected
    // for this case.
    for (const auto& kept : KeptFiles()) fs::remove(kept);
    Restart();
    log_.Clear();

    Profile* profile = Profile::Ins();
    EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnInit", "Profile.OnLoad"}));
    EXPECT_EQ(profile->level, 5) << "a new player's state";
    EXPECT_EQ(Saved("Profile")["level"], 5) << "written at once";
    bool warned = false;
    // Searching with rfind from position 0 is a prefix test. The rest of a matching line must name
    // this case's reason, so a rejection on other grounds does not pass.
    for (const auto& line : log_.lines())
      if (line.level == platform::LogLevel::Warning &&
          line.text.rfind("LocalData failed to Profile data with Exception: ", 0) == 0) {
        warned = true;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
      }
    EXPECT_TRUE(warned);
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind(Id("Profile") + ".unreadable-", 0), 0u);
    EXPECT_EQ(platform::Files::ReadAllBytes(kept[0]), spoiled) << "the player's file, byte for byte";
    EXPECT_TRUE(log_.Contains("LocalData kept the unreadable save file of Profile as " + kept[0].string()));
    Restart();
  }
}

// An intact file that merely could not be read this time must still be there, untouched, for the
// next start: the class runs from a new state in memory, and nothing writes over the file.
TEST_F(LocalDataTest, AFileThatCannotBeReadIsNeitherReplacedNorSavedOver) {
  for (const int cause : {EACCES, EMFILE, EIO}) {
    SCOPED_TRACE(std::strerror(cause));
    Profile::Ins()->level = 77;
    Profile::Ins()->Save();
    const Bytes saved = FileBytes("Profile");
    Restart();
    // Set after the restart, so the save above succeeded and the coming load is what fails. The
    // failure is tied to Profile's identifier, which leaves Wallet unaffected.
    SaveStore::SetFailure(Id("Profile"), SaveStore::Operation::Read, cause);
    log_.Clear();

    Profile* profile = Profile::Ins();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->level, 5) << "a new state for this run";
    EXPECT_TRUE(profile->dirty);
    EXPECT_TRUE(log_.Contains("LocalData failed to Profile data with Exception: cannot read the save file"));
    EXPECT_TRUE(log_.Contains(
        "LocalData: the save file of Profile could not be read; Profile runs from a new state in this run and "
        "its file is left as it is"));
    SaveStore::SetFailure(Id("Profile"), SaveStore::Operation::Read, 0);  // the cause goes away

    // From here each way to write is tried: periodic passes, a pause, both forms of Save and a
    // quit. The file stays closed to this run even though reading would work again, since writing
    // now would replace level 77 with a new player's state.
    profile->level = 6;
    profile->DirtyAndNotify();
    Advance(45);
    platform::Application::Pause(true);
    EXPECT_FALSE(LocalData::Save(profile));
    profile->Save();
    Wallet::Ins()->cash = 3;
    platform::Application::Quit();
    EXPECT_EQ(FileBytes("Profile"), saved) << "never written over";
    EXPECT_TRUE(KeptFiles().empty()) << "nor moved aside";
    EXPECT_EQ(Saved("Wallet")["cash"], 3) << "the other classes save as usual";

    Restart();
    EXPECT_EQ(Profile::Ins()->level, 77) << "the next start has the player's progress";
    Restart();
  }
}

// A damaged file that cannot be moved aside is the only copy of what the player had: kept as it is.
TEST_F(LocalDataTest, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
  Profile::Ins()->level = 77;
  Profile::Ins()->Save();
  Bytes damaged = FileBytes("Profile");
  damaged[damaged.size() / 2] ^= 0x20;
  ASSERT_TRUE(platform::Files::WriteAllBytes(File("Profile"), damaged));
  Restart();
  // Here the file can be read but is damaged, and it is the move aside that fails. Starting new
  // would normally write at once, which would destroy the damaged original.
  SaveStore::SetFailure(Id("Profile"), SaveStore::Operation::KeepAside, EROFS);
  log_.Clear();

  Profile* profile = Profile::Ins();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->level, 5);
  EXPECT_TRUE(log_.Contains(
      "LocalData: the unreadable save file of Profile could not be kept aside; Profile runs from a new state in "
      "this run and its file is left as it is"));
  SaveStore::SetFailure(Id("Profile"), SaveStore::Operation::KeepAside, 0);  // the folder is writable again
  // Marks the profile so that the periodic passes and the quit have a reason to write; the
  // decision made at load time must hold although the move would now succeed.
  profile->DirtyAndNotify();
  Advance(45);
  platform::Application::Quit();
  EXPECT_EQ(FileBytes("Profile"), damaged) << "never written over";
  EXPECT_TRUE(KeptFiles().empty());

  Restart();
  log_.Clear();
  EXPECT_EQ(Profile::Ins()->level, 5);
  const auto kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u) << "the next start keeps it aside as usual";
  EXPECT_EQ(platform::Files::ReadAllBytes(kept[0]), damaged);
  EXPECT_EQ(Saved("Profile")["level"], 5);
}

// A file as the store wrote them before its keys changed (the password key derived per file): it still
// loads, and its next save writes it in the current form.
TEST_F(LocalDataTest, AFileOfTheOldFormLoadsAndIsRewrittenOnItsNextSave) {
  // Fixed bytes, because a save made here would come out in the current form. They depend on the
  // password they were written with, so changing that build setting means replacing them.
  const Bytes old = platform::Base64::Decode(
                        "WlNBVgEQJwAA+eYx3FaE8OJ0ovBiOWhXiqNqWbh/oO8LcvaMl7+H/mXBYc4bEqAkf7Ac/IQb5eVwy2pEe0JexoNrzgLYGIs2"
                        "WZorxGXE+5fKs+AQ1GUvKOk+u1pknDenZqTbNHdih4hloNNEFrLftL3kJJY=")
                        .value();
  ASSERT_TRUE(platform::Files::WriteAllBytes(File("Profile"), old));
  Profile* profile = Profile::Ins();
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnLoad"}));
  EXPECT_EQ(profile->level, 42);
  EXPECT_EQ(profile->nickname, "Ann");
  EXPECT_EQ(profile->badges, (std::vector<int>{3, 1}));
  // Runs the first periodic check, which must find the loaded object clean; loading an old file
  // does not mark it for conversion.
  Step();
  EXPECT_EQ(FileBytes("Profile"), old) << "loading alone writes nothing";

  profile->level = 43;
  profile->Save();
  const Bytes now = FileBytes("Profile");
  // Guards the index below: the byte at offset 4 tells the forms apart and is 2 in the current
  // one.
  ASSERT_GT(now.size(), 4u);
  EXPECT_EQ(now[4], 2) << "the current form";
  Restart();
  EXPECT_EQ(Profile::Ins()->level, 43);
  EXPECT_EQ(Profile::Ins()->nickname, "Ann");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(LocalDataTest, AnObjectWhoseOnLoadFailsStartsNewAndItsFileIsKept) {
  Fragile* fragile = Fragile::Ins();
  // Saved as true, so after the restart the loaded object throws from its OnLoad. The replacement
  // has the default of false and gets through.
  fragile->explodeOnLoad = true;
  fragile->Save();
  Restart();

  Fragile* fresh = Fragile::Ins();
  ASSERT_NE(fresh, nullptr);
  // The first OnLoad belongs to the object read from the file; the OnInit and second OnLoad belong
  // to its replacement.
  EXPECT_EQ(TakeHooks(), (Strings{"Fragile.OnLoad", "Fragile.OnInit", "Fragile.OnLoad"}));
  EXPECT_FALSE(fresh->explodeOnLoad);
  EXPECT_EQ(LocalData::Ins()->userDatas().size(), 1u) << "the half-loaded object was replaced";
  EXPECT_TRUE(log_.Contains("LocalData failed to Fragile data with Exception: boom"));
  const auto kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u);
  // Copied under a simple name because LoadJson takes a name within the save folder; the kept file
  // itself stays as it is.
  ASSERT_TRUE(platform::Files::WriteAllBytes(dir_.path() / "copy", *platform::Files::ReadAllBytes(kept[0])));
  EXPECT_EQ(SaveStore::LoadJson("copy", password_), (nlohmann::json{{"explodeOnLoad", true}}))
      << "what was saved can still be read";
}

TEST_F(LocalDataTest, AFailedWriteLeavesTheObjectDirtyAndTheRestOfThePassIsWritten) {
  Profile* profile = Profile::Ins();
  Wallet* wallet = Wallet::Ins();
  Step();
  // A folder where Profile's file goes: every write of it fails until the folder is gone.
  fs::remove(File("Profile"));
  // The regular file has to be removed first, since a folder cannot be created over it.
  fs::create_directory(File("Profile"));
  profile->level = 12;
  wallet->cash = 50;
  profile->dirty = wallet->dirty = true;
  log_.Clear();
  Advance(20.5);
  EXPECT_TRUE(profile->dirty) << "not written, so still dirty";
  EXPECT_FALSE(log_.errors().empty());
  EXPECT_FALSE(wallet->dirty) << "the next object of the pass was still written";
  EXPECT_EQ(Saved("Wallet")["cash"], 50);

  profile->Save();
  EXPECT_TRUE(profile->dirty) << "a requested save that fails keeps the mark too";
  EXPECT_FALSE(LocalData::Save(profile));

  fs::remove(File("Profile"));
  // A pass with a failed write still schedules the next one, so another 20 s include a retry. The
  // mark that stayed set makes that pass pick the profile up again.
  Advance(20);
  EXPECT_FALSE(profile->dirty) << "tried again without a new change";
  EXPECT_EQ(Saved("Profile")["level"], 12);
}

TEST_F(LocalDataTest, AFailedFirstWriteIsRetriedByThePeriodicSave) {
  // The folder is in place before the wallet exists, so the write made at creation fails and
  // leaves the object dirty for the first frame's check.
  fs::create_directory(File("Wallet"));
  Wallet* wallet = Wallet::Ins();
  EXPECT_TRUE(wallet->dirty);
  fs::remove(File("Wallet"));
  Step();
  EXPECT_FALSE(wallet->dirty);
  EXPECT_EQ(Saved("Wallet")["cash"], 0);
}

TEST_F(LocalDataTest, DeleteAllForgetsAndDeletesAllButProtectedObjects) {
  Profile* profile = Profile::Ins();
  Keeper* keeper = Keeper::Ins();
  int deleted = 0;
  // Subscribers of OnDelete are told separately from the OnWillDeleted hook, so the two are
  // counted separately. Keeper, which survives, gets no such hook call.
  profile->OnDelete.Add([&] { ++deleted; });
  TakeHooks();
  LocalData::DeleteAll();
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnWillDeleted"}));
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(fs::exists(File("Profile")));
  EXPECT_TRUE(fs::exists(File("Keeper")));
  ASSERT_EQ(LocalData::Ins()->userDatas().size(), 1u);
  EXPECT_EQ(Keeper::Ins(), keeper);

  Profile::Ins();
  EXPECT_EQ(TakeHooks(), (Strings{"Profile.OnInit", "Profile.OnLoad"})) << "the next request starts over";
  EXPECT_TRUE(fs::exists(File("Profile")));
}

TEST_F(LocalDataTest, WithoutAPasswordNoFileIsReadOrReplaced) {
  Profile::Ins()->level = 61;
  Profile::Ins()->Save();
  const Bytes saved = FileBytes("Profile");
  Restart();
  // Removed after the restart, because the save above still needed the password. A missing
  // password is treated like a file that could not be read, not like a damaged one: Profile runs
  // from a new state, stays dirty, and its file is neither moved nor written.
  platform::BuildSettings::SetForTesting(LocalData::kPasswordSetting, std::nullopt);
  log_.Clear();

  Profile* profile = Profile::Ins();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(log_.Contains("\"savePassword\" is missing"));
  EXPECT_EQ(profile->level, 5);
  EXPECT_TRUE(profile->dirty);
  platform::Application::Quit();
  EXPECT_EQ(FileBytes("Profile"), saved);
  EXPECT_TRUE(KeptFiles().empty());
}

namespace other {
// Has the same short name as the Profile used elsewhere in these tests but is an unrelated type.
// Names decide the file, so both would otherwise claim the same one.
class Profile : public zelko::BaseUserData {};
}  // namespace other

TEST_F(LocalDataTest, TwoClassesOfOneShortNameDoNotShareAnInstance) {
  ASSERT_NE(Profile::Ins(), nullptr);
  // The class that asked first keeps the name. The second gets null and a log entry instead of a
  // pointer to an object of the wrong type.
  EXPECT_EQ(LocalData::Get<other::Profile>(), nullptr);
  EXPECT_TRUE(log_.Contains("the name Profile is taken by another class"));
}

}  // namespace
}  // namespace player_test
