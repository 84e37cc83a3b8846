#include "online/JsonHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/FuzzEntries.h"
#include "online/SerializeHelper.h"
#include "platform/DateTime.h"

using zelko::JsonHelper;
using zelko::JsonReadError;
using zelko::JsonValue;

namespace {

// The defaults "none" and -1 differ from the values in the tests, so a field that was not mapped
// shows. The order in the macro is the order in which fields are written.
struct Country {
  std::vector<int32_t> range;
  std::string country = "none";
  int64_t population = -1;
  ZELKO_JSON_FIELDS(Country, range, country, population)
};

JsonValue Read(const std::string& text) { return JsonHelper::Deserialize(text); }

// A null result does not tell a literal null from a broken text. The cut-off row needs its
// trailing blank: "[1,2 " gives null, but "[1,2" without it throws, as a later test shows.
TEST(JsonHelperRead, ForgivesCommasAndGivesMissingValuesForBrokenStructure) {
  struct Case {
    const char* text;
    const char* expected;  // compact JSON of the value read; "null" is the missing value
  } cases[] = {
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {R"({"b":1,"a":2,"b":3})", R"({"b":3,"a":2})"},  // first place, later value
      {"[1,,2]", "[1,2]"},
      {"[1 2]", "[1,2]"},
      {"[,1,]", "[1]"},
      {R"({,"a":1,,})", R"({"a":1})"},
      {R"({"a" 1})", "null"},               // key without colon
      {R"({abc:1})", "null"},                // bare-word key
      {R"({"a":[1,{"b":null}]})", R"({"a":[1,{"b":null}]})"},
      {"[1,2 ", "null"},                    // cut off, then white space
      {"   ", "null"},
      {"nope", "null"},
      {"null", "null"},
      {"true", "true"},
      {"[false,true]", "[false,true]"},
      {R"(["x"] trailing {)", R"(["x"])"},   // what follows the value is ignored
      {"[:]", "[null]"},                     // a stray colon is taken, not looped on
  };
  for (const auto& c : cases) EXPECT_EQ(JsonHelper::Serialize(Read(c.text)), c.expected) << c.text;
}

TEST(JsonHelperRead, NumbersAreWholeUnlessTheyHoldADot) {
  // The dot alone decides the kind: 1e3 is the whole number 1000, 1.5e1 the float 15.0. A token
  // that does not parse gives zero of its kind, so 12abc is 0 and not 12, and 1.2.3 is 0.0. Twenty
  // nines overflow 64 bits and give 0 instead of the nearest limit. A sign may also trail, so 5-
  // is -5.
  const JsonValue list = Read("[12abc, -7, 2.50, 1e3, 5-, 1.5e1, 99999999999999999999, -, 1.2.3, 0]");
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 10u);
  const JsonValue expected[] = {0, -7, 2.5, 1000, -5, 15.0, 0, 0, 0.0, 0};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i], expected[i]) << i;
    // Equality treats 0 and 0.0 as the same number, so the kind needs its own check.
    EXPECT_EQ(list[i].is_number_float(), expected[i].is_number_float()) << i;
  }
  EXPECT_TRUE(Read("2.50").is_number_float());
  EXPECT_TRUE(Read("-7").is_number_integer());
}

TEST(JsonHelperRead, StringsTakeEscapesAsUtf16Units) {
  const std::pair<const char*, std::string> cases[] = {
      {R"("\u00e9")", "\xC3\xA9"},                            // é
      {R"("a\qb")", "ab"},                                    // unknown escape dropped
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},              // a surrogate pair is one character
      {R"("\u0x41")", "A"},                                   // hex with its 0x prefix
      {"\"abc", "abc"},                                       // the end of the text ends the string
      {"\"a\\", "a"},
      {"\"\xE2\x82\xAC\"", "\xE2\x82\xAC"},                   // raw UTF-8 passes through
  };
  for (const auto& [text, expected] : cases) {
    const JsonValue value = Read(text);
    ASSERT_TRUE(value.is_string()) << text;
    EXPECT_EQ(value.get<std::string>(), expected) << text;
  }
  // Unicode white space separates tokens like a blank.
  EXPECT_EQ(JsonHelper::Serialize(Read("[1\xC2\xA0" "2\xE3\x80\x80]")), "[1,2]");
}

