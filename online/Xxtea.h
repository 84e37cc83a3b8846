#pragma once
// XXTEA, the corrected Block TEA (Wheeler and Needham), as the leaderboard service expects its
// enciphered form: UTF-8 text packed into little-endian 32-bit words, zero padded, with one more word
// holding the text's byte length; the key's UTF-8 bytes cut or zero padded to 16 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

class Xxtea {
 public:
  using Key = std::array<uint32_t, 4>;
  static constexpr uint32_t kDelta = 0x9E3779B9;

  static Key KeyFromText(std::string_view key);

  // In place; fewer than two words are left as they are.
  static void Encrypt(std::span<uint32_t> words, const Key& key);
  static void Decrypt(std::span<uint32_t> words, const Key& key);

  // The text's words and its length word, enciphered, as little-endian bytes.
  static std::vector<uint8_t> EncryptWithLength(std::string_view text, const Key& key);
  // The text back; none unless the bytes are whole words, at least two, and the length word names a
  // length that fits the words before it.
  static std::optional<std::string> DecryptWithLength(std::span<const uint8_t> bytes, const Key& key);
};

}  // namespace zelko
