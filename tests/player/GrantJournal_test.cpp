/*
 * Tests that a reward reaches the player's saved stores once, even when the app stops halfway. An
 * entry lists steps; Record writes it to the journal, Apply carries the steps out and saves the
 * stores, and Grant does both. What is still open after a stop is finished by ApplyOpen at the
 * next start. The tests play a stop by making one file's write fail, or by skipping a save, and
 * then restarting, which drops memory and keeps the files. Steps on stores count once, while
 * effects outside them may repeat.
 */
#include "player/GrantJournal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/BuildSettings.h"
#include "platform/SaveStore.h"
#include "player/InventoryDesign.h"
#include "player/LocalData.h"
#include "player/RewardConsumer.h"
#include "player/UserCurrency.h"
#include "player/UserInventory.h"

namespace cloud_test {
namespace {

using platform::SaveStore;
using zelko::GrantEntry;
using zelko::GrantJournal;
using zelko::LocalData;

// A store of the tests' own that claims, as quests and achievements do.
class ClaimBook : public zelko::BaseUserData {
 public:
  // The same text registers the store with the journal and ties a RewardGrant to it, so the two
  // have to agree.
  static constexpr const char* kStoreName = "ClaimBook";
  std::vector<int> claimed;
  ZELKO_SAVED_FIELDS(zelko::BaseUserData, claimed)
  static ClaimBook* Ins() { return LocalData::Get<ClaimBook>(); }
};

// Effects run once per closed entry; counted here.
int& EffectRuns() {
  // Lives in the test process and so survives Restart(), which lets a test count runs on both
  // sides of a stop; SetUp sets it back to 0.
  static int runs = 0;
  return runs;
}

// Runs during static initialisation, once for the whole program. The store is given as a function
// and not as a pointer because Restart() drops the objects in memory, and a pointer taken here
// would go stale.
[[maybe_unused]] const bool kRegistered = [] {
  GrantJournal::RegisterStore(ClaimBook::kStoreName, []() -> zelko::BaseUserData* { return ClaimBook::Ins(); });
  GrantJournal::RegisterKind("testEffect", zelko::GrantKind{{}, {}, [](const zelko::GrantStep&) { ++EffectRuns(); }});
  return true;
}();

std::string FileOf(const char* shortName) { return LocalData::FileIdentifier(shortName); }

class GrantJournalTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    EffectRuns() = 0;
  }
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  static int64_t Potions() {
    auto potion = zelko::UserInventory::Find<zelko::Item>(inv::kElixir);
    // An item the inventory does not hold counts as 0, so amounts before and after a grant can be
    // compared.
    return potion ? potion->Amount() : 0;
  }
  // 25 coins and 2 potions, and an effect: two stores and one step outside them.
  static GrantEntry CoinsAndPotions() {
    GrantEntry entry;
    // A fresh id on each call makes every result a grant of its own; the test of keys replaces it
    // with a fixed one.
    entry.id = GrantJournal::NewId("test-");
    entry.source = "coins and potions";
    entry.Add("currency", zelko::RewardConsumer::CurrencyStep(ids::kCoin, 25, true));
    entry.Add("item", {{"item", inv::kElixir}, {"amount", 2}});
    entry.Add("testEffect", nlohmann::json::object());
    return entry;
  }
  // A new process: what memory held is gone, the files stay; then the start-up's pass.
  void RestartAndFinish() {
    Restart();
    GrantJournal::ApplyOpen();
  }
};

TEST_F(GrantJournalTest, AGrantIsAppliedOnceAndLeavesNothingOpen) {
  const double coins = Coins();
  const int64_t potions = Potions();
  const GrantEntry entry = CoinsAndPotions();
  ASSERT_TRUE(GrantJournal::Grant(entry));
  EXPECT_EQ(Coins(), coins + 25);
  EXPECT_EQ(Potions(), potions + 2);
  EXPECT_EQ(EffectRuns(), 1);
  EXPECT_FALSE(GrantJournal::IsOpen(entry.id));
  EXPECT_FALSE(GrantJournal::Apply(entry.id));  // closed: nothing happens again
  RestartAndFinish();
  EXPECT_EQ(Coins(), coins + 25);
  EXPECT_EQ(Potions(), potions + 2);
  EXPECT_EQ(EffectRuns(), 1);
}

