/*
 * Pins down how StatValue keeps an integer or a float in one 32-bit slot beside a type tag, and
 * how AttributeValue guards its text, sprite and prefab. Failing conversions run inside CastError,
 * which turns the exception into its text, so messages are compared in full. FromRaw builds values
 * whose tag is neither Int nor Float, to reach the branches for unknown types. A float travels
 * through dictionaries and JSON as its bit pattern.
 */
#include "definitions/StatValue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "core/util/InvalidCastException.h"
#include "support/EngineFixture.h"

namespace {

using zelko::AttributeType;
using zelko::AttributeValue;
using zelko::InvalidCastException;
using zelko::PrefabRef;
using zelko::SpriteRef;
using zelko::StatValue;
using zelko::StatValueType;

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Runs f and returns the text of the InvalidCastException it throws. Another kind of exception
// passes through and fails the test; a call that throws nothing gives a text that matches no
// expected message.
template <class F>
std::string CastError(F&& f) {
  try {
    f();
  } catch (const InvalidCastException& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(StatValue, HoldsAnIntegerOrAFloatInOneSlot) {
  StatValue zero;
  EXPECT_EQ(zero.type(), StatValueType::Int);
  EXPECT_EQ(static_cast<int32_t>(zero), 0);

  StatValue f = 1.5f;
  EXPECT_EQ(f.type(), StatValueType::Float);
  // The slot holds the IEEE 754 bits of the float: 1.5f is 0x3FC00000, which is 1069547520 as an
  // integer. -2.0f is 0xC0000000, whose sign bit makes the integer negative. The hash is the slot
  // itself.
  EXPECT_EQ(f.IntSlot(), 1069547520);
  EXPECT_EQ(StatValue(-2.0f).IntSlot(), -1073741824);
  EXPECT_EQ(f.GetHashCode(), 1069547520);
  EXPECT_EQ(StatValue(7).GetHashCode(), 7);
}

TEST(StatValue, IntegerArithmeticSaturates) {
  struct Case {
    int32_t a, b;
    bool add;
    int32_t expected;
  };
  // Results stop at the 32-bit bounds: 2147483647 + 1 stays 2147483647, where plain int32_t
  // addition would overflow, which is undefined in C++. Both operators are tried in both
  // directions, since subtracting -1 can overflow upwards too.
  const Case cases[] = {
      {2147483647, 1, true, 2147483647},
      {-2147483648, 1, false, -2147483648},
      {-2147483647 - 1, -1, true, -2147483648},
      {2147483647, -1, false, 2147483647},
      {5, 3, true, 8},
      {5, 8, false, -3},
  };
  for (const auto& c : cases) {
    const StatValue r = c.add ? StatValue(c.a) + StatValue(c.b) : StatValue(c.a) - StatValue(c.b);
    EXPECT_EQ(r.type(), StatValueType::Int);
    EXPECT_EQ(static_cast<int32_t>(r), c.expected) << c.a << (c.add ? " + " : " - ") << c.b;
  }
}

TEST(StatValue, FloatArithmeticSaturatesAtTheLargestFloat) {
  // The sum 6.0e38 is beyond the float range and would become infinity; it is held at about
  // 3.4028e38 instead.
  StatValue up = StatValue(3.0e38f) + StatValue(3.0e38f);
  EXPECT_EQ(up.type(), StatValueType::Float);
  EXPECT_EQ(static_cast<float>(up), kFloatMax);
  EXPECT_EQ(static_cast<double>(static_cast<float>(up)), 3.4028234663852886e38);
  EXPECT_EQ(static_cast<float>(StatValue(-3.0e38f) - StatValue(3.0e38f)), -kFloatMax);
  EXPECT_EQ(static_cast<float>(StatValue(1.25f) + StatValue(2.5f)), 3.75f);
  EXPECT_EQ(static_cast<float>(StatValue(1.0f) - StatValue(0.25f)), 0.75f);
  // The clamp must let NaN through, or a failed calculation would turn into a plausible number.
  // The check uses isnan because NaN does not even equal itself.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(static_cast<float>(StatValue(nan) + StatValue(1.0f))));
}

TEST(StatValue, MixedArithmeticIsACastErrorWithTheTypeNames) {
  // The left operand's type chooses the arithmetic and the right one must match it, so 5 + 1.0f
  // complains about an integer and 1.0f + 5 about a float.
  EXPECT_EQ(CastError([] { (void)(StatValue(5) + StatValue(1.0f)); }),
            "Cannot cast this StatValue instance into an integer, because it contains a Float value.");
  EXPECT_EQ(CastError([] { (void)(StatValue(1.0f) + StatValue(5)); }),
            "Cannot cast this StatValue instance into a float, because it contains a Int value.");
  EXPECT_EQ(CastError([] { (void)(StatValue(1.0f) - StatValue(5)); }),
            "Cannot cast this StatValue instance into a float, because it contains a Int value.");
  // A left operand of unknown type has no arithmetic to choose, which gives the general message
  // without type names.
  const StatValue other = StatValue::FromRaw(static_cast<StatValueType>(2), 3);
  EXPECT_EQ(CastError([&] { (void)(other + StatValue(1)); }), "Specified cast is not valid.");
}

TEST(StatValue, ConversionsAreGuardedAndReadsConvert) {
  const StatValue f(-2.7f);
  // The As reads convert where the casts refuse: -2.7f is cut towards zero to -2, not floored to
  // -3, while casting the same value throws.
  EXPECT_EQ(f.AsInt(), -2);
  EXPECT_EQ(CastError([&] { (void)static_cast<int32_t>(f); }),
            "Cannot cast this StatValue instance into an integer, because it contains a Float value.");
  EXPECT_EQ(CastError([] { (void)static_cast<float>(StatValue(3)); }),
            "Cannot cast this StatValue instance into a float, because it contains a Int value.");
  EXPECT_EQ(StatValue(3).AsFloat(), 3.0f);
  EXPECT_EQ(StatValue(3).AsDouble(), 3.0);
  EXPECT_EQ(StatValue(0.5f).AsDouble(), 0.5);

  // Truncation saturates at the 32-bit bounds; NaN reads as 0.
  EXPECT_EQ(StatValue(3.0e10f).AsInt(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(StatValue(-3.0e10f).AsInt(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(StatValue(std::numeric_limits<float>::quiet_NaN()).AsInt(), 0);

  // Tag 4 has no name, so the message shows its number. Even the converting reads refuse such a
  // value.
  const StatValue other = StatValue::FromRaw(static_cast<StatValueType>(4), 0);
  EXPECT_EQ(CastError([&] { (void)other.AsInt(); }),
            "Cannot cast this StatValue instance into a integer, because it contains a 4 value.");
  EXPECT_EQ(CastError([&] { (void)other.AsFloat(); }),
            "Cannot cast this StatValue instance into a float, because it contains a 4 value.");
  EXPECT_EQ(CastError([&] { (void)other.AsDouble(); }),
            "Cannot cast this StatValue instance into a double, because it contains a 4 value.");
}

TEST(StatValue, EqualityNeedsTheSameTypeAndValue) {
  // Both slots hold 0 here, so the values differ by their type alone.
  EXPECT_FALSE(StatValue(0) == StatValue(0.0f));
  EXPECT_TRUE(StatValue(0) != StatValue(0.0f));
  EXPECT_TRUE(StatValue(1.5f) == StatValue(1.5f));
  EXPECT_TRUE(StatValue(7) == StatValue(7));
  EXPECT_FALSE(StatValue(7) == StatValue(8));
  EXPECT_TRUE(StatValue(0.0f) == StatValue(-0.0f)) << "floats compare as floats, not as bits";
  const StatValue nan(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(StatValue(7).Equals(StatValue(7)));
}

TEST(StatValue, TextForm) {
  EXPECT_EQ(StatValue(-12).ToString(), "-12");
  EXPECT_EQ(StatValue(1.5f).ToString(), "1.5");
  EXPECT_EQ(StatValue(2.0f).ToString(), "2");
  EXPECT_EQ(StatValue::FromRaw(static_cast<StatValueType>(3), 1).ToString(), "");
}

TEST(StatValue, DictionaryFormRoundTrips) {
  const auto dict = StatValue(1.5f).ToDictionary();
  EXPECT_EQ(dict.at("m_Type"), 1);
  EXPECT_EQ(dict.at("m_IntValue"), 1069547520);
  // Starts as the integer 99, so equality can hold only if both the type and the slot are
  // overwritten.
  StatValue back(99);
  back.FillFromDictionary(dict);
  EXPECT_EQ(back, StatValue(1.5f));

  StatValue reset(1.5f);
  reset.FillFromDictionary({});
  EXPECT_EQ(reset, StatValue(0)) << "a map without the keys gives the integer 0";
}

TEST(StatValue, DictionaryWithABadValueIsLoggedAndSkipped) {
  test_support::LogCapture log;
  StatValue v;
  // The keys are handled one by one: text under m_Type is logged and the type stays Int, yet
  // m_IntValue is still taken, giving the integer 12.
  v.FillFromDictionary({{"m_Type", "Float"}, {"m_IntValue", 12}});
  EXPECT_EQ(v, StatValue(12));
  EXPECT_TRUE(log.Contains("StatValue: m_Type:"));
}

TEST(StatValue, JsonKeepsTheBitPattern) {
  const nlohmann::json j = StatValue(1.5f);
  EXPECT_EQ(j, (nlohmann::json{{"m_Type", 1}, {"m_IntValue", 1069547520}}));
  EXPECT_EQ(j.get<StatValue>(), StatValue(1.5f));
  EXPECT_EQ(nlohmann::json(StatValue(-4)).get<StatValue>(), StatValue(-4));
  // Unlike FillFromDictionary, reading from JSON throws on a type given as text, so the caller has
  // to deal with it.
  const nlohmann::json named = {{"m_Type", "Int"}};
  EXPECT_THROW((void)named.get<StatValue>(), nlohmann::json::exception);
}

TEST(AttributeValue, ConvertsOnlyToItsOwnType) {
  AttributeValue fresh;
  EXPECT_EQ(fresh.Type(), AttributeType::String);
  EXPECT_EQ(static_cast<std::string>(fresh), "");

  const AttributeValue sprite(SpriteRef("star"));
  EXPECT_EQ(sprite.Type(), AttributeType::Sprite);
  EXPECT_EQ(static_cast<SpriteRef>(sprite).name, "star");
  EXPECT_EQ(sprite.text, "");
  EXPECT_EQ(CastError([&] { (void)static_cast<std::string>(sprite); }),
            "Cannot cast this AttributeValue instance into a string, because it contains a Sprite value.");
  EXPECT_EQ(CastError([&] { (void)static_cast<PrefabRef>(sprite); }),
            "Cannot cast this AttributeValue instance into a prefab, because it contains a Sprite value.");
  EXPECT_EQ(CastError([] { (void)static_cast<SpriteRef>(AttributeValue("x")); }),
            "Cannot cast this AttributeValue instance into a sprite, because it contains a String value.");
  EXPECT_EQ(static_cast<PrefabRef>(AttributeValue(PrefabRef("card"))).name, "card");
}

TEST(AttributeValue, SetValueStoresOnlyIntoItsOwnType) {
  AttributeValue v(SpriteRef("a"));
  v.SetValue(SpriteRef("b"));
  EXPECT_EQ(v.AsSprite().name, "b");
  // SetValue words the wanted type differently from the casts, GameObject rather than prefab and
  // String rather than string, so the two paths cannot share one message.
  EXPECT_EQ(CastError([&] { v.SetValue(PrefabRef("p")); }),
            "Cannot cast this AttributeValue instance into a GameObject, because it contains a Sprite value.");
  EXPECT_EQ(CastError([&] { v.SetValue(std::string("t")); }),
            "Cannot cast this AttributeValue instance into a String, because it contains a Sprite value.");
  EXPECT_EQ(v, AttributeValue(SpriteRef("b"))) << "a failed SetValue changes nothing";

  AttributeValue text("a");
  EXPECT_EQ(CastError([&] { text.SetValue(SpriteRef("s")); }),
            "Cannot cast this AttributeValue instance into a Sprite, because it contains a String value.");
  text.SetValue(std::string("b"));
  EXPECT_EQ(text.AsString(), "b");
  EXPECT_EQ(text.AsPrefab().name, "") << "the As reads do not test the type";
}

}  // namespace
