/*
 * Wraps OpenSSL for AES-256 in CBC and GCM mode, SHA-256, HMAC, random bytes and key derivation by
 * PBKDF2 and HKDF. Cipher and digest objects are fetched once and shared, while cipher contexts
 * are made for each call, so calls share no changing cipher state. Failures throw
 * std::runtime_error, except in OpenGcm, where a wrong key or altered data is an ordinary result
 * and gives nullopt. SealGcm and OpenGcm agree on one layout: nonce, ciphertext, tag.
 */
#include "platform/Crypto.h"

// The block-level SHA-256 calls are marked deprecated in OpenSSL 3 but are the only way to keep a
// hash state and copy it as plain memory, which the key derivation below relies on.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/WarmUp.h"

namespace platform {
namespace {

// Lets the smart pointer free the context on each way out, including a throw halfway through a
// cipher call.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Algorithms fetched once: OpenSSL 3 looks the built-in ones up again at every use otherwise, which
// costs more than enciphering a few bytes with them.
struct Algorithms {
  EVP_CIPHER* cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER* gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
};
// Filled at first use, which the language makes thread-safe for a local static; the fetched
// objects are then kept for the life of the process.
const Algorithms& Fetched() {
  static const Algorithms algorithms;
  return algorithms;
}
// A failed fetch leaves null, and the built-in method object takes its place, here and in the two
// functions below.
const EVP_CIPHER* Cbc() { return Fetched().cbc ? Fetched().cbc : EVP_aes_256_cbc(); }
const EVP_CIPHER* Gcm() { return Fetched().gcm ? Fetched().gcm : EVP_aes_256_gcm(); }
const EVP_MD* Sha256Md() { return Fetched().sha256 ? Fetched().sha256 : EVP_sha256(); }

CtxPtr NewCtx() {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("Crypto: cannot allocate cipher context");
  return ctx;
}

// OpenSSL gets bare pointers and reads 32 and 16 bytes through them whatever the spans hold, so
// the sizes must be checked before init.
void CheckKeyIv(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  if (key.size() != 32) throw std::runtime_error("Crypto: AES-256 key must be 32 bytes");
  if (iv.size() != 16) throw std::runtime_error("Crypto: AES-CBC IV must be 16 bytes");
}

// The EVP update calls take lengths as int. The 64 bytes of headroom keep int totals from
// overflowing when a padding block of up to 16 bytes is added.
void CheckLength(size_t n) {
  if (n > static_cast<size_t>(INT_MAX) - 64) throw std::runtime_error("Crypto: input too large");
}

}  // namespace

std::vector<uint8_t> Crypto::AesCbcEncrypt(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                           std::span<const uint8_t> plain) {
  CheckKeyIv(key32, iv16);
  CheckLength(plain.size());
  auto ctx = NewCtx();
  if (EVP_EncryptInit_ex(ctx.get(), Cbc(), nullptr, key32.data(), iv16.data()) != 1)
    throw std::runtime_error("Crypto: AES-CBC init failed");
  // Padding adds 1 to 16 bytes: 20 plain bytes become 32, and 16 become 32 too. For 20 bytes the
  // update writes 16 and the final call another 16.
  std::vector<uint8_t> out(plain.size() + 16);
  int len = 0, total = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data(), &len, plain.data(), static_cast<int>(plain.size())) != 1)
    throw std::runtime_error("Crypto: AES-CBC encrypt failed");
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + total, &len) != 1)
    throw std::runtime_error("Crypto: AES-CBC encrypt failed");
  out.resize(static_cast<size_t>(total + len));
  return out;
}

