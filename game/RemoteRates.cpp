/*
 * Copies remote settings into GameUIManager's shared state and moves each mode's position through
 * the lists held there. Read runs each key's text through Parse and installs the result if it has
 * at least one number. Advance then wraps at the length of whichever list is in place.
 */
#include "game/RemoteRates.h"

#include <charconv>

#include "core/config/RemoteConfig.h"
#include "game/GameMode.h"
#include "game/GameUIManager.h"
#include "platform/Log.h"

namespace {

struct RemoteRate {
  const char* key;
  GameMode mode;
};
constexpr RemoteRate kRemoteRates[] = {
    {"mode16_500k_money_random_rate", GameMode::Mode_500},
    {"mode16_1000k_money_random_rate", GameMode::Mode_1000},
    {"mode16_10mil_money_random_rate", GameMode::Mode_10Mil},
    {"mode24_500k_money_random_rate", GameMode::Mode24_500},
    {"mode24_1000k_money_random_rate", GameMode::Mode24_1000},
    {"mode24_10mil_money_random_rate", GameMode::Mode24_10Mil},
};

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::vector<int> RemoteRates::Parse(const std::string& str) {
  std::vector<int> out;
  size_t start = 0;
  while (start <= str.size()) {
    const size_t comma = str.find(',', start);
    const std::string piece = str.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // After the last piece, start goes past the end and stops the loop. "5,,7" yields "5", "" and
    // "7", and so the list {5, 7}.
    start = comma == std::string::npos ? str.size() + 1 : comma + 1;
    // Only a truly empty piece is dropped silently; one made of blanks, as in "5, ,7", goes on and
    // is logged as an error.
    if (piece.empty()) continue;
    std::string number = Trim(piece);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed: "+5" reads
    // as 5.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    int value = 0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Parsing must reach the end of the piece, or "12a" would pass as 12.
    if (number.empty() || ec != std::errc() || ptr != last) {
      const char* why = ec == std::errc::result_out_of_range ? "the number is out of range"
                                                             : "the text is not a decimal integer";
      platform::Log::Error("Value in string was not an int. \"" + piece + "\": " + why);
      continue;
    }
    out.push_back(value);
  }
  return out;
}

void RemoteRates::Read() {
  for (const auto& rate : kRemoteRates) {
    std::vector<int> parsed = Parse(zelko::RemoteConfig::GetString(rate.key, ""));
    // One readable number is enough to replace the whole list: "5,x" installs {5}. An empty result
    // leaves the current list alone.
    if (!parsed.empty()) GameUIManager::RandomCaseRate(rate.mode) = std::move(parsed);
  }
  // Unlike the lists, the limits are assigned on every Read, each with its own default.
  GameUIManager::mode16_limitRoundProtectCase = zelko::RemoteConfig::GetInt("limit_round_protect_case", 1);
  GameUIManager::mode16_limitHopeCase = zelko::RemoteConfig::GetInt("limit_get_hope_case", 4);
  GameUIManager::mode24_limitRoundProtectCase = zelko::RemoteConfig::GetInt("limit_round_protect_case_mode24", 2);
  GameUIManager::mode24_limitHopeCase = zelko::RemoteConfig::GetInt("limit_get_hope_case_mode24", 5);
}

void RemoteRates::Advance(int gamePrize, bool is24) {
  const GameMode mode = ModeOf(gamePrize, is24);
  // A prize and board that match no mode leave all positions as they are.
  if (mode == GameMode::None) return;
  const int size = static_cast<int>(GameUIManager::RandomCaseRate(mode).size());
  int next = GameUIManager::RandomIndex(mode) + 1;
  // With three rates the position runs 0, 1, 2, 0. The test is >=, so a position left over from a
  // longer list also returns to 0, as does any position when the list is empty.
  if (next >= size) next = 0;
  GameUIManager::SetRandomIndex(mode, next);
}
