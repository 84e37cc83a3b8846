/*
 * Drives the JSON reader and the XXTEA decoder with raw input and drops what they return.
 */
#include "online/FuzzEntries.h"

#include <string_view>

#include "online/JsonHelper.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"

namespace zelko::fuzz {

int JsonHelperRead(const uint8_t* data, size_t size) {
  JsonValue value;
  try {
    value = JsonHelper::Deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const JsonReadError&) {
    // Refused input is a normal end. The second read stands outside this try, so its JsonReadError
    // escapes and counts as a failure.
    return 0;
  }
  // What the writer writes is complete JSON: reading it back must never fail.
  JsonHelper::Deserialize(JsonHelper::Serialize(value));
  return 0;
}

int EncipheredFormDecode(const uint8_t* data, size_t size) {
  // Short input stays in bounds: 10 bytes give a 10-byte key and no data, 20 give 16 and 4.
  const size_t keySize = size < 16 ? size : 16;
  const auto key = Xxtea::KeyFromText(std::string_view(reinterpret_cast<const char*>(data), keySize));
  const std::string_view rest(reinterpret_cast<const char*>(data) + keySize, size - keySize);
  if (const auto bytes = platform::Base64::Decode(rest)) Xxtea::DecryptWithLength(*bytes, key);
  Xxtea::DecryptWithLength(std::span<const uint8_t>(data + keySize, size - keySize), key);
  return 0;
}

}  // namespace zelko::fuzz