std::vector<uint8_t> Crypto::AesCbcDecrypt(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                           std::span<const uint8_t> cipher) {
  CheckKeyIv(key32, iv16);
  // Padding turns even an empty plaintext into one block, so an empty ciphertext cannot come from
  // AesCbcEncrypt.
  if (cipher.empty() || cipher.size() % 16 != 0)
    throw std::runtime_error("Crypto: AES-CBC ciphertext length must be a non-zero multiple of 16");
  CheckLength(cipher.size());
  auto ctx = NewCtx();
  if (EVP_DecryptInit_ex(ctx.get(), Cbc(), nullptr, key32.data(), iv16.data()) != 1)
    throw std::runtime_error("Crypto: AES-CBC init failed");
  std::vector<uint8_t> out(cipher.size() + 16);
  int len = 0, total = 0;
  if (EVP_DecryptUpdate(ctx.get(), out.data(), &len, cipher.data(), static_cast<int>(cipher.size())) != 1)
    throw std::runtime_error("Crypto: AES-CBC decrypt failed");
  // The update holds back the last block so that the final call can check and strip its padding. A
  // 32-byte ciphertext yields 16 bytes here and 0 to 15 more from the final call.
  total = len;
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + total, &len) != 1)
    throw std::runtime_error("Crypto: AES-CBC bad padding");
  out.resize(static_cast<size_t>(total + len));
  return out;
}

std::array<uint8_t, 32> Crypto::Sha256(std::span<const uint8_t> data) {
  std::array<uint8_t, 32> digest{};
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &len, Sha256Md(), nullptr) != 1 || len != 32)
    throw std::runtime_error("Crypto: SHA-256 failed");
  return digest;
}

std::array<uint8_t, 32> Crypto::HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data) {
  // Only the key length is narrowed to int; HMAC takes the data length as size_t.
  CheckLength(key.size());
  std::array<uint8_t, 32> mac{};
  unsigned int len = 0;
  // A null key pointer is refused by the library even with a length of 0.
  static const uint8_t kEmpty = 0;
  if (!HMAC(Sha256Md(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()), data.data(), data.size(),
            mac.data(), &len) ||
      len != 32)
    throw std::runtime_error("Crypto: HMAC-SHA256 failed");
  return mac;
}

bool Crypto::ConstantTimeEquals(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // The lengths are compared openly. For equal lengths CRYPTO_memcmp goes through every byte, so
  // the time taken does not show where the first difference lies.
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::ToHexUpper(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 2);
  // High half first: 0xAF becomes "AF".
  for (uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 0x0F]);
  }
  return s;
}

void Crypto::WarmUp() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Started without an exit handler: one registered from the warm-up thread could run while the
    // thread still works.
    platform::WarmUp::Run([] {
      OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
      // Drawing one byte makes the random generator seed itself now; the byte itself is thrown
      // away.
      uint8_t byte = 0;
      (void)RAND_bytes(&byte, 1);
      EndThreadUse();
    });
  });
}

// Frees what OpenSSL keeps for the calling thread only, so it has to be called on the thread that
// used the library.
void Crypto::EndThreadUse() { OPENSSL_thread_stop(); }

std::vector<uint8_t> Crypto::RandomBytes(size_t n) {
  std::vector<uint8_t> out(n);
  if (n == 0) return out;
  CheckLength(n);
  if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("Crypto: RAND_bytes failed");
  return out;
}

std::vector<uint8_t> Crypto::SealGcm(std::span<const uint8_t> key32, std::span<const uint8_t> plain,
                                     std::span<const uint8_t> aad) {
  if (key32.size() != 32) throw std::runtime_error("Crypto: AES-256 key must be 32 bytes");
  CheckLength(plain.size());
  CheckLength(aad.size());
  // A fresh nonce for each message: GCM loses both secrecy and authenticity when a nonce is
  // repeated under the same key.
  auto nonce = RandomBytes(kGcmNonceSize);
  auto ctx = NewCtx();
  // The order matters: cipher first, then the nonce length, then key and nonce, because the length
  // decides how many nonce bytes the last call reads.
  if (EVP_EncryptInit_ex(ctx.get(), Gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kGcmNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key32.data(), nonce.data()) != 1)
    throw std::runtime_error("Crypto: AES-GCM init failed");
  // GCM adds no padding, so the ciphertext is exactly as long as the plaintext and the tag's place
  // is known beforehand.
  std::vector<uint8_t> out(kGcmNonceSize + plain.size() + kGcmTagSize);
  std::copy(nonce.begin(), nonce.end(), out.begin());
  int len = 0;
  // A null output pointer marks the input as additional data. It is covered by the tag but not
  // stored in the result, so OpenGcm must be given the same bytes.
  if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
    throw std::runtime_error("Crypto: AES-GCM encrypt failed");
  // The call above left the additional data's length in len; without the reset an empty plaintext
  // would shift the final call's output pointer by it.
  len = 0;
  if (!plain.empty() &&
      EVP_EncryptUpdate(ctx.get(), out.data() + kGcmNonceSize, &len, plain.data(),
                        static_cast<int>(plain.size())) != 1)
    throw std::runtime_error("Crypto: AES-GCM encrypt failed");
  int fin = 0;
  // Writes no bytes in GCM but completes the tag, so it must come before the tag is read.
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kGcmNonceSize + len, &fin) != 1)
    throw std::runtime_error("Crypto: AES-GCM encrypt failed");
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize),
                          out.data() + kGcmNonceSize + plain.size()) != 1)
    throw std::runtime_error("Crypto: AES-GCM tag failed");
  return out;
}

