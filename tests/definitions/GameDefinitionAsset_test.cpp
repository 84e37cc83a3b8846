/*
 * Tests the asset that holds currencies, features, actions, enums, events and exchange rates. Most
 * tests write a JSON file, fetch the asset through Ins, which loads it on first use and then keeps
 * it, and inspect lists, lookups and logged errors. Tests that try several files in a row call
 * Reload after each write. The action tests need no file: they match action data against
 * requirements in memory. The last test loads the real content and checks that it still holds the
 * built-in entries.
 */
#include "definitions/GameDefinitionAsset.h"

#include <gtest/gtest.h>

#include "definitions/DefinitionsFixture.h"

namespace definitions_test {

using namespace zelko;

class GameDefinitions : public AssetTest {};

TEST_F(GameDefinitions, EmptyListsAreSeededWithTheBuiltIns) {
  // The file has to exist before the first Ins call, because later calls return the asset already
  // loaded.
  WriteAsset("GameDefinitionAsset", "{}");
  auto* asset = GameDefinitionAsset::Ins();
  ASSERT_NE(asset, nullptr);

  ASSERT_EQ(asset->features.size(), 4u);
  // These compare pointers: the seeded list holds the very objects that FeatureConfig hands out,
  // in this order.
  EXPECT_EQ(asset->features[0], FeatureConfig::OnlineReward());
  EXPECT_EQ(asset->features[1], FeatureConfig::Achievement());
  EXPECT_EQ(asset->features[2], FeatureConfig::Arena());
  EXPECT_EQ(asset->features[3], FeatureConfig::Gatcha());
  EXPECT_EQ(FeatureConfig::Arena()->name, "Arena");
  EXPECT_FALSE(FeatureConfig::Arena()->canEditName);

  ASSERT_EQ(asset->currencies.size(), 2u);
  const auto& cash = asset->currencies[0];
  const auto& coin = asset->currencies[1];
  EXPECT_EQ(cash->name, "Cash");
  EXPECT_EQ(cash->type, CurrencyType::Hard);
  EXPECT_EQ(coin->name, "Coin");
  EXPECT_EQ(coin->type, CurrencyType::Soft);
  EXPECT_EQ(cash->numericType, NumericType::Number);
  EXPECT_EQ(cash->maxValue, 99999999);
  EXPECT_EQ(cash->growMaxValue, 20);
  EXPECT_EQ(cash->growPeriod, 600);
  EXPECT_TRUE(cash->sync);

  struct Built {
    int32_t id;
    const char* name;
    ActionParamType first;
  };
  // Built-in actions have fixed ids rather than drawn ones. The ActionMatching tests below expect
  // the same numbers from the builder functions, so a change to one of them has to be made in both
  // places.
  const Built built[] = {{2004625552, "Login Day", ActionParamType::None},
                         {1980997796, "Use Currency", ActionParamType::Currency},
                         {234417996, "Open Chest", ActionParamType::Chest},
                         {245162442, "Complete Quest In Group", ActionParamType::QuestGroup},
                         {552188841, "Complete Tutorial", ActionParamType::Tutorial}};
  ASSERT_EQ(asset->actions.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(asset->actions[i]->id, built[i].id);
    EXPECT_EQ(asset->actions[i]->name, built[i].name);
    EXPECT_FALSE(asset->actions[i]->deletable);
    // Built-in actions use at most their first parameter; the other two slots stay None.
    EXPECT_EQ(asset->actions[i]->paramTypes,
              (std::array<ActionParamType, 3>{built[i].first, ActionParamType::None, ActionParamType::None}));
  }
}

TEST_F(GameDefinitions, AuthoredListsAreNotSeeded) {
  // Currencies and actions are given while features are left out, which shows that a filled list
  // suppresses only its own seeds.
  WriteAsset("GameDefinitionAsset", R"({"currencies":[{"id":3,"name":"Gem","type":1}],
                                        "actions":[{"id":9,"name":"Win"}]})");
  auto* asset = GameDefinitionAsset::Ins();
  ASSERT_EQ(asset->currencies.size(), 1u);
  EXPECT_EQ(asset->currencies[0]->name, "Gem");
  ASSERT_EQ(asset->actions.size(), 1u);
  EXPECT_TRUE(asset->actions[0]->deletable) << "an authored action keeps the constructor's default";
  EXPECT_EQ(asset->features.size(), 4u) << "each list is seeded on its own";
}

