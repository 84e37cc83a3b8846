#include "game/Winnings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "game/Cash.h"
#include "game/GameUIManager.h"
#include "leaderboard/Leaderboard.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"

namespace {

zelko::GrantEntry WinningsEntry(int64_t winnings) {
  zelko::GrantEntry entry;
  entry.id = zelko::GrantJournal::NewId("win-");
  const int32_t amount = static_cast<int32_t>(std::clamp<int64_t>(winnings, 0, std::numeric_limits<int32_t>::max()));
  entry.source = "the winnings of " + std::to_string(amount);
  // By name: without a Cash currency (design data of another version) the grant waits for one.
  entry.Add("currency", zelko::RewardConsumer::CurrencyStep(Cash::kName, amount, false));
  entry.Add(Winnings::kScoreStep, nlohmann::json::object());
  return entry;
}

void SubmitBalance() {
  zelko::Leaderboard::SubmitScore(GameUIManager::leaderboardID, static_cast<uint64_t>(Cash::Value()));
}

// Once winnings are in Cash the balance goes to the leaderboard; the report itself never waits.
[[maybe_unused]] const bool kScoreKind = [] {
  zelko::GrantJournal::RegisterKind(Winnings::kScoreStep,
                                    zelko::GrantKind{{}, {}, [](const zelko::GrantStep&) { SubmitBalance(); }});
  return true;
}();

}  // namespace

std::string Winnings::Record(int amount) {
  const zelko::GrantEntry entry = WinningsEntry(amount);
  if (zelko::GrantJournal::Record(entry)) return entry.id;
  platform::Log::Error("Pemko - the winnings of " + std::to_string(amount) +
                       " could not be recorded; they are added to Cash on the way back only");
  return {};
}

void Winnings::Credit(const std::string& grant, int amount) {
  if (!grant.empty()) {
    zelko::GrantJournal::Apply(grant);
    return;
  }
  // Not recorded: given directly, as nothing better is left.
  if (Cash::AddValue(amount, true)) SubmitBalance();
}

void Winnings::TakeOverPending() {
  if (!platform::PlayerPrefs::HasKey(kPendingWinnings)) return;
  // Those versions took a balance other than the one before the winnings as the credit having landed.
  const std::string base = platform::PlayerPrefs::GetString(kPendingWinningsBase, "");
  double before = 0;
  const bool known = !base.empty() && std::sscanf(base.c_str(), "%lf", &before) == 1;
  const bool landed = known && Cash::Value() != before;
  if (!landed && !zelko::GrantJournal::Record(WinningsEntry(platform::PlayerPrefs::GetInt(kPendingWinnings, 0)))) return;
  platform::PlayerPrefs::DeleteKey(kPendingWinnings);
  platform::PlayerPrefs::DeleteKey(kPendingWinningsBase);
  platform::PlayerPrefs::Save();
}
