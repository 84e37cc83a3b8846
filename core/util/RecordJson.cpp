/*
 * Checks single JSON values against the type and range of a field, and words and reports the ones
 * that do not fit. A leaf reader sets `out` only on success; otherwise it hands a Mismatch to the
 * Reader, whose Format turns it into text. Those problems end in Reader::BadBelow, which throws in
 * a strict read, or counts, logs and answers false in a lenient one. Readers made with At share
 * one context, so the count and the first problem cover the whole read, while each reader has its
 * own path.
 */
#include "core/util/RecordJson.h"

#include <cfloat>
#include <cmath>

#include "core/util/InvalidCastException.h"
#include "platform/Culture.h"
#include "platform/Log.h"

namespace zelko::json_io {

using nlohmann::json;

// The base class is initialised before the members, so the what() text is built while both strings
// are still intact; only then are they moved. Path "a.b" with detail "x" gives "a.b: x", and an
// empty path gives "x" alone.
FieldError::FieldError(std::string path, std::string detail)
    : json::exception(0, (path.empty() ? detail : path + ": " + detail).c_str()),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

// Answers nullopt for anything that is no number, has a fraction or lies outside [min, max]. It
// reports nothing itself, so the caller words the problem.
std::optional<int64_t> Integral(const json& value, int64_t min, int64_t max) {
  if (value.is_number_unsigned()) {
    // Checked as unsigned first: a large unsigned value read as signed wraps round to a small one.
    const uint64_t u = value.get<uint64_t>();
    // A negative max is ruled out first, because cast to unsigned it would become a huge limit
    // that lets everything through.
    if (max < 0 || u > static_cast<uint64_t>(max)) return std::nullopt;
    const auto v = static_cast<int64_t>(u);
    if (v < min) return std::nullopt;
    return v;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Infinity equals its own truncation, so it needs the separate finite test. 5.0 passes here
    // and 5.5 does not.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // 2^63 is the first double beyond the signed 64-bit range.
    if (d < static_cast<double>(min) || d >= 9223372036854775808.0 || d > static_cast<double>(max)) return std::nullopt;
    const auto v = static_cast<int64_t>(d);
    // Large limits can round when turned into doubles, so the exact test is repeated on integers.
    // With max 9007199254740995 the double limit becomes 9007199254740996; that value passes above
    // and is refused here.
    if (v < min || v > max) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

// ---- formats ----

std::string Format::Join(const std::string& path, std::string_view key) const {
  if (path.empty()) return std::string(key);
  std::string out = path;
  out += '.';
  out += key;
  return out;
}

std::string Format::JoinIndex(const std::string& path, size_t index) const {
  return path + "[" + std::to_string(index) + "]";
}

namespace {

std::string Kind(const json& value) { return value.type_name(); }

// Puts the path of a nested failure behind the reader's own: "items" and "[2].id" give
// "items[2].id", while "items" and "id" give "items.id".
std::string JoinBelow(const std::string& head, const std::string& tail) {
  if (head.empty()) return tail;
  if (tail.empty()) return head;
  return tail.front() == '[' ? head + tail : head + "." + tail;
}

// Follows the message form of the json library's own exceptions, so problems found here read like
// those the library throws.
class Design : public Format {
 public:
  std::string Describe(const Mismatch& m) const override {
    if (m.outOfRange) {
      const std::string allowed = m.allowed.empty() ? "integer of this field" : m.allowed;
      return "[json.exception.out_of_range.406] value " + m.value.dump() + " is not a valid " + allowed;
    }
    return "[json.exception.type_error.302] type must be " + std::string(JsonKind(m.expected)) + ", but is " +
           Kind(m.value);
  }
  void Report(const std::string& source, const std::string& path, const std::string& what) const override {
    const std::string at = path.empty() ? "(document)" : path;
    platform::Log::Error(source.empty() ? at + ": " + what : source + ": " + at + ": " + what);
  }

 private:
  static const char* JsonKind(Expected kind) {
    switch (kind) {
      case Expected::Boolean: return "boolean";
      case Expected::Integer:
      case Expected::Number: return "number";
      case Expected::Text: return "string";
      case Expected::List: return "array";
      case Expected::Map:
      case Expected::Timestamp: return "object";
    }
    return "value";
  }
};

class Config : public Format {
 public:
  std::string Describe(const Mismatch& m) const override {
    switch (m.expected) {
      case Expected::Boolean: return "must be true or false";
      case Expected::Integer:
        if (m.outOfRange && !m.allowed.empty()) return "must be " + m.allowed;
        // Serves a wrong kind as well as a number that does not fit: both "abc" and 2.5 in a
        // 32-bit field give "must be a 32-bit whole number".
        return "must be a " + std::to_string(m.bits) + "-bit whole number";
      case Expected::Number: return "must be a number";
      case Expected::Text: return "must be a text";
      case Expected::List: return m.outOfRange ? "must be an " + m.allowed : "must be a list";
      case Expected::Map: return "must be a JSON object";
      case Expected::Timestamp: return "must be a timestamp";
    }
    return "is not valid";
  }
  void Report(const std::string& source, const std::string& path, const std::string& what) const override {
    platform::Log::Error(source + ": " + (path.empty() ? std::string("the asset") : "field \"" + path + "\"") + " " +
                         what);
  }
};

class Document : public Format {
 public:
  std::string JoinIndex(const std::string& path, size_t index) const override {
    return Join(path, std::to_string(index));
  }
  std::string Describe(const Mismatch& m) const override {
    switch (m.expected) {
      case Expected::Boolean: return "expected a boolean, found " + Kind(m.value);
      case Expected::Integer:
        if (m.outOfRange && !m.allowed.empty()) return "expected " + m.allowed + ", found " + m.value.dump();
        // A number is shown by value, since its kind would explain nothing: 5.5 gives "found 5.5",
        // but a string gives "found string".
        return "expected a " + std::to_string(m.bits) + "-bit integer, found " +
               (m.value.is_number() ? m.value.dump() : Kind(m.value));
      case Expected::Number:
        if (m.outOfRange) return "expected a " + m.allowed + ", found " + m.value.dump();
        return "expected a number, found " + Kind(m.value);
      case Expected::Text: return "expected a text, found " + Kind(m.value);
      case Expected::List:
        if (m.outOfRange) return "expected an " + m.allowed + ", found " + std::to_string(m.value.size());
        return "expected a list, found " + Kind(m.value);
      case Expected::Map: return "expected a map, found " + Kind(m.value);
      case Expected::Timestamp:
        return "expected a timestamp, found " + (m.value.is_object() ? m.value.dump() : Kind(m.value));
    }
    return "not valid";
  }
  void Report(const std::string& source, const std::string& path, const std::string& what) const override {
    platform::Log::Error(source + ": " + (path.empty() ? std::string("(document)") : path) + ": " + what + "; skipped");
  }
  // Applies to the fields of a record only. A null list entry or map value still goes to its
  // reader.
  bool NullIsMissing() const override { return true; }
};

}  // namespace

const Format& DesignFormat() {
  // Readers keep a bare pointer to the format, so it has to outlive them. A local static is built
  // on the first call and lasts until the program ends.
  static const Design format;
  return format;
}

const Format& ConfigFormat() {
  static const Config format;
  return format;
}

const Format& DocumentFormat() {
  static const Document format;
  return format;
}

// ---- reader ----

Reader::Reader(const Format& format, std::string source, bool strict, std::string path)
    : context_(std::make_shared<Context>(Context{&format, std::move(source), strict, 0, {}})), path_(std::move(path)) {}

Reader Reader::At(std::string_view key) const { return Reader(context_, format().Join(path_, key)); }

Reader Reader::At(size_t index) const { return Reader(context_, format().JoinIndex(path_, index)); }

bool Reader::Bad(const std::string& what) const { return BadBelow({}, what); }

// The strict throw comes before the counting and logging, so a strict read leaves the context
// untouched and its caller decides what to log.
bool Reader::BadBelow(const std::string& subpath, const std::string& what) const {
  const std::string path = JoinBelow(path_, subpath);
  if (context_->strict) throw FieldError(path, what);
  // The old count is tested, so only the first problem is stored; ReadLenient answers with that
  // text.
  if (context_->problems++ == 0) context_->first = path.empty() ? what : path + ": " + what;
  format().Report(context_->source, path, what);
  return false;
}

// ---- leaves ----

namespace detail {

bool ReadBool(const json& j, bool& out, const Reader& at) {
  if (!j.is_boolean()) return at.Bad(Mismatch{Expected::Boolean, j});
  out = j.get<bool>();
  return true;
}

// Tells two failures apart: a value that is no number, and a number that is out of range or has a
// fraction. Callers pass the limits of the field's type, so their later narrowing cast loses
// nothing.
bool ReadInt(const json& j, int64_t min, int64_t max, int bits, int64_t& out, const Reader& at,
             const std::string& allowed) {
  if (!j.is_number()) return at.Bad(Mismatch{Expected::Integer, j, false, bits});
  const auto v = Integral(j, min, max);
  if (!v) return at.Bad(Mismatch{Expected::Integer, j, true, bits, allowed});
  out = *v;
  return true;
}

bool ReadDouble(const json& j, double& out, const Reader& at) {
  if (!j.is_number()) return at.Bad(Mismatch{Expected::Number, j});
  out = j.get<double>();
  return true;
}

bool ReadFloat(const json& j, float& out, const Reader& at) {
  if (!j.is_number()) return at.Bad(Mismatch{Expected::Number, j});
  const double v = j.get<double>();
  // Tested as a double, because converting a value beyond the float range is undefined. 1e39 is
  // refused here.
  if (v > FLT_MAX || v < -FLT_MAX) return at.Bad(Mismatch{Expected::Number, j, true, 0, "single-precision number"});
  out = static_cast<float>(v);
  return true;
}

bool ReadText(const json& j, std::string& out, const Reader& at) {
  if (!j.is_string()) return at.Bad(Mismatch{Expected::Text, j});
  out = j.get<std::string>();
  return true;
}

// The tick number carries no time zone kind, so the result is marked Local.
bool ReadTicks(const json& j, platform::DateTime& out, const Reader& at) {
  int64_t ticks = 0;
  if (!ReadInt(j, 0, platform::DateTime::MaxTicks, 64, ticks, at, "date-time tick count")) return false;
  out = platform::DateTime(ticks, platform::DateTimeKind::Local);
  return true;
}

// Takes an index or an exact, case-sensitive name. With the names Local and Dev, both 1 and "Dev"
// give 1. The position becomes the enum value, so the list must follow the enumerators' numbering
// from 0.
bool ReadNamed(const json& j, const std::vector<std::string>& names, int64_t& out, const Reader& at) {
  if (j.is_number()) {
    if (const auto v = Integral(j, 0, static_cast<int64_t>(names.size()) - 1)) {
      out = *v;
      return true;
    }
  } else if (j.is_string()) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == j.get_ref<const std::string&>()) {
        out = static_cast<int64_t>(i);
        return true;
      }
    }
  }
  std::string allowed = "one of ";
  for (size_t i = 0; i < names.size(); ++i) allowed += (i ? ", " : "") + names[i] + " (" + std::to_string(i) + ")";
  // Wrong kinds and unknown values both end here. They are flagged as out of range so that the
  // format prints the allowed names.
  return at.Bad(Mismatch{Expected::Integer, j, true, 32, allowed});
}

// Tests only Map and List; for other kinds it answers true without looking at the value.
bool RequireKind(const json& j, Expected kind, const Reader& at) {
  const bool fits = kind == Expected::Map ? j.is_object() : kind == Expected::List ? j.is_array() : true;
  return fits || at.Bad(Mismatch{kind, j});
}

bool ReadIntKey(const std::string& key, int64_t min, int64_t max, int64_t& out, const Reader& at) {
  int64_t v = 0;
  // Picks the parser by the key type's limits. A 16-bit key is parsed as 32-bit and then held to
  // its own range below, while an unsigned 32-bit key needs the 64-bit parser.
  const bool narrow = min >= INT32_MIN && max <= INT32_MAX;
  bool parsed = false;
  if (narrow) {
    int32_t small = 0;
    parsed = platform::Culture::TryParseInt(key, small);
    v = small;
  } else {
    parsed = platform::Culture::TryParseLong(key, v);
  }
  if (!parsed || v < min || v > max)
    return at.Bad(std::string("the key is not a ") + (narrow ? "32" : "64") + "-bit integer");
  out = v;
  return true;
}

bool Guard(const Reader& at, const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const FieldError& e) {
    // FieldError is caught before its base class to keep its inner path: a failure at "id" under
    // "items[2]" is reported at "items[2].id". In a strict read this throws again, with the longer
    // path.
    return at.BadBelow(e.path(), e.detail());
  } catch (const std::exception& e) {
    return at.Bad(e.what());
  }
}

std::string DescribeFailure(const std::exception& e) { return e.what(); }

// For failures already thrown by a strict read, whose reader had no source name; the asset's name
// is added here.
void LogAssetError(std::string_view name, const std::string& path, const std::string& detail) {
  DesignFormat().Report(std::string(name), path, detail);
}

}  // namespace detail

// The pointers are untyped, so `write` must expect the type behind `from` and `read` the type
// behind `to`. The reader is strict, so a value that does not fit ends the copy with an exception.
void CopyThroughJson(const void* from, void* to, WriteFn write, ReadFn read) {
  try {
    json j;
    write(j, from);
    read(j, to, Reader(DesignFormat(), {}, true));
  } catch (const json::exception& e) {
    throw InvalidCastException(e.what());
  }
}

}  // namespace zelko::json_io