TEST_F(GameDefinitions, LookupsReturnTheFirstMatchOrNone) {
  // Currency id 1 appears twice to show which record a lookup picks. Type 1 reads as Soft and type
  // 0 does not, so the search by type skips Gem and keeps file order.
  WriteAsset("GameDefinitionAsset", R"({
    "currencies":[{"id":1,"name":"Gold","type":1},{"id":2,"name":"Gem","type":0},{"id":1,"name":"Gold2","type":1}],
    "features":[{"id":4,"name":"Shop"}],
    "enums":[{"id":6,"name":"Color","stringList":["red"]}],
    "events":[{"id":7,"name":"GoToShop"}],
    "actions":[{"id":8,"name":"Win"}]})");
  auto* asset = GameDefinitionAsset::Ins();
  EXPECT_EQ(asset->FindCurrency(1)->name, "Gold");
  EXPECT_EQ(asset->FindCurrency(5), nullptr);
  EXPECT_EQ(asset->FindCurrencyByName("Gem")->id, 2);
  EXPECT_EQ(asset->FindCurrencyByName("gem"), nullptr) << "names compare case-sensitively";
  const auto soft = asset->FindCurrenciesByType(CurrencyType::Soft);
  ASSERT_EQ(soft.size(), 2u);
  EXPECT_EQ(soft[0]->name, "Gold");
  EXPECT_EQ(soft[1]->name, "Gold2");
  EXPECT_EQ(asset->FindFeature(4)->name, "Shop");
  EXPECT_EQ(asset->FindFeature("Shop")->id, 4);
  // The file has a feature of its own, so the built-in Arena was never seeded into this list. The
  // built-in action id looked up at the end is absent for the same reason.
  EXPECT_EQ(asset->FindFeature("Arena"), nullptr);
  EXPECT_EQ(asset->FindEnum(6)->stringList, std::vector<std::string>{"red"});
  EXPECT_EQ(asset->FindGameEvent(7)->name, "GoToShop");
  EXPECT_EQ(asset->FindAction(8)->name, "Win");
  EXPECT_EQ(asset->FindAction(2004625552), nullptr);
}

TEST_F(GameDefinitions, CurrencyDetailFindsItsDefinitionInTheAsset) {
  WriteAsset("GameDefinitionAsset", R"({"currencies":[{"id":11,"name":"Gold"}]})");
  // The detail stores only the definition's id. Definition() looks it up in the loaded asset, so
  // changing the id is enough to change the answer, and an unknown id gives null.
  CurrencyDetail detail;
  detail.definitionId = 11;
  ASSERT_NE(detail.Definition(), nullptr);
  EXPECT_EQ(detail.Definition()->name, "Gold");
  detail.definitionId = 12;
  EXPECT_EQ(detail.Definition(), nullptr);
}

TEST_F(GameDefinitions, ExchangeUsesTheFirstRateOfThePairAndRoundsUp) {
  WriteAsset("GameDefinitionAsset", R"({"currencyExchanges":[
    {"srcCurrency":1,"destCurrency":2,"srcValue":3,"destValue":2},
    {"srcCurrency":1,"destCurrency":2,"srcValue":100,"destValue":1},
    {"srcCurrency":3,"destCurrency":4,"srcValue":1,"destValue":0},
    {"srcCurrency":5,"destCurrency":6,"srcValue":2147483647,"destValue":1}]})");
  auto* asset = GameDefinitionAsset::Ins();
  EXPECT_EQ(asset->GetExchangeValue(1, 2, 5), 8);
  EXPECT_EQ(asset->GetExchangeValue(1, 2, 4), 6);
  EXPECT_EQ(asset->GetExchangeValue(2, 1, 5), 5) << "the reverse pair is its own entry";
  // A pair without an entry returns the amount as it came, so not even its fraction is rounded.
  EXPECT_EQ(asset->GetExchangeValue(7, 8, 5.5), 5.5);
  // Dividing by a destValue of 0 is avoided by returning the amount unchanged, and the bad entry
  // is logged.
  EXPECT_EQ(asset->GetExchangeValue(3, 4, 5), 5) << "a zero rate counts as none";
  EXPECT_TRUE(log_.Contains("destValue 0"));
  // 10 * 2147483647 does not fit in 32 bits, so the result is held at the largest 32-bit value
  // instead of wrapping.
  EXPECT_EQ(asset->GetExchangeValue(5, 6, 10), 2147483647) << "beyond 32 bits the result stops at the bound";
}

