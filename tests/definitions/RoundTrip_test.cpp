// Every record through its JSON form: the file format's field names, and a write / read / write that
// gives the same document.
#include <gtest/gtest.h>

#include <set>

#include "core/util/RecordJson.h"
#include "definitions/BaseObjectDefinition.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {

using namespace zelko;
using nlohmann::json;

// Collects the top-level names only, so nested objects are not looked into. A set makes the order
// of the fields irrelevant to the comparison.
std::set<std::string> Keys(const json& j) {
  std::set<std::string> out;
  for (const auto& [key, value] : j.items()) out.insert(key);
  return out;
}

// Checks the exact set of field names, so a missing field fails as much as an extra one, and then
// writes, reads and writes again. The two documents are compared instead of the records, so T
// needs a default constructor but no equality operator. A value changed by the first write looks
// the same on both sides here; direct checks on the written JSON, such as the one on "sprite"
// below, cover that.
template <class T>
void ExpectRoundTrip(const T& value, const std::set<std::string>& keys) {
  const json written = json_io::Write(value);
  EXPECT_EQ(Keys(written), keys) << written.dump();
  T back;
  // The target is freshly constructed, so a field that from_json skips keeps its default. The
  // second write reveals that only if the original held something else, which is why new fields
  // should get non-default values in the tests below.
  from_json(written, back);
  EXPECT_EQ(json_io::Write(back), written) << platform::FullTypeName<T>();
}

const std::set<std::string> kData{"id", "name"};
// The base set is taken by value, so adding names to it leaves the shared kData unchanged.
std::set<std::string> With(std::set<std::string> base, std::initializer_list<const char*> more) {
  for (const char* k : more) base.insert(k);
  return base;
}

// Adds nothing to AssetTest; it gives these tests their own suite name while they keep the
// fixture's asset helpers and its log_.
class RoundTrip : public AssetTest {};

TEST_F(RoundTrip, BaseRecords) {
  BaseData data("a");
  ExpectRoundTrip(data, kData);
  ExpectRoundTrip(BaseDefinition("b"), kData);
  CurrencyDetail detail(CurrencyDefinition("Cash"));
  detail.value = 12;
  ExpectRoundTrip(detail, With(kData, {"definitionId", "value"}));
}

TEST_F(RoundTrip, TypedValuesAndStats) {
  // Even a float is written under just these two names: there is no separate float key, so -0.25
  // has to travel through m_Type and m_IntValue.
  ExpectRoundTrip(StatValue(-0.25f), {"m_Type", "m_IntValue"});
  AttributeValue sprite(SpriteRef("star"));
  // The value is of sprite type, yet its text is filled in as well. All four keys are written
  // whatever the type is, and a reader that restored only the active one would lose this text and
  // fail the second comparison.
  sprite.text = "kept too";
  ExpectRoundTrip(sprite, {"type", "text", "sprite", "prefab"});
  // A sprite reference is stored as a plain string and not as a nested object.
  EXPECT_EQ(json_io::Write(sprite)["sprite"], "star");

  StatDefinition stat("Power");
  stat.displayName = "Power!";
  stat.displayIcon = SpriteRef("fist");
  stat.type = StatValueType::Float;
  stat.initValue = 2.5f;
  stat.safe = stat.layer = stat.progress = stat.lockContent = stat.savable = stat.distinct = true;
  stat.deletable = stat.sync = false;
  stat.progressType = StatProgressType::Active;
  stat.colWidth = 99;
  ExpectRoundTrip(stat, With(kData, {"displayName", "displayIcon", "type", "initValue", "safe", "deletable", "sync",
                                     "layer", "progress", "progressType", "lockContent", "savable", "distinct",
                                     "colWidth"}));

  StatListDefinition list("Levels");
  list.type = StatValueType::Float;
  ExpectRoundTrip(list, With(kData, {"displayName", "displayIcon", "type"}));

  // The detail is built from the full definition but writes only its identity, value and distinct
  // flag; display names, icons and layout settings stay with the definition.
  StatDetail detail(stat);
  ExpectRoundTrip(detail, {"id", "name", "value", "distinct"});
  StatListDetail values("Curve");
  // One list may mix integer and float entries, so the type has to be kept for each value and not
  // once for the list.
  values.values = {StatValue(1), StatValue(2.5f)};
  ExpectRoundTrip(values, {"name", "values"});
  EXPECT_EQ(values.Clone()->values, values.values);
}

