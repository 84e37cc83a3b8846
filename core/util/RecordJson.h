#pragma once
// The JSON side of records (see Record.h): one writer and one reader for every field list. A read runs
// under a Reader, which knows where it is (the field path), how the problems are worded (the format
// of design data, of configuration or of the cloud document) and whether the first problem ends the
// read (strict) or is logged and skipped (lenient).
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Record.h"
#include "platform/Asset.h"
#include "platform/DateTime.h"
#include "platform/Result.h"
#include "platform/TypeName.h"

namespace zelko::json_io {

// A strict read's failure with the path of the field that failed. It is a json exception, so whoever
// catches those catches it too.
class FieldError : public nlohmann::json::exception {
 public:
  FieldError(std::string path, std::string detail);
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// The one range check of JSON integers: an integral number within [min, max]. JSON integers of either
// sign, and doubles without a fraction (writers that keep every number as a double write "5.0").
std::optional<int64_t> Integral(const nlohmann::json& value, int64_t min, int64_t max);

// What a value should have been, for the message of a bad one.
enum class Expected { Boolean, Integer, Number, Text, List, Map, Timestamp };

struct Mismatch {
  Mismatch(Expected expected_, const nlohmann::json& value_, bool outOfRange_ = false, int bits_ = 32,
           std::string allowed_ = {})
      : expected(expected_), value(value_), outOfRange(outOfRange_), bits(bits_), allowed(std::move(allowed_)) {}

  Expected expected;
  const nlohmann::json& value;
  // The JSON kind is right but the value is not allowed (out of range, a fraction, a wrong length).
  bool outOfRange;
  // Integers: the width of the field.
  int bits;
  // What an allowed value is, when the kind alone does not say it ("array of 3 entries",
  // "single-precision number", "one of Local (0), Dev (1)").
  std::string allowed;
};

// The wording of one kind of reading: its paths, its problem texts and its log lines.
class Format {
 public:
  virtual ~Format() = default;
  // "a" + "b" -> "a.b"; the first part alone when the path is empty.
  virtual std::string Join(const std::string& path, std::string_view key) const;
  // "a" + 2 -> "a[2]".
  virtual std::string JoinIndex(const std::string& path, size_t index) const;
  virtual std::string Describe(const Mismatch& problem) const = 0;
  // Logs a problem that a lenient read skipped.
  virtual void Report(const std::string& source, const std::string& path, const std::string& what) const = 0;
  // A null field counts as a missing one (it keeps its value, without a word).
  virtual bool NullIsMissing() const { return false; }
};

// Design data and save files: "items[2].stats[0].value.m_Type: [json.exception.type_error.302] ...",
// logged as "<source>: <path>: <what>".
const Format& DesignFormat();
// Configuration assets: "<file>: field \"profiles[0].verboseLog\" must be true or false".
const Format& ConfigFormat();
// The cloud document: "FirestoreUserData: Shops.4.NextRefreshTime: expected a timestamp, found ...;
// skipped"; list entries are "Claims.3"; a null field is a missing one.
const Format& DocumentFormat();

class Reader {
 public:
  // A read of `source` (an asset name, a file, a record type) in `format`.
  Reader(const Format& format, std::string source, bool strict, std::string path = {});

  Reader At(std::string_view key) const;
  Reader At(size_t index) const;
  const std::string& path() const { return path_; }
  const std::string& source() const { return context_->source; }
  const Format& format() const { return *context_->format; }
  bool strict() const { return context_->strict; }

  // A bad value here. Strict: throws FieldError. Lenient: logs it. Answers false, for `return
  // at.Bad(...)`.
  bool Bad(const std::string& what) const;
  bool Bad(const Mismatch& problem) const { return Bad(format().Describe(problem)); }
  // A problem `subpath` below here (a value type's own reader failed inside).
  bool BadBelow(const std::string& subpath, const std::string& what) const;

  // Problems a lenient read logged so far, with the readers made from this one.
  int problems() const { return context_->problems; }
  const std::string& firstProblem() const { return context_->first; }

 private:
  struct Context {
    const Format* format;
    std::string source;
    bool strict;
    int problems = 0;
    std::string first;
  };
  Reader(std::shared_ptr<Context> context, std::string path)
      : context_(std::move(context)), path_(std::move(path)) {}

