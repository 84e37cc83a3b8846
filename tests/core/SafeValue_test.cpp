/*
 * Tests two ways of holding a number in a disguised form. SafeInt and SafeDouble encipher the
 * value's bytes with AES-CBC under a key and IV from the build settings, and those bytes are what
 * gets saved. The Protected types instead XOR the bytes with a stretch of a mask that starts at a
 * stored position. The cipher key is read on first use and then kept for the process, so a test
 * that changes the settings must also reset the key before it makes a holder. Failures are
 * expected to show up as logged errors and a zero value rather than as exceptions.
 */
#include "core/util/SafeValue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/util/ProtectedValue.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Crypto.h"
#include "platform/Random.h"
#include "support/EngineFixture.h"

using platform::Base64;
using platform::BuildSettings;
using zelko::ProtectedFloat;
using zelko::ProtectedInt;
using zelko::ProtectedLong;
using zelko::SafeDouble;
using zelko::SafeInt;
using zelko::SafeValue;

namespace {

// The cast wraps at 256, so Pattern(3, 250) gives 250, 7, 20. The step is odd, so no byte repeats
// within the first 256.
std::vector<uint8_t> Pattern(size_t n, uint8_t start) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(start + i * 13);
  return out;
}

// A test key of its own, so the build's real settings never appear here.
const std::vector<uint8_t> kTestKey = Pattern(32, 7);
// Sixteen bytes is the AES block size, which CBC requires of its IV; the 32 bytes of the key
// select AES-256.
const std::vector<uint8_t> kTestIv = Pattern(16, 200);

// Copies the bytes as they lie in memory, so the result is little-endian on a little-endian
// machine. It also keeps differences that number comparison hides, such as the sign of a zero.
template <class Number>
std::vector<uint8_t> Le(Number v) {
  std::vector<uint8_t> out(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
  return out;
}

class SafeValueTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSettings(Base64::Encode(kTestKey), Base64::Encode(kTestIv)); }
  // Both steps are needed: the reload drops the test settings, and the reset drops the key already
  // made from them. Otherwise a later test in the same process would go on with this key.
  void TearDown() override {
    BuildSettings::Reload();
    SafeValue::ResetKeyForTesting();
  }
  // As a new run of the build would: settings read afresh on the next first use.
  static void UseSettings(std::optional<std::string> key, std::optional<std::string> iv) {
    // The reload has to come before the overrides, or it would throw them away again. An empty
    // optional stands for a setting that is absent.
    BuildSettings::Reload();
    BuildSettings::SetForTesting("safeValueKey", std::move(key));
    BuildSettings::SetForTesting("safeValueIV", std::move(iv));
    SafeValue::ResetKeyForTesting();
  }
  // Searches for the Base64 text of the key and IV, the form in which the settings hold them. A
  // raw or hexadecimal dump would not be noticed here.
  void ExpectNoSecretLogged() const {
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.text.find(Base64::Encode(kTestKey)), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(Base64::Encode(kTestIv)), std::string::npos) << line.text;
    }
  }

  test_support::LogCapture log;
};

