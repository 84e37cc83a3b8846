// A paid purchase is granted exactly once, and its revenue reported, whatever moment the app is killed:
// purchases run in children killed at random moments, each child starting on the files (and the store's
// ledger) the last one left.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "monetization/iap/IAPManager.h"
#include "platform/ClassRegistry.h"
#include "platform/LocalStore.h"
#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/InventoryDesign.h"
#include "player/UserCurrency.h"
#include "player/UserStore.h"
#include "support/KillHarness.h"
#include "tracking/TrackingManager.h"

namespace cloud_test {
namespace {

using test_support::ChildReport;

// The child's tracking vendor: every revenue report goes to the parent as it is made.
class ReportingVendor : public zelko::tracking::TrackingVendor {
 public:
  static inline ChildReport* report = nullptr;
  void Init() override {}
  void OnEvent(const std::shared_ptr<zelko::tracking::TrackingEvent>& event) override {
    if (!report || event->Name() != "in_app_purchase") return;
    for (const auto& [key, value] : event->contents())
      if (key == "order_id") report->Line("revenue " + value.Text());
  }
};

const platform::ClassRegistrar<ReportingVendor> kReportingVendor(zelko::tracking::TrackingVendor::kModule,
                                                                 "zelko.tracking.ReportingVendor");

class PurchaseKillTest : public InventoryTest {
 protected:
  void Start(ChildReport& report) {
    Restart();
    platform::SaveStore::SetKeyIterations(16);  // the key's cost is not what this test is about
    ReportingVendor::report = &report;
    zelko::tracking::TrackingConfig config;
    zelko::tracking::VendorConfig vendor("reporter");
    vendor.className = "ReportingVendor";
    config.vendors.push_back(vendor);
    zelko::tracking::TrackingManager::Ins()->Init(std::move(config));
    // As the boot does: open grants are finished before the store starts and delivers again.
    zelko::GrantJournal::ApplyOpen();
    zelko::IAPManager::Ins()->Init();
  }
  std::vector<std::string> PaidTransactions() const {
    std::vector<std::string> ids;
    std::ifstream in(dir_.path() / "local_store_ledger.json");
    const auto ledger = nlohmann::json::parse(in, nullptr, false);
    if (ledger.is_object() && ledger.contains("transactions"))
      for (const auto& t : ledger["transactions"]) ids.push_back(t.value("id", ""));
    return ids;
  }
};

TEST_F(PurchaseKillTest, EachPaidPurchaseIsGrantedOnceAndItsRevenueReported) {
  std::mt19937 random(std::random_device{}());
  const int rounds = test_support::KillRounds(40);
  const auto buy = [&](ChildReport& report) {
    Start(report);
    report.Line("ready");
    for (;;) {
      zelko::IAPManager::Ins()->DoPurchase(zelko::UserStore::Ins()->Find(10));
      platform::LocalStore::Confirm();
    }
  };
  int kills = 0;
  std::map<std::string, int> reported;
  for (int round = 0; round < rounds; ++round) {
    const auto run = test_support::RunChild(buy, 0.25, random);
    kills += run.killed ? 1 : 0;
    ASSERT_TRUE(run.killed) << "a child ended by itself, code " << run.exitCode;
    for (const auto& line : run.lines)
      if (line.rfind("revenue ", 0) == 0) ++reported[line.substr(8)];
  }
  // The next start: the store delivers what was paid and not finished.
  const auto check = [&](ChildReport& report) {
    Start(report);
    report.Line("ready");
    report.Line("coins " + std::to_string(static_cast<long long>(zelko::UserCurrency::Get(ids::kCoin)->Value())));
    report.Line("bought " + std::to_string(zelko::UserStore::Ins()->Find(10)->PurchaseCount()));
    report.Line("total " + std::to_string(zelko::UserStore::Ins()->TotalBuy()));
    report.Line("pending " + std::to_string(platform::LocalStore::PendingTransactions().size()));
  };
  const auto last = test_support::RunChild(check, -1, random);
  ASSERT_EQ(last.exitCode, 0);
  std::map<std::string, long long> state;
  for (const auto& line : last.lines) {
    if (line.rfind("revenue ", 0) == 0) ++reported[line.substr(8)];
    if (const size_t space = line.find(' '); space != std::string::npos && line.rfind("revenue ", 0) != 0)
      state[line.substr(0, space)] = std::stoll(line.substr(space + 1));
  }

  const auto paid = PaidTransactions();
  const auto n = static_cast<long long>(paid.size());
  int notReported = 0, reportedAgain = 0;
  for (const auto& id : paid) {
    notReported += reported.count(id) ? 0 : 1;
    reportedAgain += reported.count(id) && reported[id] > 1 ? 1 : 0;
  }
  // 100 coins a purchase, the first of the group doubled; 50 to start with.
  const long long expected = 50 + (n > 0 ? 100 * (n + 1) : 0);
  const long long lost = std::max(0LL, expected - state["coins"]) / 100;
  const long long twice = std::max(0LL, state["coins"] - expected) / 100;
  std::cout << "[ kills    ] " << kills << " kills, " << n << " purchases paid, " << lost << " lost, " << twice
            << " granted twice; revenue of " << paid.size() - notReported << " reported, " << notReported
            << " never, " << reportedAgain << " again after a kill (same order id)\n";
  EXPECT_GT(n, 0);
  EXPECT_EQ(state["coins"], expected);
  EXPECT_EQ(state["bought"], n);
  EXPECT_EQ(state["total"], n);
  EXPECT_EQ(state["pending"], 0);
  EXPECT_EQ(notReported, 0);
}

}  // namespace
}  // namespace cloud_test
