/*
 * Fills a leaderboard row from a score: money text, name and rank. SetData lets the base class
 * store and show the score first, then puts the game's own look over it with the helpers in
 * leaderboard_rows. The helpers accept null labels and images, so a row may lack some of its
 * parts.
 */
#include "game/LeaderboardItemRecord.h"

#include <cstdint>
#include <limits>

#include "game/GameUIManager.h"

namespace leaderboard_rows {
namespace {

// An index outside the set, or an empty entry in it, leaves the image as it was.
void ShowSprite(platform::Image* image, const std::vector<std::shared_ptr<platform::Sprite>>& set, size_t index) {
  if (!image || index >= set.size() || !set[index]) return;
  image->set_sprite(set[index]->name());
}

void SetActive(platform::Component* c, bool active) {
  if (c && c->gameObject()) c->gameObject()->SetActive(active);
}

}  // namespace

// FormatMoney takes a signed number, so larger values are capped at the int64_t maximum; a plain
// cast would turn them negative. 1500 gives " 1,500", with the leading blank.
std::string ScoreText(uint64_t value) {
  const uint64_t top = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return GameUIManager::FormatMoney(static_cast<int64_t>(value > top ? top : value), false);
}

// A name of only blanks and tabs counts as no name.
static bool Nameless(const zelko::LeaderboardScore& score) {
  return score.userName.find_first_not_of(" \t") == std::string::npos;
}

std::string NameOrStandIn(const zelko::LeaderboardScore& score) {
  if (!Nameless(score)) return score.userName;
  const std::string& id = score.userId;
  // The id "abc123456" gives "Player 3456", a short one such as "42" is used whole, and an empty
  // id gives just "Player".
  return id.empty() ? "Player" : "Player " + id.substr(id.size() > 4 ? id.size() - 4 : 0);
}

void ShowName(const zelko::LeaderboardScore& score, platform::Text* rich, platform::Text* plain) {
  // A score with a name leaves both labels untouched, as the base class left them.
  if (!Nameless(score)) return;
  const std::string name = NameOrStandIn(score);
  if (rich) rich->set_text(name);
  if (plain) plain->set_text(name);
}

void ShowRank(int rank, NumberImageControl* digits, platform::Image* badge,
              const std::vector<std::shared_ptr<platform::Sprite>>& badges, platform::Image* background,
              const std::vector<std::shared_ptr<platform::Sprite>>* backgrounds) {
  const bool top = rank >= 1 && rank <= 3;
  SetActive(badge, top);
  SetActive(digits, rank >= 4);
  if (rank >= 4 && digits) digits->SetupNumber(rank);
  if (top) ShowSprite(badge, badges, static_cast<size_t>(rank - 1));
  // Rank 2 takes index 1. With four backgrounds rank 7 takes index 3, the last, and so does a row
  // without a rank.
  if (background && backgrounds && !backgrounds->empty())
    ShowSprite(background, *backgrounds, top ? static_cast<size_t>(rank - 1) : backgrounds->size() - 1);
}

}  // namespace leaderboard_rows

void LeaderboardItemRecord::SetData(zelko::LeaderboardScore score) {
  UILeaderboardRecord::SetData(std::move(score));
  // The parameter has been moved from, so the score is read back from the base class.
  const zelko::LeaderboardScore& s = GetLeaderboardScore();
  if (auto* t = scoreText.get()) t->set_text(leaderboard_rows::ScoreText(s.value));
  leaderboard_rows::ShowName(s, nameText.get(), nameNormalText.get());
  leaderboard_rows::ShowRank(s.rank, numberRank.get(), numberTopRankImg.get(), lsRankTopImg, recordBG.get(), &lsBG);
}

void LeaderboardItemRecord::RemapReferences(const platform::CloneMap& map) {
  UILeaderboardRecord::RemapReferences(map);
  numberRank = map.Map(numberRank);
  numberTopRankImg = map.Map(numberTopRankImg);
  recordBG = map.Map(recordBG);
}
