#include "player/FirestoreUserData.h"

#include "platform/Culture.h"

namespace zelko {

using nlohmann::json;

namespace {

constexpr const char* kRecord = "FirestoreUserData";

template <class T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

template <class R>
json MapOrNull(const std::optional<std::map<std::string, R>>& value) {
  return value ? WriteRecordMap(*value) : json(nullptr);
}

std::string Text(double v) { return platform::Culture::ToString(v); }
const std::string& Text(const std::string& v) { return v; }

template <class V>
std::string Pairs(const std::optional<std::map<int32_t, V>>& map) {
  std::string out;
  if (!map) return out;
  for (const auto& [key, value] : *map) out += "[" + std::to_string(key) + "," + Text(value) + "]";
  return out;
}

// The field, when present and not null.
const json* Present(const json& fields, const char* name) {
  const auto it = fields.find(name);
  return it == fields.end() || it->is_null() ? nullptr : &*it;
}

template <class R>
void ReadMap(const DocumentReader& doc, const json& fields, const char* name,
             std::optional<std::map<std::string, R>>& out) {
  if (const json* v = Present(fields, name)) out = ReadRecordMap<R>(doc.At(name), *v);
}

template <class R>
void ReadRecord(const DocumentReader& doc, const json& fields, const char* name, std::optional<R>& out) {
  const json* v = Present(fields, name);
  if (!v) return;
  R record;
  if (ReadDocument(doc.At(name), *v, record)) out = std::move(record);
}

template <class T>
void ReadOptional(const DocumentReader& doc, const json& fields, const char* name, std::optional<T>& out) {
  T value{};
  if (doc.Field(fields, name, value)) out = std::move(value);
}

}  // namespace

json FirestoreUserData::ToDocument() const {
  json j = json::object();
  j["ProfileId"] = ProfileId;
  j["LoginDay"] = LoginDay;
  j["TutorialPlayeds"] = OrNull(TutorialPlayeds);
  j["Currencies"] = Currencies ? IntDoubleMapConverter::ToFirestore(*Currencies) : json(nullptr);
  j["Stats"] = Stats ? IntDoubleMapConverter::ToFirestore(*Stats) : json(nullptr);
  j["Attributes"] = Attributes ? IntStringMapConverter::ToFirestore(*Attributes) : json(nullptr);
  j["Progresses"] = MapOrNull(Progresses);
  j["QuestGroups"] = MapOrNull(QuestGroups);
  j["Stores"] = MapOrNull(Stores);
  j["Shops"] = MapOrNull(Shops);
  j["Items"] = MapOrNull(Items);
  j["ChestKeys"] = MapOrNull(ChestKeys);
  j["OnlineReward"] = OrNull(OnlineReward);
  j["Arena"] = OrNull(Arena);
  j["TotalPurchase"] = TotalPurchase;
  j["InviteLink"] = OrNull(InviteLink);
  j["InviteCount"] = InviteCount;
  j["InviteRewardIds"] = OrNull(InviteRewardIds);
  return j;
}

void FirestoreUserData::FromDocument(const json& fields) {
  ProfileId.clear();
  LoginDay = 0;
  TutorialPlayeds.reset();
  Currencies.reset();
  Stats.reset();
  Attributes.reset();
  Progresses.reset();
  QuestGroups.reset();
  Stores.reset();
  Shops.reset();
  Items.reset();
  ChestKeys.reset();
  OnlineReward.reset();
  Arena.reset();
  TotalPurchase = 0;
  InviteLink.reset();
  InviteCount = 0;
  InviteRewardIds.reset();

  const DocumentReader doc(kRecord);
  if (!fields.is_object()) {
    doc.Bad(std::string("expected a map, found ") + fields.type_name());
    return;
  }
  doc.Field(fields, "ProfileId", ProfileId);
  doc.Field(fields, "LoginDay", LoginDay);
  ReadOptional(doc, fields, "TutorialPlayeds", TutorialPlayeds);
  if (const json* v = Present(fields, "Currencies")) Currencies = IntDoubleMapConverter::FromFirestore(*v, doc.At("Currencies"));
  if (const json* v = Present(fields, "Stats")) Stats = IntDoubleMapConverter::FromFirestore(*v, doc.At("Stats"));
  if (const json* v = Present(fields, "Attributes"))
    Attributes = IntStringMapConverter::FromFirestore(*v, doc.At("Attributes"));
  ReadMap(doc, fields, "Progresses", Progresses);
  ReadMap(doc, fields, "QuestGroups", QuestGroups);
  ReadMap(doc, fields, "Stores", Stores);
  ReadMap(doc, fields, "Shops", Shops);
  ReadMap(doc, fields, "Items", Items);
  ReadMap(doc, fields, "ChestKeys", ChestKeys);
  ReadRecord(doc, fields, "OnlineReward", OnlineReward);
  ReadRecord(doc, fields, "Arena", Arena);
  doc.Field(fields, "TotalPurchase", TotalPurchase);
  ReadOptional(doc, fields, "InviteLink", InviteLink);
  doc.Field(fields, "InviteCount", InviteCount);
  ReadOptional(doc, fields, "InviteRewardIds", InviteRewardIds);
}

FirestoreUserData FirestoreUserData::Read(const json& fields) {
  FirestoreUserData record;
  record.FromDocument(fields);
  return record;
}

std::string FirestoreUserData::ToString() const {
  return ProfileId + "|" + std::to_string(LoginDay) + "|" + std::to_string(TotalPurchase) + "|" + Pairs(Currencies) +
         "|" + Pairs(Stats) + "|" + Pairs(Attributes);
}

}  // namespace zelko
