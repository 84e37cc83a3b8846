/*
 * Translates between the game's values and the JSON form of the cloud document. Timestamps go from
 * DateTime ticks to microseconds and back, with the zero date kept apart from any time zone shift.
 * The integer-keyed maps share ReadIntKeyed, which turns each value into text and parses that text
 * into the wanted type. ApplyFieldUpdates performs dotted-path updates on a whole JSON tree.
 */
#include "player/FirestoreValue.h"

#include "platform/Culture.h"
#include "platform/Log.h"

namespace zelko {

using nlohmann::json;
using platform::DateTime;

namespace {

// A tick is 100 nanoseconds, so the division in From drops up to nine ticks.
constexpr int64_t kTicksPerMicrosecond = 10;

// The text a value is read from by the map converters.
std::optional<std::string> ValueText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  // The integer's own digits are used, as a detour through double would round large values above
  // 2^53.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return platform::Culture::ToString(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  // Null, lists and maps have no text; the readers below report them through Bad.
  return std::nullopt;
}

// A map value read from its text; a value without one costs only its pair.
struct FromText {
  bool Read(const json& item, double& out, const json_io::Reader& here) const {
    const auto text = ValueText(item);
    if (text && platform::Culture::TryParseDouble(*text, out)) return true;
    return here.Bad("the value is not a number: " + item.dump());
  }
  bool Read(const json& item, int32_t& out, const json_io::Reader& here) const {
    const auto text = ValueText(item);
    if (text && platform::Culture::TryParseInt(*text, out)) return true;
    return here.Bad("the value is not a 32-bit integer: " + item.dump());
  }
  bool Read(const json& item, std::string& out, const json_io::Reader& here) const {
    const auto text = ValueText(item);
    if (!text) return here.Bad("the value is not a text: " + item.dump());
    out = *text;
    return true;
  }
};

// Keys are the ids' decimal texts; a key that is not one costs only its pair.
template <class V>
std::optional<std::map<int32_t, V>> ReadIntKeyed(const json& value, const DocumentReader& at) {
  std::map<int32_t, V> out;
  if (!json_io::Read(value, out, at, FromText{})) return std::nullopt;
  return out;
}

}  // namespace

json FirestoreTimestamp::From(const DateTime& local) {
  // The zero date skips the conversion, since an offset would move it. It is written as exactly
  // the kMin that ToLocal tests for.
  const DateTime utc = local == DateTime::MinValue() ? DateTime() : local.ToUniversalTime();
  const int64_t micros = (utc.Ticks() - DateTime::UnixEpochTicks) / kTicksPerMicrosecond;
  return json{{kKey, micros}};
}

bool FirestoreTimestamp::Is(const json& value) {
  // Exactly one member is required, so a map that holds the key among others is not taken for a
  // timestamp.
  if (!value.is_object() || value.size() != 1) return false;
  const auto it = value.find(kKey);
  return it != value.end() && it->is_number_integer();
}

std::optional<DateTime> FirestoreTimestamp::ToLocal(const json& value) {
  if (!Is(value)) return std::nullopt;
  int64_t micros = 0;
  // The bounds keep micros * 10 + UnixEpochTicks within [0, MaxTicks], so the arithmetic below can
  // not overflow and gives a date the type can hold.
  constexpr int64_t kMin = -DateTime::UnixEpochTicks / kTicksPerMicrosecond;
  constexpr int64_t kMax = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / kTicksPerMicrosecond;
  const auto read = json_io::Integral(value.at(kKey), kMin, kMax);
  if (!read) return std::nullopt;
  micros = *read;
  // The zero date stays the zero date whatever the device's offset.
  if (micros == kMin) return DateTime();
  const DateTime utc(micros * kTicksPerMicrosecond + DateTime::UnixEpochTicks, platform::DateTimeKind::Utc);
  return utc.ToLocalTime();
}

bool FirestoreTimestamp::Read(const json& value, DateTime& out, const json_io::Reader& at) const {
  const auto local = ToLocal(value);
  if (!local) return at.Bad(json_io::Mismatch{json_io::Expected::Timestamp, value});
  out = *local;
  return true;
}

DocumentReader::DocumentReader(std::string record, std::string path)
    : json_io::Reader(json_io::DocumentFormat(), std::move(record), false, std::move(path)) {}

json IntDoubleMapConverter::ToFirestore(const std::map<int32_t, double>& map) { return json_io::Write(map); }

std::optional<std::map<int32_t, double>> IntDoubleMapConverter::FromFirestore(const json& value,
                                                                              const DocumentReader& at) {
  return ReadIntKeyed<double>(value, at);
}

json IntMapConverter::ToFirestore(const std::map<int32_t, int32_t>& map) { return json_io::Write(map); }

std::optional<std::map<int32_t, int32_t>> IntMapConverter::FromFirestore(const json& value,
                                                                         const DocumentReader& at) {
  return ReadIntKeyed<int32_t>(value, at);
}

json IntStringMapConverter::ToFirestore(const std::map<int32_t, std::string>& map) { return json_io::Write(map); }

std::optional<std::map<int32_t, std::string>> IntStringMapConverter::FromFirestore(const json& value,
                                                                                   const DocumentReader& at) {
  return ReadIntKeyed<std::string>(value, at);
}

void ApplyFieldUpdates(json& document, const std::map<std::string, json>& updates) {
  // A document of another kind starts over as an empty map; indexing a list or a number by a text
  // key would throw.
  if (!document.is_object()) document = json::object();
  for (const auto& [path, value] : updates) {
    json* node = &document;
    size_t from = 0;
    // For "Stats.12" the first round takes "Stats" and descends into it; the second finds no
    // further dot and sets "12" there. A sibling such as "Stats.7" keeps its value.
    while (true) {
      const size_t dot = path.find('.', from);
      const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      if (dot == std::string::npos) {
        (*node)[part] = value;
        break;
      }
      json& next = (*node)[part];
      // A missing part arrives here as null and becomes a map. A number or text in the middle of a
      // path is replaced the same way and loses its old value.
      if (!next.is_object()) next = json::object();
      node = &next;
      from = dot + 1;
    }
  }
}

}  // namespace zelko