TEST(JsonHelperRead, FailsWhereTheTextEndsBeforeALookAtTheNextCharacter) {
  const char* failing[] = {"", "[1,2", R"({"a":1)", R"({"a")", R"("\u12")", R"("\uzzzz")", R"("\u-001")"};
  for (const char* text : failing) EXPECT_THROW(Read(text), JsonReadError) << text;
  // Deep nesting fails cleanly instead of exhausting the stack.
  EXPECT_THROW(Read(std::string(100000, '[')), JsonReadError);
  // Closed nesting of 400 levels has to stay readable, so a depth limit may not go below that.
  EXPECT_NO_THROW(Read(std::string(400, '[') + std::string(400, ']')));
}

TEST(JsonHelperWrite, EscapesEverythingOutsidePrintableAscii) {
  const std::pair<std::string, const char*> cases[] = {
      {"\xC3\xA9", R"("\u00e9")"},
      {"a\nb", R"("a\nb")"},
      {"a/b", R"("a/b")"},
      {"q\"b\\", R"("q\"b\\")"},
      {std::string("\x01\x7F\t\b\f\r", 6), R"("\u0001\u007f\t\b\f\r")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"\xFF", R"("\ufffd")"},  // a byte that is not UTF-8
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(JsonHelper::Serialize(text), expected);
  // A char is written as text, unlike int8_t, which is written as a number.
  EXPECT_EQ(JsonHelper::Serialize('x'), R"("x")");
}

TEST(JsonHelperWrite, PrettyPrintsWithTheIndentText) {
  JsonValue value = JsonValue::object();
  value["a"] = JsonValue::array({1, 2});
  value["b"] = JsonValue::object();
  EXPECT_EQ(JsonHelper::Serialize(value, true, "  "),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"b\": {}\n"
            "}");
  // Without pretty printing the indent text has no effect. Empty containers stay on one line in
  // both modes.
  EXPECT_EQ(JsonHelper::Serialize(value, false, "  "), R"({"a":[1,2],"b":{}})");
  EXPECT_EQ(JsonHelper::Serialize(std::vector<int>{}), "[]");
  EXPECT_EQ(JsonHelper::Serialize(std::vector<int>{}, true), "[]");
  EXPECT_EQ(JsonHelper::Serialize(std::map<std::string, int>{}, true), "{}");
}

TEST(JsonHelperWrite, NumbersAsDotNetWritesThem) {
  // Doubles switch to an exponent of at least two digits from 1E+15 upwards and, at the small end,
  // between 0.0001 and 1E-05. A float is written with its own shortest digits: 0.1f gives 0.1, not
  // the longer digits it has once widened to double. Infinity comes out as a bare word, which
  // standard JSON does not know.
  const std::pair<std::string, const char*> cases[] = {
      {JsonHelper::Serialize(0.1), "0.1"},
      {JsonHelper::Serialize(1e20), "1E+20"},
      {JsonHelper::Serialize(1e15), "1E+15"},
      {JsonHelper::Serialize(1e14), "100000000000000"},
      {JsonHelper::Serialize(1e-5), "1E-05"},
      {JsonHelper::Serialize(0.0001), "0.0001"},
      {JsonHelper::Serialize(-0.0), "-0"},
      {JsonHelper::Serialize(123.456), "123.456"},
      {JsonHelper::Serialize(1.0 / 3), "0.3333333333333333"},
      {JsonHelper::Serialize(1.7976931348623157e308), "1.7976931348623157E+308"},
      {JsonHelper::Serialize(0.1f), "0.1"},
      {JsonHelper::Serialize(16777216.0f), "16777216"},
      {JsonHelper::Serialize(1e8f), "1E+08"},
      {JsonHelper::Serialize(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {JsonHelper::Serialize(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {JsonHelper::Serialize(static_cast<int8_t>(-5)), "-5"},
      {JsonHelper::Serialize(std::numeric_limits<double>::infinity()), "Infinity"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(JsonHelperWrite, MissingValuesDatesAndRecords) {
  EXPECT_EQ(JsonHelper::Serialize(nullptr), "null");
  EXPECT_EQ(JsonHelper::Serialize(std::optional<int>{}), "null");
  EXPECT_EQ(JsonHelper::Serialize(std::shared_ptr<int>{}), "null");
  EXPECT_EQ(JsonHelper::Serialize(std::function<void()>([] {})), "null");  // callables are not data
  EXPECT_EQ(JsonHelper::Serialize(true), "true");

  const platform::DateTime date(2024, 5, 1, 8, 30, 0, platform::DateTimeKind::Utc);
  EXPECT_EQ(JsonHelper::Serialize(date), R"("2024-05-01T08:30:00.000Z")");

  Country record;
  record.range = {3, 4};
  record.country = "TH";
  // Fields in declaration order, inside containers too.
  EXPECT_EQ(JsonHelper::Serialize(record), R"({"range":[3,4],"country":"TH","population":-1})");
  const std::vector<std::map<std::string, Country>> nested = {{{"k", record}}};
  EXPECT_EQ(JsonHelper::Serialize(nested), R"([{"k":{"range":[3,4],"country":"TH","population":-1}}])");
}

TEST(JsonHelperWrite, WhatIsWrittenReadsBackTheSame) {
  const char* text = R"({"s":"\u00e9\ud83d\ude00\ud800x","n":[1,-2,0.5,1.5E+20],"o":{"t":true,"f":false,"z":null}})";
  const JsonValue value = Read(text);
  EXPECT_EQ(JsonHelper::Serialize(value), text) << "a lone surrogate survives too";
  EXPECT_EQ(Read(JsonHelper::Serialize(value)), value);
}

TEST(SerializeHelperTest, MapsFieldsByNameAndKeepsDefaultsForWhatDoesNotMap) {
  Country c;
  c.range = {1, 2};
  c.country = "VN";
  c.population = 5;
  const std::string text = zelko::SerializeHelper::Serialize(c);
  EXPECT_EQ(text, R"({"range":[1,2],"country":"VN","population":5})");
  const Country back = zelko::SerializeHelper::Deserialize<Country>(text);
  EXPECT_EQ(back.range, c.range);
  EXPECT_EQ(back.country, "VN");

  // Each field stands alone: a text for range and a number for country leave those two at their
  // defaults, while population still takes 9 and the unknown key is skipped.
  const Country odd =
      zelko::SerializeHelper::Deserialize<Country>(R"({"range":"x","country":7,"population":9,"extra":1})");
  EXPECT_TRUE(odd.range.empty());
  EXPECT_EQ(odd.country, "none");
  EXPECT_EQ(odd.population, 9);
  EXPECT_EQ(zelko::SerializeHelper::Deserialize<Country>("[1,2]").country, "none");
  // JsonHelper reads malformed text such as "nope" as null; here the caller gets an exception.
  EXPECT_THROW(zelko::SerializeHelper::Deserialize<Country>("not json"), nlohmann::json::parse_error);
  EXPECT_THROW(zelko::SerializeHelper::Deserialize<Country>(""), nlohmann::json::parse_error);
}

TEST(JsonFuzzEntry, HostileInputsNeitherCrashNorThrow) {
  // The last entry gives its length because a plain literal would end at the zero byte.
  const std::string inputs[] = {"",       "[",          "{\"a\":",  "\"\\u",      "[:",       "[[[[[[[[",
                                "\xFF\xFE", "{\"\xC3\":1}", "1e99999", "0e999999999", "-", std::string(5000, '{'),
                                std::string("[\0]", 3)};
  // Nothing is caught here, so an exception that leaves the entry point fails the test. The size
  // goes along with the pointer, as the bytes may contain zeros.
  for (const auto& input : inputs)
    EXPECT_EQ(zelko::fuzz::JsonHelperRead(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
}

}  // namespace
