/*
 * Exercises the property model of object definitions: the typed lists of stats, attributes,
 * references, asset references and enums, and the flat view built over them. DoDeserialize fills
 * the view from the lists and OnBeforeSerialize sorts the view back into them, so the tests edit
 * one side, call the matching step and look at the other. View entries share the definitions they
 * wrap, which is why a setter on an entry is checked on the definition itself. The remaining tests
 * cover the detail records made from definitions: enum values looked up in the game definition
 * asset, and asset references loaded over several engine steps.
 */
#include "definitions/BaseObjectDefinition.h"

#include <gtest/gtest.h>

#include "core/util/PoolSystem.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/Properties.h"
#include "platform/Addressables.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {

using namespace zelko;

// Makes a shared definition from a name alone. Other fields keep their defaults, and stats made
// this way get ids of their own, which lets a test tell two definitions of the same name apart.
template <class D>
std::shared_ptr<D> Named(const std::string& name) {
  return std::make_shared<D>(name);
}

// Reduces the view to its kinds, so a test can compare the whole order in one expectation instead
// of entry by entry.
std::vector<PropertyType> Types(const BaseObjectDefinition& d) {
  std::vector<PropertyType> out;
  for (const auto& p : d.propertyDefinitions) out.push_back(p->type);
  return out;
}

// The lists are filled with the enum first and the stats in the middle, so the expected order
// cannot come from the order of insertion. It has to come from the fixed sequence of stats,
// attributes, references, asset references and enums, with Power ahead of Speed as in their own
// list.
TEST(PropertyModel, ViewListsTheKindsInFixedOrder) {
  BaseObjectDefinition kind("Hero");
  kind.enums.push_back(Named<EnumPropertyDefinition>("Element"));
  kind.attributes.push_back(Named<AttributeDefinition>("Title"));
  kind.stats.push_back(Named<StatDefinition>("Power"));
  kind.stats.push_back(Named<StatDefinition>("Speed"));
  kind.assetRefs.push_back(Named<AssetReferenceDefinition>("Model"));
  kind.refs.push_back(Named<ReferenceDefinition>("Weapon"));
  // The lists were filled by hand, so the view must be built from them here before it is read.
  kind.DoDeserialize();
  EXPECT_EQ(Types(kind), (std::vector<PropertyType>{PropertyType::Stat, PropertyType::Stat, PropertyType::Attribute,
                                                    PropertyType::Reference, PropertyType::AssetReference,
                                                    PropertyType::Enum}));
  // Compares pointers, not contents: an edit made through the view has to reach the definition in
  // the typed list.
  EXPECT_EQ(kind.propertyDefinitions[0]->statDefinition, kind.stats[0]) << "the view shares the definitions";
}

// The view is the side that gets edited, so saving must carry its order into the typed lists and
// must cope with an entry of unknown kind.
TEST(PropertyModel, SavingTheViewSplitsItBackInViewOrder) {
  BaseObjectDefinition kind("Hero");
  auto power = Named<StatDefinition>("Power");
  auto speed = Named<StatDefinition>("Speed");
  auto title = Named<AttributeDefinition>("Title");
  kind.stats = {power, speed};
  kind.attributes = {title};
  kind.DoDeserialize();
  // The attribute moved before the stats, and the stats swapped.
  auto& view = kind.propertyDefinitions;
  // The view starts as Power, Speed, Title. Rotating by two gives Title, Power, Speed, and
  // swapping the last two gives Title, Speed, Power.
  std::rotate(view.begin(), view.begin() + 2, view.end());
  std::swap(view[1], view[2]);
  // A default entry holds definitions of its own, so if saving put this one into a list by
  // mistake, the list would grow and the comparisons below would fail. With type 9 it matches no
  // kind and has to be dropped.
  auto odd = std::make_shared<PropertyDefinition>();
  odd->type = static_cast<PropertyType>(9);
  view.push_back(odd);
  // Splits the view by kind while keeping the relative order. The stats become Speed, Power, and
  // Title's move to the front leaves no trace because attributes have a list to themselves.
  kind.OnBeforeSerialize();
  EXPECT_EQ(kind.stats, (std::vector<std::shared_ptr<StatDefinition>>{speed, power}));
  EXPECT_EQ(kind.attributes, (std::vector<std::shared_ptr<AttributeDefinition>>{title}));
  EXPECT_TRUE(kind.refs.empty());
}

