#pragma once
// Values of the player's cloud document as JSON: integers, booleans, doubles, texts, lists and maps
// as themselves; a date-time as {"$timestamp": microseconds since 1970-01-01 UTC}. Reading is lenient
// (json_io::DocumentFormat): a field of the wrong kind is logged with its dotted path and skipped, so
// one bad field never fails the reading of the whole document (and never keeps the boot waiting for a
// document it can not read).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "platform/DateTime.h"

namespace zelko {

struct FirestoreTimestamp {
  static constexpr const char* kKey = "$timestamp";

  // A device-local time as a timestamp.
  static nlohmann::json From(const platform::DateTime& local);
  // The device-local time of a timestamp; none when `value` is not one.
  static std::optional<platform::DateTime> ToLocal(const nlohmann::json& value);
  static bool Is(const nlohmann::json& value);

  // As a field option: a date-time kept as a timestamp.
  nlohmann::json Write(const platform::DateTime& local) const { return From(local); }
  bool Read(const nlohmann::json& value, platform::DateTime& out, const json_io::Reader& at) const;
};

// Where a value sits in a document ("FirestoreUserData", "Shops.4.NextRefreshTime"): a lenient reader in
// the document's wording. A problem is logged as "<record>: <path>: <what>; skipped".
class DocumentReader : public json_io::Reader {
 public:
  explicit DocumentReader(std::string record, std::string path = {});
  // The same place as `at`.
  DocumentReader(const json_io::Reader& at) : json_io::Reader(at) {}

  DocumentReader At(std::string_view part) const { return DocumentReader(json_io::Reader::At(part)); }
  const std::string& record() const { return source(); }
  // Logs a problem at this path as an error.
  void Bad(const std::string& what) const { json_io::Reader::Bad(what); }
};

// Integer-keyed maps, kept in the document with the keys' decimal texts (document maps take text keys
// only). Reading: a value that is not a map gives none; a key that is not a 32-bit integer, or a
// value that does not read, costs only that pair. Both are logged with their path. A later pair whose
// key reads as the same integer replaces an earlier one.
// Each is also a field option for a map of its kind.
template <class Converter, class Map>
struct MapConverterField {
  nlohmann::json Write(const Map& map) const { return Converter::ToFirestore(map); }
  bool Read(const nlohmann::json& value, Map& out, const json_io::Reader& at) const {
    auto map = Converter::FromFirestore(value, DocumentReader(at));
    if (!map) return false;
    out = std::move(*map);
    return true;
  }
};

struct IntDoubleMapConverter : MapConverterField<IntDoubleMapConverter, std::map<int32_t, double>> {
  static nlohmann::json ToFirestore(const std::map<int32_t, double>& map);
  // Each value's text read as a double: numbers, and texts such as "2.5".
  static std::optional<std::map<int32_t, double>> FromFirestore(const nlohmann::json& value,
                                                                const DocumentReader& at);
};

struct IntMapConverter : MapConverterField<IntMapConverter, std::map<int32_t, int32_t>> {
  static nlohmann::json ToFirestore(const std::map<int32_t, int32_t>& map);
  // Each value's text read as a 32-bit integer.
  static std::optional<std::map<int32_t, int32_t>> FromFirestore(const nlohmann::json& value,
                                                                 const DocumentReader& at);
};

struct IntStringMapConverter : MapConverterField<IntStringMapConverter, std::map<int32_t, std::string>> {
  static nlohmann::json ToFirestore(const std::map<int32_t, std::string>& map);
  // Each value taken as text: a text as it is, a number or a boolean as its text.
  static std::optional<std::map<int32_t, std::string>> FromFirestore(const nlohmann::json& value,
                                                                     const DocumentReader& at);
};

// What a partial update does to a document: each dotted path sets the value at that path, making the
// maps on the way, and leaves the rest unchanged. Paths apply in the map's order.
void ApplyFieldUpdates(nlohmann::json& document, const std::map<std::string, nlohmann::json>& updates);

}  // namespace zelko
