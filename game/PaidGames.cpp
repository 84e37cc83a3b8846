/*
 * Links purchases to owed games through the grant journal. At static initialisation it registers a
 * step kind and a purchase hook; the hook adds a step to a matching purchase's entry,
 * ApplyPaidGame turns that step into an owed game, and Spend removes it by the same grant id.
 */
#include "game/PaidGames.h"

#include <algorithm>

#include "core/util/RecordJson.h"
#include "game/ShopIAPHandle.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "platform/Log.h"
#include "player/GrantJournal.h"

ZELKO_JSON_DEFINE(PaidGames::Game)

namespace {

bool ApplyPaidGame(const zelko::GrantStep& step, zelko::ConsumedRewards*) {
  PaidGames* owed = PaidGames::Ins();
  // False tells the journal that the step was not applied, as there is no record to add the game
  // to.
  if (!owed) return false;
  PaidGames::Game game;
  game.grant = step.data.value("grant", std::string());
  game.is24 = step.data.value("is24", false);
  owed->games.push_back(std::move(game));
  // Marks the record as changed; this function does not write it.
  owed->dirty = true;
  return true;
}

// A purchase of one of the two game products owes its game, in the same grant as the purchase.
[[maybe_unused]] const bool kRegistered = [] {
  zelko::GrantJournal::RegisterKind(
      PaidGames::kGrantKind,
      zelko::GrantKind{[](const zelko::GrantStep&) -> zelko::BaseUserData* { return PaidGames::Ins(); },
                       ApplyPaidGame, {}});
  zelko::IAPPackageProcess::AddGrantPart([](const platform::StoreProduct& product, zelko::GrantEntry& entry) {
    // The store's own id decides when there is one, otherwise the general product id.
    const std::string& id = product.storeSpecificId.empty() ? product.id : product.storeSpecificId;
    if (id == ShopIAPHandle::kProduct16 || id == ShopIAPHandle::kProduct24)
      entry.Add(PaidGames::kGrantKind, PaidGames::GrantStep(entry.id, id == ShopIAPHandle::kProduct24));
  });
  return true;
}();

}  // namespace

nlohmann::json PaidGames::GrantStep(const std::string& grant, bool is24) { return {{"grant", grant}, {"is24", is24}}; }

bool PaidGames::Spend(const std::string& grant) {
  const auto at = std::find_if(games.begin(), games.end(), [&](const Game& g) { return g.grant == grant; });
  if (at == games.end()) return false;
  // The copy and the index are taken before erase, which invalidates the iterator.
  const Game spent = *at;
  const auto index = at - games.begin();
  games.erase(at);
  dirty = true;
  if (zelko::LocalData::Save(this)) return true;
  // The failed write is undone at the same position, so Next still returns games in the order
  // bought.
  games.insert(games.begin() + index, spent);
  platform::Log::Error("Pemko - the paid game could not be started: its record could not be written");
  return false;
}
