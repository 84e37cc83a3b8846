/*
 * Checks and reads JSON values for record fields, throwing exceptions on bad input. ReadAsset is
 * the outer end of that path: it runs a whole read, logs what was thrown and turns it into false.
 */
#include "definitions/DataJson.h"

#include <cmath>

#include "platform/Log.h"

namespace zelko::json_io {

// The base is built before the members, so its message uses path and detail before they are moved
// from.
FieldError::FieldError(std::string path, std::string detail)
    : nlohmann::json::exception(0, (path.empty() ? detail : path + ": " + detail).c_str()),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

// An index tail joins without a dot: "levels" and "[2]" give "levels[2]", and joining "reward" to
// that gives "levels[2].reward".
std::string JoinPath(std::string_view head, std::string_view tail) {
  if (head.empty()) return std::string(tail);
  if (tail.empty()) return std::string(head);
  std::string out(head);
  if (tail.front() != '[') out += '.';
  out += tail;
  return out;
}

void ThrowType(const nlohmann::json& j, const char* expected) {
  throw nlohmann::json::type_error::create(302, std::string("type must be ") + expected + ", but is " + j.type_name(),
                                           &j);
}

void ThrowRange(const nlohmann::json& j, const char* expected) {
  throw nlohmann::json::out_of_range::create(406, std::string("value ") + j.dump() + " is not a valid " + expected,
                                             &j);
}

void RequireObject(const nlohmann::json& j) {
  if (!j.is_object()) ThrowType(j, "object");
}

// A float passes when it is whole and in range: with limits 0 and 10, 5.0 gives 5 and 5.5 is a
// range error. A string is a type error. Both helpers throw, so the end of the function is not
// reached.
int64_t ReadInteger(const nlohmann::json& j, int64_t min, int64_t max) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v >= min && v <= max) return v;
  } else if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v <= static_cast<uint64_t>(max)) return static_cast<int64_t>(v);
  } else if (j.is_number_float()) {
    // Writers that keep every number as a double ("5.0") are accepted when the value is whole.
    const double v = j.get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && v >= static_cast<double>(min) && v <= static_cast<double>(max))
      return static_cast<int64_t>(v);
  } else {
    ThrowType(j, "number");
  }
  ThrowRange(j, "integer of this field");
}

double ReadNumber(const nlohmann::json& j) {
  if (!j.is_number()) ThrowType(j, "number");
  return j.get<double>();
}

bool ReadAsset(const nlohmann::json& j, std::string_view asset, const std::function<void()>& read) {
  const std::string name(asset);
  try {
    if (!j.is_object()) ThrowType(j, "object");
    // Nothing is rolled back here when read throws, so read has to change its target as its last
    // step.
    read();
    return true;
  } catch (const FieldError& e) {
    // FieldError derives from the JSON exception, so its handler comes first; otherwise the path
    // would not be logged separately.
    platform::Log::Error(name + ": " + e.path() + ": " + e.detail());
  } catch (const nlohmann::json::exception& e) {
    platform::Log::Error(name + ": (document): " + e.what());
  } catch (const std::exception& e) {
    platform::Log::Error(name + ": (document): " + e.what());
  }
  return false;
}

}  // namespace zelko::json_io
