/*
 * Checks how requests become URLs, form fields, JSON text and an enciphered form. Flat key and
 * value lists go into WebRequestBuilder, and the tests compare exact output and the log lines
 * captured by the fixture. The enciphered path turns pairs into JSON, enciphers it together with
 * its length, encodes the bytes as Base64 and puts them in a "data" field beside "enc"; Decipher
 * walks the same path backwards. The selected profile and the build settings are global, so the
 * fixture sets logging off before a test and puts both back afterwards.
 */
#include "online/WebRequestBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "online/FuzzEntries.h"
#include "online/JsonHelper.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "support/EngineFixture.h"

using platform::HttpForm;
using zelko::WebPairs;
using zelko::WebRequestBuilder;
using zelko::Xxtea;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The order of the names in the macro is the order of the JSON keys, so a default Score is written
// as {"userId":"u1","value":12}.
struct Score {
  std::string userId = "u1";
  uint64_t value = 12;
  ZELKO_JSON_FIELDS(Score, userId, value)
};

// REST logging starts off, so a test that counts log lines sees errors and not the trace of each
// form. TearDown restores the globals before the base class shuts down, which keeps a profile or a
// setting changed by one test from reaching the next.
class WebRequestBuilderTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetRestLogging(false);
  }
  void TearDown() override {
    zelko::GlobalConfig::Ins()->SelectedProfile.reset();
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }
  // Installs a whole new profile instead of flipping a flag on the current one, so a test may call
  // it again after SetUp to turn logging on.
  static void SetRestLogging(bool on) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->logRestApi = on;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
  // The enciphered "data" field back to its JSON text.
  static std::string Decipher(const std::string& base64, const std::string& key) {
    // Each failed step returns its own marker text instead of a null, so a failed comparison tells
    // whether the Base64 or the cipher refused the input. Tests also compare with the markers on
    // purpose.
    const auto bytes = platform::Base64::Decode(base64);
    if (!bytes) return "<not base64>";
    return Xxtea::DecryptWithLength(*bytes, Xxtea::KeyFromText(key)).value_or("<not deciphered>");
  }
};

TEST_F(WebRequestBuilderTest, QueriesArePairsWithEscapedValues) {
  // The list is read two items at a time, a key and then its value. The "?" is written even when
  // no pair follows. A null on either side becomes empty text, so who, null, null, v gives "who="
  // and "=v". A bool is spelled "True" here but "true" in a form field.
  const std::pair<WebPairs, const char*> cases[] = {
      {{"top", 10, "page"}, "https://lb.example/top?top=10"},  // the odd last item is ignored
      {{}, "https://lb.example/top?"},
      {{"id"}, "https://lb.example/top?"},
      {{"id", "g7:A", "maxRow", 25, "x", 0.5}, "https://lb.example/top?id=g7%3AA&maxRow=25&x=0.5"},
      // A value cannot end its field, add another or change the address.
      {{"name", "a&b=c d", "q", "#frag/..?"}, "https://lb.example/top?name=a%26b%3Dc%20d&q=%23frag%2F..%3F"},
      {{"who", nullptr, nullptr, "v"}, "https://lb.example/top?who=&=v"},
      {{"flag", true, "n", -3}, "https://lb.example/top?flag=True&n=-3"},
  };
  for (const auto& [pairs, expected] : cases)
    EXPECT_EQ(WebRequestBuilder::ParseQueries("https://lb.example/top", pairs), expected);

  const auto get = WebRequestBuilder::Get("https://x/a", {"k", "v"});
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.url, "https://x/a?k=v");
  HttpForm form;
  form.AddField("a", "1");
  // The empty last argument is the query list; the form itself travels in the body, encoded like a
  // query.
  const auto post = WebRequestBuilder::Post("https://x/b", form, {});
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.url, "https://x/b?") << "every POST goes to its address and \"?\"";
  EXPECT_EQ(post.body, "a=1");
}

