/*
 * Makes a grant of several steps survive a stop of the app by writing it to a journal file before
 * any step runs. Record stores the entry; Apply changes the stores, marks each with the entry's
 * id, saves them, sends the effects and closes the entry. The marks let a repeated Apply skip
 * stores that already took their steps, and ApplyOpen repeats whatever was left open. OwnedGrant
 * adds a claim step, so an entry whose store did not keep the id is dropped. Kinds and stores must
 * be registered before entries that use them are applied.
 */
#include "player/GrantJournal.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "core/util/RecordJson.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "player/BaseUserData.h"
#include "player/LocalData.h"

namespace zelko {

ZELKO_JSON_DEFINE(GrantStep)
ZELKO_JSON_DEFINE(GrantEntry)

GrantEntry& GrantEntry::Add(std::string kind, nlohmann::json data) {
  steps.push_back(GrantStep{std::move(kind), std::move(data)});
  return *this;
}

namespace {

constexpr const char* kClaim = "claim";

// What the file holds.
struct JournalFile {
  std::vector<GrantEntry> open;
  // Ids of keyed entries that were closed, and those given to RememberKeys; Record refuses them.
  std::vector<std::string> closedKeys;

  template <class V>
  void Fields(V& v) {
    v("open", open);
    v("closedKeys", closedKeys);
  }
};

ZELKO_JSON(JournalFile)
ZELKO_JSON_DEFINE(JournalFile)

// Registered once per process by static initialisers: never reset.
std::map<std::string, GrantKind>& Kinds() {
  // Created on first use, so static initialisers in other files can register in whatever order
  // they run.
  static std::map<std::string, GrantKind> kinds;
  return kinds;
}

std::map<std::string, std::function<BaseUserData*()>>& Stores() {
  static std::map<std::string, std::function<BaseUserData*()>> stores;
  return stores;
}

struct State {
  bool loaded = false;
  // Cleared by Load when there is no password or the existing file must not be replaced; Record
  // and Write then refuse until the state is reset.
  bool writable = true;
  std::string password;
  JournalFile file;
  // The same ids as file.closedKeys, for lookup. New ones enter after the write that holds them
  // has succeeded.
  std::unordered_set<std::string> closedKeys;
  // The entry being applied. A grant asked for from inside one of its steps waits until it is done,
  // so two entries never share a store's write.
  std::optional<std::string> applying;
  // Ids waiting for the current entry to finish, without duplicates, in the order they were asked
  // for.
  std::vector<std::string> deferred;
};

State& S() {
  static State state;
  // Registers the hook once, on the first call. A reset assigns a fresh State, so the next Load
  // reads the file again.
  static const bool hooked = (platform::Application::AddResetHook([] { state = State{}; }), true);
  (void)hooked;
  return state;
}

std::string FileId() { return LocalData::FileIdentifier(GrantJournal::kFileName); }

void Load() {
  State& s = S();
  if (s.loaded) return;
  // Set before reading, so a failed load is not tried again and its verdict on writable stands.
  s.loaded = true;
  s.password = platform::BuildSettings::GetString(LocalData::kPasswordSetting).value_or("");
  if (s.password.empty()) {
    platform::Log::Error("GrantJournal: there is no save password; nothing can be granted in this run");
    s.writable = false;
    return;
  }
  using Failure = platform::SaveStore::Failure;
  platform::SaveStore::Error error;
  auto json = platform::SaveStore::LoadJson(FileId(), s.password, &error);
  // No file yet: the journal starts empty and writable.
  if (!json && error.failure == Failure::Missing) return;
  if (json) {
    JournalFile file;
    if (auto read = json_io::ReadStrict(*json, file); read) {
      s.file = std::move(file);
      s.closedKeys.insert(s.file.closedKeys.begin(), s.file.closedKeys.end());
      return;
    } else {
      // JSON that loads but does not fit the strict layout takes the same path as a damaged file.
      error.failure = Failure::Damaged;
      error.message = read.error();
    }
  }
  if (error.failure != Failure::Damaged) {
    // It may be whole: nothing may write over it, so nothing is granted in this run.
    platform::Log::Error("GrantJournal: the journal could not be read (" + error.message +
                         "); nothing is granted in this run and the file is left as it is");
    s.writable = false;
    return;
  }
  // Once the damaged file is kept aside, writable stays true and the journal starts empty.
  if (auto kept = platform::SaveStore::KeepUnreadable(FileId())) {
    platform::Log::Error("GrantJournal: the journal was damaged (" + error.message + ") and is kept as " +
                         kept->string() + "; grants it held are not applied");
    return;
  }
  platform::Log::Error("GrantJournal: the damaged journal could not be kept aside; nothing is granted in this run");
  s.writable = false;
}

bool Write() {
  State& s = S();
  if (!s.writable) return false;
  nlohmann::json j = s.file;
  return platform::SaveStore::SaveJson(FileId(), j, s.password);
}

GrantEntry* FindOpen(const std::string& id) {
  for (auto& entry : S().file.open)
    if (entry.id == id) return &entry;
  return nullptr;
}

BaseUserData* FindStore(const std::string& name) {
  const auto it = Stores().find(name);
  // Null for an unregistered name, an empty finder, or a finder that returns null.
  return it == Stores().end() || !it->second ? nullptr : it->second();
}

// Removes the entry; true when the journal on disk no longer holds it.
bool Close(const std::string& id, bool keyed) {
  State& s = S();
  auto& open = s.file.open;
  const auto at = std::find_if(open.begin(), open.end(), [&](const GrantEntry& e) { return e.id == id; });
  if (at == open.end()) return true;
  // The copy and the index let a failed write put the entry back in its old place, which keeps the
  // order ApplyOpen follows.
  const GrantEntry removed = *at;
  const auto index = at - open.begin();
  open.erase(at);
  // The key goes out in the same write that removes the entry, so the file has no state in which
  // the id is neither open nor closed.
  if (keyed) s.file.closedKeys.push_back(id);
  if (Write()) {
    if (keyed) s.closedKeys.insert(id);
    return true;
  }
  // Still open on disk: kept open here too, and closed by a later pass.
  if (keyed) s.file.closedKeys.pop_back();
  open.insert(open.begin() + index, removed);
  platform::Log::Error("GrantJournal: " + removed.source + " was applied but the journal could not be written; "
                       "it is closed later");
  return false;
}

// A claim changes nothing when applied. It puts the named store among those Apply examines, so
// Apply can tell whether that store kept the entry's id.
const bool kClaimKind = [] {
  GrantJournal::RegisterKind(kClaim, GrantKind{
                                         [](const GrantStep& step) {
                                           return FindStore(step.data.value("store", std::string()));
                                         },
                                         [](const GrantStep&, ConsumedRewards*) { return true; },
                                         {},
                                     });
  return true;
}();

}  // namespace

void GrantJournal::RegisterKind(const std::string& kind, GrantKind how) { Kinds()[kind] = std::move(how); }

void GrantJournal::RegisterStore(const std::string& name, std::function<BaseUserData*()> find) {
  Stores()[name] = std::move(find);
}

std::string GrantJournal::NewId(std::string_view prefix) {
  std::string id(prefix);
  // Twelve random bytes give 24 hex digits after the prefix.
  id += platform::Crypto::ToHexUpper(platform::Crypto::RandomBytes(12));
  return id;
}

bool GrantJournal::Writable() {
  Load();
  return S().writable;
}

bool GrantJournal::IsOpen(const std::string& id) {
  Load();
  return FindOpen(id) != nullptr;
}

bool GrantJournal::Knows(const std::string& id) {
  Load();
  return FindOpen(id) || S().closedKeys.count(id) > 0;
}

std::vector<GrantEntry> GrantJournal::OpenEntries() {
  Load();
  return S().file.open;
}

bool GrantJournal::RememberKeys(const std::vector<std::string>& ids) {
  Load();
  State& s = S();
  // Marks where the new ids begin. With 3 keys and 2 new ones, a failed write cuts the list back
  // to 3, and a successful one adds the keys from index 3 on to the set.
  const size_t before = s.file.closedKeys.size();
  for (const auto& id : ids)
    if (!id.empty() && !s.closedKeys.count(id) && !FindOpen(id)) s.file.closedKeys.push_back(id);
  if (s.file.closedKeys.size() == before) return true;
  if (!Write()) {
    s.file.closedKeys.resize(before);
    return false;
  }
  s.closedKeys.insert(s.file.closedKeys.begin() + static_cast<std::ptrdiff_t>(before), s.file.closedKeys.end());
  return true;
}

bool GrantJournal::Record(const GrantEntry& entry) {
  (void)kClaimKind;
  Load();
  State& s = S();
  if (entry.id.empty()) {
    platform::Log::Error("GrantJournal: a grant without an id is refused (" + entry.source + ")");
    return false;
  }
  if (Knows(entry.id)) {
    platform::Log::Warning("GrantJournal: " + entry.source + " is known already; it is not recorded again");
    return false;
  }
  if (!s.writable) {
    platform::Log::Error("GrantJournal: " + entry.source + " can not be recorded: the journal is not writable");
    return false;
  }
  s.file.open.push_back(entry);
  // True means the journal on disk holds the entry; after a failed write the entry leaves memory
  // too, so both agree.
  if (Write()) return true;
  s.file.open.pop_back();
  platform::Log::Error("GrantJournal: " + entry.source + " could not be recorded; nothing was granted");
  return false;
}

// Returns true once the steps were run or found already held, even if a file could not be written.
// False means this call applied nothing: the id is not open, the grant was deferred, a kind or
// store is missing, or the claim was dropped. A deferred grant is applied later without the
// caller's result.
bool GrantJournal::Apply(const std::string& id, ConsumedRewards* result) {
  Load();
  State& s = S();
  const GrantEntry* found = FindOpen(id);
  if (!found) return false;
  if (s.applying) {
    if (*s.applying != id && std::find(s.deferred.begin(), s.deferred.end(), id) == s.deferred.end())
      s.deferred.push_back(id);
    return false;
  }
  s.applying = id;
  // Runs on each way out, exceptions included. applying is cleared first, or the calls below would
  // only be deferred again.
  struct Leave {
    ~Leave() {
      State& st = S();
      st.applying.reset();
      while (!st.deferred.empty()) {
        const std::string next = st.deferred.front();
        st.deferred.erase(st.deferred.begin());
        // An exception that left this destructor would end the process.
        try {
          GrantJournal::Apply(next);
        } catch (...) {
          // Still open: the next pass finishes it.
          platform::Log::Error("GrantJournal: a grant failed while it was applied; it stays open");
        }
      }
    }
  } leave;
  // A copy, because found points into file.open, and a listener that records another grant during
  // a step can make that vector move.
  const GrantEntry entry = *found;

  // Which stores held the entry before this pass, decided before anything changes: a store with two
  // steps takes both or none.
  std::vector<BaseUserData*> touched;
  std::vector<bool> held;
  std::vector<const GrantKind*> kinds(entry.steps.size(), nullptr);
  std::vector<BaseUserData*> stores(entry.steps.size(), nullptr);
  // Resolves every step before the first is applied, so a return from this loop leaves the stores
  // unchanged and the entry open.
  for (size_t i = 0; i < entry.steps.size(); ++i) {
    const GrantStep& step = entry.steps[i];
    const auto kind = Kinds().find(step.kind);
    if (kind == Kinds().end()) {
      platform::Log::Error("GrantJournal: " + entry.source + " has a step of unknown kind \"" + step.kind +
                           "\"; it stays open");
      return false;
    }
    kinds[i] = &kind->second;
    // A step with an effect keeps a null store: the apply loop passes over it, and it runs after
    // the saves.
    if (kind->second.effect) continue;
    BaseUserData* store = kind->second.store ? kind->second.store(step) : nullptr;
    if (!store) {
      platform::Log::Warning("GrantJournal: the store of a \"" + step.kind + "\" step of " + entry.source +
                             " is not there; it stays open");
      return false;
    }
    stores[i] = store;
    // Steps for stores A, B and A give touched = {A, B}, with held running parallel to it.
    if (std::find(touched.begin(), touched.end(), store) == touched.end()) {
      touched.push_back(store);
      held.push_back(store->HasGrant(id));
    }
  }
  const auto heldBy = [&](BaseUserData* store) {
    // The store must be one of touched; the answer is the one taken before this pass, even after
    // AddGrant below.
    return held[static_cast<size_t>(std::find(touched.begin(), touched.end(), store) - touched.begin())];
  };

  // A claim its store never kept: nothing of the entry was kept anywhere.
  if (!entry.steps.empty() && entry.steps.front().kind == kClaim && !heldBy(stores.front())) {
    platform::Log::Warning("GrantJournal: " + entry.source + " was never kept by its claim; it is dropped");
    Close(id, entry.keyed);
    return false;
  }

  {
    // What a step's listeners write of these stores waits for the journal's own write below.
    struct Hold {
      std::vector<BaseUserData*>& stores;
      explicit Hold(std::vector<BaseUserData*>& s) : stores(s) {
        for (auto* store : stores) ++store->grantHolds;
      }
      // Lowers the counts even when a step throws, so no store stays held.
      ~Hold() {
        for (auto* store : stores) --store->grantHolds;
      }
    } hold(touched);
    for (size_t i = 0; i < entry.steps.size(); ++i) {
      // If the app stopped after store A was saved but before store B was, A holds the id and B
      // does not, so the repeat runs B's steps alone.
      if (!stores[i] || heldBy(stores[i])) continue;
      if (!kinds[i]->apply(entry.steps[i], result))
        platform::Log::Warning("GrantJournal: a \"" + entry.steps[i].kind + "\" step of " + entry.source +
                               " was skipped");
    }
    // Marked before the hold ends, so the write that carries the change also carries the id. A
    // saved change without its mark would be granted again.
    for (BaseUserData* store : touched) store->AddGrant(id);
  }
  bool saved = true;
  // SaveHeld stands before the &&, so the remaining stores are still written after one fails.
  for (BaseUserData* store : touched) saved = LocalData::SaveHeld(store) && saved;
  if (!saved) {
    platform::Log::Error("GrantJournal: " + entry.source + " is granted, but not every file was written; "
                         "it is finished at the next start");
    return true;
  }
  // Effects go out before the close: a stop in between sends them again at the next start (they carry
  // their own key, the purchase's transaction id, for the receiver to fold), never not at all.
  for (size_t i = 0; i < entry.steps.size(); ++i)
    if (kinds[i]->effect) kinds[i]->effect(entry.steps[i]);
  // When the journal could not be written, the marks must stay: the entry is still open, and they
  // keep a later pass from applying it twice.
  if (!Close(id, entry.keyed)) return true;
  for (BaseUserData* store : touched) store->DropGrant(id);
  return true;
}

bool GrantJournal::Grant(const GrantEntry& entry, ConsumedRewards* result) {
  return Record(entry) && Apply(entry.id, result);
}

void GrantJournal::ApplyOpen() {
  Load();
  // Ids are copied first, since Apply erases entries from the list and listeners may add some.
  std::vector<std::string> ids;
  for (const auto& entry : S().file.open) ids.push_back(entry.id);
  for (const auto& id : ids) {
    if (const GrantEntry* entry = FindOpen(id))
      platform::Log::Warning("GrantJournal: finishing " + entry->source + ", granted before the app stopped");
    Apply(id);
  }
  // Ids of grants closed while their store was not written since: no longer needed.
  if (LocalData* local = LocalData::Ins())
    for (const auto& [name, data] : local->userDatas()) {
      if (!data || !data->appliedGrants) continue;
      // Copied, because DropGrant changes the collection being walked. This runs after the replay,
      // and marks of entries that are still open are kept.
      const auto ids = *data->appliedGrants;
      for (const auto& held : ids)
        if (!FindOpen(held)) data->DropGrant(held);
    }
}

// ---- OwnedGrant ----

OwnedGrant::OwnedGrant(std::string source, BaseUserData* store, const std::string& storeName) : store_(store) {
  entry_.id = GrantJournal::NewId("G");
  entry_.source = std::move(source);
  // The claim has to be the first step, as Apply looks for it at the front. Without a store there
  // is no claim, and the entry is not dropped for lacking one.
  if (store_) entry_.Add(kClaim, {{"store", storeName}});
}

bool OwnedGrant::Record() {
  if (!GrantJournal::Record(entry_)) return false;
  // Marked after the journal holds the entry. If the app stops before the store is saved with this
  // mark, the next pass finds the claim unkept and drops the entry.
  if (store_) store_->AddGrant(entry_.id);
  return true;
}

// The claiming store already holds the id here, so further steps for that same store are skipped
// as taken; steps for other stores run.
bool OwnedGrant::Apply(ConsumedRewards* result) { return GrantJournal::Apply(entry_.id, result); }

}  // namespace zelko
