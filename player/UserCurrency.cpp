/*
 * Keeps the player's currencies in one saved map by id and a second map by name that points to the
 * same objects. Loading adds a currency for each definition the save lacks, then rebuilds the
 * names. Balance changes are announced through two events; with remote storing on, handlers
 * connected at load queue the new balance for the cloud document. In the other direction, a sync
 * takes cloud balances into the wallet, or fills the document from the wallet when it has none.
 */
#include "player/UserCurrency.h"

#include "core/config/GlobalConfig.h"
#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"

namespace zelko {

std::shared_ptr<Currency> UserCurrency::Get(int32_t id) {
  UserCurrency* wallet = Ins();
  if (!wallet) return nullptr;
  const auto* found = wallet->idMaps.Find(id);
  return found ? *found : nullptr;
}

std::shared_ptr<Currency> UserCurrency::Get(const std::string& name) {
  UserCurrency* wallet = Ins();
  if (!wallet) return nullptr;
  const auto it = wallet->stringMaps.find(name);
  return it == wallet->stringMaps.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Currency>> UserCurrency::Currencies() const {
  std::vector<std::shared_ptr<Currency>> out;
  out.reserve(idMaps.size());
  for (const auto& [id, currency] : idMaps) out.push_back(currency);
  return out;
}

std::vector<std::shared_ptr<Currency>> UserCurrency::GrowableCurrencies() const {
  std::vector<std::shared_ptr<Currency>> out;
  for (const auto& [id, currency] : idMaps)
    if (currency->GrowOverTime()) out.push_back(currency);
  return out;
}

void UserCurrency::UpdateLogin() {
  // Works on a separate list of shared pointers, so the loop does not depend on idMaps staying
  // unchanged during the updates.
  for (const auto& currency : GrowableCurrencies()) currency->UpdateLogin();
}

void UserCurrency::NotifyCurrencyUsed(Currency& currency, UnitApplyType applyType) {
  OnCurrencyUsed.Invoke(currency, applyType);
}

void UserCurrency::NotifCurrencyAdded(Currency& currency, UnitApplyType applyType) {
  OnCurrencyAdded.Invoke(currency, applyType);
}

void UserCurrency::OnLoad() {
  RemotableUserData::OnLoad();
  for (const auto& def : GameDefinitionAsset::Ins()->currencies) {
    // A currency read from the save keeps its object and balance; a new one is appended after the
    // saved ones.
    if (!def || idMaps.Contains(def->id)) continue;
    idMaps[def->id] = std::make_shared<Currency>(*def);
    dirty = true;
  }
  stringMaps.clear();
  // A currency whose definition is gone keeps its balance by id but has no name to be found by.
  for (const auto& [id, currency] : idMaps)
    if (const auto def = currency->Definition()) stringMaps[def->name] = currency;

  if (GlobalConfig::Ins()->StoreRemoteData()) {
    OnCurrencyUsed.Add([this](Currency& currency, UnitApplyType) { QueueBalance(currency); });
    OnCurrencyAdded.Add([this](Currency& currency, UnitApplyType) { QueueBalance(currency); });
  }
}

void UserCurrency::QueueBalance(Currency& currency) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  // The full balance is queued, not the change: going from 100 to 70 sends 70.
  const double balance = currency.Value();
  if (doc->Currencies) (*doc->Currencies)[currency.id] = balance;
  doc->AddRequest("Currencies", currency.id, balance);
}

void UserCurrency::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  if (!doc->Currencies) {
    OnRemoteDataCreated(doc);
    return;
  }
  for (const auto& [id, value] : *doc->Currencies) {
    const auto* currency = idMaps.Find(id);
    // An id the wallet does not hold is skipped, and below, a currency without a definition or
    // with sync off keeps its local balance.
    if (!currency) continue;
    const auto def = (*currency)->Definition();
    if (def && def->sync) (*currency)->SetValue(value);
  }
}

void UserCurrency::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  std::map<int32_t, double> balances;
  for (const auto& [id, currency] : idMaps) balances[id] = currency->Value();
  doc->Currencies = balances;
  doc->AddRequests("Currencies", balances);
}

nlohmann::json UserCurrency::CurrencyList::Write(const OrderedMap<int32_t, std::shared_ptr<Currency>>& map) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, currency] : map) list.push_back(json_io::Write(currency));
  return list;
}

bool UserCurrency::CurrencyList::Read(const nlohmann::json& j, OrderedMap<int32_t, std::shared_ptr<Currency>>& out,
                                      const json_io::Reader& at) const {
  // Read into a list first, so a failed read leaves the map untouched. When two entries share an
  // id, the later one replaces the earlier.
  std::vector<std::shared_ptr<Currency>> list;
  if (!json_io::Read(j, list, at)) return false;
  for (auto& currency : list) out[currency->id] = std::move(currency);
  return true;
}

void UserCurrency::ToJson(nlohmann::json& out) const { WriteSaved(out, *this); }

void UserCurrency::FromJson(const nlohmann::json& in) { ReadSaved(in, *this); }

}  // namespace zelko
