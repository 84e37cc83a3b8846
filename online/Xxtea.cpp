/*
 * Enciphers and deciphers word arrays in place, and wraps this for texts by packing bytes into
 * words and appending the byte length. Decrypt undoes Encrypt step by step, so the round count,
 * the running sum and the word order of the two must stay mirrored. The length word is enciphered
 * with the text and later serves as the check on the result.
 */
#include "online/Xxtea.h"

#include <algorithm>
#include <cstring>

namespace zelko {
namespace {

// `y` is the word after position p and `z` the one before it, the array being a ring. `e` is 0 to
// 3, so the key index stays in range: p = 5 and e = 2 give 1 ^ 2 = 3.
uint32_t Mx(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const Xxtea::Key& key) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Built by shifts, so the result does not depend on the machine's byte order: bytes 1, 2, 0, 0
// give 513.
uint32_t ReadWord(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteWord(uint32_t word, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

Xxtea::Key Xxtea::KeyFromText(std::string_view key) {
  uint8_t bytes[16] = {0};
  if (!key.empty()) std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 16));
  return {ReadWord(bytes), ReadWord(bytes + 4), ReadWord(bytes + 8), ReadWord(bytes + 12)};
}

void Xxtea::Encrypt(std::span<uint32_t> v, const Key& key) {
  const size_t n = v.size();
  if (n < 2) return;
  // Short arrays get more rounds: 32 for two words, 6 from 53 words up.
  uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  do {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    size_t p = 0;
    for (; p < n - 1; ++p) {
      const uint32_t y = v[p + 1];
      z = v[p] += Mx(y, z, sum, p, e, key);
    }
    const uint32_t y = v[0];
    // The last word's successor is word 0, already changed in this round; Decrypt therefore
    // restores the last word first.
    z = v[n - 1] += Mx(y, z, sum, p, e, key);
  } while (--rounds);
}

void Xxtea::Decrypt(std::span<uint32_t> v, const Key& key) {
  const size_t n = v.size();
  if (n < 2) return;
  uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
  // The sum Encrypt ended on, wrapping modulo 2^32.
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  do {
    const uint32_t e = (sum >> 2) & 3;
    size_t p = n - 1;
    for (; p > 0; --p) {
      const uint32_t z = v[p - 1];
      y = v[p] -= Mx(y, z, sum, p, e, key);
    }
    const uint32_t z = v[n - 1];
    y = v[0] -= Mx(y, z, sum, p, e, key);
    sum -= kDelta;
  } while (--rounds);
}

std::vector<uint8_t> Xxtea::EncryptWithLength(std::string_view text, const Key& key) {
  // Rounded up to whole words: 5 bytes take two words, and with the length word the output is 12
  // bytes.
  const size_t dataWords = (text.size() + 3) / 4;
  std::vector<uint8_t> padded(dataWords * 4, 0);
  if (!text.empty()) std::memcpy(padded.data(), text.data(), text.size());
  std::vector<uint32_t> words(dataWords + 1);
  for (size_t i = 0; i < dataWords; ++i) words[i] = ReadWord(padded.data() + 4 * i);
  words[dataWords] = static_cast<uint32_t>(text.size());
  Encrypt(words, key);
  std::vector<uint8_t> out(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) WriteWord(words[i], out.data() + 4 * i);
  return out;
}

std::optional<std::string> Xxtea::DecryptWithLength(std::span<const uint8_t> bytes, const Key& key) {
  if (bytes.size() % 4 != 0 || bytes.size() < 8) return std::nullopt;
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) words[i] = ReadWord(bytes.data() + 4 * i);
  Decrypt(words, key);
  const size_t capacity = (words.size() - 1) * 4;
  const uint32_t length = words.back();
  // The length must end inside the last data word: with two data words only 5 to 8 pass. A wrong
  // key usually fails here.
  if (length > capacity || length + 4 <= capacity) return std::nullopt;
  std::string text(capacity, '\0');
  for (size_t i = 0; i + 1 < words.size(); ++i) WriteWord(words[i], reinterpret_cast<uint8_t*>(text.data()) + 4 * i);
  text.resize(length);
  return text;
}

}  // namespace zelko
