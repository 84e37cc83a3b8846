// The tutorial design records: the values a new record gets, the keys they are read from, and the
// lookups of the asset.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "definitions/DefinitionsFixture.h"
#include "ui/tutorial/TutorialAsset.h"

using namespace zelko;

namespace tutorial_test {
namespace {

class TutorialDefinitionsTest : public definitions_test::AssetTest {
 protected:
  // Fixes the asset name for these tests. The base call is qualified because this overload hides
  // the base one of the same name.
  void WriteAsset(const std::string& text) { AssetTest::WriteAsset("TutorialAsset", text); }
};

// Pins the values that stand in for a key missing from the asset, so changing a default changes
// the meaning of records that rely on it.
TEST_F(TutorialDefinitionsTest, ANewRecordShowsEverythingAndWaitsForNothing) {
  const TutorialStep step;
  EXPECT_TRUE(step.showOverlay);
  EXPECT_TRUE(step.showHandFocus);
  EXPECT_TRUE(step.showMaskedFocus);
  EXPECT_TRUE(step.autoNextStep);
  // Unset triggers are -1 and not 0, so 0 does not read as "none".
  EXPECT_EQ(step.eventTrigger, -1);
  EXPECT_EQ(step.actionTrigger, -1);
  EXPECT_EQ(step.tutorialId, 0);
  EXPECT_EQ(step.rewind, 0);
  // The flags are joined with ||, so this passes only if each of them is false.
  EXPECT_FALSE(step.autoCloseStep || step.saveStep || step.latelyFocus || step.skipZoomIn || step.overridePadding ||
               step.overridePosOffset || step.overrideAnchorPosOffset);
  EXPECT_FLOAT_EQ(step.delayStart + step.closeAfterSeconds + step.latelyDelay, 0);
  EXPECT_TRUE(step.dialogTitle.empty() && step.dialogContent.empty() && step.instruction.empty());
  EXPECT_FALSE(step.customDialog);
  EXPECT_FALSE(step.IsDialog());

  const TutorialDetail tutorial;
  // -1 again stands for no dependency, while ids in the records below start at 1.
  EXPECT_EQ(tutorial.dependOnTutorial, -1);
  EXPECT_TRUE(tutorial.trackingId.empty());
  EXPECT_FALSE(tutorial.allowSkip || tutorial.nonForce || tutorial.drawTable);
  EXPECT_FALSE(tutorial.defaultDialog || tutorial.defaultInstruction);
}

TEST_F(TutorialDefinitionsTest, TheAssetIsReadByItsFieldNamesAndLooksUpFirstMatches) {
  // The data is arranged for the lookups: id 1 occurs twice among the tutorials, and the steps of
  // tutorials 1 and 2 alternate as 11, 21, 12, 22, 13. Most keys are left out so that defaults can
  // be checked too.
  WriteAsset(R"({
    "tutorials": [
      {"id": 1, "name": "Shop", "allowSkip": true, "trackingId": "shop", "defaultDialog": "Dialogs/Plain",
       "defaultInstruction": "Dialogs/Hint"},
      {"id": 2, "name": "Bag", "nonForce": true, "dependOnTutorial": 1},
      {"id": 1, "name": "Twin"}],
    "steps": [
      {"id": 11, "name": "s11", "tutorialId": 1, "dialogTitle": "Hello"},
      {"id": 21, "name": "s21", "tutorialId": 2, "instruction": "Open the bag", "rewind": 3,
       "zoomPadding": {"x": 8, "y": 12}, "overridePadding": true, "showOverlay": false},
      {"id": 12, "name": "s12", "tutorialId": 1, "autoNextStep": false, "actionTrigger": 5, "delayStart": 0.25},
      {"id": 22, "name": "s22", "tutorialId": 2, "zoomPosOffset": {"y": -4}},
      {"id": 13, "name": "s13", "tutorialId": 1, "saveStep": true}]})");
  // The file has to be written before the asset is asked for, since its records come from there.
  TutorialAsset* asset = TutorialAsset::Ins();
  // Both records of id 1 stay in the list; it is the lookup that settles on the first. The sizes
  // are asserted, as the checks that follow make no sense on a partly read asset.
  ASSERT_EQ(asset->tutorials.size(), 3u);
  ASSERT_EQ(asset->steps.size(), 5u);

