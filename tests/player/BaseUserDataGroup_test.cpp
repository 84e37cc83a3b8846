/*
 * Checks how a player's saved records are matched with the design data on load and kept in step
 * with it afterwards. Design() holds the design data and Rules() the policies; UserTasks overrides
 * the container's hooks to read both. A load drops records without a definition or group
 * definition, makes what is new where the policies allow it, and indexes the records by group in
 * groupDataMap. Tests edit the two shared objects first and load after, through LocalData or with
 * FromJson and Load on plain objects.
 */
#include "player/BaseUserDataGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "platform/ui/FlowErrors.h"
#include "player/LocalData.h"
#include "support/EngineFixture.h"

namespace player_test {
namespace {

using zelko::BaseData;

struct TaskDetail : BaseData {
  int32_t groupId = 0;
  TaskDetail(int32_t id_, int32_t groupId_, std::string name_) : groupId(groupId_) {
    id = id_;
    name = std::move(name_);
  }
};

struct TaskGroupDetail : BaseData {
  explicit TaskGroupDetail(int32_t id_) { id = id_; }
};

// The design data the records belong to, in definition order; tests edit it between loads.
struct Catalog {
  std::vector<std::shared_ptr<TaskDetail>> tasks;
  std::vector<std::shared_ptr<TaskGroupDetail>> groups;

  // Gives the first match, or null when the id has no definition, which is how a load learns that
  // a task was removed.
  std::shared_ptr<TaskDetail> Task(int32_t id) const {
    for (const auto& t : tasks)
      if (t->id == id) return t;
    return nullptr;
  }
  std::shared_ptr<TaskGroupDetail> Group(int32_t id) const {
    for (const auto& g : groups)
      if (g->id == id) return g;
    return nullptr;
  }
  void RemoveTask(int32_t id) {
    std::erase_if(tasks, [&](const auto& t) { return t->id == id; });
  }
  void RemoveGroup(int32_t id) {
    std::erase_if(groups, [&](const auto& g) { return g->id == id; });
  }
};

Catalog& Design() {
  static Catalog catalog;
  return catalog;
}

class Task : public zelko::DataObject<TaskDetail> {
 public:
  int32_t progress = 0;
  Task() = default;
  explicit Task(const TaskDetail& detail) : DataObject(detail) {}
  // Looks up by detailId, the definition's id, which is separate from the record's own id. The
  // count shows how often Detail() had to ask here; it is mutable because this method is const,
  // and it is not among the saved fields.
  DetailPtr GetDetail() const override {
    ++lookups;
    return Design().Task(detailId);
  }
  mutable int lookups = 0;
  template <class V>
  void Fields(V& v) {
    DataObject::Fields(v);
    v("progress", progress);
  }
};
ZELKO_JSON(Task)
ZELKO_JSON_DEFINE(Task)

class TaskGroup : public zelko::GroupObject<TaskGroupDetail> {
 public:
  TaskGroup() = default;
  explicit TaskGroup(const TaskGroupDetail& detail) : GroupObject(detail) {}
  // Looks up by id itself: a group record shares the id of its definition, whereas a task keeps
  // the two apart.
  DetailPtr GetDetail() const override { return Design().Group(id); }
};

// The policies of the reconciliation, set by each test.
struct Policy {
  std::set<int32_t> noAutoCreate;  // group ids
  // Keeps new tasks out of a group that already has a record; the saved tasks of that group stay.
  std::set<int32_t> noUpdate;      // group ids
  std::set<int32_t> noCreate;      // task ids
};

Policy& Rules() {
  static Policy policy;
  return policy;
}

class UserTasks : public zelko::BaseUserDataGroup<Task, TaskDetail, TaskGroup, TaskGroupDetail> {
 public:
  // Goes through LocalData, so the first call after a start creates or reads the object and loads
  // it against Design(). The definitions must be in place by then.
  static UserTasks* Ins() { return zelko::LocalData::Get<UserTasks>(); }

