#pragma once
// The player's display name on the game's leaderboard: the default name, the check of a typed name,
// and the order of the leaderboard writes that carry a name. Renames and the score of 0 that
// registers a new name go out one after another, each once the one before has been answered, so the
// service sees them in the order they were made; the game's own score waits for them (WhenSent), so
// a late score of 0 can never land on top of the real balance.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Task.h"

class PlayerName {
 public:
  // Characters (not bytes) a name keeps.
  static constexpr size_t kMaxLength = 20;

  // "User" and four random digits.
  static std::string DefaultName();
  // The typed text without surrounding blanks, cut to kMaxLength characters. None when nothing is left,
  // or when it holds a control character or is not valid UTF-8.
  static std::optional<std::string> Clean(const std::string& typed);

  // Without a name: sets the default name and queues its registration (the rename, then a score of 0).
  // True when it made one.
  static bool EnsureName();
  // Queues the rename of the current name; finishes once it has been answered (failures are logged by
  // the leaderboard client and finish too).
  static platform::Task<void> Rename();
  // Finishes once every write queued so far has been answered; at once when none is waiting.
  static platform::Task<void> WhenSent();
};
