#include "platform/Base64.h"

#include <gtest/gtest.h>

using platform::Base64;

TEST(Base64, Rfc4648Vectors) {
  struct Case { const char* plain; const char* encoded; };
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(std::string_view(c.plain)), c.encoded);
    auto decoded = Base64::Decode(c.encoded);
    ASSERT_TRUE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
  }
}

TEST(Base64, AllByteValuesRoundTrip) {
  std::vector<uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  std::string text = Base64::Encode(bytes);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64::Decode(text), bytes);
}

TEST(Base64, RejectsInvalidInput) {
  const char* bad[] = {
      "Zg",        // missing padding
      "Zg=",       // length not a multiple of 4
      "Zm9v\n",    // white space
      "Zm 9v",     // white space inside
      "Zm9-",      // URL-safe alphabet is not this one
      "Z===",      // too much padding
      "=Zm9",      // padding first
      "Zg==Zm9v",  // padding before the end
      "Zm=v",      // padding in the middle of a group
      "Zh==",      // stray bits under the padding
      "Zm9=",      // stray bits under one '='
      "Zm9v\xC3\xA9" "A=",  // bytes outside the alphabet
  };
  for (const char* text : bad) EXPECT_FALSE(Base64::Decode(text).has_value()) << '"' << text << '"';
}
