/*
 * Asks a cloud function for the arena season and turns the JSON text of the reply into an
 * ArenaInfo. GetArena sorts replies into three outcomes: a complete answer, none when a field is
 * absent, and an error that is logged and thrown. ReadSeason does the strict integer reading for
 * it.
 */
#include "online/SyncArena.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "online/CloudFunctionCall.h"
#include "platform/DateTime.h"
#include "platform/Log.h"

namespace zelko {
namespace {

constexpr const char* kFunction = "arena-get";

// The season as the reply holds it: an integer, or its decimal text.
bool ReadSeason(const nlohmann::json& value, int32_t& season) {
  std::string text;
  // Both forms become text and share one parse: 3000000000 fails as too large, 12a fails on its
  // tail, and 7.0 is refused because it is no JSON integer.
  if (value.is_number_integer()) text = value.dump();
  else if (value.is_string()) text = value.get<std::string>();
  else return false;
  int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  season = parsed;
  return true;
}

}  // namespace

platform::Task<std::optional<ArenaInfo>> SyncArena::GetArena() {
  if (GlobalConfig::Ins()->VerboseLog()) platform::Log::Info("SyncArena - GetArena");
  const std::string text = co_await CloudFunctionCall::CallForText("SyncArena", kFunction, nullptr);
  const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
  std::string what;
  if (reply.is_discarded() || !reply.is_object()) {
    what = "the reply is not a JSON object";
  } else if (!reply.contains("season") || !reply.contains("seconds")) {
    co_return std::nullopt;
  } else {
    ArenaInfo info;
    double seconds = 0;
    if (!ReadSeason(reply["season"], info.season)) {
      what = "\"season\" is not a 32-bit integer";
    } else if (!CloudFunctionCall::ReadSeconds(reply["seconds"], seconds)) {
      what = "\"seconds\" is not a number";
    } else {
      // The clock is read after the reply came, so 3600 means one hour from its arrival.
      info.nextSeasonTime = platform::Calendar::Now().AddSeconds(seconds);
      co_return info;
    }
  }
  platform::Log::Error(std::string("SyncArena - ") + kFunction + ": " + what);
  throw std::runtime_error(std::string(kFunction) + ": " + what);
}

}  // namespace zelko
