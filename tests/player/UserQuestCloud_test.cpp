// The quests' mirror in the player's cloud document.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/QuestFixture.h"
#include "player/UserQuest.h"

namespace quest_test {
namespace {

using nlohmann::json;
using zelko::ActionData;

constexpr int32_t kPlay = 777;

// Runs the quests against a fake document store. Design and Document set up the two sides, Connect
// joins them, and the paths queued in the document's requests show what would be written.
class QuestCloud : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // On for these tests from the start; a test that needs it off switches it off itself.
    UseRemoteStorage();
    RegisterFactory();
  }
  std::shared_ptr<zelko::FirestoreUserData> Connect() {
    // The updater is created before the document is loaded, so that it is there to take the
    // document in.
    Quests().CreateRemoteUpdater();
    return LoadDocument();
  }
  // Returns just the queued paths, so a test can check which fields are written apart from their
  // values.
  static std::set<std::string> Paths(const zelko::FirestoreUserData& doc) {
    std::set<std::string> out;
    for (const auto& [path, value] : doc.requests) out.insert(path);
    return out;
  }
  // Group 5 with quests 1 and 2 (live at load) and 3 (made only by the document); group 6 follows 5.
  void Design() {
    auto five = MakeGroup(5);
    five->activeOnCompleteds = {QuestGroupId(6)};
    auto six = MakeGroup(6);
    // Not created at load, so group 6 can appear only as the follow-up of group 5.
    six->activeOnLoad = false;
    auto hidden = MakeQuest(3, 5, kPlay);
    hidden->activeOnLoad = false;
    quests.groups = {five, six};
    quests.datas = {MakeQuest(1, 5, kPlay, 5), MakeQuest(2, 5, kPlay, 5), hidden, MakeQuest(60, 6, kPlay)};
    WriteDesign();
  }
  // Replaces the player's whole stored document. Call it before Connect, which reads it.
  void Document(const json& questGroups) { store_->documents["Users/u1"] = json{{"QuestGroups", questGroups}}; }
};

TEST_F(QuestCloud, ANewDocumentGetsEveryGroup) {
  Design();
  // Progress made before connecting has to show up in the document that connecting creates.
  UserQuest::DoAction(ActionData(kPlay), 2);
  const auto doc = Connect();
  ASSERT_EQ(Paths(*doc), (std::set<std::string>{"QuestGroups"}));
  const json& groups = doc->requests.at("QuestGroups");
  // Group 6 has not been opened and quest 3 is not live, so neither has an entry.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups["5"]["Id"], 5);
  EXPECT_EQ(groups["5"]["Quests"]["1"], (json{{"Id", 1}, {"Claimed", false}, {"Progress", 2}}));
  EXPECT_EQ(groups["5"]["Quests"].size(), 2u);
  ASSERT_TRUE(doc->QuestGroups);
  EXPECT_TRUE(doc->QuestGroups->contains("5"));
}

TEST_F(QuestCloud, TheDocumentsQuestStateWins) {
  Design();
  // Differs from the local state in each direction: quest 1 is missing, quest 3 is not live
  // locally, and quest 8 and group 9 are not in the design.
  Document(json{{"5", {{"Id", 5}, {"Point", 3}, {"RemovedQuests", {4}},
                       {"Quests", {{"2", {{"Id", 2}, {"Claimed", true}, {"Progress", 6}}},
                                   {"3", {{"Id", 3}, {"Claimed", false}, {"Progress", 4}}},
                                   {"8", {{"Id", 8}, {"Progress", 1}}}}}}},
                {"9", {{"Id", 9}, {"Point", 1}}}});
  // Puts quests 1 and 2 at 8 locally. Quest 2 must still end at the document's lower 6, so the
  // larger number does not win.
  UserQuest::DoAction(ActionData(kPlay), 8);
  const auto doc = Connect();

  EXPECT_EQ(LiveIds(5), (Strings{"2", "3"}));  // quest 1 is not in the document; 8 is not defined
  // Value and previous value are both set to 6, so the takeover does not look like a step from 8
  // to 6.
  EXPECT_EQ(Live(2)->Progress(), (zelko::Progress{6, 6}));
  EXPECT_TRUE(Live(2)->Claimed());
  EXPECT_EQ(Live(3)->Progress(), (zelko::Progress{4, 4}));
  EXPECT_EQ(Quests().FindGroup(5)->point, 3);
  EXPECT_EQ(Quests().FindGroup(5)->removedQuests, (std::vector<int32_t>{4}));
  EXPECT_EQ(Quests().FindGroup(9), nullptr);
  ASSERT_EQ(Paths(*doc), (std::set<std::string>{"QuestGroups"}));
  // The groups are written back as one field built from the live records, which drops the
  // undefined group 9.
  EXPECT_FALSE(doc->requests.at("QuestGroups").contains("9"));
  EXPECT_TRUE(doc->requests.at("QuestGroups").contains("5"));

  // Taken over for good: the next start without the cloud keeps it.
  Quests().Save();
  // With the cloud off, the values below can come only from the local save.
  UseRemoteStorage(false);
  Restart();
  WriteDesign();
  EXPECT_EQ(Live(2)->Progress().value, 6);
  EXPECT_TRUE(Live(2)->Claimed());
  EXPECT_EQ(Quests().FindGroup(5)->point, 3);
}