  const auto shop = asset->FindTutorial(1);
  // Asserted and not merely expected, because the lines below dereference the result.
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->name, "Shop") << "the earlier of two records of one id";
  EXPECT_TRUE(shop->allowSkip);
  EXPECT_EQ(shop->trackingId, "shop");
  EXPECT_EQ(shop->defaultDialog.name, "Dialogs/Plain");
  EXPECT_EQ(shop->defaultInstruction.name, "Dialogs/Hint");
  EXPECT_EQ(shop->dependOnTutorial, -1) << "a missing key keeps its default";
  // An unknown id gives null for a single record and an empty list for steps, so callers of the
  // former must check before use.
  EXPECT_EQ(asset->FindTutorial(3), nullptr);

  std::vector<int32_t> ids;
  for (const auto& step : asset->FindSteps(1)) ids.push_back(step->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 12, 13})) << "its own steps, in list order, others between them";
  EXPECT_TRUE(asset->FindSteps(9).empty());

  const auto s21 = asset->FindStep(21);
  ASSERT_NE(s21, nullptr);
  EXPECT_EQ(s21->rewind, 3);
  EXPECT_FALSE(s21->showOverlay);
  EXPECT_TRUE(s21->overridePadding);
  EXPECT_FLOAT_EQ(s21->zoomPadding.x, 8);
  EXPECT_FLOAT_EQ(s21->zoomPadding.y, 12);
  EXPECT_TRUE(s21->showHandFocus) << "defaults stand for the keys left out";
  const auto s22 = asset->FindStep(22);
  // The record gives only "y" for this offset: x stays 0 and the missing part is no error.
  EXPECT_FLOAT_EQ(s22->zoomPosOffset.x, 0);
  EXPECT_FLOAT_EQ(s22->zoomPosOffset.y, -4);
  const auto s12 = asset->FindStep(12);
  EXPECT_FALSE(s12->autoNextStep);
  EXPECT_EQ(s12->actionTrigger, 5);
  EXPECT_FLOAT_EQ(s12->delayStart, 0.25f);
  // Step 11 has a title and no content, so a title alone is enough to make a step a dialog.
  EXPECT_TRUE(asset->FindStep(11)->IsDialog());
  EXPECT_EQ(asset->FindStep(99), nullptr);

  // The lookup runs backwards: it takes the id of the tutorial depended on and returns the one
  // that names it. Bag has dependOnTutorial 1, so 1 finds Bag, and 2 finds nothing because no
  // record depends on Bag.
  ASSERT_NE(asset->FindTutorialDependOn(1), nullptr);
  EXPECT_EQ(asset->FindTutorialDependOn(1)->name, "Bag");
  EXPECT_EQ(asset->FindTutorialDependOn(2), nullptr);
}

// The fields set here cover the different kinds of value: numbers, text, a prefab reference, a
// vector and a flag. A field missing from either direction of the conversion would come back as
// its default.
TEST_F(TutorialDefinitionsTest, AStepWrittenAndReadBackIsTheSame) {
  TutorialStep step("Drag");
  step.id = 77;
  step.tutorialId = 7;
  step.instruction = "Drag the gem";
  step.customDialog = PrefabRef("Dialogs/Big");
  step.zoomAnchorPosOffset = {3, -5};
  step.overrideAnchorPosOffset = true;
  step.closeAfterSeconds = 1.5f;
  nlohmann::json j = step;
  // A vector is written as an object with x and y, the same form the asset uses for zoomPadding.
  // The numbers 3 and -5 are exact in binary, so comparing for equality is sound.
  EXPECT_EQ(j.at("zoomAnchorPosOffset"), (nlohmann::json{{"x", 3.0}, {"y", -5.0}}));
  TutorialStep back = j.get<TutorialStep>();
  EXPECT_EQ(back.id, 77);
  EXPECT_EQ(back.instruction, "Drag the gem");
  EXPECT_EQ(back.customDialog.name, "Dialogs/Big");
  EXPECT_TRUE(back.overrideAnchorPosOffset);
  EXPECT_FLOAT_EQ(back.zoomAnchorPosOffset.y, -5);
  EXPECT_FLOAT_EQ(back.closeAfterSeconds, 1.5f);
}

TEST_F(TutorialDefinitionsTest, ADamagedAssetIsLoggedAndStandsEmpty) {
  // Both parts have the wrong type: a text where the id should be a number, and a number where the
  // list of steps should be.
  WriteAsset(R"({"tutorials": [{"id": "one"}], "steps": 4})");
  TutorialAsset* asset = TutorialAsset::Ins();
  // Damage must not surface as null or as an exception: callers get a usable asset whose lookups
  // find nothing, and the logged error is the sign that something went wrong.
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->FindTutorial(1), nullptr);
  EXPECT_TRUE(asset->FindSteps(1).empty());
  EXPECT_FALSE(log_.errors().empty());
}

}  // namespace
}  // namespace tutorial_test
