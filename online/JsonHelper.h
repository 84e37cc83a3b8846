#pragma once
// The framework's own JSON reader and writer over plain values, with its own rules: the reader is
// forgiving about commas and gives a missing value (null) for a malformed object or array instead of
// failing; the writer escapes every character outside printable ASCII and writes numbers as .NET
// writes them ("0.1", "1E+20").
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"

namespace zelko {

// Plain values: objects keep their keys in the order first read; null is the missing value.
using JsonValue = nlohmann::ordered_json;

// The text ended where the reader still had to look at a character, or a "\u" escape was not four
// hexadecimal digits.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonHelper {
 public:
  // Reads the first value of the text; whatever follows it is ignored. Integers without "." become
  // 64-bit integers, numbers with "." 64-bit floats. Throws JsonReadError as said above.
  static JsonValue Deserialize(std::string_view json);

  // Writes a value: JSON values, texts, booleans, characters, numbers, dates (as UTC), containers,
  // maps, optionals, pointers and records (through their JSON fields). Every caller passes pretty
  // false and two spaces.
  template <class T>
  static std::string Serialize(const T& value, bool pretty = false, std::string indentText = "  ") {
    Serializer serializer(pretty, std::move(indentText));
    serializer.Value(value, 0);
    return std::move(serializer.builder);
  }

  // Numbers as the writer writes them (also the text form of numbers in forms and queries).
  static std::string FormatNumber(double value);
  static std::string FormatNumber(float value);
  // "yyyy-MM-ddTHH:mm:ss.fffZ" of the instant in UTC.
  static std::string FormatDate(const platform::DateTime& value);

  class Serializer {
   public:
    Serializer(bool prettyPrint, std::string indent) : indentText(std::move(indent)), pretty(prettyPrint) {}

    template <class T>
    void Value(const T& value, int depth);

    std::string indentText;
    bool pretty;
    std::string builder;

   private:
    template <class J>
    void Json(const J& value, int depth);
    template <class R>
    void Array(const R& range, int depth);
    template <class M>
    void Object(const M& map, int depth);
    // Brackets around the items, with separators and, when pretty, line breaks and indentation.
    template <class Items, class Write>
    void Block(char open, char close, const Items& items, int depth, Write&& write);
    // A member's key and colon.
    void Member(std::string_view key);
    void String(std::string_view utf8);
    void Units(std::u16string_view units);
    void Indent(int depth);
    void Separator(bool first);
    template <class K>
    static std::string KeyText(const K& key);
  };
};

namespace json_helper_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class T>
struct IsFunction<std::function<T>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
concept Text = std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;
template <class T>
concept Map = requires { typename T::key_type; typename T::mapped_type; } && requires(const T& t) {
  t.begin();
  t.end();
};
template <class T>
concept Range = !Text<T> && !Map<T> && requires(const T& t) {
  std::begin(t);
  std::end(t);
};

}  // namespace json_helper_detail

template <class K>
std::string JsonHelper::Serializer::KeyText(const K& key) {
  if constexpr (json_helper_detail::Text<K>) return std::string(std::string_view(key));
  else if constexpr (std::is_same_v<K, bool>) return key ? "True" : "False";
  else if constexpr (std::is_integral_v<K>) return std::to_string(key);
  else if constexpr (std::is_floating_point_v<K>) return FormatNumber(key);
  else return Serialize(key);
}

template <class J>
void JsonHelper::Serializer::Json(const J& value, int depth) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded: builder += "null"; return;
    case Type::string: String(value.template get_ref<const std::string&>()); return;
    case Type::boolean: builder += value.template get<bool>() ? "true" : "false"; return;
    case Type::number_integer: builder += std::to_string(value.template get<int64_t>()); return;
    case Type::number_unsigned: builder += std::to_string(value.template get<uint64_t>()); return;
    case Type::number_float: builder += FormatNumber(value.template get<double>()); return;
    case Type::binary: Array(value.get_binary(), depth); return;
    case Type::array: Array(value, depth); return;
    case Type::object:
      Block('{', '}', value.items(), depth, [&](const auto& member) {
        Member(member.key());
        Json(member.value(), depth + 1);
      });
      return;
  }
}

template <class Items, class Write>
void JsonHelper::Serializer::Block(char open, char close, const Items& items, int depth, Write&& write) {
  if (pretty && std::begin(items) == std::end(items)) {
    builder += open;
    builder += close;
    return;
  }
  builder += open;
  if (pretty) builder += '\n';
  bool first = true;
  for (const auto& item : items) {
    Separator(first);
    first = false;
    Indent(depth + 1);
    write(item);
  }
  if (pretty) {
    builder += '\n';
    Indent(depth);
  }
  builder += close;
}

template <class R>
void JsonHelper::Serializer::Array(const R& range, int depth) {
  Block('[', ']', range, depth, [&](const auto& element) { Value(element, depth + 1); });
}

template <class M>
void JsonHelper::Serializer::Object(const M& map, int depth) {
  Block('{', '}', map, depth, [&](const auto& entry) {
    Member(KeyText(entry.first));
    Value(entry.second, depth + 1);
  });
}

template <class T>
void JsonHelper::Serializer::Value(const T& value, int depth) {
  namespace d = json_helper_detail;
  using U = std::remove_cvref_t<T>;
  if constexpr (nlohmann::detail::is_basic_json<U>::value) {
    Json(value, depth);
  } else if constexpr (std::is_same_v<U, std::nullptr_t> || std::is_same_v<U, std::monostate> ||
                       d::IsFunction<U>::value) {
    builder += "null";
  } else if constexpr (d::IsOptional<U>::value || d::IsSmartPointer<U>::value) {
    if (value) Value(*value, depth);
    else builder += "null";
  } else if constexpr (std::is_same_v<U, char>) {
    String(std::string_view(&value, 1));
  } else if constexpr (std::is_same_v<U, char16_t>) {
    Units(std::u16string_view(&value, 1));
  } else if constexpr (d::Text<U>) {
    String(std::string_view(value));
  } else if constexpr (std::is_same_v<U, bool>) {
    builder += value ? "true" : "false";
  } else if constexpr (d::Map<U>) {
    Object(value, depth);
  } else if constexpr (d::Range<U>) {
    Array(value, depth);
  } else if constexpr (std::is_same_v<U, platform::DateTime>) {
    String(FormatDate(value));
  } else if constexpr (std::is_same_v<U, float>) {
    builder += FormatNumber(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    builder += FormatNumber(static_cast<double>(value));
  } else if constexpr (std::is_integral_v<U>) {
    builder += std::to_string(value);
  } else if constexpr (std::is_enum_v<U>) {
    builder += std::to_string(static_cast<std::underlying_type_t<U>>(value));
  } else {
    // A record: the object of its JSON fields, in the order it declares them.
    Json(JsonValue(value), depth);
  }
}

}  // namespace zelko
