/*
 * Runs raw bytes through the reply parser, the serializer and the parser again, and aborts if
 * code, row count, range or the presence of an own row differ between the two reads.
 */
#include "leaderboard/FuzzEntries.h"

#include <cstdlib>
#include <string_view>

#include "leaderboard/LeaderboardRestAPI.h"
#include "online/SerializeHelper.h"

namespace zelko::fuzz {

int LeaderboardReply(const uint8_t* data, size_t size) {
  const auto reply = LeaderboardRestAPI::ParseReply(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto again = LeaderboardRestAPI::ParseReply(SerializeHelper::Serialize(reply));
  if (again.code != reply.code || again.scores.size() != reply.scores.size() || again.maxRange != reply.maxRange ||
      (again.playerScore == nullptr) != (reply.playerScore == nullptr))
    std::abort();
  return 0;
}

}  // namespace zelko::fuzz