std::optional<std::vector<uint8_t>> Crypto::OpenGcm(std::span<const uint8_t> key32,
                                                    std::span<const uint8_t> sealed,
                                                    std::span<const uint8_t> aad) {
  // Nonce and tag alone are accepted: that is a sealed empty message. The minimum also keeps the
  // subtraction for the body length from wrapping.
  if (key32.size() != 32 || sealed.size() < kGcmNonceSize + kGcmTagSize) return std::nullopt;
  if (sealed.size() > static_cast<size_t>(INT_MAX) - 64 || aad.size() > static_cast<size_t>(INT_MAX) - 64)
    return std::nullopt;
  auto nonce = sealed.first(kGcmNonceSize);
  auto body = sealed.subspan(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
  auto tag = sealed.last(kGcmTagSize);
  // Not NewCtx, which throws; a failure here is reported as nullopt like the others.
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_DecryptInit_ex(ctx.get(), Gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kGcmNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key32.data(), nonce.data()) != 1)
    return std::nullopt;
  std::vector<uint8_t> out(body.size() + 16);
  int len = 0;
  if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  len = 0;
  if (!body.empty() &&
      EVP_DecryptUpdate(ctx.get(), out.data(), &len, body.data(), static_cast<int>(body.size())) != 1)
    return std::nullopt;
  // OpenSSL takes a non-const pointer for the expected tag but does not modify it.
  std::array<uint8_t, kGcmTagSize> expected{};
  std::copy(tag.begin(), tag.end(), expected.begin());
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), expected.data()) != 1)
    return std::nullopt;
  int fin = 0;
  // The tag is compared here. Until this succeeds the bytes in out are unauthenticated, so on a
  // mismatch they are dropped, not returned.
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &fin) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(len + fin));
  return out;
}

