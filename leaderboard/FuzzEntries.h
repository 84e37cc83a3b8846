#pragma once
// The fuzz entry of the leaderboard replies, in the form of online/FuzzEntries.h:
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) { return zelko::fuzz::LeaderboardReply(d, n); }
#include <cstddef>
#include <cstdint>

namespace zelko::fuzz {

// Reads the bytes as a reply, writes what was read and reads that again: the second read must give
// the same rows.
int LeaderboardReply(const uint8_t* data, size_t size);

}  // namespace zelko::fuzz
