// Base64: a text either decodes to bytes that encode back to the very same text, or is refused; any
// bytes encode to a text that decodes back to them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto bytes = platform::Base64::Decode(text); bytes && platform::Base64::Encode(*bytes) != text)
    std::abort();
  const auto back = platform::Base64::Decode(platform::Base64::Encode(std::span(data, size)));
  if (!back || !std::equal(back->begin(), back->end(), data, data + size)) std::abort();
  return 0;
}
