#pragma once
// Ciphers and digests for the storage layers, on OpenSSL's EVP interface.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Crypto {
 public:
  // AES-256-CBC with PKCS#7 padding. Throws std::runtime_error on a wrong key or IV size.
  static std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                            std::span<const uint8_t> plain);
  // Throws std::runtime_error on a wrong key/IV size, a length that is not whole blocks, or bad padding.
  static std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> key32, std::span<const uint8_t> iv16,
                                            std::span<const uint8_t> cipher);

  static std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data);
  // HMAC-SHA256 of the data under the key. Throws std::runtime_error on a failure of the library.
  static std::array<uint8_t, 32> HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data);
  // Equal sizes and bytes, in a time that does not depend on where they differ.
  static bool ConstantTimeEquals(std::span<const uint8_t> a, std::span<const uint8_t> b);
  static std::string ToHexUpper(std::span<const uint8_t> bytes);

  // Cryptographically strong bytes; throws std::runtime_error if the generator fails.
  static std::vector<uint8_t> RandomBytes(size_t n);

  // Starts the crypto library (its configuration, providers and random generator, milliseconds of
  // work) ahead of need (see WarmUp) and returns at once: the first use on the main thread waits
  // for what is left of it, if anything. Once per process.
  static void WarmUp();
  // Frees what the library keeps for the calling thread (its random generator, its error queue),
  // for a thread that lives on but is done with it for now.
  static void EndThreadUse();

  // AES-256-GCM: output is nonce(12) | ciphertext | tag(16), with a fresh random nonce. `aad` is
  // authenticated but not enciphered (nor stored). Throws std::runtime_error on a wrong key size.
  static std::vector<uint8_t> SealGcm(std::span<const uint8_t> key32, std::span<const uint8_t> plain,
                                      std::span<const uint8_t> aad = {});
  // nullopt when the key is wrong, the data or `aad` was altered, or the data truncated.
  static std::optional<std::vector<uint8_t>> OpenGcm(std::span<const uint8_t> key32,
                                                     std::span<const uint8_t> sealed,
                                                     std::span<const uint8_t> aad = {});

  // PBKDF2-HMAC-SHA256, 32-byte output. Throws std::runtime_error when iterations < 1.
  static std::array<uint8_t, 32> DeriveKey(std::string_view password, std::span<const uint8_t> salt,
                                           int iterations);
  // HKDF-SHA256 (RFC 5869), 32-byte output: a key of its own for each salt and purpose, cheaply, from
  // one strong key. Throws std::runtime_error on an empty key or a failure of the library.
  static std::array<uint8_t, 32> Hkdf(std::span<const uint8_t> key, std::span<const uint8_t> salt,
                                      std::string_view info);

  static constexpr size_t kGcmNonceSize = 12;
  static constexpr size_t kGcmTagSize = 16;
};

}  // namespace platform