// Two stats share the name Power, so a search by name must settle for the first, while the id
// still reaches the second. The test never calls DoDeserialize, so lookups have to work on lists
// that were filled directly.
TEST(PropertyModel, FindsTheFirstMatchByIdOrName) {
  BaseObjectDefinition kind;
  auto a = Named<StatDefinition>("Power");
  auto b = Named<StatDefinition>("Power");
  kind.stats = {a, b};
  kind.attributes = {Named<AttributeDefinition>("Title")};
  kind.refs = {Named<ReferenceDefinition>("Weapon")};
  kind.enums = {Named<EnumPropertyDefinition>("Element")};
  EXPECT_EQ(kind.FindStat("Power"), a);
  EXPECT_EQ(kind.FindStat(b->id), b);
  EXPECT_EQ(kind.FindStat("Luck"), nullptr);
  EXPECT_EQ(kind.FindAttribute("Title"), kind.attributes[0]);
  EXPECT_EQ(kind.FindAttribute(kind.attributes[0]->id), kind.attributes[0]);
  EXPECT_EQ(kind.FindRef("Weapon"), kind.refs[0]);
  // An id that no reference carries gives null, just as an unknown name does.
  EXPECT_EQ(kind.FindRef(-5), nullptr);
  EXPECT_EQ(kind.FindEnum(kind.enums[0]->id), kind.enums[0]);
  EXPECT_EQ(kind.FindEnum("Nope"), nullptr);
}

// An entry copies its flags when it is built. Stats and attributes bring their own settings, while
// a reference starts deletable and not synced.
TEST(PropertyModel, ViewEntriesTakeTheirFlagsFromTheDefinition) {
  auto stat = Named<StatDefinition>("Level");
  stat->deletable = false;
  stat->sync = false;
  PropertyDefinition fromStat(stat);
  EXPECT_EQ(fromStat.type, PropertyType::Stat);
  EXPECT_FALSE(fromStat.deletable);
  EXPECT_FALSE(fromStat.Sync());
  EXPECT_TRUE(fromStat.drawSync);

  struct Case {
    std::string name;
    AttributeType type;
    bool drawSync;
  };
  // Whether the sync toggle is drawn depends on both name and type: Nick and UserId are both
  // strings, yet UserId is refused by its name, while the sprite and the prefab are refused by
  // their type. The sync flag itself stays on in all four cases.
  for (const Case& c : {Case{"Nick", AttributeType::String, true}, Case{"UserId", AttributeType::String, false},
                        Case{"Avatar", AttributeType::Sprite, false}, Case{"Card", AttributeType::Prefab, false}}) {
    PropertyDefinition entry(std::make_shared<AttributeDefinition>(c.name, c.type));
    EXPECT_EQ(entry.drawSync, c.drawSync) << c.name;
    EXPECT_TRUE(entry._sync);
  }

  PropertyDefinition ref(Named<ReferenceDefinition>("Weapon"));
  EXPECT_TRUE(ref.deletable);
  EXPECT_FALSE(ref._sync);
  // An entry made from one definition still has objects in its other slots, here a stat with id 0,
  // so reading the wrong slot does not meet a null.
  EXPECT_EQ(ref.statDefinition->id, 0) << "the other kinds hold fresh definitions";

  // Unlike an entry made from a definition, a default entry draws real ids for the definitions it
  // holds, and it counts as a stat until its type is changed.
  PropertyDefinition fresh;
  EXPECT_EQ(fresh.type, PropertyType::Stat);
  EXPECT_NE(fresh.statDefinition->id, fresh.attributeDefinition->id) << "each fresh definition draws its own id";
}

