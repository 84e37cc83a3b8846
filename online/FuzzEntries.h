#pragma once
// One call per input for the fuzz targets of the parsers of outside text: each takes any bytes, keeps
// no state, and fails only by crashing or by an exception other than the parser's own. A target is
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) { return zelko::fuzz::JsonHelperRead(d, n); }
#include <cstddef>
#include <cstdint>

namespace zelko::fuzz {

// JsonHelper: read, write what was read, and read that again.
int JsonHelperRead(const uint8_t* data, size_t size);
// The enciphered form: the first 16 bytes are the key, the rest the "data" field (Base64) and, in
// another go, the raw enciphered bytes.
int EncipheredFormDecode(const uint8_t* data, size_t size);

}  // namespace zelko::fuzz
