#pragma once
// Cross-promotion of the makers' other games: the list of promoted games comes once from the game
// service ("/igp/game-selections"), and their pictures and icons are kept in a local cache
// (IGPResourceManager). Ids and links come from a server: a game whose id is not a plain name is left
// out, and only plain package ids and http(s) policy links are ever opened.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/GameServiceAPI.h"
#include "online/JsonMapper.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/Texture.h"

namespace zelko {

struct IGPGameInfo {
  std::string Id;
  std::string Name;
  std::string Excludes;
  bool Show = false;
  std::string Identifier;
  std::string IosAppId;
  std::string IconUrl;
  std::string ImageUrl;
  float IosRankPoint = 0;
  float AndroidRankPoint = 0;
  std::string PolicyLink;
  ZELKO_JSON_FIELDS(IGPGameInfo, Id, Name, Excludes, Show, Identifier, IosAppId, IconUrl, ImageUrl, IosRankPoint,
                    AndroidRankPoint, PolicyLink)
  bool operator==(const IGPGameInfo& other) const { return Id == other.Id; }
};

struct IGPGameInfos {
  int32_t result = 0;
  std::vector<IGPGameInfo> data;
  ZELKO_JSON_FIELDS(IGPGameInfos, result, data)
};

struct IGPGameSelection {
  IGPGameInfo Game1;
  IGPGameInfo Game2;
  ZELKO_JSON_FIELDS(IGPGameSelection, Game1, Game2)
};

class IGP {
 public:
  using TexturePtr = std::shared_ptr<platform::Texture2D>;

  // The fetched games; none before a fetch.
  static const std::optional<std::vector<IGPGameInfo>>& GameSelectionInfos();
  static void SetGameSelectionInfos(std::optional<std::vector<IGPGameInfo>> games);
  static bool Fetching();
  // Raised once when a fetch ends, whatever its outcome.
  static platform::Event<>& OnFetchDone();
  static bool HaveGameSelection();

  // Fetches once Firebase is ready.
  static void Init();
  static platform::Task<void> GetGameSelectionAsync();
  static platform::Task<void> PrecacheResources();
  static platform::Task<TexturePtr> GetGameImageAsync(IGPGameInfo game);
  static platform::Task<TexturePtr> GetGameIconAsync(IGPGameInfo game);
  // The store page of the game's package; nothing for an empty or malformed package id.
  static void OpenStore(const IGPGameInfo& game);
  // The game's policy page; nothing for anything but an absolute http(s) address.
  static void OpenPolicy(const IGPGameInfo& game);

  template <class T>
  static platform::Task<T> Get(std::string request) {
    return GameServiceAPI::Get<T>("/igp/" + request);
  }

  // Letters, digits, "_", "-" and "." (not ".." or a leading "."), at most 64 characters.
  static bool IsPlainId(const std::string& id);
  static bool IsWebAddress(const std::string& address);

 private:
  static platform::Task<void> Fetch();
};

}  // namespace zelko
