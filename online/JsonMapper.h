#pragma once
// The JSON object mapper: records to JSON objects and back by field name. A record lists its fields
// once, in declaration order, with ZELKO_JSON_FIELDS; any type with nlohmann's to_json/from_json maps
// too. Reading is lenient: a field that is missing or of another kind keeps its default, and a text
// that is no object leaves the whole record at its defaults. A text that is not JSON fails with the
// reader's error.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelko {

namespace json_fields {

// "a, b ,c" -> {"a", "b", "c"}
std::vector<std::string> SplitNames(std::string_view names);

template <class J, class... F>
void Write(J& out, const std::vector<std::string>& names, const F&... fields) {
  size_t i = 0;
  ((out[names[i++]] = fields), ...);
}

template <class J, class F>
void ReadOne(const J& in, const std::string& name, F& field) {
  const auto it = in.find(name);
  if (it == in.end()) return;
  try {
    F value = it->template get<F>();
    field = std::move(value);
  } catch (const nlohmann::json::exception&) {
    // Of another kind: the field keeps its default.
  }
}

template <class J, class... F>
void Read(const J& in, const std::vector<std::string>& names, F&... fields) {
  if (!in.is_object()) return;
  size_t i = 0;
  (ReadOne(in, names[i++], fields), ...);
}

}  // namespace json_fields

class JsonMapper {
 public:
  // Compact JSON of the record, fields in declaration order. Never throws on bad UTF-8 (replaced).
  template <class T>
  static std::string Write(const T& value) {
    const nlohmann::ordered_json json = value;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  // A new T mapped from the text; throws nlohmann::json::parse_error when the text is not JSON.
  template <class T>
  static T Read(std::string_view text) {
    // Reading needs no order: the plain document parses faster.
    const auto json = nlohmann::json::parse(text);
    T value{};
    try {
      json.get_to(value);
    } catch (const nlohmann::json::exception&) {
      // What did not map keeps its default.
    }
    return value;
  }
};

}  // namespace zelko

// Inside a record: the fields the mapper reads and writes, by their own names.
// `ZELKO_JSON_FIELDS(GeoCountry, range, country)`. Each argument is a plain field name.
#define ZELKO_JSON_FIELDS(Type, ...)                                                     \
  static const std::vector<std::string>& ZelkoJsonFieldNames() {                          \
    static const auto names = ::zelko::json_fields::SplitNames(#__VA_ARGS__);             \
    return names;                                                                         \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
  void ZelkoWriteJsonFields(ZelkoJson& out) const {                                       \
    ::zelko::json_fields::Write(out, ZelkoJsonFieldNames(), __VA_ARGS__);                 \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
  void ZelkoReadJsonFields(const ZelkoJson& in) {                                         \
    ::zelko::json_fields::Read(in, ZelkoJsonFieldNames(), __VA_ARGS__);                   \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
    requires ::nlohmann::detail::is_basic_json<ZelkoJson>::value                          \
  friend void to_json(ZelkoJson& out, const Type& value) {                                \
    out = ZelkoJson::object();                                                            \
    value.ZelkoWriteJsonFields(out);                                                      \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
    requires ::nlohmann::detail::is_basic_json<ZelkoJson>::value                          \
  friend void from_json(const ZelkoJson& in, Type& value) {                               \
    value.ZelkoReadJsonFields(in);                                                        \
  }
