#pragma once
// The player's wallet: one Currency per currency definition, by id and by name, mirrored into the
// cloud document's "Currencies".
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/OrderedMap.h"
#include "platform/Event.h"
#include "player/Currency.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class UserCurrency : public RemotableUserData<FirestoreUserData> {
 public:
  // Saved, in the order the currencies were added.
  OrderedMap<int32_t, std::shared_ptr<Currency>> idMaps;
  // By the definition's current name; rebuilt at load.
  std::unordered_map<std::string, std::shared_ptr<Currency>> stringMaps;

  // A change lowered / raised a balance.
  platform::Event<Currency&, UnitApplyType> OnCurrencyUsed;
  platform::Event<Currency&, UnitApplyType> OnCurrencyAdded;

  static UserCurrency* Ins() { return LocalData::Get<UserCurrency>(); }

  static std::shared_ptr<Currency> Get(int32_t id);
  static std::shared_ptr<Currency> Get(const std::string& name);

  std::vector<std::shared_ptr<Currency>> Currencies() const;
  std::vector<std::shared_ptr<Currency>> GrowableCurrencies() const;

  // Every login pass: each growable currency's UpdateLogin.
  void UpdateLogin();

  void NotifyCurrencyUsed(Currency& currency, UnitApplyType applyType);
  void NotifCurrencyAdded(Currency& currency, UnitApplyType applyType);

  // Saved as the list of the currencies, in order; read back by each one's id.
  struct CurrencyList {
    nlohmann::json Write(const OrderedMap<int32_t, std::shared_ptr<Currency>>& map) const;
    bool Read(const nlohmann::json& j, OrderedMap<int32_t, std::shared_ptr<Currency>>& out,
              const json_io::Reader& at) const;
  };

  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("idMaps", idMaps, CurrencyList{});
  }
  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  void QueueBalance(Currency& currency);
};

}  // namespace zelko
