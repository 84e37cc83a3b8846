// The JSON helpers' own reader: anything read writes out and reads back again.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "online/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return zelko::fuzz::JsonHelperRead(data, size); }
