#include "player/FirestoreValue.h"

#include <cmath>
#include <limits>

#include "platform/Culture.h"
#include "platform/Log.h"

namespace zelko {

using nlohmann::json;
using platform::DateTime;

namespace {

constexpr int64_t kTicksPerMicrosecond = 10;

std::string Kind(const json& value) { return value.type_name(); }

// An integral number within [min, max]: JSON integers, and doubles without a fraction.
bool IntegralIn(const json& value, int64_t min, int64_t max, int64_t& out) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(max)) return false;
      out = static_cast<int64_t>(u);
      return true;
    }
    const int64_t v = value.get<int64_t>();
    if (v < min || v > max) return false;
    out = v;
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

// The text a value is read from by the map converters.
std::optional<std::string> ValueText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return platform::Culture::ToString(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return std::nullopt;
}

template <class V, class ReadValue>
std::optional<std::map<int32_t, V>> ReadIntKeyed(const json& value, const DocumentReader& at, ReadValue&& read) {
  if (!value.is_object()) {
    at.Bad("expected a map, found " + Kind(value));
    return std::nullopt;
  }
  std::map<int32_t, V> out;
  for (const auto& [key, item] : value.items()) {
    const DocumentReader here = at.At(key);
    int32_t id = 0;
    if (!platform::Culture::TryParseInt(key, id)) {
      here.Bad("the key is not a 32-bit integer");
      continue;
    }
    V v{};
    if (!read(item, here, v)) continue;
    out[id] = std::move(v);
  }
  return out;
}

}  // namespace

json FirestoreTimestamp::From(const DateTime& local) {
  const DateTime utc = local == DateTime::MinValue() ? DateTime() : local.ToUniversalTime();
  const int64_t micros = (utc.Ticks() - DateTime::UnixEpochTicks) / kTicksPerMicrosecond;
  return json{{kKey, micros}};
}

bool FirestoreTimestamp::Is(const json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  const auto it = value.find(kKey);
  return it != value.end() && it->is_number_integer();
}

std::optional<DateTime> FirestoreTimestamp::ToLocal(const json& value) {
  if (!Is(value)) return std::nullopt;
  int64_t micros = 0;
  constexpr int64_t kMin = -DateTime::UnixEpochTicks / kTicksPerMicrosecond;
  constexpr int64_t kMax = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / kTicksPerMicrosecond;
  if (!IntegralIn(value.at(kKey), kMin, kMax, micros)) return std::nullopt;
  // The zero date stays the zero date whatever the device's offset.
  if (micros == kMin) return DateTime();
  const DateTime utc(micros * kTicksPerMicrosecond + DateTime::UnixEpochTicks, platform::DateTimeKind::Utc);
  return utc.ToLocalTime();
}

DocumentReader::DocumentReader(std::string record, std::string path)
    : record_(std::move(record)), path_(std::move(path)) {}

DocumentReader DocumentReader::At(std::string_view part) const {
  return DocumentReader(record_, path_.empty() ? std::string(part) : path_ + "." + std::string(part));
}

void DocumentReader::Bad(const std::string& what) const {
  platform::Log::Error(record_ + ": " + (path_.empty() ? std::string("(document)") : path_) + ": " + what +
                       "; skipped");
}

bool DocumentReader::Read(const json& value, bool& out) const {
  if (!value.is_boolean()) {
    Bad("expected a boolean, found " + Kind(value));
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool DocumentReader::Read(const json& value, int32_t& out) const {
  int64_t v = 0;
  if (!IntegralIn(value, INT32_MIN, INT32_MAX, v)) {
    Bad("expected a 32-bit integer, found " + (value.is_number() ? value.dump() : Kind(value)));
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool DocumentReader::Read(const json& value, int64_t& out) const {
  int64_t v = 0;
  if (!IntegralIn(value, INT64_MIN, INT64_MAX, v)) {
    Bad("expected a 64-bit integer, found " + (value.is_number() ? value.dump() : Kind(value)));
    return false;
  }
  out = v;
  return true;
}

bool DocumentReader::Read(const json& value, double& out) const {
  if (!value.is_number()) {
    Bad("expected a number, found " + Kind(value));
    return false;
  }
  out = value.get<double>();
  return true;
}

bool DocumentReader::Read(const json& value, std::string& out) const {
  if (!value.is_string()) {
    Bad("expected a text, found " + Kind(value));
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool DocumentReader::Read(const json& value, DateTime& out) const {
  const auto local = FirestoreTimestamp::ToLocal(value);
  if (!local) {
    Bad("expected a timestamp, found " + (value.is_object() ? value.dump() : Kind(value)));
    return false;
  }
  out = *local;
  return true;
}

bool DocumentReader::Read(const json& value, std::vector<int32_t>& out) const {
  if (!value.is_array()) {
    Bad("expected a list, found " + Kind(value));
    return false;
  }
  std::vector<int32_t> list;
  list.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    int32_t v = 0;
    if (At(std::to_string(i)).Read(value[i], v)) list.push_back(v);
  }
  out = std::move(list);
  return true;
}

json IntDoubleMapConverter::ToFirestore(const std::map<int32_t, double>& map) {
  json out = json::object();
  for (const auto& [key, value] : map) out[std::to_string(key)] = value;
  return out;
}

std::optional<std::map<int32_t, double>> IntDoubleMapConverter::FromFirestore(const json& value,
                                                                              const DocumentReader& at) {
  return ReadIntKeyed<double>(value, at, [](const json& item, const DocumentReader& here, double& out) {
    const auto text = ValueText(item);
    if (!text || !platform::Culture::TryParseDouble(*text, out)) {
      here.Bad("the value is not a number: " + item.dump());
      return false;
    }
    return true;
  });
}

json IntMapConverter::ToFirestore(const std::map<int32_t, int32_t>& map) {
  json out = json::object();
  for (const auto& [key, value] : map) out[std::to_string(key)] = value;
  return out;
}

std::optional<std::map<int32_t, int32_t>> IntMapConverter::FromFirestore(const json& value,
                                                                         const DocumentReader& at) {
  return ReadIntKeyed<int32_t>(value, at, [](const json& item, const DocumentReader& here, int32_t& out) {
    const auto text = ValueText(item);
    if (!text || !platform::Culture::TryParseInt(*text, out)) {
      here.Bad("the value is not a 32-bit integer: " + item.dump());
      return false;
    }
    return true;
  });
}

json IntStringMapConverter::ToFirestore(const std::map<int32_t, std::string>& map) {
  json out = json::object();
  for (const auto& [key, value] : map) out[std::to_string(key)] = value;
  return out;
}

std::optional<std::map<int32_t, std::string>> IntStringMapConverter::FromFirestore(const json& value,
                                                                                   const DocumentReader& at) {
  return ReadIntKeyed<std::string>(value, at,
                                   [](const json& item, const DocumentReader& here, std::string& out) {
                                     const auto text = ValueText(item);
                                     if (!text) {
                                       here.Bad("the value is not a text: " + item.dump());
                                       return false;
                                     }
                                     out = *text;
                                     return true;
                                   });
}

void ApplyFieldUpdates(json& document, const std::map<std::string, json>& updates) {
  if (!document.is_object()) document = json::object();
  for (const auto& [path, value] : updates) {
    json* node = &document;
    size_t from = 0;
    while (true) {
      const size_t dot = path.find('.', from);
      const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      if (dot == std::string::npos) {
        (*node)[part] = value;
        break;
      }
      json& next = (*node)[part];
      if (!next.is_object()) next = json::object();
      node = &next;
      from = dot + 1;
    }
  }
}

}  // namespace zelko