TEST(ActionMatching, ParameterRules) {
  struct Case {
    ActionParamType type;
    int32_t content;
    int32_t value;
    bool accepted;
  };
  // IntValue is a threshold: 10 and 11 satisfy content 10, but 9 does not, and -1 is just a number
  // below 0. Chest and Currency compare for equality, and for Chest a -1 on either side matches
  // whatever the other side holds. None accepts the value without looking at it.
  const Case cases[] = {
      {ActionParamType::IntValue, 10, 10, true},  {ActionParamType::IntValue, 10, 11, true},
      {ActionParamType::IntValue, 10, 9, false},  {ActionParamType::IntValue, 0, -1, false},
      {ActionParamType::Chest, 7, 7, true},       {ActionParamType::Chest, 7, -1, true},
      {ActionParamType::Chest, 7, 8, false},      {ActionParamType::Chest, -1, 123, true},
      {ActionParamType::None, 5, 9, true},        {ActionParamType::Currency, 3, 4, false},
  };
  for (const auto& c : cases) {
    ActionParam p;
    p.type = c.type;
    p.content = c.content;
    EXPECT_EQ(p.Satify(c.value), c.accepted)
        << "type " << static_cast<int>(c.type) << " content " << c.content << " value " << c.value;
  }
}

TEST(ActionMatching, RequirementsCompareTheThreeArguments) {
  const ActionData login = ActionDefinition::LoginDayAction();
  EXPECT_EQ(login, ActionData(2004625552, -1, -1, -1));

  // All three parameters default to None, so each accepts its argument.
  ActionRequire allNone;
  EXPECT_TRUE(allNone.Satify(login));

  ActionRequire anyChest;
  // The action keeps its default id here and still accepts both a login and an opened chest, so
  // the parameters alone decide the outcome.
  anyChest.action.actionParams[0].type = ActionParamType::Chest;
  anyChest.action.actionParams[0].content = 44;
  EXPECT_TRUE(anyChest.Satify(login)) << "an argument of -1 is accepted by a non-number parameter";
  EXPECT_TRUE(anyChest.Satify(ActionDefinition::OpenChestAction(44)));
  EXPECT_FALSE(anyChest.Satify(ActionDefinition::OpenChestAction(45)));

  ActionRequire atLeastZero;
  atLeastZero.action.actionParams[0].type = ActionParamType::IntValue;
  atLeastZero.action.actionParams[0].content = 0;
  // The login carries -1 as its first argument, and -1 is below the threshold of 0. The -1
  // wildcard does not apply to numbers.
  EXPECT_FALSE(atLeastZero.Satify(login));

  ActionRequire third;
  third.action.actionParams[2].type = ActionParamType::IntValue;
  third.action.actionParams[2].content = 5;
  EXPECT_TRUE(third.Satify(ActionData(1, -1, -1, 5)));
  // The two leading fives would pass the threshold, but they belong to other parameters; the third
  // argument, 4, falls short.
  EXPECT_FALSE(third.Satify(ActionData(1, 5, 5, 4))) << "parameter 3 reads arg3";

  ActionRequires none;
  // An empty list of requirements accepts nothing, unlike a single requirement without parameters,
  // which accepts its action.
  EXPECT_FALSE(none.Satify(login));
  ActionRequires either;
  // One match is enough: the first entry rejects the login and the second accepts it through the
  // wildcard.
  either.actions = {atLeastZero.action, anyChest.action};
  EXPECT_TRUE(either.Satify(login));
}

