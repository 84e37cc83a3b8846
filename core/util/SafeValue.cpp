/*
 * Holds numbers only as enciphered bytes: each write enciphers and each read deciphers afresh,
 * with no plain copy kept in the holder. A holder asks InitAes for its protector, which is built
 * on first use around one key and IV shared by the process, and the protector passes the bytes to
 * the platform's AES. JSON carries the same bytes untouched. Stored bytes that can not be
 * deciphered are logged and read as 0 instead of throwing.
 */
#include "core/util/SafeValue.h"

#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Crypto.h"
#include "platform/Log.h"

namespace zelko {
namespace {

// Numbers are copied to and from bytes straight from memory, so 1 is stored as 01 00 00 00; the
// other byte order would misread existing saves.
static_assert(std::endian::native == std::endian::little, "the byte layout of saved values is little-endian");

constexpr const char* kKeySetting = "safeValueKey";
constexpr const char* kIvSetting = "safeValueIV";

template <size_t N>
std::array<uint8_t, N> ReadSetting(const char* name) {
  std::array<uint8_t, N> out{};
  const auto text = platform::BuildSettings::GetString(name);
  std::optional<std::vector<uint8_t>> decoded;
  if (text) decoded = platform::Base64::Decode(*text);
  // A missing text, invalid Base64 and a wrong length all take the same way out below. The length
  // must match exactly, since the copy fills the whole array.
  if (decoded && decoded->size() == N) {
    std::memcpy(out.data(), decoded->data(), N);
    return out;
  }
  platform::Log::Error(std::string("SafeValue: build setting \"") + name + "\" is " +
                       (text ? "not Base64 of " + std::to_string(N) + " bytes" : "missing") +
                       "; using a random one, so protected values will not survive this process");
  const auto random = platform::Crypto::RandomBytes(N);
  std::memcpy(out.data(), random.data(), N);
  return out;
}

// Returned by reference so that SharedAes can fill, and ResetKeyForTesting can empty, the same
// pointer.
std::shared_ptr<const Aes>& CachedAes() {
  static std::shared_ptr<const Aes> aes;
  return aes;
}

template <class Number>
std::vector<uint8_t> LittleEndian(Number value) {
  std::vector<uint8_t> out(sizeof(Number));
  std::memcpy(out.data(), &value, sizeof(Number));
  return out;
}

// The type tests come before the access because the JSON library throws on a missing key or a
// wrong type; here bad input ends in a log entry instead.
void ReadBytes(const nlohmann::json& j, SafeValue& v, const char* type) {
  const auto* field = j.is_object() && j.contains("bytes") ? &j.at("bytes") : nullptr;
  if (field && field->is_string()) {
    if (auto decoded = platform::Base64::Decode(field->get_ref<const std::string&>())) {
      v.SetBytes(std::move(*decoded));
      return;
    }
  }
  platform::Log::Error(std::string("Can not read ") + type + ": \"bytes\" must be a Base64 string");
  // Eight bytes are less than one 16-byte AES block, so a later read fails in Decrypt and gives 0.
  // A default holder starts with the same bytes.
  v.SetBytes(std::vector<uint8_t>(8, 0));
}

}  // namespace

std::vector<uint8_t> AesTransform::TransformFinalBlock(std::span<const uint8_t> input) const {
  return encrypt_ ? platform::Crypto::AesCbcEncrypt(aes_->key, aes_->iv, input)
                  : platform::Crypto::AesCbcDecrypt(aes_->key, aes_->iv, input);
}

// Both directions share ownership of the settings, so dropping the cached ones leaves this
// protector working.
DataProtector::DataProtector(std::shared_ptr<const Aes> aes) : encryptor(aes, true), decryptor(aes, false) {}

// The 4 bytes get 12 bytes of padding to fill one block; a double's 8 bytes get 8.
std::vector<uint8_t> DataProtector::Encrypt(int32_t value) const {
  return encryptor.TransformFinalBlock(LittleEndian(value));
}

std::vector<uint8_t> DataProtector::Encrypt(double value) const {
  return encryptor.TransformFinalBlock(LittleEndian(value));
}

// An empty result means failure. It can not be confused with success, because both callers need at
// least 4 bytes.
std::vector<uint8_t> DataProtector::Decrypt(std::span<const uint8_t> bytes, size_t need) const {
  try {
    auto plain = decryptor.TransformFinalBlock(bytes);
    if (plain.size() >= need) return plain;
    platform::Log::Error("SafeValue: the stored value deciphers to " + std::to_string(plain.size()) +
                         " bytes, fewer than " + std::to_string(need) + "; reading 0");
  } catch (const std::exception&) {
    platform::Log::Error("SafeValue: can not decipher the stored " + std::to_string(bytes.size()) +
                         " bytes; reading 0");
  }
  return {};
}

int32_t DataProtector::DecryptToInt(std::span<const uint8_t> bytes) const {
  const auto plain = Decrypt(bytes, sizeof(int32_t));
  int32_t value = 0;
  if (!plain.empty()) std::memcpy(&value, plain.data(), sizeof value);
  return value;
}

double DataProtector::DecryptToDouble(std::span<const uint8_t> bytes) const {
  const auto plain = Decrypt(bytes, sizeof(double));
  double value = 0;
  if (!plain.empty()) std::memcpy(&value, plain.data(), sizeof value);
  return value;
}

// Although pure virtual, the destructor needs a body, as those of the derived classes call it.
SafeValue::~SafeValue() = default;

std::shared_ptr<const Aes> SafeValue::SharedAes() {
  auto& aes = CachedAes();
  if (!aes) {
    // Filled completely before it is cached. Caching matters most with random replacements:
    // reading them again would give a different key, and values written earlier in the run would
    // be lost.
    auto made = std::make_shared<Aes>();
    made->key = ReadSetting<32>(kKeySetting);
    made->iv = ReadSetting<16>(kIvSetting);
    aes = std::move(made);
  }
  return aes;
}

void SafeValue::ResetKeyForTesting() { CachedAes().reset(); }

// A copied holder takes over only the bytes and arrives here without a protector; it makes its own
// from the shared settings.
const DataProtector& SafeValue::InitAes() const {
  if (!dataProtector) dataProtector = std::make_unique<DataProtector>(SharedAes());
  return *dataProtector;
}

int32_t SafeInt::Value() const { return InitAes().DecryptToInt(bytes); }
void SafeInt::SetValue(int32_t value) { bytes = InitAes().Encrypt(value); }

double SafeDouble::Value() const { return InitAes().DecryptToDouble(bytes); }
void SafeDouble::SetValue(double value) { bytes = InitAes().Encrypt(value); }

void to_json(nlohmann::json& j, const SafeInt& v) { j = {{"bytes", platform::Base64::Encode(v.Bytes())}}; }
void from_json(const nlohmann::json& j, SafeInt& v) { ReadBytes(j, v, "SafeInt"); }
void to_json(nlohmann::json& j, const SafeDouble& v) { j = {{"bytes", platform::Base64::Encode(v.Bytes())}}; }
void from_json(const nlohmann::json& j, SafeDouble& v) { ReadBytes(j, v, "SafeDouble"); }

}  // namespace zelko