// Each accessor picks the wrapped definition by the entry's type. Setters on the stat entry must
// show up on the shared stat, and a type without a definition must yield fallback values.
TEST(PropertyModel, AccessorsDispatchOnTheType) {
  auto stat = Named<StatDefinition>("Power");
  stat->type = StatValueType::Float;
  stat->displayName = "Power!";
  PropertyDefinition s(stat);
  EXPECT_EQ(s.Id(), stat->id);
  EXPECT_EQ(s.ValueType(), "Float");
  EXPECT_EQ(s.DisplayName(), "Power!");
  s.SetSync(true);
  EXPECT_TRUE(stat->sync);
  s.SetName("Might");
  EXPECT_EQ(stat->name, "Might");
  s.SetColWidth(120);
  EXPECT_EQ(stat->colWidth, 120);
  s.SetDisplayIcon(SpriteRef("fist"));
  EXPECT_EQ(s.DisplayIcon().name, "fist");

  // A reference has a fixed value type and a fixed display name. Setting the name is accepted
  // without effect, and there is no icon, but the sync flag can still be changed.
  PropertyDefinition r(Named<ReferenceDefinition>("Weapon"));
  EXPECT_EQ(r.ValueType(), "Item");
  EXPECT_EQ(r.DisplayName(), "Item Id");
  r.SetDisplayName("ignored");
  EXPECT_EQ(r.DisplayName(), "Item Id");
  EXPECT_FALSE(r.DisplayIcon());
  r.SetSync(true);
  EXPECT_TRUE(r.Sync());

  PropertyDefinition e(Named<EnumPropertyDefinition>("Element"));
  EXPECT_EQ(e.ValueType(), "Enum");
  // Enums have no display name to offer, so the answer is an empty string, not the definition's
  // name.
  EXPECT_EQ(e.DisplayName(), "");

  auto asset = Named<AssetReferenceDefinition>("Model");
  asset->type = AssetType::AudioClip;
  PropertyDefinition a(asset);
  EXPECT_EQ(a.ValueType(), "AudioClip");

  PropertyDefinition attr(std::make_shared<AttributeDefinition>("Avatar", AttributeType::Sprite));
  EXPECT_EQ(attr.ValueType(), "Sprite");
  attr.SetSync(false);
  EXPECT_FALSE(attr.attributeDefinition->sync);

  PropertyDefinition other;
  // The slots still hold definitions here, so the fallbacks of -1, empty text and width 80 must
  // come from the unknown type and not from a missing object.
  other.type = static_cast<PropertyType>(7);
  EXPECT_EQ(other.Id(), -1);
  EXPECT_EQ(other.Name(), "");
  EXPECT_EQ(other.ValueType(), "");
  EXPECT_EQ(other.ColWidth(), 80);
}

// Takes WriteAsset and the captured log from AssetTest, because enum properties find their
// enumeration through the game definition asset.
class EnumProperties : public AssetTest {};

// The detail takes its id from the property but its starting value from the enumeration the
// property points to: definition 5 is Color, whose first string is red.
TEST_F(EnumProperties, DetailStartsWithTheFirstValueOfItsEnumeration) {
  WriteAsset("GameDefinitionAsset",
             R"({"enums":[{"id":5,"name":"Color","stringList":["red","blue"]},{"id":6,"name":"Empty"}]})");
  EnumPropertyDefinition color("Tint");
  color.definitionId = 5;
  const EnumDetail detail(color);
  EXPECT_EQ(detail.name, "red");
  EXPECT_EQ(detail.ToString(), "red");
  EXPECT_EQ(detail.Id(), color.id);
  EXPECT_EQ(detail.definitionId, 5);
  EXPECT_FALSE(detail.distinct);
  ASSERT_NE(detail.Definition(), nullptr);
  EXPECT_EQ(detail.Definition()->name, "Color");
  EXPECT_EQ(color.Definition(), detail.Definition());
  EXPECT_TRUE(log_.errors().empty());
}

// Enumeration 6 exists without strings and 7 does not exist at all. Both give an empty name
// instead of failing, and each construction logs one error, which makes two in total.
TEST_F(EnumProperties, DetailOfAMissingOrEmptyEnumerationIsLoggedAndEmpty) {
  WriteAsset("GameDefinitionAsset", R"({"enums":[{"id":6,"name":"Empty"}]})");
  EnumPropertyDefinition empty("E");
  empty.definitionId = 6;
  EXPECT_EQ(EnumDetail(empty).name, "");
  EnumPropertyDefinition missing("M");
  missing.definitionId = 7;
  EXPECT_EQ(EnumDetail(missing).name, "");
  EXPECT_EQ(log_.errors().size(), 2u);
}

// A failed lookup must not be remembered, otherwise an enumeration added later would stay
// invisible to properties that had already asked for it.
TEST_F(EnumProperties, AMissedEnumerationIsLookedUpAgain) {
  WriteAsset("GameDefinitionAsset", R"({"enums":[]})");
  EnumPropertyDefinition p("P");
  p.definitionId = 8;
  EXPECT_EQ(p.Definition(), nullptr);
  GameDefinitionAsset::Ins()->enums.push_back(std::make_shared<EnumDefinition>("Late"));
  // The new enumeration came with an id of its own, so it is set to 8 to match what the property
  // looks for.
  GameDefinitionAsset::Ins()->enums.back()->id = 8;
  EXPECT_NE(p.Definition(), nullptr);
}