TEST(ActionMatching, BuildersFillTheFirstArgument) {
  EXPECT_EQ(ActionDefinition::UseCurrencyAction(12), ActionData(1980997796, 12, -1, -1));
  EXPECT_EQ(ActionDefinition::OpenChestAction(13), ActionData(234417996, 13, -1, -1));
  EXPECT_EQ(ActionDefinition::CompleteQuestAction(14), ActionData(245162442, 14, -1, -1));
  EXPECT_EQ(ActionDefinition::CompleteTutorial(15), ActionData(552188841, 15, -1, -1));
  EXPECT_EQ(ActionData(3), ActionData(3, -1, -1, -1));
  const ActionDefinition custom("Win");
  EXPECT_TRUE(custom.deletable);
  // An action detail takes over the definition's id as its own, whereas a currency detail draws a
  // new id and keeps the link in definitionId.
  EXPECT_EQ(ActionDetail(custom).id, custom.id);
  EXPECT_EQ(ActionDetail().id, -1);
}

// ---- bad data ----

TEST_F(GameDefinitions, AnUnsignedNumberBeyondTheFieldIsAnErrorWithItsPath) {
  // The largest unsigned 64-bit value is -1 when read as a signed one.
  struct Case {
    const char* json;
    const char* field;
  };
  // The last case is one above the largest 32-bit signed value. The others would quietly turn into
  // -1 if the number were read as signed, so the reader has to check the range before converting.
  const Case cases[] = {
      {R"({"currencies":[{"id":18446744073709551615}]})", "currencies[0].id"},
      {R"({"currencies":[{"id":1,"initialValue":18446744073709551615}]})", "currencies[0].initialValue"},
      {R"({"currencies":[{"id":1,"type":18446744073709551615}]})", "currencies[0].type"},
      {R"({"currencyExchanges":[{"srcCurrency":18446744073709551615}]})", "currencyExchanges[0].srcCurrency"},
      {R"({"currencies":[{"id":1,"initialValue":2147483648}]})", "currencies[0].initialValue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Forgets the previous case's error, so the count of one below belongs to this case alone.
    log_.Clear();
    WriteAsset("GameDefinitionAsset", c.json);
    // Reads the file again; Ins alone would return the asset loaded for the previous case.
    GameDefinitionAsset::Reload();
    const auto errors = log_.errors();
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It pins the asset name and field path and leaves the wording after them free.
    EXPECT_EQ(errors[0].rfind(std::string("GameDefinitionAsset: ") + c.field + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(GameDefinitionAsset::Ins()->currencies.size(), 2u) << "only the seeds";
  }
  // The counterpart to the errors above: the largest 32-bit value is accepted, and 5.0 counts as
  // an integer because it has no fraction.
  WriteAsset("GameDefinitionAsset", R"({"currencies":[{"id":2147483647,"name":"Top","initialValue":5.0}]})");
  GameDefinitionAsset::Reload();
  ASSERT_EQ(GameDefinitionAsset::Ins()->currencies.size(), 1u);
  EXPECT_EQ(GameDefinitionAsset::Ins()->currencies[0]->id, 2147483647);
  EXPECT_EQ(GameDefinitionAsset::Ins()->currencies[0]->initialValue, 5);
}

TEST_F(GameDefinitions, MissingAssetIsLoggedAndEmpty) {
  auto* asset = GameDefinitionAsset::Ins();
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(log_.Contains("GameDefinitionAsset: \"GameAssets/GameDefinitionAsset\" is missing"));
  EXPECT_EQ(asset->currencies.size(), 2u) << "the empty asset is seeded like an empty file";
  // The second call returns the same object and does not try the missing file again, which is why
  // a single error is logged.
  EXPECT_EQ(GameDefinitionAsset::Ins(), asset);
  EXPECT_EQ(log_.errors().size(), 1u) << "logged once";
}

TEST_F(GameDefinitions, MalformedJsonIsLoggedAndEmpty) {
  // The text breaks off inside the list, so it fails in the parser, before any field is looked at.
  WriteAsset("GameDefinitionAsset", "{\"currencies\": [");
  auto* asset = GameDefinitionAsset::Ins();
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(log_.Contains("malformed JSON"));
  EXPECT_EQ(asset->FindCurrencyByName("Cash")->name, "Cash");
}

TEST_F(GameDefinitions, AFieldOfTheWrongTypeNamesTheFieldAndEmptiesTheAsset) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each path names the exact element at fault, with (document) for the top level. The first case
  // has a good record before the bad one, to show that neither is kept. A paramTypes list must
  // have three entries, and a number is not accepted for a bool. The id 4294967296 would become 0
  // if it were cut to 32 bits.
  const Case cases[] = {
      {R"({"currencies":[{"id":1,"name":"Gold"},{"id":"two","name":"Gem"}]})", "currencies[1].id"},
      {R"({"currencies":{"id":1}})", "currencies"},
      {R"({"actions":[{"id":1,"paramTypes":[1,2]}]})", "actions[0].paramTypes"},
      {R"({"actions":[{"id":1,"paramTypes":[1,2,"x"]}]})", "actions[0].paramTypes[2]"},
      {R"({"features":[{"id":1,"locked":1}]})", "features[0].locked"},
      {R"({"currencies":[{"id":1,"maxValue":"big"}]})", "currencies[0].maxValue"},
      {R"({"currencies":[{"id":4294967296}]})", "currencies[0].id"},
      {R"({"categories":["a",null]})", "categories[1]"},
      {R"({"enums":[5]})", "enums[0]"},
      {R"([1,2,3])", "(document)"},
  };
  for (const auto& c : cases) {
    log_.Clear();
    WriteAsset("GameDefinitionAsset", c.json);
    GameDefinitionAsset::Reload();
    auto* asset = GameDefinitionAsset::Ins();
    ASSERT_NE(asset, nullptr);
    const auto errors = log_.errors();
    // Exactly one error means that reading stops at the first bad field.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0].rfind(std::string("GameDefinitionAsset: ") + c.field + ": ", 0), 0u) << errors[0];
    // Nothing of the bad file was kept: only the seeds are there.
    ASSERT_EQ(asset->currencies.size(), 2u) << c.json;
    // Finding Cash in first place shows that the record Gold from the first case did not survive.
    EXPECT_EQ(asset->currencies[0]->name, "Cash");
    EXPECT_TRUE(asset->categories.empty());
    EXPECT_TRUE(asset->enums.empty());
  }
}

// ---- the shipped content ----

TEST(ShippedContent, GameDefinitionAssetHoldsTheBuiltIns) {
  // This test does not use the fixture, so it captures the log and resets the application itself.
  test_support::LogCapture log;
  // Drops assets loaded by earlier tests; otherwise Ins could return one of those instead of
  // loading the content checked here.
  platform::Application::Reset();
  platform::Resources::SetRoot({});
  auto* asset = GameDefinitionAsset::Ins();
  ASSERT_NE(asset, nullptr);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  auto cash = asset->FindCurrencyByName("Cash");
  auto coin = asset->FindCurrencyByName("Coin");
  ASSERT_NE(cash, nullptr);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(cash->type, CurrencyType::Hard);
  EXPECT_EQ(coin->type, CurrencyType::Soft);
  EXPECT_EQ(cash->maxValue, 99999999);
  EXPECT_EQ(coin->maxValue, 99999999);
  EXPECT_NE(cash->id, coin->id);
  for (int32_t id : {ActionDefinition::kLoginDay, ActionDefinition::kUseCurrency, ActionDefinition::kOpenChest,
                     ActionDefinition::kCompleteQuestInGroup, ActionDefinition::kCompleteTutorial}) {
    // Stops the test on a missing action, because the next line dereferences the result.
    ASSERT_NE(asset->FindAction(id), nullptr) << id;
    EXPECT_FALSE(asset->FindAction(id)->deletable);
  }
  EXPECT_EQ(asset->FindAction(ActionDefinition::kUseCurrency)->paramTypes[0], ActionParamType::Currency);
  for (const char* feature : {"OnlineReward", "Achievement", "Arena", "Gatcha"})
    EXPECT_NE(asset->FindFeature(std::string(feature)), nullptr) << feature;
  // Unloads the real content so that later tests do not find it already in place.
  platform::Application::Reset();
}

}  // namespace definitions_test