  std::shared_ptr<Context> context_;
  std::string path_;
};

// ---- traits ----

namespace detail {
struct Probe {
  template <class T>
  void operator()(const char*, T&) {}
  template <class T, class C>
  void operator()(const char*, T&, const C&) {}
};
struct Default {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
}  // namespace detail

// A class with a field list.
template <class T>
concept IsRecord = requires(T& t, detail::Probe& p) { t.Fields(p); };

// ---- write ----

template <class T>
void WriteFields(nlohmann::json& out, const T& record);

template <class T, class C = detail::Default>
nlohmann::json Write(const T& value, const C& codec = {}) {
  if constexpr (requires { codec.Write(value); }) {
    return codec.Write(value);
  } else if constexpr (requires(nlohmann::json& j) { json_write(j, value, Exactly<T>{}); }) {
    nlohmann::json j;
    json_write(j, value, Exactly<T>{});
    return j;
  } else if constexpr (detail::IsOptional<T>::value || detail::IsShared<T>::value) {
    if (!value) return nullptr;
    return Write(*value, codec);
  } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : value) list.push_back(Write(item, codec));
    return list;
  } else if constexpr (detail::IsMap<T>::value) {
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [key, item] : value) {
      if constexpr (std::is_integral_v<typename T::key_type>)
        map[std::to_string(key)] = Write(item, codec);
      else
        map[std::string(key)] = Write(item, codec);
    }
    return map;
  } else if constexpr (std::is_same_v<T, platform::DateTime>) {
    static_assert(std::is_same_v<C, Ticks>, "a date-time field names its form (json_io::Ticks or a codec)");
    return value.Ticks();
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsRecord<T>) {
    nlohmann::json j;
    WriteFields(j, value);
    return j;
  } else {
    return nlohmann::json(value);
  }
}

namespace detail {
struct FieldWriter {
  nlohmann::json& out;
  template <class T>
  void operator()(const char* key, T& field) {
    out[key] = Write(field);
  }
  template <class T, class C>
  void operator()(const char* key, T& field, const C& codec) {
    if constexpr (std::is_same_v<C, OmitNone>) {
      if (!field) return;
    }
    out[key] = Write(field, codec);
  }
};
}  // namespace detail

// The record as a JSON object of its fields.
template <class T>
void WriteFields(nlohmann::json& out, const T& record) {
  out = nlohmann::json::object();
  detail::FieldWriter writer{out};
  // The list is one member template for reading and writing; writing only reads the fields.
  const_cast<T&>(record).Fields(writer);
}

// ---- read ----

template <class T>
bool ReadFieldsAt(const nlohmann::json& j, T& record, const Reader& at);

namespace detail {
bool ReadBool(const nlohmann::json& j, bool& out, const Reader& at);
bool ReadInt(const nlohmann::json& j, int64_t min, int64_t max, int bits, int64_t& out, const Reader& at,
             const std::string& allowed = {});
bool ReadDouble(const nlohmann::json& j, double& out, const Reader& at);
bool ReadFloat(const nlohmann::json& j, float& out, const Reader& at);
bool ReadText(const nlohmann::json& j, std::string& out, const Reader& at);
bool ReadTicks(const nlohmann::json& j, platform::DateTime& out, const Reader& at);
bool ReadNamed(const nlohmann::json& j, const std::vector<std::string>& names, int64_t& out, const Reader& at);
bool RequireKind(const nlohmann::json& j, Expected kind, const Reader& at);
bool ReadIntKey(const std::string& key, int64_t min, int64_t max, int64_t& out, const Reader& at);
// Runs a value type's own from_json; its failure becomes a problem here.
bool Guard(const Reader& at, const std::function<void()>& read);
}  // namespace detail