// Each write that may fail stands for a kill at that point: what is on disk is what a kill leaves.
TEST_F(GrantJournalTest, AGrantCutShortAtAnyWriteIsFinishedOnceAtTheNextStart) {
  // Effects wait for every store; one that went out before a stop goes out again (at least once).
  struct Case {
    const char* failedWrite;
    int effectsBeforeRestart;
    int effectsInAll;
  };
  // A failed store write holds the effect back, hence 0 runs before the restart and 1 in all; a
  // store that did reach the disk must not be paid again. With the journal's write failing, both
  // stores are written and the effect has run, but the entry could not be closed on disk, so the
  // effect runs a second time: 1, then 2.
  for (const Case c : {Case{"UserCurrency", 0, 1}, Case{"UserInventory", 0, 1}, Case{GrantJournal::kFileName, 1, 2}}) {
    SCOPED_TRACE(c.failedWrite);
    Restart();
    const double coins = Coins();
    const int64_t potions = Potions();
    EffectRuns() = 0;
    const GrantEntry entry = CoinsAndPotions();
    // Record and Apply are called apart so that the failure can be armed between them. Armed
    // earlier, the journal's case would already stop at Record and the steps would not be reached.
    ASSERT_TRUE(GrantJournal::Record(entry));
    SaveStore::SetFailure(FileOf(c.failedWrite), SaveStore::Operation::Write, ENOSPC);
    EXPECT_TRUE(GrantJournal::Apply(entry.id));  // given in memory, not all on disk
    EXPECT_EQ(EffectRuns(), c.effectsBeforeRestart);
    // An error number of 0 lifts the failure, as the next start has to be able to write.
    SaveStore::SetFailure(FileOf(c.failedWrite), SaveStore::Operation::Write, 0);
    RestartAndFinish();
    EXPECT_EQ(Coins(), coins + 25);
    EXPECT_EQ(Potions(), potions + 2);
    EXPECT_EQ(EffectRuns(), c.effectsInAll);
    EXPECT_FALSE(GrantJournal::IsOpen(entry.id));
    // A second start shows that the entry is closed on disk too: an open one would run the effect
    // again.
    RestartAndFinish();
    EXPECT_EQ(Coins(), coins + 25);
    EXPECT_EQ(EffectRuns(), c.effectsInAll);
  }
}

TEST_F(GrantJournalTest, AGrantThatCanNotBeRecordedChangesNothing) {
  const double coins = Coins();
  // The journal is written first. Without a recorded entry a stop could not be made good, so no
  // coin is given and no effect runs.
  SaveStore::SetFailure(FileOf(GrantJournal::kFileName), SaveStore::Operation::Write, EROFS);
  EXPECT_FALSE(GrantJournal::Grant(CoinsAndPotions()));
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(EffectRuns(), 0);
}

TEST_F(GrantJournalTest, AKeyGrantsOnceEvenAcrossAStart) {
  GrantEntry entry = CoinsAndPotions();
  entry.id = "purchase:T-1";
  // Makes the journal remember the id after the entry is closed, so the same purchase is refused
  // both in this run and after a restart.
  entry.keyed = true;
  const double coins = Coins();
  ASSERT_TRUE(GrantJournal::Grant(entry));
  EXPECT_FALSE(GrantJournal::Record(entry));
  RestartAndFinish();
  EXPECT_TRUE(GrantJournal::Knows("purchase:T-1"));
  EXPECT_FALSE(GrantJournal::Grant(entry));
  EXPECT_EQ(Coins(), coins + 25);
  // Keys of an earlier version's list are known the same way.
  ASSERT_TRUE(GrantJournal::RememberKeys({"purchase:OLD-7"}));
  RestartAndFinish();
  EXPECT_TRUE(GrantJournal::Knows("purchase:OLD-7"));
}

