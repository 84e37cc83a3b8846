#pragma once
// The design data of the player tests: stats, attributes, features and currencies with fixed ids.
#include <memory>
#include <string>

#include "definitions/GameDefinitionAsset.h"
#include "definitions/UserPropertyAsset.h"

namespace cloud_test {

namespace ids {
constexpr int32_t kLevel = 12, kSpeed = 13, kSecret = 14, kVip = 15, kGems = 16;
constexpr int32_t kUserId = 1, kName = 2, kLanguage = 3, kAvatar = 4, kFrame = 5, kNick = 6;
constexpr int32_t kMap = 100, kClub = 101;
constexpr int32_t kCash = 1, kCoin = 2, kEnergy = 3, kToken = 4;
}  // namespace ids

inline std::shared_ptr<zelko::StatDefinition> MakeStat(int32_t id, const std::string& name, zelko::StatValue init,
                                                       bool safe, bool sync) {
  auto def = std::make_shared<zelko::StatDefinition>(name);
  def->id = id;
  def->type = init.type();
  def->initValue = init;
  def->safe = safe;
  def->sync = sync;
  return def;
}

inline std::shared_ptr<zelko::AttributeDefinition> MakeAttr(int32_t id, const std::string& name,
                                                            zelko::AttributeValue init, bool sync) {
  auto def = std::make_shared<zelko::AttributeDefinition>(name, init.type);
  def->id = id;
  def->initValue = std::move(init);
  def->sync = sync;
  return def;
}

// Level (Int, synced), Speed (Float, synced), Secret (Int, not synced), Vip (protected, synced),
// Gems (protected, not synced); UserId (text, not synced), Name, Language ("English"), Avatar (sprite),
// Frame (object template), Nick (text, not synced).
inline zelko::UserPropertyDefinition PlayerProperties() {
  using namespace ids;
  zelko::UserPropertyDefinition p;
  p.stats = {MakeStat(kLevel, "Level", zelko::StatValue(1), false, true),
             MakeStat(kSpeed, "Speed", zelko::StatValue(1.5f), false, true),
             MakeStat(kSecret, "Secret", zelko::StatValue(0), false, false),
             MakeStat(kVip, "Vip", zelko::StatValue(0), true, true),
             MakeStat(kGems, "Gems", zelko::StatValue(3), true, false)};
  p.attributes = {MakeAttr(kUserId, "UserId", zelko::AttributeValue(std::string()), false),
                  MakeAttr(kNick, "Nick", zelko::AttributeValue("nick"), false),
                  MakeAttr(kName, "Name", zelko::AttributeValue(std::string()), true),
                  MakeAttr(kLanguage, "Language", zelko::AttributeValue("English"), true),
                  MakeAttr(kAvatar, "Avatar", zelko::AttributeValue(zelko::SpriteRef("face")), true),
                  MakeAttr(kFrame, "Frame", zelko::AttributeValue(zelko::PrefabRef("FrameTpl")), true)};
  return p;
}

inline std::shared_ptr<zelko::CurrencyDefinition> MakeCurrency(int32_t id, const std::string& name) {
  auto def = std::make_shared<zelko::CurrencyDefinition>(name);
  def->id = id;
  def->icon = zelko::SpriteRef(name + "Icon");
  return def;
}

// Cash, Coin (initial 50), Energy (refills: cap 20, 600 s, initial 20), Token (not synced, max 1000);
// features Map (locked) and Club.
inline void FillGameDefinitions(zelko::GameDefinitionAsset& asset) {
  using namespace ids;
  auto coin = MakeCurrency(kCoin, "Coin");
  coin->initialValue = 50;
  auto energy = MakeCurrency(kEnergy, "Energy");
  energy->growOverTime = true;
  energy->growMaxValue = 20;
  energy->growPeriod = 600;
  energy->initialValue = 20;
  auto token = MakeCurrency(kToken, "Token");
  token->sync = false;
  token->maxValue = 1000;
  asset.currencies = {MakeCurrency(kCash, "Cash"), coin, energy, token};
  auto map = std::make_shared<zelko::FeatureConfig>("Map");
  map->id = kMap;
  map->locked = true;
  auto club = std::make_shared<zelko::FeatureConfig>("Club");
  club->id = kClub;
  asset.features = {map, club};
}

}  // namespace cloud_test