// Reads `j` into `out`. False (reported through `at`) when `j` could not be taken; `out` then keeps
// its value, except for a record, which keeps the fields it did read.
template <class T, class C = detail::Default>
bool Read(const nlohmann::json& j, T& out, const Reader& at, const C& codec = {}) {
  if constexpr (requires { codec.Read(j, out, at); }) {
    return codec.Read(j, out, at);
  } else if constexpr (requires { json_read(j, out, at, Exactly<T>{}); }) {
    return json_read(j, out, at, Exactly<T>{});
  } else if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) return true;
    typename T::value_type value{};
    if (!Read(j, value, at, codec)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (detail::IsShared<T>::value) {
    using E = typename T::element_type;
    if (j.is_null()) {
      // Records in lists are never null unless the field says so; value types read null as none.
      if constexpr (IsRecord<E> && !std::is_same_v<C, Nullable>) {
        return at.Bad(Mismatch{Expected::Map, j});
      } else {
        out = nullptr;
        return true;
      }
    }
    auto fresh = std::make_shared<E>();
    if (!Read(j, *fresh, at, codec)) return false;
    out = std::move(fresh);
    return true;
  } else if constexpr (detail::IsVector<T>::value) {
    if (!detail::RequireKind(j, Expected::List, at)) return false;
    T list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      // A lenient read leaves out an entry it could not take.
      if (Read(j[i], item, at.At(i), codec)) list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
  } else if constexpr (detail::IsArray<T>::value) {
    constexpr size_t N = std::tuple_size_v<T>;
    if (!detail::RequireKind(j, Expected::List, at)) return false;
    if (j.size() != N)
      return at.Bad(Mismatch{Expected::List, j, true, 0, "array of " + std::to_string(N) + " entries"});
    T list = out;
    for (size_t i = 0; i < N; ++i)
      if (!Read(j[i], list[i], at.At(i), codec)) return false;
    out = std::move(list);
    return true;
  } else if constexpr (detail::IsMap<T>::value) {
    using K = typename T::key_type;
    if (!detail::RequireKind(j, Expected::Map, at)) return false;
    T map;
    for (const auto& [key, item] : j.items()) {
      const Reader here = at.At(key);
      typename T::mapped_type value{};
      if constexpr (std::is_integral_v<K>) {
        int64_t number = 0;
        if (!detail::ReadIntKey(key, std::numeric_limits<K>::min(), std::numeric_limits<K>::max(), number, here))
          continue;
        if (Read(item, value, here, codec)) map[static_cast<K>(number)] = std::move(value);
      } else {
        if (Read(item, value, here, codec)) map[K(key)] = std::move(value);
      }
    }
    out = std::move(map);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::ReadBool(j, out, at);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    int64_t number = 0;
    bool ok = false;
    if constexpr (std::is_same_v<C, Names>)
      ok = detail::ReadNamed(j, codec.list, number, at);
    else
      ok = detail::ReadInt(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), sizeof(U) * 8, number, at);
    if (ok) out = static_cast<T>(number);
    return ok;
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit fields are signed");
    int64_t number = 0;
    if (!detail::ReadInt(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), sizeof(T) * 8, number, at))
      return false;
    out = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return detail::ReadFloat(j, out, at);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::ReadDouble(j, out, at);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::ReadText(j, out, at);
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    if constexpr (std::is_same_v<C, AnyObject>)
      if (!detail::RequireKind(j, Expected::Map, at)) return false;
    out = j;
    return true;
  } else if constexpr (std::is_same_v<T, platform::DateTime>) {
    static_assert(std::is_same_v<C, Ticks>, "a date-time field names its form (json_io::Ticks or a codec)");
    return detail::ReadTicks(j, out, at);
  } else if constexpr (IsRecord<T>) {
    return ReadFieldsAt(j, out, at);
  } else if constexpr (std::is_copy_constructible_v<T>) {
    T value = out;
    if (!detail::Guard(at, [&] { nlohmann::adl_serializer<T>::from_json(j, value); })) return false;
    out = std::move(value);
    return true;
  } else {
    return detail::Guard(at, [&] { nlohmann::adl_serializer<T>::from_json(j, out); });
  }
}

namespace detail {
// The value of a field that is there; a null one is not where the format says so.
inline const nlohmann::json* Present(const nlohmann::json& in, const char* key, const Reader& at) {
  const auto it = in.find(key);
  if (it == in.end() || (it->is_null() && at.format().NullIsMissing())) return nullptr;
  return &*it;
}

struct FieldReader {
  const nlohmann::json& in;
  const Reader& at;
  template <class T>
  void operator()(const char* key, T& field) {
    (*this)(key, field, Default{});
  }
  template <class T, class C>
  void operator()(const char* key, T& field, const C& codec) {
    if (const nlohmann::json* value = Present(in, key, at)) Read(*value, field, at.At(key), codec);
  }
};

// Reads every present field into a copy; the record takes them only once all were read.
struct Stager {
  const nlohmann::json& in;
  const Reader& at;
  std::vector<std::function<void()>> commits;
  template <class T>
  void operator()(const char* key, T& field) {
    (*this)(key, field, Default{});
  }
  template <class T, class C>
  void operator()(const char* key, T& field, const C& codec) {
    const nlohmann::json* value = Present(in, key, at);
    if (!value) return;
    auto staged = std::make_shared<T>(field);
    if (Read(*value, *staged, at.At(key), codec)) commits.push_back([&field, staged] { field = std::move(*staged); });
  }
};

template <class T>
void AfterRead(T& record) {
  if constexpr (requires { record.OnAfterDeserialize(); }) record.OnAfterDeserialize();
}

std::string DescribeFailure(const std::exception& e);
void LogAssetError(std::string_view name, const std::string& path, const std::string& detail);
}  // namespace detail

