#pragma once
// The fuzz entry of the leaderboard service's forms, in the form of online/FuzzEntries.h:
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
//     return zelko::fuzz::LeaderboardServiceForm(d, n);
//   }
#include <cstddef>
#include <cstdint>

namespace zelko::fuzz {

// The first 16 bytes are the key, the rest the "data" field: deciphered, then read as every write.
int LeaderboardServiceForm(const uint8_t* data, size_t size);

}  // namespace zelko::fuzz