TEST_F(WebRequestBuilderTest, FormFieldsTakeTheTextOfEachKindOfValue) {
  Score score;
  // Texts are taken as they are, while the list, the map and the Score become compact JSON. 0.25
  // is a power of two, so the float prints without rounding digits.
  const HttpForm form = WebRequestBuilder::BuilForm(WebPairs{"flag", true, "n", 3, "f", 0.25f, "name", "A B",
                                                            "tags", std::vector<std::string>{"x", "y"}, "score",
                                                            score, "map", std::map<std::string, int>{{"k", 1}}});
  // The fields are compared as a sequence, so this also fixes their order to that of the pairs.
  EXPECT_EQ(form.fields, (Fields{{"flag", "true"},
                                 {"n", "3"},
                                 {"f", "0.25"},
                                 {"name", "A B"},
                                 {"tags", R"(["x","y"])"},
                                 {"score", R"({"userId":"u1","value":12})"},
                                 {"map", R"({"k":1})"}}));
  // The JSON punctuation is escaped too: ["x","y"] becomes %5B%22x%22%2C%22y%22%5D.
  EXPECT_EQ(form.Encode(),
            "flag=true&n=3&f=0.25&name=A%20B&tags=%5B%22x%22%2C%22y%22%5D&score=%7B%22userId%22%3A%22u1%22%2C%22value%22%"
            "3A12%7D&map=%7B%22k%22%3A1%7D");
  EXPECT_TRUE(log_.lines().empty()) << "nothing is logged with REST logging off";

  // WebFields holds each key together with its value instead of a flat list, and gives the same
  // kind of form.
  EXPECT_EQ(WebRequestBuilder::BuilForm(zelko::WebFields{{"a", 1}, {"b", "two"}}).fields,
            (Fields{{"a", "1"}, {"b", "two"}}));
}

TEST_F(WebRequestBuilderTest, AFieldThatCannotBeWrittenEmptiesTheWholeForm) {
  // The pair a=1 could be written, yet it is dropped with the bad one: a caller gets the complete
  // form or an empty one, not a part of it.
  EXPECT_TRUE(WebRequestBuilder::BuilForm(WebPairs{"a", 1, "b", nullptr}).Empty());
  EXPECT_TRUE(log_.Contains("Failed To Serialize "));
  log_.Clear();
  EXPECT_TRUE(WebRequestBuilder::BuilForm(WebPairs{"a", 1, 7, "x"}).Empty()) << "a key must be a text";
  // For a bad key the message ends with the value that stood beside it. The log is cleared between
  // the calls because the comparison covers the whole list of errors.
  EXPECT_EQ(log_.errors(), (std::vector<std::string>{"Failed To Serialize x"}));
  log_.Clear();
  EXPECT_TRUE(WebRequestBuilder::BuilForm(zelko::WebFields{{"a", 1}, {"b", nullptr}}).Empty());
  // With WebFields the message shows the pair, key first, and the null value adds no text after
  // the comma.
  EXPECT_EQ(log_.errors(), (std::vector<std::string>{"Failed To Serialize (b, "}));
  log_.Clear();
  // The JSON writer follows the same rule: one bad value gives "{}" instead of an object with only
  // "a" in it.
  EXPECT_EQ(WebRequestBuilder::ToJsonString(WebPairs{"a", 1, "b", nullptr}), "{}");
  EXPECT_EQ(log_.errors(), (std::vector<std::string>{"Failed To Serialize "}));
}

TEST_F(WebRequestBuilderTest, JsonOfPairsHoldsOnlyStrings) {
  EXPECT_EQ(WebRequestBuilder::ToJsonString(WebPairs{"score", 12, "name", "A"}), R"({"score":"12","name":"A"})");
  // The list is first written as JSON and that text is then stored as a string, which is why its
  // quotes are escaped once more.
  EXPECT_EQ(WebRequestBuilder::ToJsonString(WebPairs{"id", 7, "tags", std::vector<std::string>{"x", "y"}}),
            R"({"id":"7","tags":"[\"x\",\"y\"]"})");
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3 and
  // then b=2.
  EXPECT_EQ(WebRequestBuilder::ToJsonString(WebPairs{"a", 1, "b", 2, "a", 3}), R"({"a":"3","b":"2"})");
  // An empty list is still written, as "[]". The two UTF-8 bytes C3 A9 are the single character
  // U+00E9, which comes out as an ASCII escape.
  EXPECT_EQ(WebRequestBuilder::ToJsonString(WebPairs{"ids", std::vector<std::string>{}, "name", "\xC3\xA9"}),
            R"({"ids":"[]","name":"\u00e9"})");
}

