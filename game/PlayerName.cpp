#include "game/PlayerName.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "game/GameUIManager.h"
#include "leaderboard/Leaderboard.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/UserData.h"

namespace {

// The last write queued; each new one starts when it has finished.
platform::Task<void>& Tail() {
  static platform::Task<void> tail = [] {
    // Requests in flight are dropped by a reset: their tasks would never finish.
    platform::Application::AddResetHook([] { Tail() = platform::Task<void>::CompletedTask(); });
    return platform::Task<void>::CompletedTask();
  }();
  return tail;
}

platform::Task<void> After(platform::Task<void> previous, std::function<platform::Task<void>()> write) {
  try {
    co_await previous;
  } catch (...) {
    // Already logged by its own link.
  }
  try {
    co_await write();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("Pemko - a leaderboard name write failed: ") + e.what());
  }
}

platform::Task<void> Enqueue(std::function<platform::Task<void>()> write) {
  platform::Task<void> link = After(Tail(), std::move(write));
  Tail() = link;
  // The queue is the game's, not that of whatever routine happened to call: it outlives screens.
  platform::Task<void> detached = link;
  detached.Forget();
  return link;
}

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
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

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
    if (characters == kMaxLength && cut == text.size()) cut = i;
    ++characters;
    i += length;
  }
  std::string name = TrimBlanks(text.substr(0, cut));
  if (name.empty()) return std::nullopt;
  return name;
}

bool PlayerName::EnsureName() {
  if (!zelko::UserData::UserName().empty()) return false;
  zelko::UserData::set_UserName(DefaultName());
  Enqueue([]() -> platform::Task<void> {
    co_await zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID);
    co_await zelko::Leaderboard::SubmitScoreAsync(GameUIManager::leaderboardID, 0, std::string());
  });
  return true;
}

platform::Task<void> PlayerName::Rename() {
  return Enqueue([] { return zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID); });
}

platform::Task<void> PlayerName::WhenSent() { return Tail(); }
