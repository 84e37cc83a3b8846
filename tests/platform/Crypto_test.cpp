/*
 * Checks hashing, AES-CBC, AES-GCM, key derivation and random bytes, mostly against published
 * vectors or by sealing and opening again. The helpers turn hex or text into byte vectors, and
 * results are compared as upper-case hex where a vector is given. The tests also pin down how
 * failure is reported: the CBC functions, the derivations and sealing throw on unusable arguments,
 * while opening a GCM message gives an empty optional. One test forks the process to check that
 * the library still works in the child.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

using platform::Crypto;

namespace {

// Reads two digits at a time, so "00ff" gives the bytes 0 and 255; a single digit left at the end
// is dropped. The copy into a string is there because stoi does not take a string_view.
std::vector<uint8_t> Hex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// 32 bytes for the key and 16 for the IV, the sizes the CBC functions require; the tests below
// also use them as the valid half of a bad pair.
const std::vector<uint8_t> kNistKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::vector<uint8_t> kNistIv = Hex("000102030405060708090a0b0c0d0e0f");

}  // namespace

TEST(CryptoSha256, KnownDigests) {
  struct Case { std::string input; std::string digest; };
  // The last input is 56 bytes long: with the end marker and the 8 byte length it no longer fits
  // one 64 byte block, so the padding spills into a second one.
  const Case cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
  };
  for (const auto& c : cases) {
    auto d = Crypto::Sha256(Bytes(c.input));
    EXPECT_EQ(Crypto::ToHexUpper(d), c.digest) << c.input;
  }
}

TEST(CryptoHex, UpperCaseTwoDigitsPerByte) {
  // 0x00 and 0x0f would lose a digit if bytes were printed without a leading zero.
  EXPECT_EQ(Crypto::ToHexUpper(std::vector<uint8_t>{0x00, 0x0f, 0xa0, 0xff}), "000FA0FF");
  EXPECT_EQ(Crypto::ToHexUpper(std::vector<uint8_t>{}), "");
}

TEST(CryptoAesCbc, Fips197BlockWithZeroIv) {
  // With a zero IV the first CBC block equals the raw AES block cipher.
  auto key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  std::vector<uint8_t> iv(16, 0);
  auto cipher = Crypto::AesCbcEncrypt(key, iv, Hex("00112233445566778899aabbccddeeff"));
  ASSERT_EQ(cipher.size(), 32u);  // one data block + one full padding block
  EXPECT_EQ(Crypto::ToHexUpper(std::span(cipher).first(16)), "8EA2B7CA516745BFEAFC49904B496089");
}

TEST(CryptoAesCbc, NistSp80038aVectorsAndPadding) {
  auto plain = Hex(
      "6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710");
  auto cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, plain);
  // Four blocks of text and one of padding make 80 bytes. The published vector has no padding, so
  // only the first 64 are compared with it.
  ASSERT_EQ(cipher.size(), 80u);
  EXPECT_EQ(Crypto::ToHexUpper(std::span(cipher).first(64)),
            "F58C4C04D6E5F1BA779EABFB5F7BFBD6" "9CFC4E967EDB808D679F777BC6702C7D"
            "39F23369A9D9BACFA530E26304231461" "B2EB05E2C39BE9FCDA6C19078C6A9D1B");
  EXPECT_EQ(Crypto::AesCbcDecrypt(kNistKey, kNistIv, cipher), plain);
}

TEST(CryptoAesCbc, RoundTripsEveryLengthAroundABlock) {
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
    std::vector<uint8_t> plain(n);
    // Neighbouring bytes differ, so blocks or bytes put in the wrong place would be noticed, which
    // a constant fill could hide.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    auto cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, plain);
    // Padding is added even when the text already fills its blocks: 15 bytes give 16, but 16 give
    // 32, and empty text gives 16.
    EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16) << n;
    EXPECT_EQ(Crypto::AesCbcDecrypt(kNistKey, kNistIv, cipher), plain) << n;
  }
}

TEST(CryptoAesCbc, RejectsBadInput) {
  // 16 bytes would be a proper AES-128 key; it is refused because only 32 byte keys are taken.
  std::vector<uint8_t> short_key(16, 1), short_iv(8, 1), data(16, 0);
  EXPECT_THROW(Crypto::AesCbcEncrypt(short_key, kNistIv, data), std::runtime_error);
  EXPECT_THROW(Crypto::AesCbcEncrypt(kNistKey, short_iv, data), std::runtime_error);
  EXPECT_THROW(Crypto::AesCbcDecrypt(short_key, kNistIv, data), std::runtime_error);
  EXPECT_THROW(Crypto::AesCbcDecrypt(kNistKey, short_iv, data), std::runtime_error);
  // Padded output has at least one block, so empty input cannot come from AesCbcEncrypt, nor can
  // 17 bytes, which is no whole number of blocks.
  EXPECT_THROW(Crypto::AesCbcDecrypt(kNistKey, kNistIv, std::vector<uint8_t>{}), std::runtime_error);
  EXPECT_THROW(Crypto::AesCbcDecrypt(kNistKey, kNistIv, std::vector<uint8_t>(17, 0)), std::runtime_error);

  // Sixteen bytes of plaintext end in a full 0x10 padding block; flipping the matching byte of the
  // previous cipher block turns the last pad byte into 0x00, which is never valid.
  auto cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, std::vector<uint8_t>(16, 0x41));
  cipher[15] ^= 0x10;
  EXPECT_THROW(Crypto::AesCbcDecrypt(kNistKey, kNistIv, cipher), std::runtime_error);
}

TEST(CryptoRandom, SizesAndVariety) {
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());
  auto a = Crypto::RandomBytes(32), b = Crypto::RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  // Two draws of 32 random bytes are equal with a chance of 1 in 2^256, so a match means the
  // generator repeats itself.
  EXPECT_NE(a, b);
}

// The warm-up runs on a thread of its own: a fork made while it works gets a whole library in the
// child (not one whose start stopped halfway, with its locks held), and the parent's works too.
TEST(CryptoWarmUp, AForkWhileItRunsGetsAWorkingLibrary) {
  Crypto::WarmUp();
  Crypto::WarmUp();  // once per process
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Forks straight after starting the warm-up, without waiting, so that its thread may still be at
  // work. The child gets a copy of the forking thread alone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through one byte in the pipe and then leaves with _exit, so it runs neither
  // the remaining tests nor the exit handlers it inherited from the parent.
  if (child == 0) {
    ::close(fds[0]);
    const auto key = Crypto::RandomBytes(32);
    const auto sealed = Crypto::SealGcm(key, Bytes("in the child"));
    const char ok = Crypto::OpenGcm(key, sealed) == Bytes("in the child") ? 'y' : 'n';
    (void)!::write(fds[1], &ok, 1);
    ::_exit(0);
  }
  ::close(fds[1]);
  char said = 0;
  // A child stuck on a lock fails the test rather than holding it up.
  pollfd ready{fds[0], POLLIN, 0};
  // Waits up to 60 seconds. The parent has closed its own write end, so a child that dies early
  // makes the read return 0 bytes, which counts as no answer, instead of leaving it waiting. The
  // kill that follows does nothing to a child that has already ended.
  const bool answered = ::poll(&ready, 1, 60'000) == 1 && ::read(fds[0], &said, 1) == 1;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(fds[0]);
  EXPECT_TRUE(answered);
  EXPECT_EQ(said, 'y');
  EXPECT_EQ(Crypto::RandomBytes(16).size(), 16u);
}

TEST(CryptoGcm, RoundTripWithFreshNonce) {
  auto key = Crypto::RandomBytes(32);
  for (std::string text : {std::string(), std::string("x"), std::string(5000, 'q')}) {
    auto plain = Bytes(text);
    auto sealed = Crypto::SealGcm(key, plain);
    // The nonce and the tag travel with the message, so the sealed size is the text plus a fixed
    // amount, even for empty text.
    EXPECT_EQ(sealed.size(), plain.size() + Crypto::kGcmNonceSize + Crypto::kGcmTagSize);
    auto opened = Crypto::OpenGcm(key, sealed);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, plain);
  }
  auto plain = Bytes("same text");
  auto s1 = Crypto::SealGcm(key, plain), s2 = Crypto::SealGcm(key, plain);
  EXPECT_NE(s1, s2) << "each seal must use a new nonce";
}

TEST(CryptoGcm, AnyTamperingIsRejected) {
  auto key = Crypto::RandomBytes(32);
  auto sealed = Crypto::SealGcm(key, Bytes("secret save data"));
  // nonce, body, tag: a flipped bit anywhere must fail.
  for (size_t i : {size_t{0}, size_t{11}, size_t{12}, sealed.size() / 2, sealed.size() - 16, sealed.size() - 1}) {
    auto bad = sealed;
    bad[i] ^= 0x01;
    EXPECT_FALSE(Crypto::OpenGcm(key, bad).has_value()) << "byte " << i;
  }
  auto wrong_key = key;
  wrong_key[0] ^= 0x80;
  EXPECT_FALSE(Crypto::OpenGcm(wrong_key, sealed).has_value());
  EXPECT_FALSE(Crypto::OpenGcm(key, std::span(sealed).first(sealed.size() - 1)).has_value());
  // 27 bytes is one short of a nonce and a tag together, so there is no complete message to check.
  EXPECT_FALSE(Crypto::OpenGcm(key, std::span(sealed).first(27)).has_value());
  // A key of the wrong size gives an empty result when opening but throws when sealing, as the
  // last line shows.
  EXPECT_FALSE(Crypto::OpenGcm(std::vector<uint8_t>(16, 0), sealed).has_value());
  auto extended = sealed;
  extended.push_back(0);
  EXPECT_FALSE(Crypto::OpenGcm(key, extended).has_value());
  EXPECT_THROW(Crypto::SealGcm(std::vector<uint8_t>(31, 0), Bytes("x")), std::runtime_error);
}

TEST(CryptoDeriveKey, Pbkdf2HmacSha256Vectors) {
  struct Case { std::string password, salt; int iterations; std::string key; };
  const Case cases[] = {
      {"password", "salt", 1, "1205F69EE4AEBD3490F61B430E276E20E17FA686271A966BE27850126D55BA99"},
      {"password", "salt", 4096, "C5EC3B6FB21F328E6545B78308D85C431FC0B797C1D5DAE43D09486688B65617"},
      {"passwd", "salt", 1, "55ACE4B03B2B4C9FA06D38381DA498093476CC4408EBF922314D4D24C3E82117"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Crypto::ToHexUpper(Crypto::DeriveKey(c.password, Bytes(c.salt), c.iterations)), c.key)
        << c.password << "/" << c.iterations;
  // At least one round is required; zero is refused and does not return a weak key.
  EXPECT_THROW(Crypto::DeriveKey("p", Bytes("s"), 0), std::runtime_error);
}

// The derivation keeps its own HMAC states; the library's PBKDF2 is the reference, around the block
// size where a password is hashed first.
TEST(CryptoDeriveKey, MatchesTheLibraryForEveryPasswordLength) {
  const std::vector<uint8_t> salt = Bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt");
  // HMAC-SHA-256 uses a password of up to 64 bytes as it is and hashes a longer one first, so 63,
  // 64 and 65 sit around that change.
  for (size_t length : {0, 1, 10, 63, 64, 65, 200}) {
    std::string password;
    // The remainder is 0 to 89, so the characters run from '!' to 'z' and stay printable.
    for (size_t i = 0; i < length; ++i) password.push_back(static_cast<char>('!' + (i * 7) % 90));
    for (int iterations : {1, 2, 3, 10'000}) {
      for (const auto& s : {salt, std::vector<uint8_t>{}}) {
        std::array<uint8_t, 32> expected{};
        // The library call returns 1 on success; this is asserted so that a failed reference is
        // not compared as 32 zero bytes.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), s.data(),
                                    static_cast<int>(s.size()), iterations, EVP_sha256(), 32, expected.data()),
                  1);
        EXPECT_EQ(Crypto::DeriveKey(password, s, iterations), expected)
            << "password of " << length << ", " << iterations << " rounds, salt of " << s.size();
      }
    }
  }
}

TEST(CryptoGcm, AssociatedDataIsAuthenticatedButNotStored) {
  auto key = Crypto::RandomBytes(32);
  const auto header = Bytes("header in the clear");
  auto sealed = Crypto::SealGcm(key, Bytes("body"), header);
  // The 4 byte body plus nonce and tag: the header adds nothing, so whoever opens the message has
  // to supply it again.
  EXPECT_EQ(sealed.size(), 4 + Crypto::kGcmNonceSize + Crypto::kGcmTagSize);
  EXPECT_EQ(Crypto::OpenGcm(key, sealed, header), Bytes("body"));
  auto altered = header;
  altered[0] ^= 0x01;
  EXPECT_FALSE(Crypto::OpenGcm(key, sealed, altered).has_value());
  EXPECT_FALSE(Crypto::OpenGcm(key, sealed).has_value()) << "sealed with it, opened only with it";
  // The reverse also fails: a message sealed without a header does not open when one is given.
  EXPECT_FALSE(Crypto::OpenGcm(key, Crypto::SealGcm(key, Bytes("body")), header).has_value());
}

TEST(CryptoHkdf, Rfc5869Vectors) {
  struct Case { std::string key, salt, info, okm; };
  // The expected values are the first 32 bytes of each published output, since that is how much
  // Hkdf returns. The second case has an empty salt and info, which are allowed; an empty key is
  // not.
  const Case cases[] = {
      {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "000102030405060708090a0b0c", "f0f1f2f3f4f5f6f7f8f9",
       "3CB25F25FAACD57A90434F64D0362F2A2D2D0A90CF1A5A4C5DB02D56ECC4C5BF"},
      {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "", "",
       "8DA4E775A563C18F715F802A063C5A31B8A11F5C5EE1879EC3454E5F3C738D2D"},
  };
  for (const auto& c : cases) {
    const auto info = Hex(c.info);
    // The info parameter is text, so the raw bytes, which are not printable here, are carried over
    // into a string unchanged.
    EXPECT_EQ(Crypto::ToHexUpper(Crypto::Hkdf(Hex(c.key), Hex(c.salt), std::string(info.begin(), info.end()))), c.okm);
  }
  EXPECT_THROW(Crypto::Hkdf({}, Bytes("salt"), "info"), std::runtime_error);
}
