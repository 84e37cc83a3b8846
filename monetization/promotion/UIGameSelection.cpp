/*
 * Shows two promoted games picked at random from the fetched list. Enabling the view fills both
 * game views at once or, while a fetch runs, hides them and waits for the fetch-done event. Each
 * game view writes its name and stars immediately and lets the picture and icon arrive later
 * through coroutines. The buttons are connected once and read whichever game is current at the
 * click.
 */
#include "monetization/promotion/UIGameSelection.h"

#include <algorithm>
#include <functional>

#include "core/util/ListExt.h"

namespace zelko {

// ---- rating stars ----

void UIGameRankPoint::Reset() {
  if (!stars.empty()) return;
  std::vector<platform::Image*> found;
  std::function<void(platform::GameObject*)> collect = [&](platform::GameObject* object) {
    for (auto* image : object->GetComponents<platform::Image>()) found.push_back(image);
    for (const auto& child : object->children()) collect(child.get());
  };
  // The walk takes an object before its children, in child order, and that order gives each star
  // its index in SetValue.
  collect(gameObject());
  for (auto* image : found) {
    image->type = platform::Image::Type::Filled;
    image->fillMethod = platform::Image::FillMethod::Horizontal;
    image->fillOrigin = 0;
    image->set_fillAmount(1);
    stars.emplace_back(image);
  }
}

void UIGameRankPoint::SetValue(float value) {
  // A value of 3.4 over five stars gives 1, 1, 1, 0.4 and 0: star 3 gets 3.4 - 3, and star 4 is
  // clamped up from -0.6.
  for (size_t i = 0; i < stars.size(); ++i)
    if (auto* star = stars[i].get()) star->set_fillAmount(std::min(1.0f, std::max(0.0f, value - static_cast<float>(i))));
}

// ---- one game ----

void UIGameSelectionInfo::Start() {
  if (auto* button = openButton.get()) open_ = button->onClick.Connect([this] { IGP::OpenStore(gameInfo); });
  if (auto* button = policyButton.get()) policy_ = button->onClick.Connect([this] { IGP::OpenPolicy(gameInfo); });
  if (auto* text = storeText.get()) text->set_text("Google Play");
  if (auto* node = androidNode.get()) node->SetActive(true);
  if (auto* node = iOSNode.get()) node->SetActive(false);
}

void UIGameSelectionInfo::SetData(const IGPGameInfo& game) {
  gameInfo = game;
  if (auto* text = nameText.get()) text->set_text(game.Name);
  // Each load ends with this view (a view gone meanwhile is not touched); a load for a game shown
  // before the current one is dropped.
  const uint64_t serial = ++shown_;
  // If one game is shown with serial 1 and the next with serial 2, the first one's late picture
  // finds shown_ at 2 and is ignored.
  StartCoroutine([this, game, serial]() -> platform::Task<void> {
    auto texture = co_await IGP::GetGameImageAsync(game);
    if (auto* image = gameImage.get(); image && serial == shown_) image->set_texture(texture);
  });
  StartCoroutine([this, game, serial]() -> platform::Task<void> {
    auto texture = co_await IGP::GetGameIconAsync(game);
    if (auto* image = gameIcon.get(); image && serial == shown_) image->set_texture(texture);
  });
  if (auto* stars = rankPoint.get()) stars->SetValue(game.AndroidRankPoint);
}

// ---- the view ----

void UIGameSelection::OnEnable() {
  if (!IGP::Fetching()) {
    Refresh();
    return;
  }
  // The flag is set as long as the subscription lives, so a repeated call adds no second one.
  if (fechtDoneListenning) return;
  fechtDoneListenning = true;
  SetGamesActive(false);
  fetchDone_ = IGP::OnFetchDone().Connect([this] { OnFetchDone(); });
}

void UIGameSelection::OnDisable() {
  fechtDoneListenning = false;
  fetchDone_.Disconnect();
}

void UIGameSelection::OnFetchDone() {
  fechtDoneListenning = false;
  fetchDone_.Disconnect();
  Refresh();
}

void UIGameSelection::SetGamesActive(bool active) {
  if (auto* g = game1.get()) g->gameObject()->SetActive(active);
  if (auto* g = game2.get()) g->gameObject()->SetActive(active);
}

void UIGameSelection::Refresh() {
  if (!IGP::HaveGameSelection()) {
    SetGamesActive(false);
    return;
  }
  SetGamesActive(true);
  // HaveGameSelection must be asked first: the list is dereferenced here without a test of its
  // own.
  const auto& games = *IGP::GameSelectionInfos();
  const IGPGameInfo first = ListExt::Random(games);
  const IGPGameInfo second = ListExt::Random(games, {first});
  if (auto* g = game1.get()) g->SetData(first);
  if (auto* g = game2.get()) g->SetData(second);
}

}  // namespace zelko