std::array<uint8_t, 32> Crypto::DeriveKey(std::string_view password, std::span<const uint8_t> salt,
                                          int iterations) {
  if (iterations < 1) throw std::runtime_error("Crypto: PBKDF2 needs at least one iteration");
  if (password.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
    throw std::runtime_error("Crypto: PBKDF2 input too large");
  // PBKDF2 with one 32-byte block: U1 = HMAC(password, salt | 1), Ui = HMAC(password, Ui-1), the key
  // their XOR. The HMAC's inner and outer states after the padded password are worked out once and
  // copied for each round, two SHA-256 blocks a round, where the library's own loop sets up an HMAC
  // context each round and takes about four times as long.
  uint8_t block[SHA256_CBLOCK] = {};
  // HMAC's key rule: a password over 64 bytes is replaced by its 32-byte hash, a shorter one is
  // filled up with zeros. One of exactly 64 bytes is used as it is.
  if (password.size() > sizeof block) SHA256(reinterpret_cast<const uint8_t*>(password.data()), password.size(), block);
  else std::memcpy(block, password.data(), password.size());
  uint8_t inner[SHA256_CBLOCK], outer[SHA256_CBLOCK];
  // Each pad fills exactly one SHA-256 block, so the saved states sit on a block boundary and one
  // compression per pad is spared in each round.
  for (size_t i = 0; i < sizeof block; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }
  SHA256_CTX innerStart, outerStart, ctx;
  if (SHA256_Init(&innerStart) != 1 || SHA256_Update(&innerStart, inner, sizeof inner) != 1 ||
      SHA256_Init(&outerStart) != 1 || SHA256_Update(&outerStart, outer, sizeof outer) != 1)
    throw std::runtime_error("Crypto: PBKDF2 failed");
  std::array<uint8_t, 32> key{}, u{}, h{};
  // The block number 1 as four big-endian bytes; a 32-byte key needs no second block.
  static constexpr uint8_t kFirstBlock[4] = {0, 0, 0, 1};
  // Plain assignment clones the saved state, and innerStart and outerStart themselves must stay
  // unadvanced for the rounds to come.
  ctx = innerStart;
  SHA256_Update(&ctx, salt.data(), salt.size());
  SHA256_Update(&ctx, kFirstBlock, sizeof kFirstBlock);
  SHA256_Final(h.data(), &ctx);
  ctx = outerStart;
  SHA256_Update(&ctx, h.data(), h.size());
  SHA256_Final(u.data(), &ctx);
  key = u;
  // Counts from 1 because U1 is already in key: 1 iteration skips the loop, 3 run it twice and mix
  // in U2 and U3. Each round hashes the previous u, not the running XOR in key.
  for (int round = 1; round < iterations; ++round) {
    ctx = innerStart;
    SHA256_Update(&ctx, u.data(), u.size());
    SHA256_Final(h.data(), &ctx);
    ctx = outerStart;
    SHA256_Update(&ctx, h.data(), h.size());
    SHA256_Final(u.data(), &ctx);
    for (size_t i = 0; i < key.size(); ++i) key[i] ^= u[i];
  }
  // OPENSSL_cleanse because a compiler may drop a memset on locals about to go. The saved states
  // are wiped too, since they can stand in for the password in HMAC.
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(inner, sizeof inner);
  OPENSSL_cleanse(outer, sizeof outer);
  OPENSSL_cleanse(&innerStart, sizeof innerStart);
  OPENSSL_cleanse(&outerStart, sizeof outerStart);
  OPENSSL_cleanse(&ctx, sizeof ctx);
  OPENSSL_cleanse(u.data(), u.size());
  OPENSSL_cleanse(h.data(), h.size());
  return key;
}

std::array<uint8_t, 32> Crypto::Hkdf(std::span<const uint8_t> key, std::span<const uint8_t> salt,
                                     std::string_view info) {
  if (key.empty()) throw std::runtime_error("Crypto: HKDF needs a key");
  // Fetched once: looking the algorithm up costs more than deriving with it.
  static EVP_KDF* const hkdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  // The static keeps a null as well, so after one failed fetch each later call throws here.
  if (!hkdf) throw std::runtime_error("Crypto: HKDF is not available");
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(hkdf), &EVP_KDF_CTX_free);
  if (!ctx) throw std::runtime_error("Crypto: cannot allocate a key-derivation context");
  // A writable array because the parameter takes a char pointer; the length 0 passed with it means
  // "measure the string".
  char digest[] = "SHA256";
  // Room for four values and the end marker. The entries only point at digest, key, salt and info,
  // which must therefore live until the derive call.
  OSSL_PARAM params[5];
  OSSL_PARAM* p = params;
  *p++ = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
  *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t*>(key.data()), key.size());
  // HKDF treats an absent salt as a hash-length run of zeros, so leaving out an empty one is well
  // defined.
  if (!salt.empty())
    *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<uint8_t*>(salt.data()), salt.size());
  if (!info.empty())
    *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size());
  *p = OSSL_PARAM_construct_end();
  std::array<uint8_t, 32> out{};
  // No mode is set, so HKDF runs its default, extract and then expand; the output size asks for 32
  // bytes.
  if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) throw std::runtime_error("Crypto: HKDF failed");
  return out;
}

}  // namespace platform