TEST_F(SafeValueTest, IntsRoundTripAsOneSixteenByteBlock) {
  for (int32_t v : {0, 1, -1, 123456, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    SafeInt safe(v);
    EXPECT_EQ(safe.Value(), v);
    // Four bytes of message are padded to one full AES block, whatever the value.
    EXPECT_EQ(safe.Bytes().size(), 16u) << v;
    // Little-endian bytes of the value, enciphered alone from the fixed IV.
    EXPECT_EQ(safe.Bytes(), platform::Crypto::AesCbcEncrypt(kTestKey, kTestIv, Le(v))) << v;
  }
  // Pins the byte order that the comparison above relies on: 123456 is 0x0001E240, so 0x40 comes
  // first.
  EXPECT_EQ(Le(int32_t{123456}), (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SafeValueTest, DoublesRoundTripBitForBit) {
  const double values[] = {-0.5, 0.0, -0.0, 1e300, std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(), 123456789.125};
  for (double v : values) {
    SafeDouble safe(v);
    const double back = safe.Value();
    // Bytes are compared because 0.0 == -0.0 is true, and a lost sign would pass a plain
    // comparison.
    EXPECT_EQ(Le(back), Le(v)) << v;
    EXPECT_EQ(safe.Bytes().size(), 16u);
    EXPECT_EQ(safe.Bytes(), platform::Crypto::AesCbcEncrypt(kTestKey, kTestIv, Le(v)));
  }
  SafeDouble nan(std::numeric_limits<double>::quiet_NaN());
  // NaN does not equal itself, so it is kept out of the loop and only its kind is checked.
  EXPECT_TRUE(std::isnan(nan.Value()));
  EXPECT_EQ(SafeDouble(-0.5).Value(), -0.5);
}

// Equal bytes follow from the fixed key and IV: the same message always enciphers to the same
// block. Anything that varied the IV per holder would break this and the exact byte checks above.
TEST_F(SafeValueTest, EqualValuesGiveEqualBytes) {
  SafeInt a(42), b(42), c(43);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_NE(a.Bytes(), c.Bytes());
  c.SetValue(42);
  EXPECT_EQ(a.Bytes(), c.Bytes());
  // The same number as int and as double is not the same message.
  EXPECT_NE(SafeInt(0).Bytes(), SafeDouble(0.0).Bytes());
}

TEST_F(SafeValueTest, CopiesCarryTheValueAndThenGoTheirOwnWay) {
  SafeInt original(10);
  SafeInt copy = original;
  EXPECT_EQ(copy.Value(), 10);
  copy.SetValue(11);
  EXPECT_EQ(original.Value(), 10);
  EXPECT_EQ(copy.Value(), 11);
  original = copy;
  EXPECT_EQ(original.Value(), 11);
}

TEST_F(SafeValueTest, SavedBytesReadBackInALaterRun) {
  const nlohmann::json savedInt = SafeInt(-987654);
  const nlohmann::json savedDouble = SafeDouble(2.75);
  ASSERT_TRUE(savedInt.is_object());
  ASSERT_EQ(savedInt.size(), 1u);  // the bytes are the whole saved state
  EXPECT_EQ(Base64::Decode(savedInt.at("bytes").get<std::string>())->size(), 16u);

  const std::string text = nlohmann::json{{"coins", savedInt}, {"xp", savedDouble}}.dump();
  // Forgets the cached key, so the load below has to build it from the settings again and cannot
  // lean on the key that wrote the text.
  UseSettings(Base64::Encode(kTestKey), Base64::Encode(kTestIv));  // a fresh process of the same build

  const auto loaded = nlohmann::json::parse(text);
  EXPECT_EQ(loaded.at("coins").get<SafeInt>().Value(), -987654);
  EXPECT_EQ(loaded.at("xp").get<SafeDouble>().Value(), 2.75);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SafeValueTest, UnreadableBytesAreLoggedAndReadAsZero) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The first three cases fail before any value appears, because their lengths are zero or not a
  // multiple of 16. The last one deciphers properly but yields two bytes, too few for an int or a
  // double.
  const Case cases[] = {
      {"the default eight zero bytes", std::vector<uint8_t>(8, 0)},
      {"nothing", {}},
      {"not whole blocks", std::vector<uint8_t>(15, 1)},
      {"too short a message", platform::Crypto::AesCbcEncrypt(kTestKey, kTestIv, std::vector<uint8_t>{1, 2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    SafeInt i;
    i.SetBytes(c.bytes);
    EXPECT_EQ(i.Value(), 0);
    SafeDouble d;
    d.SetBytes(c.bytes);
    EXPECT_EQ(d.Value(), 0.0);
    // One error from each of the two holders; the log was cleared at the start of the case.
    EXPECT_EQ(log.errors().size(), 2u);
  }
  // A four-byte message is an int but not a double.
  SafeDouble d;
  // The block deciphers under the right key, but four bytes cannot fill a double, so the message
  // length has to match the type exactly.
  d.SetBytes(SafeInt(5).Bytes());
  EXPECT_EQ(d.Value(), 0.0);
  ExpectNoSecretLogged();
}

TEST_F(SafeValueTest, DefaultHoldersStartWithEightZeroBytes) {
  // A fresh holder has no enciphered zero in it: eight bytes are not a whole AES block, which is
  // why reading them is among the logged failures above.
  EXPECT_EQ(SafeInt().Bytes(), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(SafeDouble().Bytes(), std::vector<uint8_t>(8, 0));
  const nlohmann::json saved = SafeInt();
  EXPECT_EQ(saved, (nlohmann::json{{"bytes", "AAAAAAAAAAA="}}));
}

TEST_F(SafeValueTest, MalformedSavesAreLoggedAndGiveTheDefault) {
  const nlohmann::json cases[] = {
      {{"bytes", 5}}, {{"bytes", "not base64!"}}, nlohmann::json::array(), {{"other", "AAAA"}}, nullptr,
  };
  for (const auto& j : cases) {
    SCOPED_TRACE(j.dump());
    log.Clear();
    // Starting from 99 shows that a failed load overwrites the target with the default instead of
    // leaving the old value in place.
    SafeInt v(99);
    from_json(j, v);
    EXPECT_EQ(v.Bytes(), std::vector<uint8_t>(8, 0));
    ASSERT_EQ(log.errors().size(), 1u);
    // The message names the holder type, so a bad save can be traced to the kind of field that
    // failed.
    EXPECT_NE(log.errors()[0].find("SafeInt"), std::string::npos);
  }
}

TEST_F(SafeValueTest, BadSettingsAreNamedNeverShownAndReplacedForTheProcess) {
  struct Case {
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> iv;
    std::vector<std::string> named;
  };
  const std::string keyText = Base64::Encode(kTestKey);
  const std::string ivText = Base64::Encode(kTestIv);
  // The wrong-size case passes the IV text as the key. It decodes to 16 bytes, a length AES itself
  // accepts, but the key must be 32 bytes here.
  const Case cases[] = {
      {"missing key", std::nullopt, ivText, {"safeValueKey"}},
      {"missing IV", keyText, std::nullopt, {"safeValueIV"}},
      {"key of the wrong size", ivText, ivText, {"safeValueKey"}},
      {"IV not Base64", keyText, "s3cr3t-iv-text", {"safeValueIV"}},
      {"both missing", std::nullopt, std::nullopt, {"safeValueKey", "safeValueIV"}},
  };
  // Made while the test key is still in force, and it keeps those bytes. The same number held
  // under a replacement key must therefore look different.
  const SafeInt configured(77);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseSettings(c.key, c.iv);
    // Cleared after the settings change and before the first holder, since it is that first use
    // which reads the settings and logs.
    log.Clear();
    SafeInt v(77);
    EXPECT_EQ(v.Value(), 77);  // the game keeps running
    EXPECT_NE(v.Bytes(), configured.Bytes());
    const auto errors = log.errors();
    // One error per bad setting, with the key reported before the IV; the loop below matches them
    // by position.
    ASSERT_EQ(errors.size(), c.named.size());
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_NE(errors[i].find(c.named[i]), std::string::npos) << errors[i];
      EXPECT_EQ(errors[i].find("s3cr3t"), std::string::npos) << errors[i];
    }
    // Read once: more holders in the same process log nothing more.
    SafeDouble again(1.0);
    EXPECT_EQ(log.errors().size(), c.named.size());
  }
  ExpectNoSecretLogged();
}

// Stands outside the fixture so that no test key is installed. The reload and reset at the top
// make the outcome independent of which tests ran before.
TEST(SafeValueBuild, TheShippedSettingsServeWithoutErrors) {
  test_support::LogCapture log;
  BuildSettings::Reload();
  SafeValue::ResetKeyForTesting();
  SafeInt v(31337);
  EXPECT_EQ(v.Value(), 31337);
  EXPECT_TRUE(log.errors().empty());
  // Not the random fallback: a second process reading the same file reads the value back.
  const auto bytes = v.Bytes();
  BuildSettings::Reload();
  SafeValue::ResetKeyForTesting();
  SafeInt later;
  later.SetBytes(bytes);
  EXPECT_EQ(later.Value(), 31337);
  SafeValue::ResetKeyForTesting();
}

// ---- masked values ----

template <class P, class Number>
std::vector<uint8_t> MaskOf(const P& p, Number plain) {
  // XOR undoes itself: a held byte is plain ^ mask, so held ^ plain gives the mask back. The
  // caller must pass the very value the holder was made from, and the holder must not be null, as
  // its bytes are dereferenced.
  const auto raw = Le(plain);
  std::vector<uint8_t> mask(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) mask[i] = (*p.encrypted)[i] ^ raw[i];
  return mask;
}

TEST(ProtectedValue, DefaultsAreNullAndReadAsZero) {
  test_support::LogCapture log;
  ProtectedInt i;
  ProtectedFloat f;
  ProtectedLong l;
  EXPECT_TRUE(i.IsNull());
  EXPECT_TRUE(f.IsNull());
  EXPECT_TRUE(l.IsNull());
  EXPECT_EQ(i.Value(), 0);
  EXPECT_EQ(f.Value(), 0.0f);
  EXPECT_EQ(l.Value(), 0);
  // Each read of a null holder logs once, and the IsNull calls log nothing, hence three.
  EXPECT_EQ(log.errors().size(), 3u);
  // A stored zero is a real value with masked bytes, distinct from a holder that was never given
  // one.
  EXPECT_FALSE(ProtectedInt(0).IsNull());
}

TEST(ProtectedValue, ValuesReadBackAcrossTheirRange) {
  for (int32_t v : {0, 5, -5, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(ProtectedInt(v).Value(), v);
  // Exact equality is right even for floats, since masking works on the bits and rounds nothing.
  for (float v : {0.0f, -0.5f, 3.25f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()})
    EXPECT_EQ(ProtectedFloat(v).Value(), v);
  for (int64_t v : {int64_t{1} << 40, int64_t{-1}, std::numeric_limits<int64_t>::max(),
                    std::numeric_limits<int64_t>::min()})
    EXPECT_EQ(ProtectedLong(v).Value(), v);
}

TEST(ProtectedValue, ArithmeticAndConversionsGivePlainNumbers) {
  ProtectedInt five = 5;
  EXPECT_EQ(five + 3, 8);
  EXPECT_EQ(3 + five, 8);
  EXPECT_EQ(five.AddValue(3), 8);
  EXPECT_EQ(five.Value(), 5);  // AddValue stores nothing
  int32_t plain = five;
  EXPECT_EQ(plain, 5);
  EXPECT_EQ(five + five, 10);
  // The holder turns into a plain int first and is then widened, so the fraction of the other
  // operand survives.
  EXPECT_EQ(five + 2.5, 7.5);

  ProtectedFloat half = 0.5f;
  EXPECT_EQ(half + 1.0f, 1.5f);
  EXPECT_EQ(half.AddValue(0.25f), 0.75f);
  ProtectedLong big = int64_t{1} << 40;
  EXPECT_EQ(big + int64_t{1}, (int64_t{1} << 40) + 1);
  EXPECT_EQ(big.AddValue(-1), (int64_t{1} << 40) - 1);
}

TEST(ProtectedValue, HeldBytesAreMaskedInsideTheMask) {
  // Mask bytes are 1..127, so every held byte differs from the plain one and the top bit is kept.
  int lowest = 99, highest = -1, lowestLong = 99, highestLong = -1;
  std::vector<uint8_t> maskAt0;
  // Many values are made so that both ends of the position range turn up; the largest is 1999 *
  // 7919 - 5000000 = 10830081, well within an int.
  for (int n = 0; n < 2000; ++n) {
    const int32_t v = n * 7919 - 5000000;
    ProtectedInt p(v);
    // Four bytes from position 28 end at 32, and eight bytes from position 24 further down end
    // there too, so neither type reads past 32 mask bytes.
    ASSERT_LE(p.pos, 28);
    lowest = std::min<int>(lowest, p.pos);
    highest = std::max<int>(highest, p.pos);
    const auto mask = MaskOf(p, v);
    for (uint8_t m : mask) {
      ASSERT_GE(m, 1);
      ASSERT_LE(m, 127);
    }
    EXPECT_EQ(p.Value(), v);
    // One mask per type: two values at the same position see the same mask bytes.
    if (p.pos == 0) {
      // The first mask seen at position 0 becomes the reference for the later ones.
      if (maskAt0.empty()) maskAt0 = mask;
      EXPECT_EQ(mask, maskAt0);
    }
    ProtectedLong l(int64_t{v} << 20);
    ASSERT_LE(l.pos, 24);
    lowestLong = std::min<int>(lowestLong, l.pos);
    highestLong = std::max<int>(highestLong, l.pos);
    for (uint8_t m : MaskOf(l, int64_t{v} << 20)) ASSERT_TRUE(m >= 1 && m <= 127);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 28);
  EXPECT_EQ(lowestLong, 0);
  EXPECT_EQ(highestLong, 24);
}

TEST(ProtectedValue, MakingValuesLeavesTheEngineSeededSequenceAlone) {
  // Draws twenty numbers from the same seed, with or without holders made in between. If making a
  // holder took its position from the engine's generator, the two sequences would drift apart.
  const auto draw = [](bool protect) {
    platform::Random::InitState(1234);
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
      if (protect) {
        ProtectedInt a(i);
        ProtectedFloat b(i * 0.5f);
        ProtectedLong c(int64_t{i} << 33);
        // The parts add up to i + i / 2 + i; for i = 3 that is 3 + 1.5 + 3 = 7.5. Such small
        // halves are exact in a float, so equality holds.
        EXPECT_EQ(a.Value() + b.Value() + static_cast<float>(c.Value() >> 33), i * 2.5f);
      }
      seen.push_back(platform::Random::Range(0, 1000000));
    }
    return seen;
  };
  EXPECT_EQ(draw(true), draw(false));
}

TEST(ProtectedValue, TextForms) {
  EXPECT_EQ(ProtectedInt(123).ToString(), "123");
  EXPECT_EQ(ProtectedInt(-7).ToString(), "-7");
  EXPECT_EQ(ProtectedFloat(1.5f).ToString(), "1.5");
  EXPECT_EQ(ProtectedFloat(0.1f).ToString(), "0.1");
  EXPECT_EQ(ProtectedLong(int64_t{1} << 40).ToString(), "1099511627776");

  struct Case {
    const char* format;
    int32_t value;
    const char* text;
  };
  // The letter's case does not matter. A D precision counts digits and not the sign, so -42 with
  // d5 becomes -00042, and N without a precision gives two decimals.
  const Case ints[] = {
      {"", 1234, "1234"},     {"G", 1234, "1234"}, {"D5", 42, "00042"},   {"d5", -42, "-00042"},
      {"D", 42, "42"},        {"N0", 1234567, "1,234,567"}, {"N", 1234, "1,234.00"}, {"F2", 3, "3.00"},
      {"F0", -12, "-12"},
  };
  for (const auto& c : ints) EXPECT_EQ(ProtectedInt(c.value).ToString(c.format), c.text) << c.format;
  EXPECT_EQ(ProtectedFloat(3.14159f).ToString("F2"), "3.14");
  EXPECT_EQ(ProtectedFloat(1234.5f).ToString("N1"), "1,234.5");
  EXPECT_EQ(ProtectedFloat(2.5f).ToString("G"), "2.5");

  test_support::LogCapture log;
  // An unknown letter, a negative precision and D on a float each log one error and fall back to
  // the plain text, so a bad format never loses the number.
  EXPECT_EQ(ProtectedInt(12).ToString("Q"), "12");
  EXPECT_EQ(ProtectedInt(12).ToString("F-1"), "12");
  EXPECT_EQ(ProtectedFloat(1.5f).ToString("D2"), "1.5");
  EXPECT_EQ(log.errors().size(), 3u);
}

}  // namespace
