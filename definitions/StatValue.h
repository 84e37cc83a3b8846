#pragma once
// Typed values: `StatValue`, a 32-bit integer or single-precision float in one slot (a float is
// saved as its bit pattern), and `AttributeValue`, a text, a sprite or an object template.
#include <cstdint>
#include <map>
#include <string>

#include "core/util/Record.h"
#include "definitions/EngineRefs.h"

namespace zelko {

enum class StatValueType : int32_t { Int = 0, Float = 1 };
enum class AttributeType : int32_t { String = 0, Sprite = 1, Prefab = 2 };

// "Int", "Float"; another number as its decimal text.
std::string ToString(StatValueType type);
std::string ToString(AttributeType type);

class StatValue {
 public:
  constexpr StatValue() = default;
  StatValue(int32_t value) : m_Type(StatValueType::Int), m_IntValue(value) {}
  StatValue(float value);
  // Any type number and slot, as read back from a saved form.
  static StatValue FromRaw(StatValueType type, int32_t slot);

  StatValueType type() const { return m_Type; }
  // The one slot read as an integer (a float's bit pattern: `m_IntValue`) and as a float (`m_FloatValue`).
  int32_t IntSlot() const { return m_IntValue; }
  float FloatSlot() const;

  // Guarded conversions: an invalid cast when the value is not of that type.
  explicit operator int32_t() const;
  explicit operator float() const;

  // Converting reads: a float truncated toward zero (saturated; NaN gives 0), an integer widened.
  int32_t AsInt() const;
  float AsFloat() const;
  double AsDouble() const;

  bool Equals(const StatValue& other) const;
  bool operator==(const StatValue& other) const { return Equals(other); }
  bool operator!=(const StatValue& other) const { return !Equals(other); }
  int32_t GetHashCode() const { return m_IntValue; }

  // Decimal text of an integer or a float; empty for any other type.
  std::string ToString() const;

  std::map<std::string, nlohmann::json> ToDictionary() const;
  void FillFromDictionary(const std::map<std::string, nlohmann::json>& map);

  friend StatValue operator+(const StatValue& a, const StatValue& b);
  friend StatValue operator-(const StatValue& a, const StatValue& b);

  template <class V>
  void Fields(V& v) {
    v("m_Type", m_Type);
    v("m_IntValue", m_IntValue);
  }

 private:
  StatValueType m_Type = StatValueType::Int;
  int32_t m_IntValue = 0;
};

ZELKO_JSON(StatValue)

class AttributeValue {
 public:
  AttributeType type = AttributeType::String;
  std::string text;
  SpriteRef sprite;
  PrefabRef prefab;

  AttributeValue() = default;
  AttributeValue(std::string value);
  AttributeValue(const char* value) : AttributeValue(std::string(value)) {}
  AttributeValue(SpriteRef value);
  AttributeValue(PrefabRef value);

  AttributeType Type() const { return type; }

  // Guarded conversions: an invalid cast when the value holds another type.
  explicit operator std::string() const;
  explicit operator SpriteRef() const;
  explicit operator PrefabRef() const;

  // Store into a value of the same type; an invalid cast (and no change) otherwise.
  void SetValue(const SpriteRef& value);
  void SetValue(const PrefabRef& value);
  void SetValue(const std::string& value);

  // The fields as they are, whatever the type.
  const std::string& AsString() const { return text; }
  const SpriteRef& AsSprite() const { return sprite; }
  const PrefabRef& AsPrefab() const { return prefab; }

  bool operator==(const AttributeValue&) const = default;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("text", text);
    v("sprite", sprite);
    v("prefab", prefab);
  }
};

ZELKO_JSON(AttributeValue)

}  // namespace zelko
