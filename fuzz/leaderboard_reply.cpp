// The leaderboard's replies: whatever is read writes out and reads back to the same rows.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "leaderboard/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return zelko::fuzz::LeaderboardReply(data, size); }
