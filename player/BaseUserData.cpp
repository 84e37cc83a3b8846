/*
 * Connects a player-state object to its storage and its listeners: writes go to LocalData,
 * handlers and observers are kept in `provider`, and the methods here fix the order between the
 * two. New objects and added grants mark themselves `dirty`. The JSON methods only check the root,
 * leaving fields to subclasses.
 */
#include "player/BaseUserData.h"

#include <algorithm>
#include <stdexcept>

#include "player/LocalData.h"

namespace zelko {

void BaseUserData::Save() {
  if (!saveLocally) {
    dirty = false;
    return;
  }
  LocalData::Save(this);
}

void BaseUserData::Notify(const std::vector<std::string>& scopes) { provider.Notify(this, scopes); }

void BaseUserData::DirtyAndNotify(const std::vector<std::string>& scopes) {
  dirty = true;
  Notify(scopes);
}

// Listeners run after the write attempt, so a change one of them makes is not part of it.
void BaseUserData::SaveAndNotify(const std::vector<std::string>& scopes) {
  Save();
  Notify(scopes);
}

void BaseUserData::Subscribe(const std::string& scope, HandlerKey key, Handler handler, bool notify) {
  if (!handler) {
    provider.Subcribe(scope, key, std::move(handler));  // logs the refusal
    return;
  }
  // Kept before registering: the registry takes the handler by value.
  Handler now = notify ? handler : Handler();
  provider.Subcribe(scope, key, std::move(handler));
  if (now) now(this);
}

// With `notify` the handler runs before the key is returned, so that first call can't use it to
// unsubscribe.
HandlerKey BaseUserData::Subscribe(const std::string& scope, Handler handler, bool notify) {
  const HandlerKey key = HandlerKey::Generate();
  Subscribe(scope, key, std::move(handler), notify);
  return key;
}

void BaseUserData::Subscribe(IObserver* observer, const std::vector<std::string>& scopes) {
  Subscribe(observer, false, scopes);
}

void BaseUserData::Subscribe(IObserver* observer, bool first, const std::vector<std::string>& scopes) {
  provider.Subscribe(observer, first, scopes);
  // Calls the new observer alone; those registered earlier hear nothing.
  if (observer) observer->OnNotify(this, scopes);
}

void BaseUserData::Unsubscribe(const std::string& scope, HandlerKey key) { provider.Unsubscribe(scope, key); }

void BaseUserData::Unsubscribe(IObserver* observer) { provider.Unsubscribe(observer); }

void BaseUserData::ToJson(nlohmann::json& out) const {
  if (!out.is_object()) out = nlohmann::json::object();
}

void BaseUserData::FromJson(const nlohmann::json& in) {
  // ReadSaved comes here before it reads fields, so a wrong root type leaves the object unchanged.
  if (!in.is_object()) throw std::runtime_error("the saved data is not an object but " + std::string(in.type_name()));
}

bool BaseUserData::HasGrant(const std::string& id) const {
  return appliedGrants && std::find(appliedGrants->begin(), appliedGrants->end(), id) != appliedGrants->end();
}

void BaseUserData::AddGrant(const std::string& id) {
  // A repeated id neither grows the list nor marks the object dirty.
  if (HasGrant(id)) return;
  if (!appliedGrants) appliedGrants.emplace();
  appliedGrants->push_back(id);
  dirty = true;
}

void BaseUserData::DropGrant(const std::string& id) {
  if (!HasGrant(id)) return;
  // Not worth a write of its own: an id the journal has closed is never asked for again.
  std::erase(*appliedGrants, id);
  // Holding no grants is kept as no value, not as an empty list.
  if (appliedGrants->empty()) appliedGrants.reset();
}

void BaseUserData::OnInit() { dirty = true; }

void BaseUserData::OnWillDeleted() { OnDelete.Invoke(); }

}  // namespace zelko
