/*
 * Converts the player's record to and from its document JSON, both ways through the one Fields
 * list of the class. Reading first blanks every field and then fills in what the document holds,
 * so a reused record keeps no old values.
 */
#include "player/FirestoreUserData.h"

#include "platform/Culture.h"

namespace zelko {

using nlohmann::json;

namespace {

constexpr const char* kRecord = "FirestoreUserData";

std::string Text(double v) { return platform::Culture::ToString(v); }
const std::string& Text(const std::string& v) { return v; }

template <class V>
std::string Pairs(const std::optional<std::map<int32_t, V>>& map) {
  std::string out;
  // A none map and an empty one both give an empty text.
  if (!map) return out;
  for (const auto& [key, value] : *map) out += "[" + std::to_string(key) + "," + Text(value) + "]";
  return out;
}

// Sets every field of a list to its type's empty value: none for an optional, 0, "".
struct Blank {
  template <class T, class... Option>
  void operator()(const char*, T& field, const Option&...) {
    field = T{};
  }
};

}  // namespace

json FirestoreUserData::ToDocument() const {
  json j;
  json_io::WriteFields(j, *this);
  return j;
}

void FirestoreUserData::FromDocument(const json& fields) {
  Blank blank;
  // A new record starts with empty lists and maps; without this pass a missing field would look
  // present but empty.
  Fields(blank);
  (void)json_io::ReadLenient(fields, *this, json_io::DocumentFormat(), kRecord);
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
