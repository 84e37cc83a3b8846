/*
 * Fetches the list of promoted games and serves their pictures. Init waits for Firebase and then
 * runs Fetch, which stores the list, starts filling the picture cache in the background and raises
 * OnFetchDone. The picture getters put a map in memory before IGPResourceManager's files and
 * downloads. List, flag and maps sit in one shared state that an application reset replaces, and
 * values from the server pass the checks at the end before they name a cache entry or are opened.
 */
#include "monetization/promotion/IGP.h"

#include <algorithm>
#include <cctype>

#include "core/config/FirebaseManager.h"
#include "monetization/promotion/IGPResourceManager.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace zelko {
namespace {

// Unset games means that no list has been stored yet. The two maps own their textures, which
// therefore stay in memory until a reset.
struct IGPState {
  std::optional<std::vector<IGPGameInfo>> games;
  bool fetching = false;
  std::map<std::string, IGP::TexturePtr> imageCacheds;
  std::map<std::string, IGP::TexturePtr> iconCacheds;
  platform::Connection waitFirebase;
};

IGPState& State() {
  static IGPState state;
  // The hook assigns a fresh value to the same object, so references obtained from State() stay
  // valid across a reset.
  static const bool hooked = (platform::Application::AddResetHook([] { State() = IGPState(); }), true);
  (void)hooked;
  return state;
}

}  // namespace

const std::optional<std::vector<IGPGameInfo>>& IGP::GameSelectionInfos() { return State().games; }
void IGP::SetGameSelectionInfos(std::optional<std::vector<IGPGameInfo>> games) { State().games = std::move(games); }
bool IGP::Fetching() { return State().fetching; }

platform::Event<>& IGP::OnFetchDone() {
  // Created once and never deleted, so the returned reference stays valid until the process ends.
  // A reset replaces the contents in place, and handlers added before it have to be added again.
  static auto* event = [] {
    auto* e = new platform::Event<>();
    e->Add([] {});
    platform::Application::AddResetHook([e] {
      *e = platform::Event<>();
      e->Add([] {});
    });
    return e;
  }();
  return *event;
}

// One game is not a selection: it takes at least two.
bool IGP::HaveGameSelection() { return State().games && State().games->size() > 1; }

void IGP::Init() {
  // Set before the wait, so Fetching() is already true while Firebase is still starting.
  State().fetching = true;
  // Runs at once when Firebase is ready, else once it is.
  State().waitFirebase = FirebaseManager::WhenInitialized([] { Fetch().Forget(); });
}

platform::Task<void> IGP::Fetch() {
  // GetGameSelectionAsync catches standard exceptions itself, so a failed request still reaches
  // the lines below and ends the fetch.
  co_await GetGameSelectionAsync();
  // Not awaited, so handlers of OnFetchDone need not wait for the downloads.
  PrecacheResources().Forget();
  // Cleared before the event is raised, so a handler that asks Fetching() gets false.
  State().fetching = false;
  OnFetchDone().Invoke();
}

platform::Task<void> IGP::GetGameSelectionAsync() {
  std::string failure;
  try {
    IGPGameInfos infos = co_await Get<IGPGameInfos>("game-selections");
    std::vector<IGPGameInfo> games;
    for (auto& game : infos.data) {
      // The id becomes part of the cache entry's name, so a bad one is dropped here. The other
      // games of the reply are kept.
      if (!IsPlainId(game.Id)) {
        platform::Log::Error("IGP: a game with the id \"" + game.Id.substr(0, 64) + "\" is left out: not a plain id");
        continue;
      }
      games.push_back(std::move(game));
    }
    // A reply whose games were all left out counts as a failure too. On any failure the list
    // stored earlier stays in place.
    if (games.empty()) failure = "the reply holds no game";
    else State().games = std::move(games);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) platform::Log::Error("IGP: " + failure);
}

platform::Task<void> IGP::PrecacheResources() {
  if (!State().games) co_return;
  // A copy, since the shared list may be replaced while the loop waits for a download.
  const std::vector<IGPGameInfo> games = *State().games;
  for (const auto& game : games) {
    if (IGPResourceManager::IsAvailableCached(game, IGPResourceManager::kImage)) continue;
    // Both pictures of a game are requested before either is awaited, while the games themselves
    // go one after another.
    auto image = IGPResourceManager::LoadTextureAsync(game, IGPResourceManager::kImage);
    auto icon = IGPResourceManager::LoadTextureAsync(game, IGPResourceManager::kIcon);
    co_await image;
    co_await icon;
  }
}

// The game is taken by value because the coroutine may go on after the caller's object is gone.
platform::Task<IGP::TexturePtr> IGP::GetGameImageAsync(IGPGameInfo game) {
  if (const auto it = State().imageCacheds.find(game.Id); it != State().imageCacheds.end()) co_return it->second;
  TexturePtr texture = co_await IGPResourceManager::LoadTextureAsync(game, IGPResourceManager::kImage);
  // A failed load is not remembered, so the next call tries again.
  if (texture) State().imageCacheds[game.Id] = texture;
  co_return texture;
}

platform::Task<IGP::TexturePtr> IGP::GetGameIconAsync(IGPGameInfo game) {
  // Icons have a map of their own because both kinds are filed under the game's id alone.
  if (const auto it = State().iconCacheds.find(game.Id); it != State().iconCacheds.end()) co_return it->second;
  TexturePtr texture = co_await IGPResourceManager::LoadTextureAsync(game, IGPResourceManager::kIcon);
  if (texture) State().iconCacheds[game.Id] = texture;
  co_return texture;
}

void IGP::OpenStore(const IGPGameInfo& game) {
  if (game.Identifier.empty()) return;
  // A plain id cannot hold "&", "#" or "/", so the address below keeps a single parameter.
  if (!IsPlainId(game.Identifier)) {
    platform::Log::Error("IGP: the store id of " + game.Id + " is not a package id; not opened");
    return;
  }
  platform::Device::OpenURL("market://details?id=" + game.Identifier);
}

void IGP::OpenPolicy(const IGPGameInfo& game) {
  if (!IsWebAddress(game.PolicyLink)) {
    platform::Log::Error("IGP: the policy link of " + game.Id + " is not a web address; not opened");
    return;
  }
  platform::Device::OpenURL(game.PolicyLink);
}

bool IGP::IsPlainId(const std::string& id) {
  // "a.b" passes; "a..b", ".a" and an id of 65 characters do not.
  if (id.empty() || id.size() > 64 || id.front() == '.' || id.find("..") != std::string::npos) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    // The cast matters: isalnum is undefined for a negative char, which a byte of non-ASCII text
    // can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  });
}

bool IGP::IsWebAddress(const std::string& address) {
  auto lower = address.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // rfind from position 0 only tests the start of the text. The result is the length of the
  // scheme, or 0 when neither fits, so address[prefix] is the first character of the host.
  const size_t prefix = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  if (prefix == 0 || address.size() == prefix) return false;
  // A host is there, and nothing that would end the address early or break out of it.
  if (address[prefix] == '/' || address[prefix] == '?' || address[prefix] == '#') return false;
  // The comparison is made on unsigned bytes, so spaces and control characters are refused while
  // bytes above 0x7f pass.
  return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f || c == '\\'; });
}

}  // namespace zelko