  using BaseUserDataGroup::Add;
  using BaseUserDataGroup::GetOrCreateGroup;
  using BaseUserDataGroup::Remove;
  void Load() { OnLoad(); }

  std::vector<int32_t> Keys() const {
    std::vector<int32_t> out;
    for (const auto& [key, task] : datas) out.push_back(key);
    return out;
  }
  std::vector<int32_t> GroupKeys() const {
    std::vector<int32_t> out;
    for (const auto& [key, group] : groups) out.push_back(key);
    return out;
  }
  std::vector<int32_t> ListOf(int32_t groupId) {
    std::vector<int32_t> out;
    for (const auto& task : FindByGroup(groupId)) out.push_back(task->DetailId());
    return out;
  }

 protected:
  bool AutoCreateNewGroup(const GroupDetailPtr& group) override { return !Rules().noAutoCreate.contains(group->id); }
  bool CanCreateData(const DataDetailPtr& detail, const GroupPtr&) override {
    return !Rules().noCreate.contains(detail->id);
  }
  bool ShouldUpdateGroup(const GroupPtr& group) override { return !Rules().noUpdate.contains(group->id); }
  DataPtr CreateNew(const DataDetailPtr& detail) override { return std::make_shared<Task>(*detail); }
  DataDetailPtr FindDetail(int32_t detailId) override { return Design().Task(detailId); }
  std::vector<DataDetailPtr> FindDetailsByGroup(int32_t groupId) override {
    std::vector<DataDetailPtr> out;
    for (const auto& t : Design().tasks)
      if (t->groupId == groupId) out.push_back(t);
    return out;
  }
  GroupPtr CreateNewGroup(const GroupDetailPtr& group) override { return std::make_shared<TaskGroup>(*group); }
  GroupDetailPtr FindGroupDetail(int32_t groupId) override { return Design().Group(groupId); }
  // Null when the task points at a group without a definition; a load then drops the record, and
  // Add throws.
  GroupDetailPtr FindGroupDetail(const DataDetailPtr& detail) override { return Design().Group(detail->groupId); }
  std::vector<GroupDetailPtr> GroupDetails() override { return Design().groups; }
};

using Ids = std::vector<int32_t>;

class DataGroups : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Both shared objects are reset before a test first asks for UserTasks, since that call loads
    // at once.
    Rules() = Policy();
    // Groups 1 and 2; tasks 10, 11 in group 1 and 20 in group 2.
    Design() = Catalog();
    Design().groups = {std::make_shared<TaskGroupDetail>(1), std::make_shared<TaskGroupDetail>(2)};
    Design().tasks = {std::make_shared<TaskDetail>(10, 1, "Win"), std::make_shared<TaskDetail>(11, 1, "Play"),
                      std::make_shared<TaskDetail>(20, 2, "Spin")};
  }
  void TearDown() override {
    EngineTest::TearDown();
    Design() = Catalog();
  }
  // A fresh start on the same device.
  static void Restart() { platform::Application::Reset(); }