// Reads the fields of a record from an object, then its OnAfterDeserialize. False when `j` is no object.
template <class T>
bool ReadFieldsAt(const nlohmann::json& j, T& record, const Reader& at) {
  if (!detail::RequireKind(j, Expected::Map, at)) return false;
  detail::FieldReader reader{j, at};
  record.Fields(reader);
  detail::AfterRead(record);
  return true;
}

// The strict read behind from_json: throws FieldError (a json exception) at the first bad value.
template <class T>
void ReadFields(const nlohmann::json& j, T& record) {
  ReadFieldsAt(j, record, Reader(DesignFormat(), {}, true));
}

// A strict read, all or nothing: every present field is read into a copy first, and the record takes
// them only when all were read. Throws FieldError at the first bad value; the record is then unchanged.
template <class T>
void ReadFieldsWhole(const nlohmann::json& j, T& record) {
  const Reader at(DesignFormat(), {}, true);
  detail::RequireKind(j, Expected::Map, at);
  detail::Stager stager{j, at, {}};
  record.Fields(stager);
  for (auto& commit : stager.commits) commit();
  detail::AfterRead(record);
}

// A strict read answered as a Result: the error is "<path>: <what>".
template <class T>
platform::Result<> ReadStrict(const nlohmann::json& j, T& out) {
  try {
    Read(j, out, Reader(DesignFormat(), {}, true));
    return {};
  } catch (const std::exception& e) {
    return platform::Error{detail::DescribeFailure(e)};
  }
}

// A lenient read: every problem is logged in `format` under `source` and skipped; the Result fails with
// the first problem when there was any.
template <class T>
platform::Result<> ReadLenient(const nlohmann::json& j, T& out, const Format& format, std::string source) {
  const Reader at(format, std::move(source), false);
  Read(j, out, at);
  if (at.problems() > 0) return platform::Error{at.firstProblem()};
  return {};
}

// A whole asset, all or nothing: on the first bad value nothing is taken and "<name>: <path>: <what>"
// is logged. The asset's OnAfterDeserialize runs either way, so its maps match its lists.
template <class T>
platform::Result<> ReadAsset(const nlohmann::json& j, T& asset, std::string_view name) {
  platform::Result<> result;
  try {
    ReadFieldsWhole(j, asset);
    return result;
  } catch (const FieldError& e) {
    detail::LogAssetError(name, e.path(), e.detail());
    result = platform::Error{e.what()};
  } catch (const std::exception& e) {
    detail::LogAssetError(name, {}, e.what());
    result = platform::Error{e.what()};
  }
  detail::AfterRead(asset);
  return result;
}

}  // namespace zelko::json_io

// The JSON functions of a record declared with ZELKO_JSON; in the record's .cpp, in its namespace.
// An asset type's from_json reads all or nothing, logs its error and never throws; every other
// record's throws at the first bad value.
#define ZELKO_JSON_DEFINE(Type)                                                                          \
  [[maybe_unused]] void json_write(::nlohmann::json& j, const Type& v, ::zelko::json_io::Exactly<Type>) {\
    ::zelko::json_io::WriteFields(j, v);                                                                 \
  }                                                                                                      \
  [[maybe_unused]] bool json_read(const ::nlohmann::json& j, Type& v, const ::zelko::json_io::Reader& at,\
                 ::zelko::json_io::Exactly<Type>) {                                                      \
    return ::zelko::json_io::ReadFieldsAt(j, v, at);                                                     \
  }                                                                                                      \
  [[maybe_unused]] void to_json(::nlohmann::json& j, const Type& v) { ::zelko::json_io::WriteFields(j, v); } \
  [[maybe_unused]] void from_json(const ::nlohmann::json& j, Type& v) {                                  \
    if constexpr (std::is_base_of_v<::platform::Asset, Type>) {                                          \
      (void)::zelko::json_io::ReadAsset(j, v, ::platform::SimpleTypeName<Type>());                       \
    } else {                                                                                             \
      ::zelko::json_io::ReadFields(j, v);                                                                \
    }                                                                                                    \
  }
