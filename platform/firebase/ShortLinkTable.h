#pragma once
// The short links the local Dynamic Links made, with the long link each stands for, kept in the local
// Firebase database so that a link made in one run (or by another player on the same stand-in) still
// opens the app with its long link later. Main thread only.
#include <optional>
#include <string>

namespace platform::firebase {

struct ShortLinkTable {
  // False (logged by the database) when it can not be written.
  static bool Store(const std::string& shortLink, const std::string& longLink);
  // The long link of a short link made here; none for any other address.
  static std::optional<std::string> Resolve(const std::string& shortLink);
};

}  // namespace platform::firebase