// Details copy the id of their definition along with the starting data for an instance. Whatever
// belongs to the instance alone starts unset: the reference id is -1, and the asset reference has
// no valid key and therefore no loaded asset.
TEST(PropertyDetails, MadeFromTheirDefinitions) {
  AttributeDefinition title("Title");
  title.initValue = AttributeValue("Sir");
  const AttributeDetail a(title);
  EXPECT_EQ(a.id, title.id);
  EXPECT_EQ(a.name, "Title");
  EXPECT_EQ(a.value, AttributeValue("Sir"));

  ReferenceDefinition weapon("Weapon");
  weapon.itemDefinitionId = 44;
  const ReferenceDetail r(weapon);
  EXPECT_EQ(r.id, weapon.id);
  EXPECT_EQ(r.itemDefinitionId, 44);
  EXPECT_EQ(r.referenceId, -1);

  AssetReferenceDefinition model("Model");
  model.type = AssetType::Prefab;
  const AssetReferenceDetail m(model);
  EXPECT_EQ(m.id, model.id);
  EXPECT_EQ(m.type, AssetType::Prefab);
  EXPECT_FALSE(m.assetReference.RuntimeKeyIsValid());
  EXPECT_EQ(m.Origin(), nullptr);
}

// Fixture for loads that finish only after the engine has been stepped.
class AssetLoads : public test_support::EngineTest {
 protected:
  // Registered assets and failures are reached through static calls, so they would carry over into
  // the next test unless cleared here.
  void TearDown() override {
    platform::Addressables::Clear();
    EngineTest::TearDown();
  }
  // Stops after ten steps, so a load that never finishes shows up as a failed expectation in the
  // caller instead of hanging the run.
  void StepUntil(const platform::Task<void>& task) {
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Step();
  }
};

// The second call arrives while the first is still loading and has to join it. Both tasks must
// complete from the one load.
TEST_F(AssetLoads, TwoCallsDuringALoadShareIt) {
  auto asset = std::make_shared<platform::Object>();
  platform::Addressables::Register("Heroes/Knight", asset);
  // The load counter is static and may already have counted loads from other tests, so the checks
  // below use the difference.
  const int before = platform::Addressables::LoadCount();
  auto detail = std::make_shared<AssetReferenceDetail>();
  detail->assetReference = platform::AssetReference("Heroes/Knight");
  auto first = detail->LoadAssetAsync();
  auto second = detail->LoadAssetAsync();
  EXPECT_EQ(platform::Addressables::LoadCount() - before, 1);
  EXPECT_TRUE(detail->loading());
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_FALSE(second.IsCompleted());

  // Stepping waits for the first task alone, so the second must be finished by the time that one
  // is.
  StepUntil(first);
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(detail->Origin(), asset);
  EXPECT_EQ(detail->AssetAs<platform::Object>(), asset);
  EXPECT_EQ(detail->AssetAs<platform::GameObject>(), nullptr) << "an asset of another type is none";
  EXPECT_FALSE(detail->loading());

  // With the asset already present the task is complete on return, without any engine step.
  auto third = detail->LoadAssetAsync();
  EXPECT_TRUE(third.IsCompleted());
  EXPECT_EQ(platform::Addressables::LoadCount() - before, 1) << "a loaded asset is not loaded again";
}

// The caller that started the load gets the fault, while a caller that joined it completes
// normally. A joined caller therefore cannot take success as proof of an asset and has to check
// Origin for null.
TEST_F(AssetLoads, AFailedLoadFailsItsStarterAndReleasesTheOthers) {
  platform::Addressables::Register("Heroes/Knight", std::make_shared<platform::Object>());
  platform::Addressables::SetFailure("Heroes/Knight", "no such asset");
  auto detail = std::make_shared<AssetReferenceDetail>();
  detail->assetReference = platform::AssetReference("Heroes/Knight");
  auto first = detail->LoadAssetAsync();
  auto second = detail->LoadAssetAsync();
  StepUntil(first);
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(detail->Origin(), nullptr);
  EXPECT_FALSE(detail->loading());

  // The failed load must have reset the loading state, or this call would join a load that is
  // already over.
  platform::Addressables::ClearFailure("Heroes/Knight");
  auto again = detail->LoadAssetAsync();
  StepUntil(again);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "a later call loads again";
  EXPECT_NE(detail->Origin(), nullptr);
}

// When the loaded asset is a game object, the pool must be able to supply instances under the same
// key without a separate registration. The empty builder is enough because only existence is
// checked.
TEST_F(AssetLoads, ALoadedTemplateIsGivenToTheObjectPool) {
  platform::Addressables::RegisterTemplate("Fx/Spark", [](platform::GameObject*) {});
  auto detail = std::make_shared<AssetReferenceDetail>();
  detail->assetReference = platform::AssetReference("Fx/Spark");
  auto load = detail->LoadAssetAsync();
  StepUntil(load);
  ASSERT_TRUE(load.IsCompletedSuccessfully());
  ASSERT_NE(detail->AssetAs<platform::GameObject>(), nullptr);
  EXPECT_NE(PoolSystem::RequireObject(std::string("Fx/Spark")), nullptr);
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace definitions_test
