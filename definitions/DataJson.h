#pragma once
// Reading and writing design-data records as JSON. Readers are strict (a number field takes only a
// number that fits, a flag only a boolean) and report where a value was wrong as a dotted path
// ("items[2].stats[0].value.m_Type"), so an asset can name the bad field and stay empty.
#include <array>
#include <functional>
#include <limits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Ids.h"

namespace zelko::json_io {

// A read failure with the path of the field that failed. It is a json exception, so whoever catches
// those catches it too.
class FieldError : public nlohmann::json::exception {
 public:
  FieldError(std::string path, std::string detail);
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// "a" + "b" -> "a.b", "a" + "[1].b" -> "a[1].b"; either side may be empty.
std::string JoinPath(std::string_view head, std::string_view tail);

[[noreturn]] void ThrowType(const nlohmann::json& j, const char* expected);
[[noreturn]] void ThrowRange(const nlohmann::json& j, const char* expected);

void RequireObject(const nlohmann::json& j);
int64_t ReadInteger(const nlohmann::json& j, int64_t min, int64_t max);
double ReadNumber(const nlohmann::json& j);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
void Read(const nlohmann::json& j, T& out);

// Rethrows what reading one part of a value threw, with that part's name in front of the path.
template <class F>
void Within(std::string_view part, F&& read) {
  try {
    read();
  } catch (const FieldError& e) {
    throw FieldError(JoinPath(part, e.path()), e.detail());
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(std::string(part), e.what());
  }
}

template <class T>
void ReadElements(const nlohmann::json& j, T* out, size_t count) {
  for (size_t i = 0; i < count; ++i) Within("[" + std::to_string(i) + "]", [&] { Read(j[i], out[i]); });
}

template <class T>
void Read(const nlohmann::json& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) ThrowType(j, "boolean");
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    out = static_cast<T>(ReadInteger(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
  } else if constexpr (std::is_integral_v<T>) {
    out = static_cast<T>(ReadInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (std::is_same_v<T, float>) {
    const double v = ReadNumber(j);
    if (v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max())
      ThrowRange(j, "single-precision number");
    out = static_cast<float>(v);
  } else if constexpr (std::is_same_v<T, double>) {
    out = ReadNumber(j);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) ThrowType(j, "string");
    out = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, CurrencyId>) {
    out = CurrencyId(static_cast<int32_t>(ReadInteger(j, INT32_MIN, INT32_MAX)));
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    out = j;
  } else if constexpr (IsShared<T>::value) {
    // Records in lists are never null: an entry must be an object of the record.
    auto record = std::make_shared<typename T::element_type>();
    Read(j, *record);
    out = std::move(record);
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) ThrowType(j, "array");
    T list(j.size());
    ReadElements(j, list.data(), list.size());
    out = std::move(list);
  } else if constexpr (IsArray<T>::value) {
    if (!j.is_array()) ThrowType(j, "array");
    if (j.size() != std::tuple_size_v<T>)
      ThrowRange(j, ("array of " + std::to_string(std::tuple_size_v<T>) + " entries").c_str());
    T list{};
    ReadElements(j, list.data(), list.size());
    out = std::move(list);
  } else {
    nlohmann::adl_serializer<T>::from_json(j, out);
  }
}

// Reads j[key] into out when the key is present; a missing key keeps out's default.
template <class T>
void Get(const nlohmann::json& j, std::string_view key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  Within(key, [&] { Read(*it, out); });
}

template <class T>
nlohmann::json Write(const T& value) {
  if constexpr (IsShared<T>::value) {
    if (!value) return nullptr;
    return Write(*value);
  } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : value) list.push_back(Write(item));
    return list;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else {
    return nlohmann::json(value);
  }
}

template <class T>
void Put(nlohmann::json& j, const char* key, const T& value) {
  j[key] = Write(value);
}

// Reads a whole asset. On the first bad field the error "<asset>: <field>: <what>" is logged and false
// returned; `read` must assign to the asset only after everything was read, so the asset stays empty.
bool ReadAsset(const nlohmann::json& j, std::string_view asset, const std::function<void()>& read);

// Copies a record through its JSON form into a new T.
template <class T>
std::shared_ptr<T> CopyThroughJson(const T& source) {
  const nlohmann::json j = Write(source);
  auto copy = std::make_shared<T>();
  Read(j, *copy);
  return copy;
}

}  // namespace zelko::json_io
