/*
 * Gives quest tests a design they can fill in memory and a log of what the quest store raises. A
 * test adds groups and quests to the asset members, calls WriteDesign before the stores are first
 * read, and then works on the live quests. Recording starts with a call to Record, so events
 * raised earlier are not in the log.
 */
#pragma once
// Quest and achievement design data built by each test, written before the first use of the stores,
// and a recorder of the quest events in the order raised.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/AchievementAsset.h"
#include "definitions/ActionDefinition.h"
#include "definitions/QuestAsset.h"
#include "player/PlayerCloudTest.h"
#include "player/UserCurrency.h"
#include "player/UserQuest.h"

namespace quest_test {

using zelko::ActionDefinition;
using zelko::QuestDetail;
using zelko::QuestGroupDetail;
using zelko::QuestRefeshType;
using zelko::UserQuest;
using QuestPtr = UserQuest::QuestPtr;
using Strings = std::vector<std::string>;

inline std::shared_ptr<zelko::RewardDetail> Coins(int amount) {
  auto reward = std::make_shared<zelko::RewardDetail>("coins");
  auto coin = std::make_shared<zelko::CurrencyReward>();
  coin->contentId = cloud_test::ids::kCoin;
  // Both ends of the range are equal, so the payment is fixed: Coins(10) ranges from 10 to 10.
  // Tests can then compare balances exactly.
  coin->amount = Range(static_cast<float>(amount), static_cast<float>(amount));
  reward->currencies.push_back(coin);
  return reward;
}

inline std::shared_ptr<QuestGroupDetail> MakeGroup(int32_t id, QuestRefeshType type = QuestRefeshType::None) {
  auto group = std::make_shared<QuestGroupDetail>("group" + std::to_string(id));
  group->id = id;
  group->refreshConfig.type = type;
  return group;
}

// A quest of `count` times the action, paying 10 coins.
inline std::shared_ptr<QuestDetail> MakeQuest(int32_t id, int32_t groupId, int32_t actionId, int32_t count = 1) {
  // The group is given by id alone, so a quest belongs to the MakeGroup result with the same
  // number: MakeQuest(7, 5, 1) is "quest7" in "group5".
  auto quest = std::make_shared<QuestDetail>("quest" + std::to_string(id), groupId);
  quest->id = id;
  quest->require.action.id = actionId;
  quest->require.count = count;
  quest->reward = Coins(10);
  return quest;
}

// A requirement on the first argument of the action.
inline void RequireArg1(QuestDetail& quest, int32_t content) {
  quest.require.action.actionParams[0].type = zelko::ActionParamType::Currency;
  quest.require.action.actionParams[0].content = content;
}

// GoogleTest creates a new fixture object for each test, so the assets and the event list start
// out fresh.
class QuestTest : public cloud_test::PlayerCloudTest {
 protected:
  void TearDown() override {
    events.clear();
    cloud_test::PlayerCloudTest::TearDown();
  }

  // Writes the design data; the stores read it on first use.
  void WriteDesign() {
    // Later changes to the asset members reach the files only through another call.
    quests.Init();
    Write("QuestAsset", quests);
    achievements.Init();
    Write("AchievementAsset", achievements);
  }
  static UserQuest& Quests() { return *UserQuest::Ins(); }
  static QuestPtr Live(int32_t questId) { return UserQuest::Ins()->Find(questId); }
  static double Balance() { return zelko::UserCurrency::Get(cloud_test::ids::kCoin)->Value(); }
  static Strings LiveIds(int32_t groupId) {
    Strings out;
    for (const auto& q : UserQuest::Ins()->FindByGroup(groupId)) out.push_back(std::to_string(q->DetailId()));
    return out;
  }

  // Every quest event, as "<event> <group or quest ids>".
  void Record() {
    auto& q = Quests();
    // Builds one handler per event name. The name is captured as a pointer, which is fine for the
    // string literals passed below; group("updated") logs "updated 5" for group 5.
    const auto group = [this](const char* name) {
      return [this, name](const UserQuest::QuestGroupPtr& g) { events.push_back(std::string(name) + " " + std::to_string(g->id)); };
    };
    connections.push_back(q.onGroupActived.Connect(group("actived")));
    connections.push_back(q.onGroupUpdated.Connect(group("updated")));
    connections.push_back(q.onGroupRemoved.Connect(group("removed")));
    connections.push_back(q.onGroupRefreshed.Connect(group("refreshed")));
    // The first number is the group and the rest are its new quests: "newQuests 5 1 2" is group 5
    // with quests 1 and 2.
    connections.push_back(q.onGroupActiveNewQuests.Connect([this](const UserQuest::QuestGroupPtr& g, const UserQuest::QuestList& list) {
      std::string line = "newQuests " + std::to_string(g->id);
      for (const auto& quest : list) line += " " + std::to_string(quest->DetailId());
      events.push_back(line);
    }));
    connections.push_back(q.onQuestRemoved.Connect(
        [this](const QuestPtr& quest) { events.push_back("questRemoved " + std::to_string(quest->DetailId())); }));
    // One line per signal, not per quest, so a test can tell a joint update, "questUpdated 1 2",
    // from two single ones.
    connections.push_back(q.onQuestUpdated.Connect([this](const UserQuest::QuestList& list) {
      std::string line = "questUpdated";
      for (const auto& quest : list) line += " " + std::to_string(quest->DetailId());
      events.push_back(line);
    }));
  }

  zelko::QuestAsset quests;
  zelko::AchievementAsset achievements;
  Strings events;
  // Declared after the event list: members are destroyed in reverse order, so the connections go
  // before the list their handlers write to.
  std::vector<platform::Connection> connections;
};

}  // namespace quest_test
