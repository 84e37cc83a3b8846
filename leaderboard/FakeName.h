#pragma once
// A fixed table of made-up player handles, of the kind shown as names on a board.
#include <array>
#include <string>

class FakeName {
 public:
  static constexpr size_t kCount = 1138;
  // 1,137 distinct handles; one stands twice (positions 146 and 179).
  static const std::array<const char*, kCount> nameList;

  // An entry drawn uniformly with the engine's random source, unchanged (no trimming).
  static std::string RandomName();
};