TEST_F(QuestCloud, ProgressIsWrittenQuestByQuestUnlessARecordIsMissing) {
  Design();
  const auto doc = Connect();
  doc->requests.clear();
  UserQuest::DoAction(ActionData(kPlay));
  // When the mirror holds a record for each changed quest, each gets its own path and the rest of
  // the group is left alone.
  EXPECT_EQ(Paths(*doc), (std::set<std::string>{"QuestGroups.5.Quests.1", "QuestGroups.5.Quests.2"}));
  EXPECT_EQ(doc->requests.at("QuestGroups.5.Quests.2"), (json{{"Id", 2}, {"Claimed", false}, {"Progress", 1}}));

  // Taking quest 2 out of the mirror leaves no record to update, so the next action falls back to
  // one write of the whole group.
  doc->requests.clear();
  (*doc->QuestGroups)["5"].Quests.erase("2");
  UserQuest::DoAction(ActionData(kPlay));
  ASSERT_EQ(Paths(*doc), (std::set<std::string>{"QuestGroups.5"}));
  EXPECT_EQ(doc->requests.at("QuestGroups.5")["Quests"]["2"]["Progress"], 2);
}

TEST_F(QuestCloud, AClaimRemovingItsQuestWritesTheRemainingQuests) {
  quests.groups = {MakeGroup(5)};
  quests.groups[0]->pointEnabled = true;
  auto gone = MakeQuest(1, 5, kPlay);
  gone->removeOnClaimed = true;
  gone->point = 2;
  // Its goal of 9 is not reached, so quest 2 stays and the group is not completed by the claim.
  quests.datas = {gone, MakeQuest(2, 5, kPlay, 9)};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  const auto doc = Connect();
  doc->requests.clear();
  UserQuest::DoClaim(Live(1));
  EXPECT_EQ(Paths(*doc), (std::set<std::string>{"QuestGroups.5.Completed", "QuestGroups.5.Point",
                                                "QuestGroups.5.PointClaimeds", "QuestGroups.5.RemovedQuests",
                                                "QuestGroups.5.Quests"}));
  // The quest map is written whole, because a write to quest 1's own path could not make its entry
  // disappear.
  EXPECT_EQ(doc->requests.at("QuestGroups.5.Quests"),
            (json{{"2", {{"Id", 2}, {"Claimed", false}, {"Progress", 1}}}}));
  EXPECT_EQ(doc->requests.at("QuestGroups.5.Point"), 2);
  EXPECT_EQ(doc->requests.at("QuestGroups.5.RemovedQuests"), json::array({1}));
}

TEST_F(QuestCloud, ARemovedGroupIsWrittenEmpty) {
  auto group = MakeGroup(5);
  // The group has a single quest, so claiming it completes the group and removes it.
  group->removeOnCompleted = true;
  quests.groups = {group};
  quests.datas = {MakeQuest(1, 5, kPlay)};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  const auto doc = Connect();
  doc->requests.clear();
  UserQuest::DoClaim(Live(1));
  ASSERT_TRUE(doc->requests.contains("QuestGroups.5"));
  const json& record = doc->requests.at("QuestGroups.5");
  EXPECT_EQ(record["Removed"], true);
  EXPECT_TRUE(record["Quests"].empty());
  // The local record is kept and marked removed, like the one in the document.
  EXPECT_TRUE(Quests().FindGroup(5)->removed);
}

TEST_F(QuestCloud, ACompletedGroupInTheDocumentOpensItsFollowUp) {
  Design();
  Document(json{{"5", {{"Id", 5}, {"Completed", true}, {"Quests", {{"1", {{"Id", 1}, {"Claimed", true}, {"Progress", 5}}}}}}}});
  // Recording starts before Connect, because the follow-up opens while the document is taken over.
  Record();
  const auto doc = Connect();
  // Group 5 raises no event of its own; its completed state is adopted and just the opening of
  // group 6 is announced.
  EXPECT_EQ(events, (Strings{"actived 6"}));
  EXPECT_EQ(LiveIds(6), (Strings{"60"}));
  EXPECT_TRUE(doc->requests.contains("QuestGroups.6"));
  EXPECT_TRUE(Quests().FindGroup(5)->completed);
}

TEST_F(QuestCloud, WithoutRemoteStorageNothingIsWritten) {
  // Off before connecting, so the check covers the whole path from the updater's creation to the
  // action.
  UseRemoteStorage(false);
  Design();
  const auto doc = Connect();
  doc->requests.clear();
  UserQuest::DoAction(ActionData(kPlay));
  EXPECT_TRUE(doc->requests.empty());
}

}  // namespace
}  // namespace quest_test
