// The enciphered form's decoder: a key, then text that may or may not be a form it wrote.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "online/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zelko::fuzz::EncipheredFormDecode(data, size);
}
