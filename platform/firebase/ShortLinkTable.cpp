/*
 * Keeps each short link with its long link as a database row and finds it again by exact text,
 * opening the database first.
 */
#include "platform/firebase/ShortLinkTable.h"

#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {
namespace {

// The file is open (with every table of it made).
bool EnsureTable() { return LocalDatabase::Get() != nullptr; }

}  // namespace

// Storing a known short link again replaces its long link.
bool ShortLinkTable::Store(const std::string& shortLink, const std::string& longLink) {
  return EnsureTable() &&
         LocalDatabase::Run("INSERT INTO short_links(url, link) VALUES(?1, ?2) "
                            "ON CONFLICT(url) DO UPDATE SET link = excluded.link",
                            {shortLink, longLink});
}

std::optional<std::string> ShortLinkTable::Resolve(const std::string& shortLink) {
  std::optional<std::string> found;
  if (!EnsureTable()) return found;
  (void)LocalDatabase::Run("SELECT link FROM short_links WHERE url = ?1", {shortLink}, [&](sqlite3_stmt* row) {
    // SQLite owns this text only while the row is current, so it is copied.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    found = text ? text : "";
  });
  return found;
}

}  // namespace platform::firebase
