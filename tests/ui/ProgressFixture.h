#pragma once
// The battle pass and stat progress screens: the season tests' design data (Trophy gains climb four
// battle pass levels of 100 to 400 with a final level 5 of 500; Rank advances a track of steps written in
// a shuffled order; Level and XP form a levelled track whose levels split into sub-steps), a 1000 x 2000
// screen with an overlay canvas at scale 1, builders of the row templates and taps and drags at the
// points where controls are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "definitions/ArenaAsset.h"
#include "definitions/StatProgressAsset.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenSet.h"
#include "player/GrantJournal.h"
#include "player/SeasonDesign.h"
#include "player/UserArena.h"
#include "player/UserData.h"
#include "player/UserProgress.h"
#include "ui/widgets/UIProgressReward.h"
#include "ui/widgets/UIReward.h"

namespace progress_test {

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
namespace ids = cloud_test::ids;

constexpr int32_t kLevelStat = 40, kXpStat = 41;

inline std::shared_ptr<zelko::ProgressDetail> MakeStep(int32_t id, int32_t group, int32_t statValue, int32_t require,
                                                   int normal, int premium) {
  auto step = std::make_shared<zelko::ProgressDetail>("Step " + std::to_string(id));
  step->id = id;
  step->displayName = "Rank " + std::to_string(statValue);
  step->groupId = group;
  step->statValue = statValue;
  step->requireValue = require;
  step->reward = cloud_test::Coins(normal);
  step->premiumReward = cloud_test::Coins(premium);
  return step;
}

class ProgressTest : public cloud_test::SeasonTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    SeasonTest::SetUp();
    auto properties = cloud_test::SeasonProperties();
    properties.stats.push_back(cloud_test::MakeStat(kLevelStat, "Lvl", zelko::StatValue(1), false, false));
    properties.stats.push_back(cloud_test::MakeStat(kXpStat, "Xp", zelko::StatValue(0), false, false));
    WriteProperties(properties);
    Write("ArenaAsset", Arena());
    Write("StatProgressAsset", Tracks());
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
    platform::Screen::SetResolution(1000, 2000);
    canvas_ = GameObject::Create("Canvas");
    platform::RectTransform::Of(canvas_);
    canvas_->AddComponent<platform::Canvas>();
    // The season starts at level 1.
    zelko::UserArena::Ins()->UpdateSeason().Forget();
  }
  void TearDown() override {
    platform::Localization::Clear();
    SeasonTest::TearDown();
  }

  // Levels 1..4 need 100 x n and pay 10 x n Coin (100 x n premium); the final level 5 needs 500, pays 50.
  static nlohmann::json Arena() {
    zelko::ArenaAsset asset;
    asset.requireStatId = ids::kTrophy;
    asset.premiumStatId = ids::kPass;
    asset.requireDescription = "Win {0} trophies";
    for (int n = 1; n <= 4; ++n) {
      auto level = std::make_shared<zelko::BattlePassLevel>(n);
      level->requireValue = 100 * n;
      level->reward = cloud_test::Coins(10 * n);
      level->premiumReward = cloud_test::Coins(100 * n);
      asset.levels.push_back(level);
    }
    asset.finalLevel = std::make_shared<zelko::BattlePassLevel>(5);
    asset.finalLevel->requireValue = 500;
    asset.finalLevel->reward = cloud_test::Coins(50);
    return asset;
  }
  // The Rank track (active; its id is the stat's): eight steps of 100 each, written shuffled; step id
  // 700 + n needs 100 x n, pays n Coin and 10 x n premium. The Lvl track (passive, accumulating, linked
  // to the Xp track): levels 1..3 from 0, 100 and 400 Xp; the Xp track has sub-steps every 25 Xp up to
  // 100 and every 100 after that.
  static nlohmann::json Tracks() {
    zelko::StatProgressAsset asset;
    auto rank = std::make_shared<zelko::StatProgressGroupDetail>();
    rank->id = ids::kRank;
    rank->statId = ids::kRank;
    rank->type = zelko::StatProgressType::Active;
    for (int n : {3, 1, 0, 2, 7, 5, 4, 6}) rank->progresses.push_back(MakeStep(700 + n, ids::kRank, n, 100 * n, n, 10 * n));
    auto level = std::make_shared<zelko::StatProgressGroupDetail>();
    level->id = kLevelStat;
    level->statId = kLevelStat;
    level->progressId = kXpStat;
    level->type = zelko::StatProgressType::Passive;
    level->accumulatable = true;
    level->linkedProgress = true;
    const int starts[] = {0, 100, 400};
    for (int n = 1; n <= 3; ++n) level->progresses.push_back(MakeStep(800 + n, kLevelStat, n, starts[n - 1], 5 * n, 0));
    auto xp = std::make_shared<zelko::StatProgressGroupDetail>();
    xp->id = kXpStat;
    xp->statId = kXpStat;
    xp->type = zelko::StatProgressType::Active;
    int n = 0;
    for (int v : {0, 25, 50, 75, 100, 200, 300, 400, 500}) {
      xp->progresses.push_back(MakeStep(900 + n, kXpStat, n, v, 1, 0));
      ++n;
    }
    asset.groups = {rank, level, xp};
    return asset;
  }

  GameObject* Node(const std::string& name, GameObject* parent, Vector2 size = {100, 100}, Vector2 at = {}) {
    auto* object = GameObject::Create(name, parent ? parent : canvas_);
    auto* rect = platform::RectTransform::Of(object);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    return object;
  }
  platform::Text* Label(const std::string& name, GameObject* parent, Vector2 size = {100, 40}, Vector2 at = {}) {
    return Node(name, parent, size, at)->AddComponent<platform::Text>();
  }
  platform::Button* Press(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    auto* object = Node(name, parent, size, at);
    object->AddComponent<platform::Image>();
    return object->AddComponent<platform::Button>();
  }
  // A reward node: one reward view, a claim button (inside claimNode), "Locked" and "Claimed" marks.
  template <class Node_>
  Node_* RewardNode(const std::string& name, GameObject* parent, Vector2 at) {
    auto* object = Node(name, parent, {200, 80}, at);
    auto* list = Node("Reward", object, {80, 80}, {-60, 0});
    Node("Piece", list, {80, 80})->AddComponent<zelko::UIReward>();
    auto* node = object->AddComponent<Node_>();
    node->reward = Ref<zelko::UIRewardDetail>(list->AddComponent<zelko::UIRewardDetail>());
    node->claimButton = Ref<platform::Button>(Press("Claim", object, {100, 60}, {50, 0}));
    node->claimNode = Ref<GameObject>(node->claimButton->gameObject());
    node->lockedNode = Ref<GameObject>(Node("Locked", object, {10, 10}));
    node->claimedNode = Ref<GameObject>(Node("Claimed", object, {10, 10}));
    return node;
  }
  // A tween set that pops the row once shown, counted by RestartCount("show").
  platform::TweenSet* ShowAnimation(GameObject* row) {
    auto* set = row->AddComponent<platform::TweenSet>();
    platform::AuthoredTween pop;
    pop.id = "show";
    pop.kind = platform::AuthoredTween::Kind::LocalScale;
    pop.endValue = platform::Vector3::one();
    pop.duration = 0.1f;
    set->tweens.push_back(pop);
    return set;
  }

  // The screen point at the centre of where the object is drawn.
  static Vector2 ScreenCentre(GameObject* object) {
    return platform::RectTransformUtility::ScreenRect(platform::RectTransform::Of(object)).center();
  }
  void Tap(GameObject* object) {
    const Vector2 at = ScreenCentre(object);
    platform::Input::ReportTouchBegan(0, at);
    platform::Input::ReportTouchEnded(0, at);
    Step();
    Step();
  }
  // A finger pressed at `from`, moved to `to` over `moves` frames, then lifted.
  void Drag(Vector2 from, Vector2 to, int moves = 6) {
    platform::Input::ReportTouchBegan(0, from);
    Step();
    for (int i = 1; i <= moves; ++i) {
      platform::Input::ReportTouchMoved(0, from + (to - from) * (static_cast<float>(i) / moves));
      Step();
    }
    platform::Input::ReportTouchEnded(0, to);
    Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

  static bool On(const Ref<GameObject>& object) { return object && object->activeSelf(); }
  static void SetStat(int32_t id, int value) { zelko::UserData::SetStat(id, zelko::StatValue(value)); }
  static bool NoOpenGrants() { return zelko::GrantJournal::OpenEntries().empty(); }

  GameObject* canvas_ = nullptr;
};

// Which of a reward node's three marks shows: "locked", "claim" or "claimed" (or several, joined).
inline std::string Marks(const zelko::UIBaseRewardNode& node) {
  std::string out;
  const auto add = [&](const char* word) { out += (out.empty() ? "" : "+") + std::string(word); };
  if (node.lockedNode->activeSelf()) add("locked");
  if (node.claimNode->activeSelf()) add("claim");
  if (node.claimedNode->activeSelf()) add("claimed");
  return out.empty() ? "none" : out;
}

}  // namespace progress_test
