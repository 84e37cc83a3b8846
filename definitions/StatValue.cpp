/*
 * Implements two tagged values. StatValue keeps an int or the bit pattern of a float in one 32-bit
 * slot, and its tag decides how the slot is read; AttributeValue keeps a separate member for each
 * kind. The cast operators are strict and throw InvalidCastException when the tag differs, while
 * AsInt, AsFloat and AsDouble convert between the numeric types. Arithmetic takes its type from
 * the left operand, reads the right one through the strict casts, and saturates instead of
 * overflowing.
 */
#include "definitions/StatValue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/util/RecordJson.h"
#include "core/util/InvalidCastException.h"
#include "platform/Culture.h"
#include "platform/Log.h"

namespace zelko {
namespace {

std::string CastMessage(const char* owner, const char* into, const std::string& held) {
  return std::string("Cannot cast this ") + owner + " instance into " + into + ", because it contains a " + held +
         " value.";
}

constexpr double kFloatMax = std::numeric_limits<float>::max();

float ClampToFloat(double value) {
  // Infinities are capped as well, so a result beyond the float range ends at the largest finite
  // float.
  if (value < -kFloatMax) return -std::numeric_limits<float>::max();
  if (value > kFloatMax) return std::numeric_limits<float>::max();
  return static_cast<float>(value);  // NaN stays NaN
}

int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string ToString(StatValueType type) {
  switch (type) {
    case StatValueType::Int: return "Int";
    case StatValueType::Float: return "Float";
  }
  // Reached for a tag outside the enum, which FromRaw can carry; a tag of 7 prints as "7".
  return std::to_string(static_cast<int32_t>(type));
}

std::string ToString(AttributeType type) {
  switch (type) {
    case AttributeType::String: return "String";
    case AttributeType::Sprite: return "Sprite";
    case AttributeType::Prefab: return "Prefab";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// ---- StatValue ----

StatValue::StatValue(float value) : m_Type(StatValueType::Float), m_IntValue(std::bit_cast<int32_t>(value)) {}

// Stores the slot as it is, without conversion: with the Float tag, slot 1065353216 reads back as
// 1.0.
StatValue StatValue::FromRaw(StatValueType type, int32_t slot) {
  StatValue v;
  v.m_Type = type;
  v.m_IntValue = slot;
  return v;
}

float StatValue::FloatSlot() const { return std::bit_cast<float>(m_IntValue); }

StatValue::operator int32_t() const {
  if (m_Type != StatValueType::Int)
    throw InvalidCastException(CastMessage("StatValue", "an integer", zelko::ToString(m_Type)));
  return m_IntValue;
}

StatValue::operator float() const {
  if (m_Type != StatValueType::Float)
    throw InvalidCastException(CastMessage("StatValue", "a float", zelko::ToString(m_Type)));
  return FloatSlot();
}

int32_t StatValue::AsInt() const {
  switch (m_Type) {
    case StatValueType::Int: return m_IntValue;
    case StatValueType::Float: {
      const float f = FloatSlot();
      // NaN would pass both limit checks below and reach the cast, which is undefined for it.
      if (std::isnan(f)) return 0;
      // Truncation drops the fraction towards zero, so -2.7 gives -2. A double holds both int32_t
      // limits exactly, whereas a float would round 2147483647 up to 2147483648.
      const double t = std::trunc(static_cast<double>(f));
      if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
      if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
      return static_cast<int32_t>(t);
    }
  }
  throw InvalidCastException(CastMessage("StatValue", "a integer", zelko::ToString(m_Type)));
}

float StatValue::AsFloat() const {
  switch (m_Type) {
    // Large ints are rounded to the nearest float, so 16777217 becomes 16777216; AsDouble keeps
    // them exact.
    case StatValueType::Int: return static_cast<float>(m_IntValue);
    case StatValueType::Float: return FloatSlot();
  }
  throw InvalidCastException(CastMessage("StatValue", "a float", zelko::ToString(m_Type)));
}

double StatValue::AsDouble() const {
  switch (m_Type) {
    case StatValueType::Int: return m_IntValue;
    case StatValueType::Float: return FloatSlot();
  }
  throw InvalidCastException(CastMessage("StatValue", "a double", zelko::ToString(m_Type)));
}

bool StatValue::Equals(const StatValue& other) const {
  // No conversion takes place, so Int 1 and Float 1.0 are not equal.
  if (m_Type != other.m_Type) return false;
  // Compares numbers rather than slots: 0.0 equals -0.0 although their bits differ.
  if (m_Type == StatValueType::Float) return FloatSlot() == other.FloatSlot();  // NaN equals nothing
  return m_IntValue == other.m_IntValue;
}

std::string StatValue::ToString() const {
  switch (m_Type) {
    case StatValueType::Int: return std::to_string(m_IntValue);
    case StatValueType::Float: return platform::Culture::ToString(FloatSlot());
  }
  // An unknown tag gives empty text here, where the As methods throw.
  return {};
}

std::map<std::string, nlohmann::json> StatValue::ToDictionary() const {
  // A Float is written as the bits of its slot, so 1.0 appears as m_IntValue 1065353216.
  return {{"m_Type", static_cast<int32_t>(m_Type)}, {"m_IntValue", m_IntValue}};
}

// Goes back to Int 0 before reading, so nothing of the old value is left under the new one. The
// outcome of the read is dropped, and the caller gets no result to check.
void StatValue::FillFromDictionary(const std::map<std::string, nlohmann::json>& map) {
  *this = StatValue(0);
  (void)json_io::ReadLenient(nlohmann::json(map), *this, json_io::DesignFormat(), "StatValue");
}

StatValue operator+(const StatValue& a, const StatValue& b) {
  // The tags must match: Int 1 plus Float 2.0 throws from the cast of `b` instead of converting
  // it.
  switch (a.m_Type) {
    case StatValueType::Float:
      // Added in double, where two floats cannot overflow, then brought back into float range.
      return StatValue(ClampToFloat(static_cast<double>(static_cast<float>(a)) + static_cast<float>(b)));
    case StatValueType::Int:
      // The 64-bit sum cannot wrap, so 2147483647 + 1 is capped at 2147483647.
      return StatValue(ClampToInt(static_cast<int64_t>(a.m_IntValue) + static_cast<int32_t>(b)));
  }
  throw InvalidCastException();
}

StatValue operator-(const StatValue& a, const StatValue& b) {
  switch (a.m_Type) {
    case StatValueType::Float:
      return StatValue(ClampToFloat(static_cast<double>(static_cast<float>(a)) - static_cast<float>(b)));
    case StatValueType::Int:
      // Capped at the lower end too: -2147483648 - 1 stays -2147483648.
      return StatValue(ClampToInt(static_cast<int64_t>(a.m_IntValue) - static_cast<int32_t>(b)));
  }
  throw InvalidCastException();
}

ZELKO_JSON_DEFINE(StatValue)

// ---- AttributeValue ----

AttributeValue::AttributeValue(std::string value) : type(AttributeType::String), text(std::move(value)) {}
// Fills only the member that matches the tag; the others keep their defaults.
AttributeValue::AttributeValue(SpriteRef value) : type(AttributeType::Sprite), sprite(std::move(value)) {}
AttributeValue::AttributeValue(PrefabRef value) : type(AttributeType::Prefab), prefab(std::move(value)) {}

AttributeValue::operator std::string() const {
  // Throws rather than handing out the unused `text` of a sprite or prefab value.
  if (type != AttributeType::String)
    throw InvalidCastException(CastMessage("AttributeValue", "a string", zelko::ToString(type)));
  return text;
}

AttributeValue::operator SpriteRef() const {
  if (type != AttributeType::Sprite)
    throw InvalidCastException(CastMessage("AttributeValue", "a sprite", zelko::ToString(type)));
  return sprite;
}

AttributeValue::operator PrefabRef() const {
  if (type != AttributeType::Prefab)
    throw InvalidCastException(CastMessage("AttributeValue", "a prefab", zelko::ToString(type)));
  return prefab;
}

void AttributeValue::SetValue(const SpriteRef& value) {
  // SetValue replaces the content but never the kind. To change the kind, assign a newly
  // constructed AttributeValue.
  if (type != AttributeType::Sprite)
    throw InvalidCastException(CastMessage("AttributeValue", "a Sprite", zelko::ToString(type)));
  sprite = value;
}

void AttributeValue::SetValue(const PrefabRef& value) {
  if (type != AttributeType::Prefab)
    throw InvalidCastException(CastMessage("AttributeValue", "a GameObject", zelko::ToString(type)));
  prefab = value;
}

void AttributeValue::SetValue(const std::string& value) {
  if (type != AttributeType::String)
    throw InvalidCastException(CastMessage("AttributeValue", "a String", zelko::ToString(type)));
  text = value;
}

ZELKO_JSON_DEFINE(AttributeValue)

}  // namespace zelko
// Another member or a virtual method would enlarge the type and stop the build here.
static_assert(sizeof(zelko::StatValue) == 8, "a stat value is one tag and one 32-bit slot");