TEST_F(RoundTrip, PropertyModel) {
  AttributeDefinition attr("Title", AttributeType::Sprite);
  attr.displayName = "T";
  attr.initValue = AttributeValue(SpriteRef("crown"));
  attr.deletable = attr.sync = false;
  ExpectRoundTrip(attr, With(kData, {"displayName", "displayIcon", "deletable", "sync", "type", "initValue",
                                     "colWidth"}));
  ReferenceDefinition ref("Gem");
  ref.itemDefinitionId = 3;
  ExpectRoundTrip(ref, With(kData, {"itemDefinitionId", "colWidth"}));
  AssetReferenceDefinition asset("Model");
  asset.type = AssetType::AudioClip;
  ExpectRoundTrip(asset, With(kData, {"displayName", "displayIcon", "type", "colWidth"}));
  EnumDefinition enumeration("Color");
  enumeration.stringList = {"red", "blue"};
  ExpectRoundTrip(enumeration, With(kData, {"stringList", "colWidth"}));
  EnumPropertyDefinition enumProp("Tint");
  enumProp.definitionId = 5;
  enumProp.savable = enumProp.distinct = true;
  ExpectRoundTrip(enumProp, With(kData, {"definitionId", "savable", "distinct", "colWidth"}));

  ExpectRoundTrip(AttributeDetail(attr), {"id", "name", "value"});
  ReferenceDetail refDetail(ref);
  refDetail.referenceId = 8;
  // The detail carries itemDefinitionId over from its definition beside its own referenceId, so
  // both ids are part of the stored form.
  ExpectRoundTrip(refDetail, {"id", "name", "itemDefinitionId", "referenceId"});
  EnumDetail enumDetail;
  enumDetail.id = 4;
  enumDetail.name = "blue";
  enumDetail.definitionId = 5;
  enumDetail.distinct = true;
  ExpectRoundTrip(enumDetail, {"id", "name", "definitionId", "distinct"});
  AssetReferenceDetail assetDetail(asset);
  assetDetail.assetReference = platform::AssetReference("Sounds/Hit");
  ExpectRoundTrip(assetDetail, {"id", "name", "type", "assetReference"});

  // The wrapper holds one attribute definition here, but the document has a slot for each of the
  // five definition kinds. Unused slots are written too, so the key set does not depend on which
  // kind is wrapped.
  ExpectRoundTrip(PropertyDefinition(std::make_shared<AttributeDefinition>(attr)),
                  {"type", "statDefinition", "attributeDefinition", "referenceDefinition",
                   "assetReferenceDefinition", "enumPropertyDefinition", "deletable", "_sync", "drawSync"});

  BaseObjectDefinition kind("Hero");
  kind.stats = {std::make_shared<StatDefinition>("Power")};
  kind.attributes = {std::make_shared<AttributeDefinition>(attr)};
  kind.assetRefs = {std::make_shared<AssetReferenceDefinition>(asset)};
  kind.refs = {std::make_shared<ReferenceDefinition>(ref)};
  kind.enums = {std::make_shared<EnumPropertyDefinition>(enumProp)};
  ExpectRoundTrip(kind, With(kData, {"stats", "attributes", "assetRefs", "refs", "enums"}));
  // ExpectRoundTrip keeps its read-back copy to itself, so the record is read once more to look at
  // propertyDefinitions. Each of the five lists holds one entry, which gives 1 + 1 + 1 + 1 + 1 =
  // 5.
  BaseObjectDefinition read;
  from_json(json_io::Write(kind), read);
  EXPECT_EQ(read.propertyDefinitions.size(), 5u) << "reading builds the editor view";
  // The combined view is derived from the five lists. Leaving it out of the file means there is no
  // second copy that could disagree with them.
  EXPECT_FALSE(json_io::Write(kind).contains("propertyDefinitions"));
}

