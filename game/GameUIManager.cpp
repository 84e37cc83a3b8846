/*
 * Keeps the game's process-wide settings in static storage and turns money values into text and
 * back. The six rate lists get their built-in values at start-up and again from ResetToDefaults,
 * which is also registered as a reset hook, so a changed pattern has to be changed in both places.
 * The mode-based lookups choose a list or a position in the index array, with None handled apart.
 * The random generator is shared by its callers and is not part of the reset.
 */
#include "game/GameUIManager.h"

#include <charconv>

#include "platform/Application.h"

namespace {

// Each built-in list is its four-entry pattern five times over.
std::vector<int> Repeat(std::initializer_list<int> pattern) {
  // A pattern of four entries gives 20: {2, 5, 10, 16} puts 16 at positions 3, 7, 11, 15 and 19.
  std::vector<int> out;
  for (int i = 0; i < 5; ++i) out.insert(out.end(), pattern);
  return out;
}

// The list handed out for modes without one. Callers get it by reference and could add to it, so
// it is emptied before each hand-out.
std::vector<int> kNone;

// The initializer runs once for the process and exists for its side effect, registering the hook;
// the bool only gives it something to initialize.
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] { GameUIManager::ResetToDefaults(); });
  return true;
}();

}  // namespace

std::vector<int> GameUIManager::mode16_500RandomCaseRate = Repeat({2, 5, 10, 16});
std::vector<int> GameUIManager::mode16_1000RandomCaseRate = Repeat({2, 5, 8, 8});
std::vector<int> GameUIManager::mode16_10MilRandomCaseRate = Repeat({2, 5, 7, 9});
std::vector<int> GameUIManager::mode24_500RandomCaseRate = Repeat({2, 5, 10, 24});
std::vector<int> GameUIManager::mode24_1000RandomCaseRate = Repeat({2, 5, 10, 10});
std::vector<int> GameUIManager::mode24_10MilRandomCaseRate = Repeat({2, 5, 10, 13});

std::mt19937& GameUIManager::random() {
  (void)kResetHooked;
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void GameUIManager::ResetToDefaults() {
  mode16_500RandomCaseRate = Repeat({2, 5, 10, 16});
  mode16_1000RandomCaseRate = Repeat({2, 5, 8, 8});
  mode16_10MilRandomCaseRate = Repeat({2, 5, 7, 9});
  mode24_500RandomCaseRate = Repeat({2, 5, 10, 24});
  mode24_1000RandomCaseRate = Repeat({2, 5, 10, 10});
  mode24_10MilRandomCaseRate = Repeat({2, 5, 10, 13});
  mode16_limitRoundProtectCase = mode16_limitHopeCase = 0;
  mode24_limitRoundProtectCase = mode24_limitHopeCase = 0;
  for (int& index : indices_) index = 0;
  isPlayMode24_10Mil_ = false;
  moneyCaseProtect_ = moneyCaseHope_ = 0;
}

// Returns the live list, not a copy: a change made through the reference lasts until
// ResetToDefaults assigns the list anew.
std::vector<int>& GameUIManager::RandomCaseRate(GameMode mode) {
  switch (mode) {
    case GameMode::Mode_500: return mode16_500RandomCaseRate;
    case GameMode::Mode_1000: return mode16_1000RandomCaseRate;
    case GameMode::Mode_10Mil: return mode16_10MilRandomCaseRate;
    case GameMode::Mode24_500: return mode24_500RandomCaseRate;
    case GameMode::Mode24_1000: return mode24_1000RandomCaseRate;
    case GameMode::Mode24_10Mil: return mode24_10MilRandomCaseRate;
    default:
      kNone.clear();
      return kNone;
  }
}

int GameUIManager::RandomIndex(GameMode mode) { return mode == GameMode::None ? 0 : indices_[Slot(mode)]; }

void GameUIManager::SetRandomIndex(GameMode mode, int index) {
  if (mode != GameMode::None) indices_[Slot(mode)] = index;
}

std::string GameUIManager::FormatMoney(int64_t money, bool haveCurrency) {
  std::string out = haveCurrency ? "$ " : " ";
  // Values below 1000, negative ones included, need no separators and leave here, so the
  // arithmetic below sees only positive numbers.
  if (money < 1000) return out + std::to_string(money);
  const int64_t m = money / 1000000;
  const int64_t t = (money / 1000) % 1000;
  const int64_t u = money % 1000;
  // Pads to three digits, 5 to "005"; v must lie in 0 to 999, because the pad length is an
  // unsigned subtraction.
  auto three = [](int64_t v) {
    std::string s = std::to_string(v);
    return std::string(3 - s.size(), '0') + s;
  };
  // The thousands are padded only behind a millions group: 5020 gives "5,020", while 1005020 gives
  // "1,005,020".
  const std::string tText = money >= 1000000 ? three(t) : std::to_string(t);
  if (m != 0) return out + std::to_string(m) + "," + tText + "," + three(u);
  return out + tText + "," + three(u);
}

// Digits are drawn one by one, so leading zeros can occur; a length of zero or less gives an empty
// text.
std::string GameUIManager::RandomNumber(int length) {
  static constexpr char kDigits[] = "0123456789";
  std::uniform_int_distribution<int> digit(0, 9);
  std::string out;
  for (int i = 0; i < length; ++i) out += kDigits[digit(random())];
  return out;
}

std::string GameUIManager::MoneyKey(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
    if (keep) out += c;
  }
  return out;
}

int GameUIManager::MoneyValue(std::string_view text) {
  const std::string key = MoneyKey(text);
  // from_chars does not skip blanks, and "$ 500" leaves the key " 500", so parsing has to start at
  // the first other character.
  const size_t begin = key.find_first_not_of(' ');
  if (begin == std::string::npos) return 0;
  int value = 0;
  // Reading stops at the first non-digit. A key that starts with a letter, or a number too large
  // for int, leaves value at 0.
  std::from_chars(key.data() + begin, key.data() + key.size(), value);
  return value;
}