// Expected values come from tests/online/data/xxtea_reference.py, written from the published
// description of the corrected Block TEA; the first vector is also the published all-zero one.
TEST(XxteaTest, MatchesTheReferenceVectors) {
  // The vectors are given as 32-bit words, so byte order plays no part here. They cover blocks of
  // 2, 3 and 13 words.
  struct Vector {
    Xxtea::Key key;
    std::vector<uint32_t> plain;
    std::vector<uint32_t> cipher;
  } vectors[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x053704ab, 0x575d8c80}},
      {{0, 0, 0, 0}, {0x01020304, 0x05060708}, {0xe6911910, 0x0c35dcda}},
      {{0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f}, {0x00112233, 0x44556677}, {0x1c30adae, 0xa897877f}},
      {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
       {0xffffffff, 0xffffffff, 0xffffffff},
       {0xb36e89ad, 0x738770b0, 0x93158ac3}},
      {{0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       {0x9b1ac0c7, 0xc11a79d7, 0x7cde604a, 0x5e556162, 0xb5cededc, 0x3dcff68e, 0x99b38065, 0xdf8547d2, 0x44da15df,
        0xa724b425, 0x8f6d2993, 0x7565e348, 0x2406e633}},
  };
  for (const auto& v : vectors) {
    // Both calls work in place, so the copy keeps v.plain intact for the comparison after the
    // round trip.
    auto words = v.plain;
    Xxtea::Encrypt(words, v.key);
    EXPECT_EQ(words, v.cipher);
    Xxtea::Decrypt(words, v.key);
    EXPECT_EQ(words, v.plain);
  }
  // The cipher mixes each word with its neighbours and therefore needs at least two of them.
  std::vector<uint32_t> single = {42};
  Xxtea::Encrypt(single, Xxtea::Key{1, 2, 3, 4});
  EXPECT_EQ(single, std::vector<uint32_t>{42}) << "one word is left as it is";
}

TEST_F(WebRequestBuilderTest, EncipheredFormMatchesTheReferenceAndDeciphersBack) {
  // The json column is the text expected after deciphering, and data is the exact Base64. The
  // first JSON has 25 bytes: seven data words and the length word make 32 bytes, or 44 Base64
  // characters. An empty list still enciphers "{}".
  struct Case {
    WebPairs pairs;
    const char* key;
    const char* json;
    const char* data;  // from the reference script
  } cases[] = {
      {{"score", 12, "name", "A"}, "0123456789abcde", R"({"score":"12","name":"A"})",
       "7p5WMgVO3JZXw6rsXHd9mJ1Boj9Wy7WDKIbMogQJwYs="},
      {{}, "k", "{}", "lBPPmbOMdlk="},
  };
  for (const auto& c : cases) {
    const HttpForm form = WebRequestBuilder::BuilFormWithEncryptByKey(c.key, c.pairs);
    ASSERT_EQ(form.fields.size(), 2u);
    EXPECT_EQ(form.fields[0].first, "data");
    EXPECT_EQ(form.fields[0].second, c.data);
    EXPECT_EQ(form.fields[1], (std::pair<std::string, std::string>{"enc", "1"}));
    EXPECT_EQ(Decipher(form.fields[0].second, c.key), c.json);
  }
  // A key of 15 characters is the same key with a zero 16th byte; longer keys are cut at 16 bytes.
  EXPECT_EQ(Xxtea::KeyFromText("0123456789abcde"), Xxtea::KeyFromText(std::string("0123456789abcde\0", 16)));
  EXPECT_EQ(Xxtea::KeyFromText("0123456789abcdef-long"), Xxtea::KeyFromText("0123456789abcdef"));
  // The last key word takes bytes 12 to 15, lowest byte first: 'c' 0x63, 'd' 0x64, 'e' 0x65 and
  // the zero fill give 0x00656463.
  EXPECT_EQ(Xxtea::KeyFromText("0123456789abcde")[3], 0x00656463u);
  EXPECT_EQ(platform::Base64::Encode(Xxtea::EncryptWithLength("hello", Xxtea::KeyFromText("0123456789abcdef-long"))),
            "RLCNXXTV2clqLa7d");

  // Five bytes of JSON: two data words and the length word, 12 bytes, 16 Base64 characters.
  const auto five = Xxtea::EncryptWithLength("12345", Xxtea::KeyFromText("k"));
  EXPECT_EQ(five.size(), 12u);
  EXPECT_EQ(platform::Base64::Encode(five).size(), 16u);
  const std::string data = WebRequestBuilder::BuilFormWithEncryptByKey("k", {"a", "b"}).fields[0].second;
  EXPECT_EQ(Decipher(data, "k"), R"({"a":"b"})");
  // The 16 bytes make six Base64 groups of four characters, the last one padded.
  EXPECT_EQ(data.size(), 24u) << "nine bytes: three data words and the length word";
  // The Base64 still decodes, so this marker shows that the cipher step refused the other key.
  EXPECT_EQ(Decipher(data, "other key"), "<not deciphered>");
}