TEST_F(GrantJournalTest, AClaimIsPaidOnlyWhenItsStoreKeptIt) {
  for (const bool storeWritten : {false, true}) {
    SCOPED_TRACE(storeWritten ? "the claim was written" : "the app stopped before the claim was written");
    Restart();
    const double coins = Coins();
    // Ties the entry to ClaimBook. After a stop, what that store kept decides: with the claim on
    // disk the 10 coins are owed, and without it the entry is closed unpaid.
    zelko::RewardGrant grant("claim 3", ClaimBook::Ins(), ClaimBook::kStoreName);
    grant.entry().Add("currency", zelko::RewardConsumer::CurrencyStep(ids::kCoin, 10, true));
    // Recorded before the claim is made, so a claim that reached the disk has its entry there too.
    ASSERT_TRUE(grant.Record());
    ClaimBook::Ins()->claimed.push_back(3);
    if (storeWritten) {
      ASSERT_TRUE(LocalData::Save(ClaimBook::Ins()));
    }
    RestartAndFinish();
    const bool claimed = !ClaimBook::Ins()->claimed.empty();
    EXPECT_EQ(claimed, storeWritten);
    EXPECT_EQ(Coins(), coins + (storeWritten ? 10 : 0));
    EXPECT_FALSE(GrantJournal::IsOpen(grant.entry().id));
    // Empties the saved list, so a claim seen in one pass can not come from another.
    ClaimBook::Ins()->claimed.clear();
    ASSERT_TRUE(LocalData::Save(ClaimBook::Ins()));
  }
}

TEST_F(GrantJournalTest, WritesDuringAGrantWaitForTheWholeEntry) {
  // A listener saves the wallet after the first of two currency steps: that write must not keep half.
  GrantEntry entry;
  entry.id = GrantJournal::NewId("test-");
  entry.source = "two payments";
  entry.Add("currency", zelko::RewardConsumer::CurrencyStep(ids::kCoin, 5, true));
  entry.Add("currency", zelko::RewardConsumer::CurrencyStep(ids::kCoin, 7, true));
  const double coins = Coins();
  // Puts a wallet file on disk that holds no appliedGrants, so the listener has something to load
  // and a write during the grant would show.
  ASSERT_TRUE(LocalData::Save(zelko::UserCurrency::Ins()));
  int saves = 0;
  auto saver = zelko::UserCurrency::Ins()->OnCurrencyAdded.Connect([&](zelko::Currency&, zelko::UnitApplyType) {
    ++saves;
    // This save has to be put off until the entry is through: a file holding the first 5 of 12
    // coins could be neither paid again nor skipped.
    zelko::UserCurrency::Ins()->Save();
    auto onDisk = SaveStore::LoadJson(FileOf("UserCurrency"), platform::BuildSettings::GetString("savePassword").value());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_FALSE(onDisk->contains("appliedGrants")) << "a file was written in the middle of a grant";
  });
  ASSERT_TRUE(GrantJournal::Record(entry));
  // Then the app stops inside the grant.
  SaveStore::SetFailure(FileOf("UserCurrency"), SaveStore::Operation::Write, EIO);
  GrantJournal::Apply(entry.id);
  SaveStore::SetFailure(FileOf("UserCurrency"), SaveStore::Operation::Write, 0);
  // Disconnected before the restart, so that finishing the entry does not raise the count.
  saver.Disconnect();
  // One call per currency step, which proves that the listener did run between the two.
  EXPECT_EQ(saves, 2);
  RestartAndFinish();
  // 5 + 7 = 12, paid in full by the second pass: the failed write left no part of the grant on
  // disk.
  EXPECT_EQ(Coins(), coins + 12);
}

TEST_F(GrantJournalTest, ADamagedJournalIsKeptAsideAndAnUnreadableOneIsNeverOverwritten) {
  ASSERT_TRUE(GrantJournal::Record(CoinsAndPotions()));
  const auto path = SaveStore::PathOf(FileOf(GrantJournal::kFileName)).value();
  {
    Restart();
    // A read error says nothing about the content, so the journal refuses to write and the file
    // stays for a later start.
    SaveStore::SetFailure(FileOf(GrantJournal::kFileName), SaveStore::Operation::Read, EIO);
    EXPECT_FALSE(GrantJournal::Writable());
    EXPECT_FALSE(GrantJournal::Grant(CoinsAndPotions()));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  Restart();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a journal";
  // Drops the journal held in memory, so the damaged text is what gets read.
  Restart();
  const double coins = Coins();
  EXPECT_TRUE(GrantJournal::Grant(CoinsAndPotions()));
  // 25 and not 50: the entry recorded at the top was in the file that got damaged, and it is not
  // carried over.
  EXPECT_EQ(Coins(), coins + 25);
  bool keptAside = false;
  for (const auto& file : std::filesystem::directory_iterator(path.parent_path()))
    keptAside |= file.path().filename().string().find(".unreadable-") != std::string::npos;
  EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace cloud_test
