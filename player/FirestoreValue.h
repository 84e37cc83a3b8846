#pragma once
// Values of the player's cloud document as JSON: integers, booleans, doubles, texts, lists and maps
// as themselves; a date-time as {"$timestamp": microseconds since 1970-01-01 UTC}. Reading is lenient:
// a field of the wrong kind is logged with its dotted path and skipped, so one bad field never fails
// the reading of the whole document (and never keeps the boot waiting for a document it can not read).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"

namespace zelko {

struct FirestoreTimestamp {
  static constexpr const char* kKey = "$timestamp";

  // A device-local time as a timestamp.
  static nlohmann::json From(const platform::DateTime& local);
  // The device-local time of a timestamp; none when `value` is not one.
  static std::optional<platform::DateTime> ToLocal(const nlohmann::json& value);
  static bool Is(const nlohmann::json& value);
};

// Where a value sits in a document ("FirestoreUserData", "Shops.4.NextRefreshTime"), and the lenient
// reads of the value kinds. Each Read answers false, leaving `out` as it was, when the value has the
// wrong kind; the problem is logged as "<record>: <path>: <what>".
class DocumentReader {
 public:
  explicit DocumentReader(std::string record, std::string path = {});

  DocumentReader At(std::string_view part) const;
  const std::string& record() const { return record_; }
  const std::string& path() const { return path_; }
  // Logs a problem at this path as an error.
  void Bad(const std::string& what) const;

  bool Read(const nlohmann::json& value, bool& out) const;
  bool Read(const nlohmann::json& value, int32_t& out) const;
  bool Read(const nlohmann::json& value, int64_t& out) const;
  bool Read(const nlohmann::json& value, double& out) const;
  bool Read(const nlohmann::json& value, std::string& out) const;
  bool Read(const nlohmann::json& value, platform::DateTime& out) const;
  // Elements of the wrong kind are logged and left out; false only when `value` is not a list.
  bool Read(const nlohmann::json& value, std::vector<int32_t>& out) const;

  // The field `name` of an object: false without a word when it is absent or null, false and logged
  // when it has the wrong kind.
  template <class T>
  bool Field(const nlohmann::json& object, const char* name, T& out) const {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return false;
    return At(name).Read(*it, out);
  }

 private:
  std::string record_;
  std::string path_;
};

// Integer-keyed maps, kept in the document with the keys' decimal texts (document maps take text keys
// only). Reading: a value that is not a map gives none; a key that is not a 32-bit integer, or a
// value that does not read, costs only that pair. Both are logged with their path. A later pair whose
// key reads as the same integer replaces an earlier one.
struct IntDoubleMapConverter {
  static nlohmann::json ToFirestore(const std::map<int32_t, double>& map);
  // Each value's text read as a double: numbers, and texts such as "2.5".
  static std::optional<std::map<int32_t, double>> FromFirestore(const nlohmann::json& value,
                                                                const DocumentReader& at);
};

struct IntMapConverter {
  static nlohmann::json ToFirestore(const std::map<int32_t, int32_t>& map);
  // Each value's text read as a 32-bit integer.
  static std::optional<std::map<int32_t, int32_t>> FromFirestore(const nlohmann::json& value,
                                                                 const DocumentReader& at);
};

struct IntStringMapConverter {
  static nlohmann::json ToFirestore(const std::map<int32_t, std::string>& map);
  // Each value taken as text: a text as it is, a number or a boolean as its text.
  static std::optional<std::map<int32_t, std::string>> FromFirestore(const nlohmann::json& value,
                                                                     const DocumentReader& at);
};

// What a partial update does to a document: each dotted path sets the value at that path, making the
// maps on the way, and leaves the rest unchanged. Paths apply in the map's order.
void ApplyFieldUpdates(nlohmann::json& document, const std::map<std::string, nlohmann::json>& updates);

}  // namespace zelko
