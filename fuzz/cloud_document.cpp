// The player's cloud document as the game reads it, and the record it read written back.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "player/FirestoreUserData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  (void)zelko::FirestoreUserData::Read(document).ToDocument();
  return 0;
}
