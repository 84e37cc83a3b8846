// Switchers push a change to every target before they tell anyone; a group keeps one member on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/Localization.h"
#include "platform/ui/Localize.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UISwitcherGroup.h"

using namespace platform;
using namespace zelko;

namespace {

// A target that writes "<tag> <state>" when set.
class RecordingTarget : public UISwitchTarget {
 public:
  // Null until MakeSwitcher or a test points it at the fixture's log; a target without a log still
  // takes its state and records nothing.
  std::vector<std::string>* out = nullptr;
  std::string tag;
  void set_On(bool value) override {
    // The base setter still runs, so the target behaves as an ordinary one and the record is only
    // an addition.
    UISwitchTarget::set_On(value);
    if (out) out->push_back(tag + (value ? " on" : " off"));
  }
};

// Targets and OnSwitched handlers write to the one list, seen_, so a single comparison checks both
// what happened and in which order.
class SwitcherTest : public widget_test::WidgetTest {
 protected:
  // Builds a switcher whose targets write "<name>.<index> on" or "off", such as "S.0 on". With
  // targets = 0 only the OnSwitched entries remain.
  UISwitcher* MakeSwitcher(const std::string& name, GameObject* parent, bool on, int targets = 2) {
    auto* object = MakeRect(name, parent, {100, 100})->gameObject();
    auto* switcher = object->AddComponent<UISwitcher>();
    // Assigned to the field and not through set_On, so building a switcher pushes nothing and
    // raises no event.
    switcher->on = on;
    for (int i = 0; i < targets; ++i) {
      auto* target = MakeRect(name + " target" + std::to_string(i), object, {10, 10})->gameObject()->AddComponent<RecordingTarget>();
      target->out = &seen_;
      target->tag = name + "." + std::to_string(i);
      switcher->targets.push_back(Ref<UISwitchTarget>(target));
    }
    // The name is captured by copy because the handler is called long after this function has
    // returned.
    switcher->OnSwitched.Add([this, name](bool v) { seen_.push_back(name + " switched " + (v ? "on" : "off")); });
    return switcher;
  }
  std::vector<std::string> seen_;
};

TEST_F(SwitcherTest, AChangeReachesEveryTargetInOrderBeforeOnSwitched) {
  UISwitcher* s = MakeSwitcher("S", canvas_, false);
  Step();
  // The list holds no "S switched off": the push at start reaches the targets, but OnSwitched is
  // not raised for the authored state.
  EXPECT_EQ(seen_, (std::vector<std::string>{"S.0 off", "S.1 off"})) << "targets show the authored state at start";
  seen_.clear();
  s->set_On(true);
  EXPECT_EQ(seen_, (std::vector<std::string>{"S.0 on", "S.1 on", "S switched on"}));
  seen_.clear();
  s->set_On(true);
  EXPECT_TRUE(seen_.empty()) << "the state it has: no target update, no OnSwitched";
}

// The switcher goes from on to off while SelfOff is true, then from off to on with SelfOff false,
// and the third toggle is refused. SelfOff therefore blocks only the way from on to off.
TEST_F(SwitcherTest, ToggleKeepsAnOnSwitcherOnWhenItMayNotSwitchItselfOff) {
  UISwitcher* s = MakeSwitcher("S", canvas_, true, 0);
  s->Toggle();
  EXPECT_FALSE(s->On()) << "SelfOff is on by default";
  s->set_SelfOff(false);
  s->Toggle();
  EXPECT_TRUE(s->On()) << "an off switcher switches on";
  // The first two toggles each left an OnSwitched entry. They are dropped so that an empty list
  // proves the refused toggle raised nothing.
  seen_.clear();
  s->Toggle();
  EXPECT_TRUE(s->On());
  EXPECT_TRUE(seen_.empty());
}

TEST_F(SwitcherTest, TheThreeTargetsShowTheStateTheirWay) {
  Localization::AddTerm("TXT_ON", "English", "Yes");
  Localization::AddTerm("TXT_OFF", "English", "No");
  auto* object = MakeRect("S", canvas_, {100, 100})->gameObject();
  auto* colour = MakeRect("Colour", object, {10, 10})->gameObject();
  auto* image = colour->AddComponent<Image>();
  auto* colourTarget = colour->AddComponent<UISwitchColorTarget>();
  auto* sprite = MakeRect("Sprite", object, {10, 10})->gameObject();
  auto* spriteImage = sprite->AddComponent<Image>();
  auto* spriteTarget = sprite->AddComponent<UISwitchImageTarget>();
  spriteTarget->on = "toggleOn";
  spriteTarget->off = "toggleOff";
  auto* termLabel = MakeRect("Term", object, {10, 10})->gameObject();
  auto* term = termLabel->AddComponent<Text>();
  // This component is the only difference between the two labels, whose targets carry the same
  // strings: here "TXT_OFF" is looked up and shown as "No", while the plain label shows "TXT_OFF".
  termLabel->AddComponent<Localize>();
  auto* termTarget = termLabel->AddComponent<UISwitchTextTarget>();
  termTarget->on = "TXT_ON";
  termTarget->off = "TXT_OFF";
  auto* plainLabel = MakeRect("Plain", object, {10, 10})->gameObject();
  auto* plain = plainLabel->AddComponent<Text>();
  auto* plainTarget = plainLabel->AddComponent<UISwitchTextTarget>();
  plainTarget->on = "TXT_ON";
  plainTarget->off = "TXT_OFF";
  auto* switcher = object->AddComponent<UISwitcher>();
  // The four pointers have different types, so the list names the base type to let one loop add
  // them all.
  for (UISwitchTarget* t : std::vector<UISwitchTarget*>{colourTarget, spriteTarget, termTarget, plainTarget})
    switcher->targets.push_back(Ref<UISwitchTarget>(t));
  // The switcher was never given a state, so this start pushes its default, off, to the four
  // targets.
  Step();
  EXPECT_EQ(image->color(), Color(1, 0, 0, 1)) << "off: red by default";
  EXPECT_EQ(spriteImage->sprite(), "toggleOff");
  EXPECT_EQ(term->text(), "No") << "a label with a localisation component shows the translation";
  EXPECT_EQ(plain->text(), "TXT_OFF") << "a plain label shows the text itself";
  switcher->set_On(true);
  EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
  EXPECT_EQ(spriteImage->sprite(), "toggleOn");
  EXPECT_EQ(term->text(), "Yes");
  EXPECT_EQ(plain->text(), "TXT_ON");
  EXPECT_TRUE(termTarget->On());
}

// Unlike a plain UISwitcher, the button variant pushes nothing at start, so its targets keep their
// authored look until the first click.
TEST_F(SwitcherTest, ASwitcherButtonFlipsOnClickAndLeavesItsTargetsAloneAtStart) {
  auto* button = MakeButton("B", canvas_, {200, 100});
  auto* target = MakeRect("T", button->gameObject(), {10, 10})->gameObject()->AddComponent<RecordingTarget>();
  target->out = &seen_;
  target->tag = "T";
  auto* s = button->gameObject()->AddComponent<UISwitcherButton>();
  s->targets.push_back(Ref<UISwitchTarget>(target));
  Step();
  EXPECT_TRUE(seen_.empty()) << "no push at start";
  // The point has to fall inside the 200 x 100 button, or the tap flips nothing.
  Tap({500, 1000});
  EXPECT_TRUE(s->On());
  // No OnSwitched handler was added to this switcher, so the target's entry is the only one
  // expected.
  EXPECT_EQ(seen_, (std::vector<std::string>{"T on"}));
  Tap({500, 1000});
  EXPECT_FALSE(s->On());
}

class GroupTest : public SwitcherTest {
 protected:
  // Returns a group that has already started, with an empty log, so a test sees only the changes
  // it makes itself.
  UISwitcherGroup* MakeGroup(std::vector<bool> states) {
    auto* object = MakeRect("Group", canvas_, {500, 500})->gameObject();
    // The parent stays inactive until the members and the group are all in place, so the group
    // starts with its complete set of members and not with a part of it.
    object->SetActive(false);
    // Members are named by position: {false, true, true} gives A off, B on and C on, each with one
    // target, such as "B.0".
    for (size_t i = 0; i < states.size(); ++i)
      members_.push_back(MakeSwitcher(std::string(1, static_cast<char>('A' + i)), object, states[i], 1));
    auto* group = object->AddComponent<UISwitcherGroup>();
    object->SetActive(true);
    Step();
    // Drops the start pushes and whatever the group switched while settling on one member.
    seen_.clear();
    return group;
  }
  // In the order of creation under the group, so members_[i] belongs to states[i].
  std::vector<UISwitcher*> members_;
};

// With nothing on, the group picks no member itself. B is then switched on and becomes switcherOn,
// its second toggle is refused, and switching C on is what turns B off.
TEST_F(GroupTest, AllOffAtStartStayOffUntilOneIsSwitchedOnWhichThenStaysTheOnlyOne) {
  auto* group = MakeGroup({false, false, false});
  EXPECT_EQ(group->switcherOn.get(), nullptr);
  for (auto* m : members_) EXPECT_FALSE(m->On());
  members_[1]->Toggle();
  EXPECT_EQ(group->switcherOn.get(), members_[1]);
  members_[1]->Toggle();
  EXPECT_TRUE(members_[1]->On()) << "a member cannot switch itself off";
  members_[2]->Toggle();
  EXPECT_FALSE(members_[1]->On());
  EXPECT_TRUE(members_[2]->On());
}

// A is off while B and C are both authored on. The group keeps B, the earlier of the two, and has
// switched C off by the time MakeGroup returns.
TEST_F(GroupTest, TwoOnAtStartKeepTheFirstInHierarchyOrder) {
  auto* group = MakeGroup({false, true, true});
  EXPECT_EQ(group->switcherOn.get(), members_[1]);
  EXPECT_TRUE(members_[1]->On());
  EXPECT_FALSE(members_[2]->On());
}

// The group acts on B's change only after B has told its own listeners. For a moment both members
// are on: a handler of B's OnSwitched that runs before the group's still finds A's target showing
// on.
TEST_F(GroupTest, SwitchingBOnShowsBFirstThenSwitchesAOff) {
  auto* group = MakeGroup({true, false});
  members_[1]->set_On(true);
  EXPECT_EQ(seen_, (std::vector<std::string>{"B.0 on", "B switched on", "A.0 off", "A switched off"}));
  EXPECT_EQ(group->switcherOn.get(), members_[1]);
}

TEST_F(GroupTest, AGroupThatIsGoneNoLongerHearsItsMembers) {
  auto* group = MakeGroup({true, false});
  // Only the group component is destroyed. Its object and the members below it live on, which is
  // why they can still be used here.
  DestroyImmediate(group);
  members_[1]->set_On(true);
  EXPECT_TRUE(members_[0]->On()) << "nothing switched A off";
  // The one handler left is the recording one that MakeSwitcher added.
  EXPECT_EQ(members_[0]->OnSwitched.Count(), 1u) << "the group's handler left with it";
}

}  // namespace