TEST_F(RoundTrip, CoreGameDefinitions) {
  CurrencyDefinition gem("Gem");
  gem.type = CurrencyType::Soft;
  gem.numericType = NumericType::BigNumber;
  gem.icon = SpriteRef("gem");
  gem.bigIcon = SpriteRef("gem_big");
  gem.initialValue = 5;
  gem.maxValue = 1234.5;
  gem.description = "shiny";
  gem.growOverTime = true;
  gem.growValue = 2;
  gem.growMaxValue = 30;
  gem.growPeriod = 60;
  gem.sync = false;
  ExpectRoundTrip(gem, With(kData, {"type", "numericType", "icon", "bigIcon", "initialValue", "maxValue",
                                    "description", "growOverTime", "growValue", "growMaxValue", "growPeriod",
                                    "sync"}));
  // An exchange rate is identified by its two currencies alone, so it has no id or name and kData
  // is not part of its key set.
  CurrencyExchange rate;
  rate.srcCurrency = 1;
  rate.destCurrency = 2;
  rate.srcValue = 3;
  rate.destValue = 4;
  ExpectRoundTrip(rate, {"srcCurrency", "destCurrency", "srcValue", "destValue"});

  FeatureConfig feature("Shop");
  feature.displayName = "The Shop";
  feature.uiPrefab = PrefabRef("ShopScreen");
  feature.locked = true;
  feature.unlockConditionId = 17;
  feature.canEditName = false;
  ExpectRoundTrip(feature, With(kData, {"displayName", "icon", "uiPrefab", "locked", "unlockConditionId",
                                        "description", "canEditName"}));
  ExpectRoundTrip(GameEvent("GoToShop"), kData);
  ExpectRoundTrip(LocationDefinition("Lobby"), kData);

  ExpectRoundTrip(ActionData(1, 2, 3, 4), {"id", "arg1", "arg2", "arg3"});
  ActionDefinition action("Win");
  action.deletable = false;
  action.paramTypes = {ActionParamType::Enum, ActionParamType::IntValue, ActionParamType::Tutorial};
  // This list runs parallel to paramTypes: the 5 sits at the index of the Enum parameter, and the
  // parameters that are not enums hold 0.
  action.enumTypes = {5, 0, 0};
  ExpectRoundTrip(action, With(kData, {"deletable", "paramTypes", "enumTypes"}));
  // Parameter types are stored as numbers, here Enum as 6, IntValue as 5 and Tutorial as 8.
  // Renumbering the enumerators would change the meaning of files already written.
  EXPECT_EQ(json_io::Write(action)["paramTypes"], (json{6, 5, 8}));

  ActionParam param;
  param.type = ActionParamType::Enum;
  param.content = 2;
  param.enumType = "Color";
  ExpectRoundTrip(param, {"type", "content", "enumType"});
  // The detail gets one parameter for each type in the definition, so index 1 exists before it is
  // overwritten and the size is still 3 afterwards.
  ActionDetail detail(action);
  detail.actionParams[1] = param;
  ExpectRoundTrip(detail, {"id", "actionParams"});
  EXPECT_EQ(json_io::Write(detail)["actionParams"].size(), 3u);
  ActionRequire require;
  require.action = detail;
  require.count = 3;
  ExpectRoundTrip(require, {"action", "count"});
  // The trailing underscore is needed because requires is a keyword from C++20 on.
  ActionRequires requires_;
  requires_.actions = {detail, ActionDetail()};
  requires_.count = 2;
  ExpectRoundTrip(requires_, {"actions", "count"});
}

