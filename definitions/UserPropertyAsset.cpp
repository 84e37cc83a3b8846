/*
 * Seeds a new player property definition with its built-in entries and answers stat lookups by id
 * through a cache held in the asset.
 */
#include "definitions/UserPropertyAsset.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<UserPropertyAsset> registrar("UserPropertyAsset");

std::shared_ptr<AttributeDefinition> BuiltInText(const char* name) {
  auto attribute = std::make_shared<AttributeDefinition>(name, AttributeType::String);
  attribute->displayName = name;
  attribute->deletable = false;
  return attribute;
}
}  // namespace

bool UserPropertyDefinition::Init() {
  // A second call stops here, since the first one leaves Vip in the list.
  if (!stats.empty()) return false;

  auto vip = std::make_shared<StatDefinition>(kVip);
  vip->displayName = kVip;
  vip->type = StatValueType::Int;
  vip->initValue = StatValue(0);
  vip->safe = true;
  vip->deletable = false;
  stats.push_back(vip);

  auto userId = BuiltInText(kUserId);
  userId->sync = false;
  attributes.push_back(userId);
  attributes.push_back(BuiltInText(kName));
  auto language = BuiltInText(kLanguage);
  language->initValue = AttributeValue("English");
  attributes.push_back(language);

  // Comes last so that what it rebuilds covers the stat and attributes just added.
  OnAfterDeserialize();
  return true;
}

ZELKO_JSON_DEFINE(UserPropertyDefinition)
std::shared_ptr<StatDefinition> UserPropertyAsset::FindStat(int32_t statId) {
  // Tests the iterator and not the pointer, so a kept null counts as an answer and the search is
  // not repeated.
  if (auto it = statCache_.find(statId); it != statCache_.end()) return it->second;
  auto stat = properties ? properties->FindStat(statId) : nullptr;
  statCache_[statId] = stat;
  return stat;
}

ZELKO_JSON_DEFINE(UserPropertyAsset)

}  // namespace zelko
