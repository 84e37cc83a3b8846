#pragma once
// The server side of the callable functions, as this machine serves them. Every reply's data is a
// text holding JSON; a request that is not what the function takes fails with "invalid-argument".
//
// Period timers, one end time per key (the player's user id) and timer id, on the server's clock,
// kept in the local Firebase's database file so they survive restarts:
//   "syncDate-pushSeconds" {"key", "ids": [int], "values": [seconds]}  -> [{"id", "seconds"}, ...]
//   "syncDate-pushDays"    {"key", "ids": [int], "values": [days]}     -> the same
//   "syncDate-pushWeek"    {"key", "id", "week"}                       -> {"seconds"}
//   "syncDate-pushMonth"   {"key", "id", "month"}                      -> {"seconds"}
//   "syncDate-get"         {"key", "id"}                               -> {"seconds"}, {} for no timer
//   "syncDate-gets"        {"key"}                                     -> {"<id>": seconds, ...}
//   "syncDate-delete"      {"key"}                                     -> {}
// "seconds" counts from the server's now to the end. Seconds periods start now; days, weeks (7 days)
// and months start at the server's midnight (UTC). A batch sets its timers in request order, and its
// reply holds one element per id with the end that id was left with.
//
// The arena season: "arena-get" (no data) -> {"season", "seconds" to the start of the next one};
// seasons follow each other from a first start, each of one length.
//
// Sign in with Apple: "apple-getRefreshToken" {"code"} -> {"result": 0, "refresh_token"} for a code
// not exchanged before, {"result": 1} otherwise (an authorization code is good once);
// "apple-revokeToken" {"code"} -> {"result": 0}, {"result": 1} for an empty code. Codes are kept
// as digests only, and tokens not at all.
#include <functional>
#include <string>

#include "platform/DateTime.h"
#include "platform/firebase/Functions.h"

namespace platform::firebase {

class FunctionsServer {
 public:
  // The function served under `name`; empty for a name this server does not know.
  static FirebaseFunctions::Function Find(const std::string& name);

  // The server's clock (UTC). By default the device's calendar; a test gives the server a clock of its
  // own to move the two apart. Back to the default at an engine reset.
  static void SetClock(std::function<DateTime()> utcNow);
  static DateTime Now();

  // Season 1 starts at `firstStartUtc`; every season lasts `length` (2024-01-01, 7 days by default;
  // back to those at an engine reset). A length of zero or less is ignored.
  static void SetArenaSeasons(DateTime firstStartUtc, TimeSpan length);
};

}  // namespace platform::firebase