TEST_F(RoundTrip, GameDefinitionAssetFile) {
  // The document leaves out features, currencies and actions. The key check below still expects
  // all eight names, so empty lists are written and not dropped.
  WriteAsset("GameDefinitionAsset", R"({"enums":[{"id":5,"name":"Color","stringList":["red"]}],
      "locations":[{"id":2,"name":"Lobby"}],"events":[{"id":3,"name":"Go"}],"categories":["a","b"],
      "currencyExchanges":[{"srcCurrency":1,"destCurrency":2,"srcValue":1,"destValue":3}]})");
  const json written = json_io::Write(*GameDefinitionAsset::Ins());
  EXPECT_EQ(Keys(written), (std::set<std::string>{"features", "currencies", "currencyExchanges", "actions", "enums",
                                                  "locations", "events", "categories"}));
  WriteJson("GameDefinitionAsset", written);
  // Ins() hands out the instance that is already loaded, so without this call the comparison would
  // look at the old object and never read the document just written.
  GameDefinitionAsset::Reload();
  EXPECT_EQ(json_io::Write(*GameDefinitionAsset::Ins()), written);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(RoundTrip, ItemsAndTables) {
  // Provides enum 5, which element->definitionId refers to further down.
  WriteAsset("GameDefinitionAsset", R"({"enums":[{"id":5,"name":"Element","stringList":["fire"]}]})");
  auto kind = std::make_shared<ItemDefinition>("Weapon");
  kind->sellInShop = kind->unlockedByProgress = kind->showDisplayName = kind->showInitAmount = true;
  kind->showCapacity = kind->showExtended = true;
  kind->init = 1;
  kind->capacity = 10;
  kind->storageType = StorageType::Several;
  kind->uiPrefab = PrefabRef("WeaponView");
  kind->drawMethod = ItemDrawMethod::Card;
  kind->scriptableCastName = "WeaponConfig";
  kind->itemFilter.searchName = "sw";
  kind->itemFilter.show = true;
  auto statFilter = std::make_shared<StatFilter>("Power");
  statFilter->type = CompareFunc::GreaterOrEqual;
  statFilter->value = 3;
  kind->itemFilter.AddStatFilter(statFilter);
  auto enumFilter = std::make_shared<EnumFilter>();
  enumFilter->id = 51;
  enumFilter->value = "fire";
  enumFilter->matchType = MatchType::Must;
  kind->itemFilter.AddEnumFilter(enumFilter);
  kind->stats = {std::make_shared<StatDefinition>("Power")};
  auto element = std::make_shared<EnumPropertyDefinition>("Element");
  element->definitionId = 5;
  kind->enums = {element};
  ExpectRoundTrip(*kind, With(kData, {"stats", "attributes", "assetRefs", "refs", "enums", "sellInShop",
                                      "unlockedByProgress", "init", "capacity", "storageType", "uiPrefab",
                                      "drawMethod", "itemFilter", "showDisplayName", "showInitAmount",
                                      "showCapacity", "scriptableCastName", "showExtended"}));
  // Names are compared letter for letter, itemDefininitionId included. Changing the spelling of a
  // key would stop existing files from matching.
  ExpectRoundTrip(kind->itemFilter, {"statFilters", "enumFilters", "searchName", "itemDefininitionId", "show"});
  ExpectRoundTrip(*statFilter, {"name", "type", "value"});
  ExpectRoundTrip(*enumFilter, {"id", "definitionId", "value", "matchType"});

  ItemDetail item(*kind);
  item.displayName = "Sword";
  item.icon = SpriteRef("sword");
  item.active = false;
  item.unlockContentId = 4;
  item.extendConfig.useReference = true;
  item.extendConfig.assetReference = platform::AssetReference("Configs/Sword");
  // The item calls its list assetReferences, whereas the definition above writes assetRefs. The
  // two records do not share that key.
  ExpectRoundTrip(item, With(kData, {"definitionId", "displayName", "icon", "initAmount", "capacity", "active",
                                     "unlockContentId", "stats", "refs", "attributes", "assetReferences", "enums",
                                     "extendConfig"}));

  RandomContentDetail entry;
  entry.itemDefinitionId = 1;
  entry.contentId = 2;
  entry.type = RandomContentType::SubRandom;
  entry.stats = {DistinctStat(11, 3)};
  entry.weight = 7;
  entry.probability = 0.5f;
  ExpectRoundTrip(entry, {"itemDefinitionId", "contentId", "type", "stats", "weight", "probability"});
  ExpectRoundTrip(DistinctStat(11, -3), {"id", "value"});
  ExpectRoundTrip(DistinctEnum(12, 200), {"id", "value"});
  RandomDetail table("Chest");
  table.icon = SpriteRef("chest");
  table.randoms = {std::make_shared<RandomContentDetail>(entry)};
  ExpectRoundTrip(table, With(kData, {"displayName", "icon", "randoms"}));

  // The inner braces turn each written record into a one-element array, which is the list form the
  // asset reads.
  WriteJson("ItemAsset", json{{"definitions", {json_io::Write(kind)}}, {"items", {json_io::Write(item)}},
                               {"itemRandoms", {json_io::Write(table)}}});
  auto* asset = ItemAsset::Ins();
  // An asset that had read nothing would also write the same empty document twice, so this check
  // makes sure that there is content before the round trip is trusted.
  ASSERT_EQ(asset->items.size(), 1u);
  const json written = json_io::Write(*asset);
  EXPECT_EQ(Keys(written), (std::set<std::string>{"definitions", "items", "itemRandoms"}));
  WriteJson("ItemAsset", written);
  // The asset pointer is not used after this point; Ins() is asked again so that the comparison
  // sees the reloaded instance.
  ItemAsset::Reload();
  EXPECT_EQ(json_io::Write(*ItemAsset::Ins()), written);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(RoundTrip, CloneGoesThroughTheJsonForm) {
  WriteAsset("GameDefinitionAsset", R"({"enums":[{"id":5,"name":"Element","stringList":["fire"]}]})");
  ItemDefinition kind("Weapon");
  kind.stats = {std::make_shared<StatDefinition>("Power")};
  ItemDetail item(kind);
  item.stats[0]->value = 9;
  // Sets both the cached object and unlockContentId. The checks below tell them apart: the id
  // reaches the copy, the object does not.
  item.SetUnlockContent(std::make_shared<UnlockContentDetail>("cached"));
  auto copy = CloneOf(item);
  // The cloned record itself gets a new id, so original and copy can be told apart by id.
  EXPECT_NE(copy->id, item.id);
  EXPECT_EQ(copy->stats[0]->value, StatValue(9));
  EXPECT_NE(copy->stats[0], item.stats[0]) << "nested records are copied, not shared";
  EXPECT_EQ(copy->unlockContentId, item.unlockContentId);
  EXPECT_NE(item.UnlockContent(), nullptr);
  EXPECT_EQ(copy->UnlockContent(), nullptr) << "the cache is not saved, so the copy starts without it";

  auto kindCopy = CloneOf(kind);
  // The nested stat keeps its id, unlike the cloned item above, so data that refers to the stat by
  // id fits the copy as well.
  EXPECT_EQ(kindCopy->FindStat("Power")->id, kind.stats[0]->id);
  // The view is not in the JSON, so its single entry, for the one stat, shows that cloning
  // rebuilds it on reading.
  EXPECT_EQ(kindCopy->propertyDefinitions.size(), 1u);
}

}  // namespace definitions_test
