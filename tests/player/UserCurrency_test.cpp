/*
 * Checks the player's wallet from three sides: changing a balance, refilling it over time and
 * mirroring it to a cloud document. Tests change currencies through the shared wallet, then
 * compare balances, events, tracked analytics, saved files and the fake store. The base fixture
 * writes the design data, so expected numbers come from it: Coin starts at 50, Energy at its cap
 * of 20, and Token stops at 1000. Cloud tests turn remote storage on first, attach the updater,
 * load the document, then call Update to send what is queued. Restart drops unsaved state, so a
 * balance read after it comes from what was stored.
 */
#include "player/UserCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "online/RemoteDataManager.h"
#include "player/PlayerCloudTest.h"
#include "player/UserData.h"
#include "tracking/TrackingManager.h"

namespace cloud_test {
namespace {

using zelko::Currency;
using zelko::UnitApplyType;
using zelko::UserCurrency;
using zelko::tracking::TrackingManager;
using Strings = std::vector<std::string>;

class UserCurrencyTest : public PlayerCloudTest {
 protected:
  void TearDown() override {
    if (UserCurrency::Ins())
      for (Probe* p : probes_) UserCurrency::Ins()->Unsubscribe(p);
    PlayerCloudTest::TearDown();
  }
  static UserCurrency& Wallet() { return *UserCurrency::Ins(); }
  static std::shared_ptr<Currency> Get(int32_t id) { return UserCurrency::Get(id); }
  std::shared_ptr<zelko::FirestoreUserData> Connect() {
    RegisterFactory();
    // The updater has to be attached before the document loads, because loading is when a new
    // document is filled from the wallet or an existing one sets its balances.
    Wallet().CreateRemoteUpdater();
    return LoadDocument();
  }
  // Flattens each tracked event to its name followed by " key=value" pairs in the container's
  // order, so a test compares plain text. A parameter with an empty value still shows, as in
  // "source=".
  static Strings Tracked() {
    Strings out;
    for (const auto& e : TrackingManager::TrackedEvents()) {
      std::string line = e.name;
      for (const auto& [key, value] : e.parameters) line += " " + key + "=" + value;
      out.push_back(line);
    }
    return out;
  }
  std::vector<Probe*> probes_;
};

TEST_F(UserCurrencyTest, TheWalletHoldsOneCurrencyPerDefinition) {
  UserCurrency& w = Wallet();
  ASSERT_EQ(w.Currencies().size(), 4u);
  // The wallet keeps the order of the definitions asset: Cash, Coin, Energy, Token.
  EXPECT_EQ(w.Currencies()[0]->Id(), ids::kCash);
  EXPECT_EQ(w.Currencies()[3]->Id(), ids::kToken);
  EXPECT_EQ(UserCurrency::Get("Coin"), Get(ids::kCoin));
  EXPECT_EQ(Get(ids::kCoin)->Value(), 50);
  EXPECT_EQ(Get(ids::kCoin)->LastValue(), 50);
  EXPECT_EQ(Get(ids::kCoin)->ToString(), "Coin");
  EXPECT_EQ(Get(ids::kCoin)->Icon(), zelko::SpriteRef("CoinIcon"));
  EXPECT_EQ(UserCurrency::Get(77), nullptr);
  EXPECT_EQ(UserCurrency::Get("Gold"), nullptr);
  ASSERT_EQ(w.GrowableCurrencies().size(), 1u);
  EXPECT_EQ(w.GrowableCurrencies()[0]->Name(), "Energy");
  EXPECT_FALSE(w.dirty);
}

// One AddValue call and its expected outcome. The modifier is the change really made after
// clamping, not the amount asked for; added and used count the calls of the two wallet events.
struct AddCase {
  const char* name;
  int32_t currency;
  double start;
  double add;
  double balance;
  double modifier;
  int added;
  int used;
  std::string tracked;  // "" for none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddValue : public UserCurrencyTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddValue, ClampsAndReportsTheChangeMade) {
  const auto& c = GetParam();
  auto currency = Get(c.currency);
  currency->SetValue(c.start);
  // Setting the starting balance must not count as part of the case: the save leaves the wallet
  // clean, so the dirty check at the end sees AddValue alone.
  Wallet().Save();
  int added = 0, used = 0;
  Wallet().OnCurrencyAdded.Add([&](Currency& which, UnitApplyType type) {
    EXPECT_EQ(&which, currency.get());
    EXPECT_EQ(type, UnitApplyType::Bundle);
    ++added;
  });
  Wallet().OnCurrencyUsed.Add([&](Currency&, UnitApplyType) { ++used; });

