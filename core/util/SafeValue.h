#pragma once
// Economy numbers kept AES-enciphered in memory and in saves. The key and IV are build settings
// ("safeValueKey", "safeValueIV", Base64), the same for every holder and run, so saved bytes read back
// in any later run of the build; each value is enciphered alone from the fixed IV, so equal values give
// equal bytes. In JSON a holder is {"bytes": "<Base64 of the enciphered bytes>"}.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zelko {

// The cipher settings both transforms of a protector are made from (AES-256, CBC, PKCS #7).
struct Aes {
  std::array<uint8_t, 32> key{};
  std::array<uint8_t, 16> iv{};
};

// One direction of the cipher; throws std::runtime_error on bytes it can not decipher.
class AesTransform {
 public:
  AesTransform(std::shared_ptr<const Aes> aes, bool encrypt) : aes_(std::move(aes)), encrypt_(encrypt) {}
  std::vector<uint8_t> TransformFinalBlock(std::span<const uint8_t> input) const;

 private:
  std::shared_ptr<const Aes> aes_;
  bool encrypt_;
};

class DataProtector {
 public:
  explicit DataProtector(std::shared_ptr<const Aes> aes);

  // 16 bytes out: the little-endian bytes of the value as one padded message.
  std::vector<uint8_t> Encrypt(int32_t value) const;
  std::vector<uint8_t> Encrypt(double value) const;
  // Bytes that do not decipher to at least the number's size are logged and read as 0.
  int32_t DecryptToInt(std::span<const uint8_t> bytes) const;
  double DecryptToDouble(std::span<const uint8_t> bytes) const;

 private:
  std::vector<uint8_t> Decrypt(std::span<const uint8_t> bytes, size_t need) const;

  AesTransform encryptor;
  AesTransform decryptor;
};

class SafeValue {
 public:
  virtual ~SafeValue() = 0;

  const std::vector<uint8_t>& Bytes() const { return bytes; }
  // Takes saved bytes as they are; they are checked only when read.
  void SetBytes(std::vector<uint8_t> value) { bytes = std::move(value); }

  // Drops the key and IV read so far; the next new protector reads the settings again. Existing
  // holders keep the protector they made.
  static void ResetKeyForTesting();

 protected:
  SafeValue() = default;
  SafeValue(const SafeValue& other) : bytes(other.bytes) {}
  SafeValue& operator=(const SafeValue& other) {
    bytes = other.bytes;
    return *this;
  }
  SafeValue(SafeValue&&) noexcept = default;
  SafeValue& operator=(SafeValue&&) noexcept = default;

  // This holder's protector, made on first use.
  const DataProtector& InitAes() const;

  std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);

 private:
  // The process's key and IV, read once; a missing or broken setting is logged by name and
  // replaced by random bytes for this process.
  static std::shared_ptr<const Aes> SharedAes();

  // Reading makes it on first use, as writing does.
  mutable std::unique_ptr<DataProtector> dataProtector;
};

class SafeInt : public SafeValue {
 public:
  SafeInt() = default;
  explicit SafeInt(int32_t value) { SetValue(value); }

  int32_t Value() const;
  void SetValue(int32_t value);
};

class SafeDouble : public SafeValue {
 public:
  SafeDouble() = default;
  explicit SafeDouble(double value) { SetValue(value); }

  double Value() const;
  void SetValue(double value);
};

void to_json(nlohmann::json& j, const SafeInt& v);
void from_json(const nlohmann::json& j, SafeInt& v);
void to_json(nlohmann::json& j, const SafeDouble& v);
void from_json(const nlohmann::json& j, SafeDouble& v);

}  // namespace zelko
