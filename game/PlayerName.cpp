/*
 * Produces names that are fit to send and queues the leaderboard writes for them. Clean trims the
 * typed text, then decodes it character by character, so that the length limit counts code points
 * and bad bytes are caught. EnsureName stores a default name before it queues anything.
 */
#include "game/PlayerName.h"

#include <cstdint>

#include "game/GameUIManager.h"
#include "leaderboard/Leaderboard.h"
#include "player/UserData.h"

namespace {

// The length of the UTF-8 sequence that starts at `i` and its code point; 0 when it is not valid.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  size_t length = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length, the smallest code point that needs that many bytes. C0 AF decodes to 0x2F,
  // below 0x80, so it is refused as overlong; surrogates are refused too.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Tabs and line breaks count as control characters, but Clean trims them from the ends first, so
// they cause a refusal only inside the text.
bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string PlayerName::DefaultName() { return "User" + GameUIManager::RandomNumber(4); }

std::optional<std::string> PlayerName::Clean(const std::string& typed) {
  const std::string text = TrimBlanks(typed);
  size_t cut = text.size();
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t length = DecodeUtf8(text, i, cp);
    if (length == 0 || IsControl(cp)) return std::nullopt;
    // Notes where the 21st character starts. The loop goes on to the end, so an invalid byte
    // beyond the limit still refuses the whole text.
    if (characters == kMaxLength && cut == text.size()) cut = i;
    ++characters;
    i += length;
  }
  // The cut may fall just after a blank, hence the second trim.
  std::string name = TrimBlanks(text.substr(0, cut));
  if (name.empty()) return std::nullopt;
  return name;
}

bool PlayerName::EnsureName() {
  if (!zelko::UserData::UserName().empty()) return false;
  zelko::UserData::set_UserName(DefaultName());
  // The client's queue sends the score after the rename.
  Rename();
  zelko::Leaderboard::SubmitScore(GameUIManager::leaderboardID, 0);
  return true;
}

void PlayerName::Rename() { zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID).Forget(); }