TEST_F(WebRequestBuilderTest, DecodingRefusesBytesThatAreNoEncipheredText) {
  const auto key = Xxtea::KeyFromText("k");
  // Seven bytes are not whole words, four bytes are a single word, and an empty input has none.
  EXPECT_FALSE(Xxtea::DecryptWithLength(std::vector<uint8_t>(7, 1), key));
  EXPECT_FALSE(Xxtea::DecryptWithLength(std::vector<uint8_t>(4, 1), key));
  EXPECT_FALSE(Xxtea::DecryptWithLength(std::vector<uint8_t>{}, key));
  auto bytes = Xxtea::EncryptWithLength("{\"a\":1}", key);
  // The untouched bytes are read back first, so the refusal below can only come from the flipped
  // bit.
  EXPECT_EQ(Xxtea::DecryptWithLength(bytes, key), "{\"a\":1}");
  bytes[bytes.size() - 1] ^= 0x40;  // the length word no longer fits
  EXPECT_FALSE(Xxtea::DecryptWithLength(bytes, key));
  const std::string junk = "0123456789abcdefnot base64!";
  // The fuzz entry takes raw bytes and a size. It has to return 0 for input that does not decode,
  // and also for a null pointer with size 0.
  EXPECT_EQ(zelko::fuzz::EncipheredFormDecode(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()), 0);
  EXPECT_EQ(zelko::fuzz::EncipheredFormDecode(nullptr, 0), 0);
}

TEST_F(WebRequestBuilderTest, RestLoggingShowsFieldsButNeverSecrets) {
  SetRestLogging(true);
  WebRequestBuilder::BuilForm(WebPairs{"id", "g7:A", "score", 12, "userId", "u1"});
  EXPECT_TRUE(log_.Contains("RestAPI-BuilForm: id g7:A score 12 userId u1")) << "score report fields may be logged";
  log_.Clear();
  // The value of each secret field is replaced while its key stays readable. The key names differ
  // in style on purpose: one with an underscore, one in camel case and one with a capital first
  // letter.
  WebRequestBuilder::BuilForm(WebPairs{"userId", "u1", "access_token", "tok-123", "apiKey", "k-9", "Password", "pw"});
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0].text, "RestAPI-BuilForm: userId u1 access_token *** apiKey *** Password ***");

  log_.Clear();
  const std::string key = "S3cr3tK3yOfLB15";
  WebRequestBuilder::BuilFormWithEncryptByKey(key, {"id", "g7:A", "score", 99});
  ASSERT_EQ(log_.lines().size(), 2u) << "the plain pairs, then the enciphered form";
  EXPECT_EQ(log_.lines()[0].text, "RestAPI-BuilForm: id g7:A score 99");
  EXPECT_TRUE(log_.lines()[1].text.starts_with("RestAPI-BuilForm: data "));
  // Neither the plain pairs nor the enciphered form may carry the key, so the whole key is
  // searched for in both lines.
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
}

TEST_F(WebRequestBuilderTest, TheKeyOfTheEncipheredFormIsABuildSetting) {
  platform::BuildSettings::Reload();
  const auto shipped = WebRequestBuilder::XxteaKey();
  ASSERT_TRUE(shipped);
  // Only the length is compared, so a failure does not print the key. Fifteen characters leave the
  // 16th key byte at zero.
  EXPECT_EQ(shipped->size(), 15u);
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find(*shipped), std::string::npos);

  // An empty optional removes the setting. The builder must then return no key and log one error,
  // and the size is asserted before that error is read.
  platform::BuildSettings::SetForTesting(WebRequestBuilder::kXxteaKeySetting, std::nullopt);
  EXPECT_FALSE(WebRequestBuilder::XxteaKey());
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("\"xxteaKey\""), std::string::npos) << "the error names the setting";
}

}  // namespace
