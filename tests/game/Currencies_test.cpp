// The game's currency facades, its money counter and the profile facade: every read and write goes to
// the wallet or the profile, the facades find the new wallet after the player data is deleted, and
// winnings that Cash cannot take yet stay kept until a credit succeeds.
#include <gtest/gtest.h>

#include <algorithm>

#include "definitions/GameDefinitionAsset.h"
#include "game/CustomUserCurrency.h"
#include "game/UserProperty.h"
#include "game/Winnings.h"
#include "leaderboard/Leaderboard.h"
#include "platform/PlayerPrefs.h"
#include "platform/SaveStore.h"
#include "player/LocalData.h"
#include "player/UserCurrency.h"
#include "game/GameFixture.h"
#include "support/LeaderboardRecorder.h"

namespace game_test {
namespace {

constexpr double kCashMax = 99999999;  // the maximum of "Cash" in the design data

class CurrenciesTest : public GameTest {
 protected:
  test_support::LeaderboardRecorder leaderboard_;
  static void WithoutCashInTheDesign() {
    auto& list = zelko::GameDefinitionAsset::Ins()->currencies;
    std::erase_if(list, [](const auto& c) { return c->name == "Cash"; });
  }
  size_t MissingCashReports() const {
    return static_cast<size_t>(std::count_if(log_.lines().begin(), log_.lines().end(), [](const auto& l) {
      return l.text.find("Can not find currency Cash") != std::string::npos;
    }));
  }
  static CustomUserCurrency* Counter() {
    auto* object = platform::GameObject::Find("GameCanvas/View/MainMenu/CashCounter");
    return object ? object->GetComponent<CustomUserCurrency>() : nullptr;
  }
};

TEST_F(CurrenciesTest, TheFacadesReadAndWriteTheWalletAndAddingNothingChangesAndSavesNothing) {
  const std::string file = zelko::LocalData::FileIdentifier("UserCurrency");
  ASSERT_NE(Cash::Currency(), nullptr);
  EXPECT_EQ(Cash::Currency(), zelko::UserCurrency::Get("Cash"));
  EXPECT_EQ(Coin::Currency(), zelko::UserCurrency::Get("Coin"));
  EXPECT_NE(Cash::Currency(), Coin::Currency());
  const bool savedBefore = platform::SaveStore::Exists(file);
  EXPECT_TRUE(Cash::AddValue(0, true));
  EXPECT_EQ(Cash::Value(), 0);
  EXPECT_FALSE(zelko::UserCurrency::Ins()->dirty);
  EXPECT_EQ(platform::SaveStore::Exists(file), savedBefore) << "a change of 0 writes nothing";
  // A real change is stored and written at once.
  EXPECT_TRUE(Cash::AddValue(1250, true));
  EXPECT_TRUE(platform::SaveStore::Exists(file));
  EXPECT_FALSE(zelko::UserCurrency::Ins()->dirty);
  EXPECT_EQ(zelko::UserCurrency::Get("Cash")->Value(), 1250);
  Coin::SetValue(40);
  Coin::AddValue(-15, false);
  EXPECT_EQ(zelko::UserCurrency::Get("Coin")->Value(), 25);
  EXPECT_EQ(Cash::Value(), 1250) << "each facade has its own currency";
}

TEST_F(CurrenciesTest, TheMoneyCounterShowsTheWholeBalanceWithSeparatorsAndNoSign) {
  CustomUserCurrency* counter = Counter();
  ASSERT_NE(counter, nullptr);
  for (double balance : {0.0, 1250.0, 1250.9, 10000000.0, kCashMax}) {
    Cash::SetValue(balance);
    Step();
    EXPECT_EQ(counter->valueText->text(), GameUIManager::FormatMoney(static_cast<int>(balance), false)) << balance;
  }
  // The whole amount, not the short form of the base counter.
  EXPECT_NE(counter->valueText->text().find("99,999,999"), std::string::npos);
}

TEST_F(CurrenciesTest, WinningsPastTheMaximumStoreTheMaximumAndReportIt) {
  Cash::SetValue(kCashMax - 100);
  zelko::UserCurrency::Ins()->Save();
  // The winnings of a finished game, waiting for their credit at the next start.
  platform::PlayerPrefs::SetInt(Winnings::kPendingWinnings, 500000);
  platform::PlayerPrefs::SetString(Winnings::kPendingWinningsBase, "");
  platform::PlayerPrefs::Save();
  Restart();
  EXPECT_EQ(Cash::Value(), kCashMax);
  ASSERT_FALSE(leaderboard_.Scores().empty());
  EXPECT_EQ(leaderboard_.Scores().back(), static_cast<uint64_t>(kCashMax));
}

TEST_F(CurrenciesTest, AfterThePlayerDataIsDeletedTheFacadesUseTheNewWallet) {
  Cash::SetValue(777);
  Coin::SetValue(5);
  const auto oldCash = Cash::Currency();
  zelko::LocalData::DeleteAll();
  EXPECT_EQ(Cash::Value(), 0) << "the new wallet's balance, not the old object's";
  EXPECT_NE(Cash::Currency(), oldCash);
  EXPECT_EQ(Cash::Currency(), zelko::UserCurrency::Get("Cash"));
  EXPECT_EQ(Coin::Currency(), zelko::UserCurrency::Get("Coin"));
  Cash::AddValue(30, true);
  EXPECT_EQ(zelko::UserCurrency::Get("Cash")->Value(), 30);
  EXPECT_EQ(oldCash->Value(), 777);
  // Subscriptions go to the new wallet's currency too.
  struct Probe : zelko::IObserver {
    int calls = 0;
    void OnNotify(zelko::IObservable*, const std::vector<std::string>&) override { ++calls; }
  } probe;
  Cash::Subscribe(&probe, false);
  const int subscribed = probe.calls;
  EXPECT_GE(subscribed, 1);
  Cash::AddValue(1, false);
  EXPECT_GT(probe.calls, subscribed);
  Cash::Unsubscribe(&probe);
  const int unsubscribed = probe.calls;
  Cash::AddValue(1, false);
  EXPECT_EQ(probe.calls, unsubscribed);
}

TEST_F(CurrenciesTest, WithoutCashInTheDesignTheWinningsAreKeptUntilACreditSucceeds) {
  Restart({}, WithoutCashInTheDesign);
  ASSERT_EQ(Cash::Currency(), nullptr);
  const GameRecord first = PlayGame(GameMode::Mode_500, [](int) { return true; }, 0, 0.25);
  ASSERT_TRUE(first.returned);
  ASSERT_GT(first.winnings, 0);
  // Nothing was credited and no score of 0 went out in place of a balance: the winnings stay owed.
  EXPECT_TRUE(leaderboard_.Scores().empty());
  EXPECT_EQ(zelko::GrantJournal::OpenEntries().size(), 1u);
  const GameRecord second = PlayGame(GameMode::Mode24_500, [](int) { return true; }, 0, 0.25);
  ASSERT_TRUE(second.returned);
  EXPECT_EQ(zelko::GrantJournal::OpenEntries().size(), 2u);
  EXPECT_EQ(MissingCashReports(), 1u) << "reported once, however often the facade is used";
  EXPECT_TRUE(log_.Contains("it stays open"));

  // The next version's design data has Cash again: the next start credits both games.
  platform::Application::Quit();
  Restart();
  EXPECT_EQ(Cash::Value(), first.winnings + second.winnings);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
  ASSERT_FALSE(leaderboard_.Scores().empty());
  EXPECT_EQ(leaderboard_.Scores().back(), static_cast<uint64_t>(first.winnings + second.winnings));
}

TEST_F(CurrenciesTest, ThePlayerFacadeForwardsToTheProfile) {
  UserProperty::set_Name("Ada");
  EXPECT_EQ(zelko::UserData::UserName(), "Ada");
  EXPECT_EQ(UserProperty::Name(), "Ada");
  UserProperty::set_Language("French");
  EXPECT_EQ(zelko::UserData::Language(), "French");
  UserProperty::set_UserId("u-42");
  EXPECT_EQ(zelko::UserData::UserId(), "u-42");
  for (bool on : {false, true}) {
    UserProperty::set_MusicOn(on);
    UserProperty::set_SfxOn(!on);
    UserProperty::set_HapticOn(on);
    UserProperty::set_Linked(!on);
    EXPECT_EQ(zelko::UserData::MusicOn(), on);
    EXPECT_EQ(zelko::UserData::SfxOn(), !on);
    EXPECT_EQ(zelko::UserData::HapticOn(), on);
    EXPECT_EQ(zelko::UserData::Linked(), !on);
    EXPECT_EQ(UserProperty::MusicOn(), on);
  }
  EXPECT_EQ(UserProperty::FirstLoginDay(), zelko::UserData::FirstLoginDay());
  EXPECT_EQ(UserProperty::OfflineDay(), zelko::UserData::OfflineDay());
  // The game's profile has no VIP or premium stat: they read 0 and a write changes nothing.
  EXPECT_EQ(UserProperty::Vip().AsInt(), 0);
  UserProperty::set_Vip(zelko::StatValue(3));
  EXPECT_EQ(UserProperty::Vip().AsInt(), 0);
  EXPECT_EQ(UserProperty::Premium().AsInt(), 0);
  // Save writes the profile now: a restart without the quit save still has it.
  UserProperty::Save();
  Restart();
  EXPECT_EQ(zelko::UserData::Language(), "French");
}

}  // namespace
}  // namespace game_test