  template <class F>
  static void ExpectNullReference(F&& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const platform::NullReferenceException& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
};

TEST_F(DataGroups, ANewPlayerGetsAGroupAndARecordForEveryDefinition) {
  UserTasks* tasks = UserTasks::Ins();
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(tasks->Keys(), (Ids{10, 11, 20}));
  EXPECT_EQ(tasks->GroupKeys(), (Ids{1, 2}));
  EXPECT_EQ(tasks->ListOf(1), (Ids{10, 11}));
  EXPECT_EQ(tasks->ListOf(2), (Ids{20}));
  EXPECT_EQ(tasks->FindByGroup(1)[0], tasks->Find(10)) << "the list holds the same record object";
  EXPECT_EQ(tasks->Find(10)->ToString(), "Win");
  EXPECT_EQ(tasks->FindGroup(2)->Id(), 2);
  EXPECT_NE(tasks->Find(10)->Id(), tasks->Find(11)->Id()) << "own ids are drawn at random";
  EXPECT_FALSE(tasks->dirty) << "written at once as a new object";
}

TEST_F(DataGroups, ALoadDropsWhatLostItsDefinitionAndAddsWhatIsNew) {
  Design().groups.push_back(std::make_shared<TaskGroupDetail>(3));
  Design().tasks.push_back(std::make_shared<TaskDetail>(30, 3, "Lonely"));
  UserTasks* tasks = UserTasks::Ins();
  tasks->Find(10)->progress = 4;
  const int32_t ownId = tasks->Find(10)->Id();
  // This stored state, tasks 10, 11, 20 and 30 in groups 1, 2 and 3, is what the load after
  // Restart is matched against the changed definitions.
  tasks->Save();

  // Since the last save: task 11 was removed, task 20's group (2) was removed, task 30 was removed
  // from the still existing group 3, and task 12 was added to group 1.
  Design().RemoveTask(11);
  Design().RemoveGroup(2);
  Design().RemoveTask(30);
  Design().tasks.push_back(std::make_shared<TaskDetail>(12, 1, "New"));
  Restart();

  tasks = UserTasks::Ins();
  // 11 and 30 lost their own definition. 20 still has one, but its group 2 has none, and that is
  // enough to drop it.
  EXPECT_EQ(tasks->Keys(), (Ids{10, 12}));
  EXPECT_EQ(tasks->GroupKeys(), (Ids{1, 3}));
  EXPECT_EQ(tasks->ListOf(1), (Ids{10, 12}));
  EXPECT_EQ(tasks->Find(10)->progress, 4);
  EXPECT_EQ(tasks->Find(10)->Id(), ownId) << "a kept record keeps its own id";
  EXPECT_NE(tasks->Find(12)->Id(), 0);
  EXPECT_TRUE(tasks->FindByGroup(3).empty()) << "the group record stays with an empty list";
  ExpectNullReference([&] { tasks->FindByGroup(2); }, "Group id does not exists");
  EXPECT_FALSE(tasks->dirty) << "reconciling marks nothing dirty";
}

TEST_F(DataGroups, ARecordWhoseDefinitionMovedToAGroupThatIsGoneIsDropped) {
  UserTasks* tasks = UserTasks::Ins();
  tasks->Save();
  // Changes the definition in place, so task 20 and its old group 2 both still have definitions;
  // the missing group 9 alone makes the load drop the record.
  Design().Task(20)->groupId = 9;  // no group 9
  Restart();
  tasks = UserTasks::Ins();
  EXPECT_EQ(tasks->Keys(), (Ids{10, 11}));
  EXPECT_TRUE(tasks->FindByGroup(2).empty());
}

TEST_F(DataGroups, PoliciesDecideWhatTheLoadCreates) {
  // Group 1 exists already but is not updated, task 41 may not be made, task 42 is listed twice and
  // group 5 is not created.
  UserTasks plain;
  plain.Load();
  ASSERT_EQ(plain.Keys(), (Ids{10, 11, 20}));
  nlohmann::json saved;
  // The snapshot holds groups 1 and 2 with 10, 11 and 20, so group 1 counts as existing in the
  // second load, while groups 4 and 5 are new to it.
  plain.ToJson(saved);

  Design().groups.push_back(std::make_shared<TaskGroupDetail>(4));
  Design().tasks.push_back(std::make_shared<TaskDetail>(12, 1, "Skipped by group"));
  Design().tasks.push_back(std::make_shared<TaskDetail>(40, 4, "Made"));
  Design().tasks.push_back(std::make_shared<TaskDetail>(41, 4, "Refused"));
  auto twice = std::make_shared<TaskDetail>(42, 4, "Twice");
  Design().tasks.push_back(twice);
  Design().tasks.push_back(twice);
  Design().groups.push_back(std::make_shared<TaskGroupDetail>(5));
  Design().tasks.push_back(std::make_shared<TaskDetail>(50, 5, "Not auto"));
  Rules().noUpdate = {1};
  Rules().noCreate = {41};
  Rules().noAutoCreate = {5};

  UserTasks loaded;
  loaded.FromJson(saved);
  loaded.Load();
  // 10 and 11 stay although group 1 is not updated; 12 is skipped. In group 4, 40 is made, 41 is
  // refused and 42 is made once for its two entries. 50 has a definition, but its group is not
  // created, so it is not made either.
  EXPECT_EQ(loaded.Keys(), (Ids{10, 11, 20, 40, 42}));
  EXPECT_EQ(loaded.GroupKeys(), (Ids{1, 2, 4}));
  EXPECT_EQ(loaded.ListOf(4), (Ids{40, 42}));
  EXPECT_EQ(loaded.FindGroup(5), nullptr);
}

TEST_F(DataGroups, ARecordIsListedUnderItsGroupEvenWithoutAGroupRecord) {
  // Keeps both loads from making a record for group 2, so task 20 has to be put in by hand and
  // stays without one.
  Rules().noAutoCreate = {2};
  UserTasks first;
  first.Load();
  auto spin = std::make_shared<Task>(*Design().Task(20));
  first.datas[20] = spin;  // a record saved without its group record
  nlohmann::json saved;
  first.ToJson(saved);

  UserTasks loaded;
  loaded.FromJson(saved);
  loaded.Load();
  EXPECT_TRUE(loaded.Contains(20));
  EXPECT_EQ(loaded.FindGroup(2), nullptr);
  // The index entry follows from the record's definition, while FindByGroup asks for a group
  // record first. So the list exists, yet FindByGroup throws.
  ASSERT_NE(loaded.groupDataMap.Find(2), nullptr);
  EXPECT_EQ(loaded.groupDataMap.Find(2)->size(), 1u);
  ExpectNullReference([&] { loaded.FindByGroup(2); }, "Group id does not exists");
}

TEST_F(DataGroups, AFailedAddOrRemoveChangesNothing) {
  UserTasks* tasks = UserTasks::Ins();
  Design().groups.push_back(std::make_shared<TaskGroupDetail>(7));  // no group record yet
  Design().tasks.push_back(std::make_shared<TaskDetail>(70, 7, "No group record"));
  Design().tasks.push_back(std::make_shared<TaskDetail>(80, 8, "No group definition"));
  const Ids keys = tasks->Keys();

  struct Case {
    const char* what;
    std::shared_ptr<Task> record;
  };
  auto orphan = std::make_shared<Task>();
  orphan->Init(5, 99);  // no definition at all
  // The way to a group runs from record to definition to group definition to group record. Each
  // case breaks it at a different link, and Add answers with the same message.
  const std::vector<Case> cases{{"no group record", std::make_shared<Task>(*Design().Task(70))},
                                {"no group definition", std::make_shared<Task>(*Design().Task(80))},
                                {"no definition", orphan}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNullReference([&] { tasks->Add(c.record); }, "GroupDetail is null");
    EXPECT_EQ(tasks->Keys(), keys);
    EXPECT_FALSE(tasks->Contains(c.record->DetailId()));
  }

  // A record whose group vanished from the groups can not be removed either, and stays.
  auto win = tasks->Find(10);
  auto group = tasks->FindGroup(1);
  // The definitions and the index stay as they are, so the failure comes from the missing group
  // record alone. Remove has to notice it before it touches datas or the index.
  tasks->groups.Erase(1);
  ExpectNullReference([&] { tasks->Remove(win); }, "GroupDetail is null");
  EXPECT_EQ(tasks->Find(10), win);
  EXPECT_EQ(tasks->groupDataMap.Find(1)->size(), 2u);
  tasks->groups[1] = group;

  tasks->Add(nullptr);
  tasks->Remove(nullptr);
  EXPECT_EQ(tasks->Keys(), keys);
  EXPECT_TRUE(log_.Contains("can not add a null record"));
}

TEST_F(DataGroups, AddReplacesByDefinitionAndRemoveTakesOutOfBoth) {
  UserTasks* tasks = UserTasks::Ins();
  auto first = tasks->Find(10);
  auto second = std::make_shared<Task>(*Design().Task(10));
  tasks->Add(second);
  EXPECT_EQ(tasks->Find(10), second) << "one record per definition in datas";
  EXPECT_EQ(tasks->ListOf(1), (Ids{10, 11, 10})) << "both stay in the group's list";
  EXPECT_EQ(tasks->Keys(), (Ids{10, 11, 20})) << "the replaced key keeps its place";

  // first and second share definition id 10. datas is keyed by that id, so the entry goes although
  // it holds second by now. The list is searched by object, so first leaves it, and 11 and second
  // remain.
  tasks->Remove(first);
  EXPECT_FALSE(tasks->Contains(10)) << "the entry under the definition id goes";
  EXPECT_EQ(tasks->FindByGroup(1), (std::vector<std::shared_ptr<Task>>{tasks->Find(11), second}));

  auto group7 = std::make_shared<TaskGroupDetail>(7);
  Design().groups.push_back(group7);
  Design().tasks.push_back(std::make_shared<TaskDetail>(70, 7, "Late"));
  // Add does not make a missing group record but throws, so the record for group 7 has to exist
  // before task 70 is added.
  ASSERT_NE(tasks->GetOrCreateGroup(group7), nullptr);
  EXPECT_EQ(tasks->GetOrCreateGroup(group7), tasks->FindGroup(7)) << "made once";
  tasks->Add(std::make_shared<Task>(*Design().Task(70)));
  EXPECT_EQ(tasks->ListOf(7), (Ids{70}));
}

TEST_F(DataGroups, GroupListsAndRemovals) {
  UserTasks* tasks = UserTasks::Ins();
  // The reference matters: pop_back takes 11 out of groupDataMap itself, and the RemoveGroup(1)
  // further down depends on that.
  auto& live = tasks->FindByGroup(1);
  live.pop_back();
  EXPECT_EQ(tasks->ListOf(1), (Ids{10})) << "the list without a predicate is the live index";
  EXPECT_TRUE(tasks->Contains(11)) << "datas is untouched";

  tasks->Find(20)->progress = 3;
  const auto done = tasks->FindByGroup(2, [](const std::shared_ptr<Task>& t) { return t->progress > 0; });
  EXPECT_EQ(done.size(), 1u);
  auto none = tasks->FindByGroup(2, [](const std::shared_ptr<Task>&) { return false; });
  EXPECT_TRUE(none.empty());
  none.push_back(tasks->Find(10));
  EXPECT_EQ(tasks->ListOf(2), (Ids{20})) << "a filtered list is a copy";
  ExpectNullReference([&] { tasks->FindByGroup(9, [](const std::shared_ptr<Task>&) { return true; }); },
                      "Group id does not exists");

  auto all = tasks->FindAllGroups();
  EXPECT_EQ(all.size(), 2u);
  all.clear();
  EXPECT_EQ(tasks->FindAllGroups().size(), 2u);

  // Has to run before RemoveByGroup(9), which leaves an empty list under 9 and would make the null
  // check fail.
  tasks->RemoveGroup(9);
  EXPECT_EQ(tasks->Keys(), (Ids{10, 11, 20}));
  EXPECT_EQ(tasks->groupDataMap.Find(9), nullptr) << "nothing at all for an unknown group";
  tasks->RemoveByGroup(9);
  ASSERT_NE(tasks->groupDataMap.Find(9), nullptr) << "an empty list is left for the id";
  EXPECT_TRUE(tasks->groupDataMap.Find(9)->empty());

  tasks->RemoveByGroup(2);
  EXPECT_FALSE(tasks->Contains(20));
  EXPECT_NE(tasks->FindGroup(2), nullptr) << "the group record stays";
  EXPECT_TRUE(tasks->FindByGroup(2).empty());

  // The list of group 1 holds 10 alone since the pop_back, so 11 stays in datas although its
  // definition names this group.
  tasks->RemoveGroup(1);
  EXPECT_FALSE(tasks->Contains(10));
  EXPECT_TRUE(tasks->Contains(11)) << "only the records of the group's list go";
  EXPECT_EQ(tasks->FindGroup(1), nullptr);
  EXPECT_EQ(tasks->groupDataMap.Find(1), nullptr);
  EXPECT_EQ(tasks->Find(99), nullptr);
  EXPECT_EQ(tasks->FindGroup(99), nullptr);
}

TEST_F(DataGroups, ADetailIsKeptOnceFoundAndLookedUpAgainWhileMissing) {
  Task task;
  // Own id 1, definition id 77, which is not in the catalogue yet. The two Detail() calls miss and
  // make 2 lookups, the miss inside ToString makes 3, and the find makes 4. The later Detail() and
  // ToString() use the kept pointer and add none.
  task.Init(1, 77);
  EXPECT_EQ(task.Detail(), nullptr);
  EXPECT_EQ(task.Detail(), nullptr);
  EXPECT_EQ(task.lookups, 2);
  EXPECT_EQ(task.ToString(), "");
  EXPECT_EQ(task.lookups, 3);
  Design().tasks.push_back(std::make_shared<TaskDetail>(77, 1, "Found"));
  auto found = task.Detail();
  ASSERT_NE(found, nullptr);
  Design().RemoveTask(77);
  EXPECT_EQ(task.Detail(), found);
  EXPECT_EQ(task.ToString(), "Found");
  EXPECT_EQ(task.lookups, 4) << "kept once found";
  EXPECT_EQ(task.Id(), 1);
  EXPECT_EQ(task.DetailId(), 77);
}

TEST_F(DataGroups, TheSavedFormKeepsOrderAndFailsWhole) {
  UserTasks tasks;
  tasks.Load();
  tasks.Find(11)->progress = 8;
  nlohmann::json saved;
  tasks.ToJson(saved);
  // Each map is written as a list of [key, record] pairs, so [1][0] is the second key and [1][1]
  // its record. That keeps the order of the keys, which a plain nlohmann::json object would sort.
  EXPECT_EQ(saved["datas"].size(), 3u);
  EXPECT_EQ(saved["datas"][1][0], 11);
  EXPECT_EQ(saved["datas"][1][1]["progress"], 8);
  EXPECT_EQ(saved["groups"][0][1]["id"], 1);

  UserTasks back;
  back.FromJson(saved);
  EXPECT_EQ(back.Keys(), (Ids{10, 11, 20}));
  EXPECT_EQ(back.Find(11)->progress, 8);
  EXPECT_EQ(back.Find(11)->Id(), tasks.Find(11)->Id());

  // In turn: a pair without its record, a null record, an object in place of the list of pairs,
  // and a text as id.
  for (const char* bad : {R"({"datas": [[1]]})", R"({"datas": [[1, null]]})", R"({"groups": {"1": {}}})",
                          R"({"datas": [[1, {"id": "x"}]]})"}) {
    UserTasks broken;
    // Filled first, so that a partly applied read would show in Keys().
    broken.FromJson(saved);
    EXPECT_THROW(broken.FromJson(nlohmann::json::parse(bad)), nlohmann::json::exception) << bad;
    EXPECT_EQ(broken.Keys(), (Ids{10, 11, 20})) << "nothing replaced by a failed read: " << bad;
  }
}

}  // namespace
}  // namespace player_test
