/*
 * Splits raw fuzz bytes into a key and a form, and runs whatever deciphers through the parser of
 * each write action; results and error texts are dropped.
 */
#include "tools/leaderboard_server/FuzzEntries.h"

#include <string>
#include <string_view>

#include "tools/leaderboard_server/LeaderboardService.h"

namespace zelko::fuzz {

int LeaderboardServiceForm(const uint8_t* data, size_t size) {
  // An input under 16 bytes becomes a shorter key with an empty form: 10 bytes give a key of 10.
  const size_t keySize = size < 16 ? size : 16;
  const std::string_view key(reinterpret_cast<const char*>(data), keySize);
  const std::string_view rest(reinterpret_cast<const char*>(data) + keySize, size - keySize);
  const auto pairs = tools::LeaderboardService::DecodeForm(rest, key);
  if (!pairs) return 0;
  for (const char* action : {"report-v3", "reports-v3", "update", "update-datas", "update-meta", "update-metas",
                             "update-name", "update-names"}) {
    std::string error;
    tools::LeaderboardService::ParseWrite(action, *pairs, error);
  }
  return 0;
}

}  // namespace zelko::fuzz
