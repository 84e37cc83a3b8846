#pragma once
// Query strings, forms and the enciphered form of web requests. Callers pass pair arrays: items 0 and
// 1 are the first (key, value) pair, items 2 and 3 the second, and so on; an odd last item is ignored.
// Query and form values are percent-encoded, so a value can never change the address or add a field;
// the server reads the values as they were given.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/util/TypeExt.h"
#include "online/JsonHelper.h"
#include "online/JsonMapper.h"
#include "platform/Http.h"

namespace zelko {

// One item of a pair array: a text, a number, an array, any other value (a flag, a record, a
// dictionary), or missing.
class WebValue {
 public:
  enum class Kind { Missing, Text, Number, Array, Other };

  WebValue() = default;
  WebValue(std::nullptr_t) {}
  WebValue(const char* text) : kind_(text ? Kind::Text : Kind::Missing), text_(text ? text : "") {}
  WebValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  WebValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
  WebValue(bool flag) : kind_(Kind::Other), text_(flag ? "true" : "false"), display_(flag ? "True" : "False") {}
  template <class T>
    requires(TypeExt::IsNumericType<T>())
  WebValue(T number) : kind_(Kind::Number), text_(NumberText(number)) {}
  // Arrays travel as the JSON of JsonHelper, anything else as the JSON of the object mapper.
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view> && !std::is_arithmetic_v<T> &&
             !std::is_same_v<T, WebValue> && !std::is_pointer_v<T>)
  WebValue(const T& value) {
    if constexpr (json_helper_detail::Range<T> && !nlohmann::detail::is_basic_json<T>::value) {
      kind_ = Kind::Array;
      text_ = JsonHelper::Serialize(value);
    } else {
      kind_ = Kind::Other;
      text_ = JsonMapper::Write(value);
    }
  }

  Kind kind() const { return kind_; }
  bool IsMissing() const { return kind_ == Kind::Missing; }
  bool IsText() const { return kind_ == Kind::Text; }
  // The text of a form field (TrySerialize); none for a missing value.
  std::optional<std::string> FieldText() const {
    if (IsMissing()) return std::nullopt;
    return text_;
  }
  // The value's own text, for queries and log lines: "" for a missing value, "True"/"False" for flags.
  const std::string& Text() const { return display_.empty() ? text_ : display_; }

 private:
  template <class T>
  static std::string NumberText(T number) {
    if constexpr (std::is_floating_point_v<T>) return JsonHelper::FormatNumber(number);
    else return std::to_string(number);
  }

  Kind kind_ = Kind::Missing;
  std::string text_;
  std::string display_;
};

using WebPairs = std::vector<WebValue>;
// A dictionary of form fields, in its own order.
using WebFields = std::vector<std::pair<std::string, WebValue>>;

class WebRequestBuilder {
 public:
  // The build setting holding the key of the enciphered form (the leaderboard service's key).
  static constexpr const char* kXxteaKeySetting = "xxteaKey";

  // url + "?" + key=value pairs joined by "&", each side percent-encoded; "?" alone without pairs.
  static std::string ParseQueries(std::string_view url, const WebPairs& pairs);
  // Requests not yet sent.
  static platform::HttpRequest Get(std::string_view url, const WebPairs& pairs);
  static platform::HttpRequest Post(std::string_view url, const platform::HttpForm& form, const WebPairs& pairs);

  // Fields in pair order. A key that is not a text, or a missing value, logs "Failed To Serialize "
  // and gives an empty form. With REST logging on, the pairs are logged (secrets masked).
  static platform::HttpForm BuilForm(const WebPairs& pairs);
  // A failure logs "Failed To Serialize (key, value" and gives an empty form.
  static platform::HttpForm BuilForm(const WebFields& fields);
  static std::optional<std::string> TrySerialize(const WebValue& value);
  // A JSON object whose every value is a string; "{}" after a failure.
  static std::string ToJsonString(const WebPairs& pairs);
  // The form "data" (the JSON of the pairs, XXTEA-enciphered under the key, Base64) and "enc" = "1".
  static platform::HttpForm BuilFormWithEncryptByKey(std::string_view key, const WebPairs& pairs);

  // The key of the enciphered form from the build settings; none (an error naming the setting is
  // logged) when it is not set.
  static std::optional<std::string> XxteaKey();

  // The pairs as one log line, items joined with single spaces; the value of a key that names a
  // secret (key, token, password, secret, auth, credential, signature, session) shows as "***".
  static std::string LogText(const WebPairs& pairs);
  static bool IsSecretName(std::string_view name);
};

}  // namespace zelko
