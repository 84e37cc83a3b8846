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

// Calls v(name, field) for each field, in order: the same field list the record engine visits.
template <class V, class... F>
void Visit(V& v, const std::vector<std::string>& names, F&... fields) {
  size_t i = 0;
  (v(names[i++].c_str(), fields), ...);
}

template <class J>
struct Writer {
  J& out;
  template <class F, class... Options>
  void operator()(const char* key, const F& field, const Options&...) {
    out[key] = field;
  }
};

// Lenient and silent: a missing field, or one of another kind, keeps its default.
template <class J>
struct Reader {
  const J& in;
  template <class F, class... Options>
  void operator()(const char* key, F& field, const Options&...) {
    const auto it = in.find(key);
    if (it == in.end()) return;
    try {
      F value = it->template get<F>();
      field = std::move(value);
    } catch (const nlohmann::json::exception&) {
    }
  }
};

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

// Inside a record: its field list, by the fields' own names, as the record engine's `Fields` visitor
// (core/util/Record.h) takes it; the mapper writes them in this order and reads them leniently.
// `ZELKO_JSON_FIELDS(GeoCountry, range, country)`. Each argument is a plain field name.
#define ZELKO_JSON_FIELDS(Type, ...)                                                     \
  template <class ZelkoVisitor>                                                           \
  void Fields(ZelkoVisitor& v) {                                                          \
    static const auto names = ::zelko::json_fields::SplitNames(#__VA_ARGS__);             \
    ::zelko::json_fields::Visit(v, names, __VA_ARGS__);                                   \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
    requires ::nlohmann::detail::is_basic_json<ZelkoJson>::value                          \
  friend void to_json(ZelkoJson& out, const Type& value) {                                \
    out = ZelkoJson::object();                                                            \
    ::zelko::json_fields::Writer<ZelkoJson> writer{out};                                  \
    const_cast<Type&>(value).Fields(writer);                                              \
  }                                                                                       \
  template <class ZelkoJson>                                                              \
    requires ::nlohmann::detail::is_basic_json<ZelkoJson>::value                          \
  friend void from_json(const ZelkoJson& in, Type& value) {                               \
    if (!in.is_object()) return;                                                          \
    ::zelko::json_fields::Reader<ZelkoJson> reader{in};                                   \
    value.Fields(reader);                                                                 \
  }