  // Passing false holds back the save that AddValue otherwise makes, which would clear the dirty
  // flag before it is checked.
  currency->AddValue(c.add, false, UnitApplyType::Bundle);
  EXPECT_EQ(currency->Value(), c.balance);
  EXPECT_EQ(currency->Modifier(), c.modifier);
  EXPECT_EQ(added, c.added);
  EXPECT_EQ(used, c.used);
  EXPECT_EQ(Tracked(), c.tracked.empty() ? Strings{} : Strings{c.tracked});
  // Only a real call marks the wallet and the gain for the collect animation.
  EXPECT_EQ(Wallet().dirty, c.add != 0);
  EXPECT_EQ(currency->NewValueChanged(), c.add != 0);
}

// Each limit is hit from both a partial and a blocked change. Adding 100 to 99999990 stops at
// 99999999, so 9 is applied and reported; taking 8 from 5 stops at 0, so -5 is. When clamping
// leaves no change at all, as with 10 more on a full Token, no event is raised and nothing is
// tracked.
INSTANTIATE_TEST_SUITE_P(
    Currency, AddValue,
    ::testing::Values(
        AddCase{"UpToTheMaximum", ids::kCash, 99999990, 100, 99999999, 9, 1, 0,
                "earn_virtual_currency source= value=9 virtual_currency_name=Cash"},
        AddCase{"DownToZero", ids::kCoin, 5, -8, 0, -5, 0, 1,
                "spend_virtual_currency item_name= value=-5 virtual_currency_name=Coin"},
        AddCase{"FractionTruncatedForAnalytics", ids::kCoin, 50, -20.5, 29.5, -20.5, 0, 1,
                "spend_virtual_currency item_name= value=-20 virtual_currency_name=Coin"},
        AddCase{"Zero", ids::kCoin, 50, 0, 50, 0, 0, 0, ""},
        AddCase{"FullWallet", ids::kToken, 1000, 10, 1000, 0, 0, 0, ""},
        AddCase{"PayingFromZero", ids::kCash, 0, -3, 0, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserCurrencyTest, AChangeStoresNotifiesRaisesReportsThenSaves) {
  auto coin = Get(ids::kCoin);
  UserCurrency& w = Wallet();
  Strings steps;
  Probe probe;
  coin->Subscribe(&probe);
  probes_.push_back(&probe);
  // Set after Subscribe, so a call made while subscribing would not enter the recorded steps.
  probe.onNotify = [&] { steps.push_back("notify " + coin->ValueString() + (w.dirty ? " dirty" : "")); };
  w.OnCurrencyAdded.Add([&](Currency&, UnitApplyType) {
    steps.push_back("added tracked=" + std::to_string(TrackingManager::TrackedEvents().size()));
  });
  coin->AddValue(25);
  steps.push_back(std::string("after") + (w.dirty ? " dirty" : " saved"));
  // Observers already see the new balance, 50 + 25 = 75, while the wallet is still unsaved; the
  // event comes next with nothing tracked yet; the save is done by the time AddValue returns.
  EXPECT_EQ(steps, (Strings{"notify 75 dirty", "added tracked=0", "after saved"}));
  EXPECT_EQ(Tracked().size(), 1u);

  Restart();
  EXPECT_EQ(Get(ids::kCoin)->Value(), 75);
}

TEST_F(UserCurrencyTest, WithoutForceSaveTheChangeWaitsForTheNextSave) {
  Get(ids::kCoin)->AddValue(25, false);
  EXPECT_TRUE(Wallet().dirty);
  Restart();  // no save ran
  EXPECT_EQ(Get(ids::kCoin)->Value(), 50);
}

TEST_F(UserCurrencyTest, SetValueClampsAndNotifiesWithoutEvents) {
  auto token = Get(ids::kToken);
  Probe probe;
  token->Subscribe(&probe);
  probes_.push_back(&probe);
  // Counting starts here, so a notification made by subscribing is left out.
  probe.count = 0;
  int events = 0;
  Wallet().OnCurrencyAdded.Add([&](Currency&, UnitApplyType) { ++events; });
  token->AddValue(10);
  token->SetValue(5000);
  EXPECT_EQ(token->Value(), 1000);
  // SetValue moves LastValue along with the balance, which leaves no pending change to show.
  EXPECT_EQ(token->LastValue(), 1000);
  EXPECT_EQ(token->Modifier(), 0);
  token->SetValue(-4);
  EXPECT_EQ(token->Value(), 0);
  // One notification for each of the three calls, while the single event and the single tracked
  // entry below belong to AddValue(10).
  EXPECT_EQ(probe.count, 3);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Tracked().size(), 1u);
}

// NaN fails every ordered comparison, so a clamp built on comparisons cannot be relied on to stop
// it. Both entry points must refuse it, log one error each and keep the 50.
TEST_F(UserCurrencyTest, NotANumberIsRefused) {
  auto coin = Get(ids::kCoin);
  coin->AddValue(std::nan(""));
  coin->SetValue(std::nan(""));
  EXPECT_EQ(coin->Value(), 50);
  EXPECT_EQ(log_.errors().size(), 2u);
  EXPECT_TRUE(log_.Contains("Currency Coin: AddValue(NaN) refused"));
}

TEST_F(UserCurrencyTest, HandlersAndObserversFollowTheCurrencyScope) {
  auto coin = Get(ids::kCoin);
  int calls = 0;
  const auto key = coin->Subscribe([&](zelko::BaseUserData*) { ++calls; });
  EXPECT_EQ(calls, 1);  // called at once
  // A change of another currency must not reach this handler. If it did, the count after the next
  // line would be 3 instead of 2.
  Get(ids::kCash)->AddValue(1);
  coin->AddValue(1);
  EXPECT_EQ(calls, 2);
  coin->Unsubscribe(key);
  coin->AddValue(1);
  EXPECT_EQ(calls, 2);
}

// --- refill over virtual time: cap 20, one unit per 600 s ---

class Refill : public UserCurrencyTest {
 protected:
  void SetUp() override {
    UserCurrencyTest::SetUp();
    // Fetched after the base SetUp, which writes the definitions that give Energy its refill
    // settings.
    energy_ = Get(ids::kEnergy);
    Wallet().OnCurrencyAdded.Add([this](Currency&, UnitApplyType) { ++events_; });
    Wallet().OnCurrencyUsed.Add([this](Currency&, UnitApplyType) { ++events_; });
  }
  // One check of the core handler's tick after `seconds` more of device time.
  void TickAfter(double seconds) {
    Step(seconds);
    auto check = energy_->UpdateGrow();
    // The balance is read right after this helper, so the check must finish within the call. A
    // failed ASSERT leaves only the helper; the calling test goes on.
    ASSERT_TRUE(check.IsCompleted());
  }
  // A test that calls Restart has to fetch this again, or it would go on using the currency of the
  // old wallet.
  std::shared_ptr<Currency> energy_;
  int events_ = 0;
};

TEST_F(Refill, UnitsArriveOnePerPeriodAfterAPaymentBelowTheCap) {
  TickAfter(1);
  EXPECT_EQ(energy_->Value(), 20);  // at the cap nothing happens

  energy_->AddValue(-10);
  EXPECT_EQ(energy_->Value(), 10);
  // Dropping from the cap to 10 starts a full period; LastSeconds is the time left until the next
  // unit is due.
  EXPECT_NEAR(energy_->LastSeconds(), 600, 1e-3);
  const int eventsAfterPayment = events_;
  const size_t trackedAfterPayment = TrackingManager::TrackedEvents().size();

  TickAfter(300);
  EXPECT_EQ(energy_->Value(), 10);  // not yet due

  // Inside this test the name hides the fixture's Step function, so time is moved through
  // TickAfter.
  struct Step {
    double afterDue;
    double balance;
    double nextDue;
  };
  // From each due time: 601 s -> one unit, next in 1 s; 1,500 s -> two, next in 300 s; 1,200 s -> two,
  // next in a full period; 100 s -> one, next in a full period.
  const double toDue = energy_->LastSeconds();
  // 300 s of the first period have passed, so about 300 s remain and this step is about 901 s
  // long.
  TickAfter(toDue + 601);
  EXPECT_EQ(energy_->Value(), 11);
  EXPECT_NEAR(energy_->LastSeconds(), 1, 1e-3);
  // The rows share one balance and depend on their order, each starting from the due time the row
  // before left: 11 + 2 = 13, 13 + 2 = 15, 15 + 1 = 16.
  for (const Step s : {Step{1500, 13, 300}, Step{1200, 15, 600}, Step{100, 16, 600}}) {
    TickAfter(energy_->LastSeconds() + s.afterDue);
    EXPECT_EQ(energy_->Value(), s.balance) << s.afterDue;
    EXPECT_NEAR(energy_->LastSeconds(), s.nextDue, 1e-3) << s.afterDue;
  }
  // A long absence fills up to the cap and no further; then the clock rests.
  TickAfter(energy_->LastSeconds() + 10 * 600);
  EXPECT_EQ(energy_->Value(), 20);
  const double restingDue = energy_->LastSeconds();
  TickAfter(5000);
  EXPECT_EQ(energy_->Value(), 20);
  // At the cap the due time stays where it is, so the remaining time simply falls by the 5000 s
  // that passed.
  EXPECT_NEAR(energy_->LastSeconds(), restingDue - 5000, 1e-3);
  // Refill steps raise no events and report nothing.
  EXPECT_EQ(events_, eventsAfterPayment);
  EXPECT_EQ(TrackingManager::TrackedEvents().size(), trackedAfterPayment);
  EXPECT_FALSE(energy_->updatingGrowValue);
}

TEST_F(Refill, ABalanceAboveTheCapStaysAndKeepsTheClockIdle) {
  energy_->AddValue(5);  // a reward: 25
  EXPECT_EQ(energy_->Value(), 25);
  TickAfter(601);
  EXPECT_EQ(energy_->Value(), 25);
  energy_->AddValue(-4);  // 21: still at or above the cap, the clock does not restart
  // A restarted clock would read about 600 here; a negative value means the old due time was kept
  // and already lies in the past.
  EXPECT_LT(energy_->LastSeconds(), 0);
  TickAfter(601);
  EXPECT_EQ(energy_->Value(), 21);
  energy_->AddValue(-3);  // 18: from above the cap to below it
  EXPECT_NEAR(energy_->LastSeconds(), 600, 1e-3);
}

TEST_F(Refill, TheFirstCheckOfAProcessTakesTheBalanceAsItsStart) {
  energy_->AddValue(-5);
  Wallet().Save();
  Restart();
  energy_ = Get(ids::kEnergy);
  EXPECT_EQ(energy_->currentValue, 0);  // in memory only
  // The due time survives the restart, unlike currentValue.
  EXPECT_NEAR(energy_->LastSeconds(), 600, 1e-3);
  TickAfter(700);
  // The check has to build on the saved 15, not on the 0 in currentValue. After 700 s the unit is
  // 100 s overdue, so one arrives and makes 16.
  EXPECT_EQ(energy_->Value(), 16);
  EXPECT_EQ(energy_->currentValue, 16);
}

TEST_F(Refill, ALoginGivesAnOldSaveItsRefillClock) {
  // Clearing growTime imitates a save that holds no refill clock.
  energy_->growTime.reset();
  Get(ids::kCoin)->growTime.reset();
  Wallet().UpdateLogin();
  ASSERT_TRUE(energy_->growTime);
  EXPECT_EQ(energy_->growTime->id, ids::kEnergy);
  EXPECT_FALSE(Get(ids::kCoin)->growTime);  // only refilling currencies take part
}

// --- the cloud mirror ---

TEST_F(UserCurrencyTest, ACreatedDocumentGetsEveryBalance) {
  UseRemoteStorage();
  const auto doc = Connect();
  // The keys are currency ids. Token is present although its definition is not synced.
  EXPECT_EQ(*doc->Currencies, (std::map<int32_t, double>{{1, 0}, {2, 50}, {3, 20}, {4, 0}}));
  EXPECT_EQ(doc->requests, (Updates{{"Currencies.1", 0.0}, {"Currencies.2", 50.0}, {"Currencies.3", 20.0}, {"Currencies.4", 0.0}}));
}

TEST_F(UserCurrencyTest, ThreeChangesBetweenTicksSendTheLastBalanceOnce) {
  UseRemoteStorage();
  Connect();
  // Sends the four starting balances first; clearing the record then leaves only the changes made
  // below.
  zelko::remotedata::RemoteDataManager::Update();
  store_->sent.clear();
  auto coin = Get(ids::kCoin);
  coin->AddValue(10);
  coin->AddValue(-30);
  coin->AddValue(5, false);
  Get(ids::kToken)->AddValue(7);  // every currency is mirrored, synced or not
  Get(ids::kEnergy)->SetValue(3);  // SetValue raises no event: not mirrored
  zelko::remotedata::RemoteDataManager::Update();
  ASSERT_EQ(store_->sent.size(), 1u);
  // 50 + 10 - 30 + 5 = 35: only the final balance goes out, and the change made without a forced
  // save is included.
  EXPECT_EQ(store_->sent[0], (Updates{{"Currencies.2", 35.0}, {"Currencies.4", 7.0}}));
  EXPECT_EQ(store_->documents["Users/u1"]["Currencies"]["2"], 35.0);
  zelko::remotedata::RemoteDataManager::Update();
  EXPECT_EQ(store_->sent.size(), 1u);
}

TEST_F(UserCurrencyTest, AFailedCloudReadLeavesChangesLocalAndNeverFailsThem) {
  UseRemoteStorage();
  store_->failReads = true;
  RegisterFactory();
  Wallet().CreateRemoteUpdater();
  auto task = zelko::remotedata::RemoteDataManager::GetOrCreate<zelko::FirestoreUserData>("Users", "u1");
  // The read must have failed before the balance changes, or they would only exercise the normal
  // mirror.
  ASSERT_TRUE(task.IsFaulted());
  auto coin = Get(ids::kCoin);
  int added = 0;
  Wallet().OnCurrencyAdded.Add([&](Currency&, UnitApplyType) { ++added; });
  EXPECT_NO_THROW(coin->AddValue(25));
  EXPECT_NO_THROW(coin->AddValue(-5));
  EXPECT_EQ(coin->Value(), 70);
  // Only the gain of 25 raises this event; the payment of 5 counts as a use.
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Tracked().size(), 2u) << "both changes reported";
  EXPECT_FALSE(Wallet().dirty) << "and saved";
  zelko::remotedata::RemoteDataManager::Update();
  EXPECT_TRUE(store_->sent.empty());
  Restart();
  EXPECT_EQ(Get(ids::kCoin)->Value(), 70);
}

TEST_F(UserCurrencyTest, AReadDocumentSetsTheSyncedBalancesItHolds) {
  UseRemoteStorage();
  // One entry per rule: -5 lies below the minimum, 75 is an ordinary balance, 999 belongs to the
  // unsynced Token and id 9 has no definition. Energy, id 3, is left out on purpose.
  store_->documents["Users/u1"] = {{"Currencies", {{"1", -5}, {"2", 75}, {"4", 999}, {"9", 1}}}};
  int events = 0;
  Wallet().OnCurrencyAdded.Add([&](Currency&, UnitApplyType) { ++events; });
  const auto doc = Connect();
  EXPECT_EQ(Get(ids::kCash)->Value(), 0);   // clamped
  EXPECT_EQ(Get(ids::kCoin)->Value(), 75);
  EXPECT_EQ(Get(ids::kToken)->Value(), 0);  // not synced: the local balance stays
  EXPECT_EQ(Get(ids::kEnergy)->Value(), 20);
  EXPECT_EQ(events, 0);
  // The balances taken from the cloud are not in the local file yet, so the wallet must ask for a
  // save.
  EXPECT_TRUE(Wallet().dirty);
  // A currency the document lacks is not added to it here.
  EXPECT_TRUE(doc->requests.empty());
  EXPECT_FALSE(doc->Currencies->count(ids::kEnergy));
}

TEST_F(UserCurrencyTest, ADocumentWithoutCurrenciesIsFilledAsANewOne) {
  UseRemoteStorage();
  // The document exists, but its currencies are text instead of a map. That is logged and treated
  // as if they were absent, so all four balances are queued.
  store_->documents["Users/u1"] = {{"ProfileId", "P"}, {"Currencies", "broken"}};
  const auto doc = Connect();
  EXPECT_EQ(doc->requests.size(), 4u);
  EXPECT_EQ(doc->Currencies->size(), 4u);
  EXPECT_TRUE(log_.Contains("FirestoreUserData: Currencies: expected a map"));
}

TEST_F(UserCurrencyTest, AFirstStartFillsTheNewDocumentInOneSendAndALaterStartReadsItBack) {
  UseRemoteStorage();
  RegisterFactory();
  Wallet().CreateRemoteUpdater();
  // Both updaters are attached before the load, so wallet and user data fill the same new document
  // and share one send.
  zelko::UserData::Ins()->CreateRemoteUpdater();
  LoadDocument();
  // Written whole with the values of a new document, then filled by one partial update.
  ASSERT_EQ(store_->writes, (Strings{"Users/u1"}));
  zelko::remotedata::RemoteDataManager::Update();
  ASSERT_EQ(store_->sent.size(), 1u);
  Strings paths;
  for (const auto& [path, value] : store_->sent[0]) paths.push_back(path);
  // Stats 14 and 16 are missing because they are not synced. Attributes 4 and 5 are synced but
  // hold a sprite and an object template, and they stay out as well.
  EXPECT_EQ(paths, (Strings{"Attributes.2", "Attributes.3", "Currencies.1", "Currencies.2", "Currencies.3",
                            "Currencies.4", "ProfileId", "Stats.12", "Stats.13", "Stats.15"}));
  const std::string profile = zelko::UserData::ProfileId();
  Get(ids::kCoin)->AddValue(25);
  zelko::UserData::SetStat(ids::kLevel, zelko::StatValue(4));
  zelko::remotedata::RemoteDataManager::Update();
  EXPECT_EQ(zelko::FirestoreUserData::Read(store_->documents["Users/u1"]).ToString(),
            profile + "|0|0|[1,0][2,75][3,20][4,0]|[12,4][13,1.5][15,0]|[2,][3,English]");

  // A new device: no local files, the same cloud document.
  zelko::LocalData::DeleteAll();
  Restart();
  RegisterFactory();
  Wallet().CreateRemoteUpdater();
  zelko::UserData::Ins()->CreateRemoteUpdater();
  const auto doc = LoadDocument();
  // With the local files deleted a wallet starts at 50, so 75 can only have come from the
  // document.
  EXPECT_EQ(Get(ids::kCoin)->Value(), 75);
  EXPECT_EQ(zelko::UserData::Stat(ids::kLevel), zelko::StatValue(4));
  EXPECT_EQ(zelko::UserData::ProfileId(), profile);
  // Reading values back must not queue them to be sent again.
  EXPECT_TRUE(doc->requests.empty());
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(UserCurrencyTest, ACurrencyWithoutDefinitionKeepsItsBalance) {
  Get(ids::kToken)->AddValue(40);
  zelko::GameDefinitionAsset definitions;
  FillGameDefinitions(definitions);
  // Token is the last definition, so this removes it; the wallet built after Restart finds it only
  // in the save.
  definitions.currencies.pop_back();
  WriteDefinitions(definitions);
  Restart();
  auto token = Get(ids::kToken);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->Value(), 40);
  // Lookup by name no longer finds it, while lookup by id still does.
  EXPECT_EQ(UserCurrency::Get("Token"), nullptr);
  EXPECT_EQ(token->Name(), "Token");
  token->AddValue(100000000);
  // The limit of 1000 went away with the definition, so 40 + 100000000 stops at 99999999, the same
  // ceiling Cash has.
  EXPECT_EQ(token->Value(), 99999999);
  EXPECT_FALSE(token->GrowOverTime());
}

}  // namespace
}  // namespace cloud_test
