#pragma once
// The player's display name on the game's leaderboard: the default name, the check of a typed name,
// and the leaderboard writes that carry a name. They join the leaderboard client's ordered write
// queue, so the service hears a rename before any score made after it, however long it is away, and
// nothing on screen waits for them.
#include <cstddef>
#include <optional>
#include <string>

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
  // Queues the rename of the current name.
  static void Rename();
};
