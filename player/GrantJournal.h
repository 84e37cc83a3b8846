#pragma once
// The one durable journal of what the player is owed. Whatever pays the player (a purchase, a paid
// game, winnings, a claim) first writes an entry here, with a unique id and every change it will make
// already decided (amounts drawn, items picked); only then does anything change. Each change is kept
// by one player-state object (its store), which records the entry's id in the same file write as the
// change, so applying an entry twice changes nothing the second time. An entry is closed once every
// store holds it; entries left open by a crash or a failed write are applied again at start.
//
// A change the store made itself before the entry was applied (a claim marking itself claimed) is a
// "claim" step: it must come first and cannot be made again by the journal. When the store of such a
// step does not hold the id, nothing of the entry was kept anywhere and the entry is void.
//
// Effects outside the player's files (revenue reports, a score report) run once every store holds the
// entry, just before it is closed: a stop in between sends them again at the next start, never not at
// all; what they send carries its own key (the purchase's transaction id) for the receiver to fold.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Record.h"
#include "platform/Event.h"

namespace zelko {

class BaseUserData;
class ConsumedRewards;

struct GrantStep {
  // What kind of change ("currency", "item", "claim", ...), which names its applier.
  std::string kind;
  nlohmann::json data;

  template <class V>
  void Fields(V& v) {
    v("kind", kind);
    v("data", data);
  }
};

ZELKO_JSON(GrantStep)

struct GrantEntry {
  std::string id;
  // What the grant is for ("quest 12", "purchase GPA.1234"), for the log.
  std::string source;
  std::vector<GrantStep> steps;
  // The id is an outside key (a store transaction): once closed it is remembered, so the same key
  // never grants again.
  bool keyed = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("source", source);
    v("steps", steps);
    v("keyed", keyed);
  }

  GrantEntry& Add(std::string kind, nlohmann::json data);
};

ZELKO_JSON(GrantEntry)

// How one kind of step is applied.
struct GrantKind {
  // The player-state object that keeps the change; none when it is not there (the entry then stays
  // open and is tried again later).
  std::function<BaseUserData*(const GrantStep&)> store;
  // Makes the change in memory. `result` collects what was given when a caller shows it (else null).
  // False when the step cannot be applied (logged): it is skipped, as a reward piece whose definition
  // is gone is.
  std::function<bool(const GrantStep&, ConsumedRewards* result)> apply;
  // Runs once every store holds the entry, instead of `store`/`apply`: an effect outside the player's
  // files.
  std::function<void(const GrantStep&)> effect;
};

class GrantJournal {
 public:
  // The persistent-data file of the journal (enciphered like the save files).
  static constexpr const char* kFileName = "GrantJournal";

  // Kinds are registered once per process by the layer that owns the store (static initialisers).
  static void RegisterKind(const std::string& kind, GrantKind how);
  // A claim step: the store is the named player-state object, found through this lookup.
  static void RegisterStore(const std::string& name, std::function<BaseUserData*()> find);

  // A new entry id: random, never repeated.
  static std::string NewId(std::string_view prefix);

  // Writes the entry durably. False, and nothing written, when the journal cannot be written or the id
  // is known already (open, or closed under a key).
  static bool Record(const GrantEntry& entry);
  // Applies an open entry: each step through its store, each store written with the id; once every
  // store holds it, runs its effects and closes it. False when it stays open (a store is
  // missing or could not be written; it is tried again at the next ApplyOpen), or when it is unknown.
  static bool Apply(const std::string& id, ConsumedRewards* result = nullptr);
  // Record, then Apply.
  static bool Grant(const GrantEntry& entry, ConsumedRewards* result = nullptr);
  // Applies every open entry, oldest first (at start, once the player data is in place).
  static void ApplyOpen();

  static bool IsOpen(const std::string& id);
  // Open, or closed under a key.
  static bool Knows(const std::string& id);
  // Remembers keys granted before the journal existed.
  static bool RememberKeys(const std::vector<std::string>& ids);
  static std::vector<GrantEntry> OpenEntries();
  // Whether the journal could be read (or was missing): false makes every Record fail in this run.
  static bool Writable();

  // Raised after an entry was closed, with it.
  static platform::Event<const GrantEntry&>& onClosed();
};

// The steps a claim writes: the claiming store marks itself in memory right after Record, together
// with the claim, so whatever saves it keeps both or neither.
class OwnedGrant {
 public:
  // `store` is the claiming object, registered by `storeName`; none for a grant without a claim.
  OwnedGrant(std::string source, BaseUserData* store, const std::string& storeName);
  GrantEntry& entry() { return entry_; }
  // Durable; marks the store. False: nothing may change.
  bool Record();
  // After the claim's own changes: writes the store, then every other step.
  bool Apply(ConsumedRewards* result = nullptr);

 private:
  GrantEntry entry_;
  BaseUserData* store_;
};

}  // namespace zelko
