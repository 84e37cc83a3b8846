// The leaderboard service's forms: a key, then a data field that may or may not decipher to a write.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "tools/leaderboard_server/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return zelko::fuzz::LeaderboardServiceForm(data, size); }
