/*
 * Checks how two list containers spread records over row views under a parent: views already there
 * are reused, surplus ones are hidden or destroyed, and lacking ones are copied from a template.
 * UIBaseListContainer is a component with a prefab of its own, while UIListContainer is a plain
 * object that copies the first view it finds. SetList has two forms: one binds through SetData and
 * then calls onUpdated, the other leaves binding to a function from the caller. RowView writes
 * each SetData into the shared Calls list, so tests can check the order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIBaseListContainer.h"
#include "core/ui/UIListContainer.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "support/EngineFixture.h"

namespace list_containers_test {

using platform::GameObject;
using platform::Ref;

struct Row {
  int id = 0;
  bool special = false;
};

// One list for the whole program, so entries outlive a test unless SetUp clears them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class RowView : public platform::Cloneable<RowView, zelko::BaseUIData<Row>> {
 public:
  // Stays -1 until the first SetData, which no record from Rows can produce.
  int bound = -1;
  int binds = 0;
  // Copied along with a view, so it shows which template a new view was made from.
  std::string kind = "plain";
  void SetData(Row row) override {
    bound = row.id;
    ++binds;
    Calls().push_back("set " + std::to_string(row.id));
  }
};

class RowList : public platform::Cloneable<RowList, zelko::UIBaseListContainer<Row, RowView>> {};

// Special records take their own template, as a shop takes an offer's own card.
class MixedRowList : public platform::Cloneable<MixedRowList, zelko::UIBaseListContainer<Row, RowView>> {
 public:
  Ref<RowView> specialPrefab;
  // Asked per record, so one list can mix templates; ordinary records fall back to the prefab of
  // the base class.
  RowView* GetPrefab(const Row& element, int index) override {
    return element.special ? specialPrefab.get() : UIBaseListContainer::GetPrefab(element, index);
  }
};

std::vector<Row> Rows(int n) {
  std::vector<Row> rows;
  // Ids are ten times the index, so a mix-up of the two shows: Rows(3) gives 0, 10, 20.
  for (int i = 0; i < n; ++i) rows.push_back({i * 10});
  return rows;
}

class ListContainersTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
    template_ = ObjectTemplates_RowView("plain");
  }
  // A template outside any list.
  static RowView* ObjectTemplates_RowView(const std::string& kind) {
    auto* object = platform::ObjectTemplates::Create("Row-" + kind);
    auto* view = object->AddComponent<RowView>();
    view->kind = kind;
    return view;
  }
  // A parent holding `n` views, the first `active` of them active.
  GameObject* Parent(int n, int active = -1) {
    auto* parent = GameObject::Create("Content");
    for (int i = 0; i < n; ++i) {
      auto* child = GameObject::Create("Row" + std::to_string(i), parent);
      child->AddComponent<RowView>();
      // The default of -1 leaves all views active; Parent(3, 1) keeps view 0 active and switches
      // off views 1 and 2.
      if (active >= 0 && i >= active) child->SetActive(false);
    }
    return parent;
  }
  // Gives the list a template from outside the parent, so emptying the parent cannot take the
  // template with it.
  RowList* MakeList(GameObject* parent) {
    auto* list = GameObject::Create("List")->AddComponent<RowList>();
    list->container = Ref<GameObject>(parent);
    list->prefab = Ref<RowView>(template_);
    return list;
  }
  // Passing true takes in inactive views, without which hidden rows would look the same as
  // destroyed ones.
  static std::vector<RowView*> Views(GameObject* parent) { return parent->GetComponentsInChildren<RowView>(true); }
  // Inactive views read as -99, so an old bound value on a hidden row cannot pass for a shown one,
  // and -1 still means active but never bound.
  static std::vector<int> Bound(const std::vector<RowView*>& views) {
    std::vector<int> out;
    for (auto* v : views) out.push_back(v->gameObject()->activeSelf() ? v->bound : -99);
    return out;
  }
  // Turns the held references into plain pointers that can be compared with the result of Views.
  template <class List>
  static std::vector<RowView*> Held(const List& refs) {
    std::vector<RowView*> out;
    for (const auto& r : refs) out.push_back(r.get());
    return out;
  }

  RowView* template_ = nullptr;
};

TEST_F(ListContainersTest, SurplusViewsAreHiddenOrDestroyed) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyRedundant" : "hide");
    GameObject* parent = Parent(5);
    const auto before = Views(parent);
    RowList* list = MakeList(parent);
    list->destroyRedundant = destroy;
    list->SetList(Rows(3));
    if (!destroy) {
      // Hiding keeps all five views in uiList, including the two that show nothing; destroying
      // cuts it to three.
      EXPECT_EQ(Held(list->uiList), before);
      EXPECT_EQ(Bound(Views(parent)), (std::vector<int>{0, 10, 20, -99, -99}));
    } else {
      EXPECT_EQ(Bound(Views(parent)), (std::vector<int>{0, 10, 20})) << "destroyed ones leave the parent at once";
      EXPECT_EQ(list->uiList.size(), 3u);
      // The reference has to be made before Step: the view has already left the parent, but the
      // object itself is gone only after the step.
      Ref<RowView> gone(before[3]);
      Step();
      EXPECT_FALSE(gone);
      list->SetList(Rows(5));
      const auto after = Views(parent);
      ASSERT_EQ(after.size(), 5u);
      // The three views that survived are reused and only indexes 3 and 4 are new.
      EXPECT_EQ(after[0], before[0]);
      EXPECT_NE(after[3], before[3]);
      EXPECT_EQ(after[3]->kind, "plain") << "made from the prefab";
      EXPECT_EQ(Bound(after), (std::vector<int>{0, 10, 20, 30, 40}));
    }
  }
}

TEST_F(ListContainersTest, TheBaseContainerCanDropEveryViewAndRebuildFromItsPrefab) {
  GameObject* parent = Parent(3);
  RowList* list = MakeList(parent);
  list->destroyRedundant = true;
  // No view has to be spared here, because new ones come from the prefab and not from the parent.
  list->SetList({});
  EXPECT_TRUE(Views(parent).empty());
  EXPECT_TRUE(list->uiList.empty());
  list->SetList(Rows(2));
  const auto views = Views(parent);
  ASSERT_EQ(views.size(), 2u);
  // The name proves the origin: a reused view would be called Row0, while a copy carries the name
  // of the template with "(Clone)" added.
  EXPECT_EQ(views[0]->gameObject()->name(), "Row-plain(Clone)");
  EXPECT_EQ(Bound(views), (std::vector<int>{0, 10}));
}

TEST_F(ListContainersTest, TheEmbeddedContainerKeepsItsFirstViewAsTheTemplate) {
  GameObject* parent = Parent(3);
  const auto before = Views(parent);
  // Marks the first view, so that a copy of it can be told from the default "plain".
  before[0]->kind = "first";
  zelko::UIListContainer<Row, RowView> list;
  list.destroyRedundant = true;
  // Even with destroyRedundant set, the first view survives an empty list. It is only switched
  // off, since without it the next SetList would have nothing to copy.
  list.SetList(parent, std::vector<Row>{});
  ASSERT_EQ(Views(parent).size(), 1u);
  EXPECT_EQ(Views(parent)[0], before[0]);
  EXPECT_FALSE(before[0]->gameObject()->activeSelf());
  EXPECT_EQ(list.listContainer.get(), parent);

  list.SetList(parent, Rows(2));
  const auto after = Views(parent);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  // The template doubles as row 0: it is switched on again and bound to the first record.
  EXPECT_TRUE(after[0]->gameObject()->activeSelf());
  EXPECT_EQ(after[1]->kind, "first") << "a copy of the first view";
  EXPECT_EQ(Bound(after), (std::vector<int>{0, 10}));
}

TEST_F(ListContainersTest, AnEmbeddedContainerWithoutAnyViewCannotBuild) {
  GameObject* parent = Parent(0);
  zelko::UIListContainer<Row, RowView> list;
  // An empty list passes because nothing has to be made. The first record then needs view 0 as a
  // template, and there is none.
  list.SetList(parent, std::vector<Row>{});
  EXPECT_THROW(list.SetList(parent, Rows(1)), std::out_of_range);
}

TEST_F(ListContainersTest, ReplacingBuildsLeaveOnlyFreshViews) {
  GameObject* parent = Parent(2);
  RowList* list = MakeList(parent);
  list->replacePrefab = true;
  // The second round starts from the three views made in the first, so this also covers replacing
  // views that the list built itself, with a count that already fits.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto before = Views(parent);
    // References and not plain pointers, because they are tested after Step has destroyed the
    // views.
    std::vector<Ref<RowView>> old(before.begin(), before.end());
    list->SetList(Rows(3));
    const auto after = Views(parent);
    ASSERT_EQ(after.size(), 3u);
    for (auto* v : after) {
      EXPECT_TRUE(v->gameObject()->activeSelf());
      // No old view may be reused, even though two or three of them were at hand.
      EXPECT_EQ(std::find(before.begin(), before.end(), v), before.end());
    }
    EXPECT_EQ(Bound(after), (std::vector<int>{0, 10, 20}));
    Step();
    for (auto& o : old) EXPECT_FALSE(o);
  }

  // The embedded one copies the outgoing first view for index 0.
  GameObject* other = Parent(1);
  // The mark must reach both new views although the view that carries it is itself replaced, so
  // the copy has to draw on it before it is lost.
  Views(other)[0]->kind = "authored";
  zelko::UIListContainer<Row, RowView> embedded;
  embedded.replacePrefab = true;
  embedded.SetList(other, Rows(2));
  const auto views = Views(other);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->kind, "authored");
  EXPECT_EQ(views[1]->kind, "authored");
  EXPECT_EQ(Bound(views), (std::vector<int>{0, 10}));
}

TEST_F(ListContainersTest, AMissingParentOnlyClearsTheHeldViews) {
  GameObject* parent = Parent(2);
  RowList* list = MakeList(parent);
  int updates = 0;
  list->SetList(Rows(2), [&](RowView*) { ++updates; });
  // With no parent, SetList drops the held views and goes no further: the five new records and the
  // new callback are both ignored.
  list->container.reset();
  list->SetList(Rows(5), [&](RowView*) { updates += 100; });
  EXPECT_TRUE(list->uiList.empty());
  EXPECT_EQ(list->List().size(), 2u);
  ASSERT_TRUE(list->onUpdated);
  list->onUpdated(nullptr);
  // Two binds plus the direct call make 3; had the new callback been stored, the direct call would
  // have made it 102.
  EXPECT_EQ(updates, 3) << "the old callback stays";

  zelko::UIListContainer<Row, RowView> embedded;
  embedded.SetList(parent, Rows(1));
  embedded.SetList(nullptr, Rows(4));
  EXPECT_TRUE(embedded.UIList.empty());
  // A null parent does not overwrite the stored one, and the record from the call before it stays
  // too.
  EXPECT_EQ(embedded.listContainer.get(), parent);
  EXPECT_EQ(embedded.List().size(), 1u);
}

TEST_F(ListContainersTest, OnUpdatedFollowsEachBindInRecordOrder) {
  // One view is reused and two are made, and the order of bind and callback must be the same for
  // both kinds.
  GameObject* parent = Parent(1);
  RowList* list = MakeList(parent);
  list->SetList(Rows(3), [](RowView* v) { Calls().push_back("updated " + std::to_string(v->bound)); });
  EXPECT_EQ(Calls(), (std::vector<std::string>{"set 0", "updated 0", "set 10", "updated 10", "set 20", "updated 20"}));
  EXPECT_EQ(list->List().size(), 3u);
  EXPECT_EQ(list->List()[2].id, 20);
}

TEST_F(ListContainersTest, ViewsAreTakenInHierarchyOrderWithTheParentAndInactiveOnes) {
  auto* parent = GameObject::Create("Content");
  parent->AddComponent<RowView>();
  auto* a = GameObject::Create("A", parent);
  a->AddComponent<RowView>();
  GameObject::Create("A1", a)->AddComponent<RowView>();
  auto* b = GameObject::Create("B", parent);
  b->AddComponent<RowView>();
  b->SetActive(false);
  RowList* list = MakeList(parent);
  // Four records for four views, so nothing is made. The search is depth first and begins with the
  // parent itself, which puts A1 before B.
  list->SetList(Rows(4));
  std::vector<std::string> names;
  for (auto* v : Held(list->uiList)) names.push_back(v->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Content", "A", "A1", "B"}));
  EXPECT_TRUE(b->activeSelf());
  // B was inactive, yet it is taken as the fourth view, switched on and given id 30.
  EXPECT_EQ(b->GetComponent<RowView>()->bound, 30);
}

TEST_F(ListContainersTest, ATemplateCanBeChosenPerRecord) {
  // An empty parent means that each record has its view made, so each template choice is visible.
  GameObject* parent = Parent(0);
  auto* list = GameObject::Create("List")->AddComponent<MixedRowList>();
  list->container = Ref<GameObject>(parent);
  list->prefab = Ref<RowView>(template_);
  list->specialPrefab = Ref<RowView>(ObjectTemplates_RowView("special"));
  list->SetList({{1}, {2, true}, {3}});
  std::vector<std::string> kinds;
  for (auto* v : Views(parent)) kinds.push_back(v->kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"plain", "special", "plain"}));
}

TEST_F(ListContainersTest, TheCallerBindsInTheSecondForm) {
  for (bool embeddedForm : {false, true}) {
    SCOPED_TRACE(embeddedForm ? "UIListContainer" : "UIBaseListContainer");
    Calls().clear();
    GameObject* parent = Parent(3, 1);  // one active view, two inactive
    const auto before = Views(parent);
    std::vector<std::string> seen;
    auto bind = [&](const Row& row, RowView* view, int index) {
      seen.push_back(std::to_string(index) + ":" + std::to_string(row.id) + ":" + view->kind);
    };
    // Filled inside the branches because the embedded list ends with its block; the views belong
    // to the parent and remain.
    std::vector<RowView*> held;
    if (embeddedForm) {
      zelko::UIListContainer<Row, RowView> list;
      before[0]->kind = "first";
      list.SetList(parent, Rows(2), bind);
      held = Held(list.UIList);
      EXPECT_TRUE(list.List().empty()) << "the records are not kept";
      // Held views are reused as they are on the next call.
      list.SetList(parent, Rows(1), bind);
      // One record after two still leaves both views held: this form does not shorten the list.
      EXPECT_EQ(Held(list.UIList), held);
    } else {
      RowList* list = MakeList(parent);
      list->SetList(parent, Rows(2), bind);
      held = Held(list->uiList);
      EXPECT_TRUE(list->List().empty());
    }
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], before[0]);
    EXPECT_NE(held[1], before[1]) << "inactive views are not taken: a new one is made";
    // The made view shows its source: the component copies its prefab, the embedded list copies
    // view 0, marked "first" above.
    const std::string made = embeddedForm ? "first" : "plain";
    // The embedded round adds a third entry with its second call, so only the first two are
    // compared.
    EXPECT_EQ(seen[0], "0:0:" + std::string(embeddedForm ? "first" : "plain"));
    EXPECT_EQ(seen[1], "1:10:" + made);
    EXPECT_TRUE(Calls().empty()) << "SetData is not called";
  }
}

}  // namespace list_containers_test
