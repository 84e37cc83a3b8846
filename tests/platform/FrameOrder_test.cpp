// The order of the engine's calls within frames when components change each other mid-frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/Task.h"
#include "LifecycleRecorder.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

using lifecycle_test::Calls;
using Scripted = lifecycle_test::Recorder;

// Keeps named recorders and the shared list of their calls. Its members are public because the
// tables of cases and a coroutine reach them through a reference or pointer to the fixture.
class FrameOrder : public lifecycle_test::RecordingTest {
 public:
  // Awake and OnEnable are recorded before this returns, so tests clear the list if they only care
  // about the frame. Reusing a name replaces its entry in the map.
  Scripted* Make(const std::string& name) {
    auto* c = GameObject::Create(name)->AddComponent<Scripted>(name);
    made[name] = c;
    return c;
  }
  // Made, stepped past their starts, and the record cleared.
  void MakeStarted(std::initializer_list<const char*> names) {
    for (const char* n : names) Make(n);
    Step();
    calls.clear();
  }
  // at() throws on a name that was not made, where the map's own operator[] would insert a null
  // pointer.
  Scripted* operator[](const std::string& name) { return made.at(name); }

  using RecordingTest::calls;
  // The pointers own nothing. The entry of a destroyed component stays behind and must not be
  // followed until Make has set it anew.
  std::map<std::string, Scripted*> made;
};

TEST_F(FrameOrder, PassesGoInRegistrationOrderEvenAfterADisable) {
  MakeStarted({"a", "b", "c"});
  made["a"]->set_enabled(false);
  // A whole frame passes while a is disabled, so its place has to survive being left out of a
  // pass, not just a quick toggle.
  Step();
  made["a"]->set_enabled(true);
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(FrameOrder, ChangesMadeByAnUpdateTakeEffectWhenTheirTurnComes) {
  struct Case {
    const char* name;
    const char* actor;  // the component whose Update acts
    // Takes the fixture so that components are looked up when the action runs; the table is built
    // before they exist, and each case makes new ones.
    std::function<void(FrameOrder&)> act;
    Calls expected;
  };
  // The actor's own Update is recorded before its script acts, so the effects of the script follow
  // it in each list. Disabling and immediate destruction call their hooks on the spot, in the
  // middle of the update pass.
  const Case cases[] = {
      {"an earlier one disables a later one: neither its update nor its late update",
       "a",
       [](FrameOrder& t) { t["c"]->set_enabled(false); },
       {"a.Update", "c.OnDisable", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"a later one disables an earlier one: updated already, no late update",
       "c",
       [](FrameOrder& t) { t["a"]->set_enabled(false); },
       {"a.Update", "b.Update", "c.Update", "a.OnDisable", "b.LateUpdate", "c.LateUpdate"}},
      {"an earlier one destroys a later one at once",
       "a",
       [](FrameOrder& t) { DestroyImmediate(t["b"]->gameObject()); },
       {"a.Update", "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
      {"a deferred destroy waits for the end of the frame",
       "a",
       [](FrameOrder& t) { Destroy(t["b"]->gameObject()); },
       {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "b.OnDisable",
        "b.OnDestroy"}},
      {"an earlier one deactivates a later object",
       "b",
       [](FrameOrder& t) { t["c"]->gameObject()->SetActive(false); },
       {"a.Update", "b.Update", "c.OnDisable", "a.LateUpdate", "b.LateUpdate"}},
      {"one disables itself: no late update",
       "b",
       [](FrameOrder& t) { t["b"]->set_enabled(false); },
       {"a.Update", "b.Update", "b.OnDisable", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the scene of the case before, whose components would otherwise add their calls to
    // this one.
    Application::Reset();
    MakeStarted({"a", "b", "c"});
    // Holding the case by reference works because the table outlives the single step in which the
    // script runs.
    made[c.actor]->script["Update"] = [this, &c] { c.act(*this); };
    Step();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(FrameOrder, ReEnabledMidFrameAComponentLaterInOrderIsUpdatedInThatFrame) {
  MakeStarted({"a", "b", "c"});
  made["c"]->set_enabled(false);
  made["a"]->set_enabled(false);
  Step();
  calls.clear();
  // b re-enables both: c comes after b and is updated at once; a's turn has passed.
  made["b"]->script["Update"] = [this] {
    made["c"]->set_enabled(true);
    made["a"]->set_enabled(true);
  };
  Step();
  // Both OnEnable calls happen inside b's Update. a misses the update pass but takes part in the
  // late one, which had not begun; it started in an earlier frame, so nothing holds it back.
  EXPECT_EQ(calls, (Calls{"b.Update", "c.OnEnable", "a.OnEnable", "c.Update", "a.LateUpdate", "b.LateUpdate",
                          "c.LateUpdate"}));
}

TEST_F(FrameOrder, ComponentsAddedMidFrameStartBeforeTheirFirstUpdateInTheNextFrame) {
  struct Case {
    const char* name;
    const char* hook;  // where a adds "n"
  };
  const Case cases[] = {{"added in Start", "Start"}, {"added in Update", "Update"}, {"added in LateUpdate", "LateUpdate"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    calls.clear();
    auto* a = Make("a");
    // A script runs once by default, so the second frame does not add another n.
    a->script[c.hook] = [this] { Make("n"); };
    Step();
    const Calls first = calls;
    // Whichever hook adds it, even Start, the newcomer takes part in none of the passes of the
    // frame under way.
    EXPECT_EQ(std::count(first.begin(), first.end(), "n.Start"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "n.Update"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "n.LateUpdate"), 0);
    calls.clear();
    Step();
    // Starts are a pass of their own before the updates, so n starts ahead of a's update although
    // a was registered first.
    EXPECT_EQ(calls, (Calls{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
  }
}

TEST_F(FrameOrder, AComponentAddedByAWaitBetweenUpdatesAndLateUpdatesStartsNextFrame) {
  MakeStarted({"a"});
  // The fixture goes in as a parameter because a coroutine copies its parameters into its own
  // frame. A capture would stay in the lambda object and be read through it after the wait.
  auto wait = [](FrameOrder* t) -> Task<void> {
    co_await NextFrame();
    t->Make("w");
  };
  wait(this).Forget();
  Step();
  // The wait resumes after the updates and before the late updates. w is awake and enabled by then
  // but has not started, so it gets no LateUpdate in this frame.
  EXPECT_EQ(calls, (Calls{"a.Update", "w.Awake", "w.OnEnable", "a.LateUpdate"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"w.Start", "a.Update", "w.Update", "a.LateUpdate", "w.LateUpdate"}));
}

TEST_F(FrameOrder, StartsGoInOrderAndMayEnableOrDisableOthersWaitingToStart) {
  auto* a = Make("a");
  auto* b = Make("b");
  auto* c = Make("c");
  b->set_enabled(false);
  // a's Start enables b, which starts in this pass since its turn is still to come; c disables itself.
  a->script["Start"] = [b] { b->set_enabled(true); };
  c->script["Start"] = [c] { c->set_enabled(false); };
  calls.clear();
  Step();
  // b starts between a and c, in its registered place, and is updated in the same frame. c started
  // but is disabled before the update pass, so it gets neither update.
  EXPECT_EQ(calls, (Calls{"a.Start", "b.OnEnable", "b.Start", "c.Start", "c.OnDisable", "a.Update", "b.Update",
                          "a.LateUpdate", "b.LateUpdate"}));
  // One that disabled itself in its Start has started: enabled again, it is only updated.
  calls.clear();
  c->set_enabled(true);
  Step();
  EXPECT_EQ(calls, (Calls{"c.OnEnable", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                          "c.LateUpdate"}));
}

TEST_F(FrameOrder, AStartDestroyingALaterComponentSkipsIt) {
  auto* a = Make("a");
  auto* b = Make("b");
  // Destroys only the component; its object stays. b was enabled, so it gets OnDisable before
  // OnDestroy even though it never started.
  a->script["Start"] = [b] { DestroyImmediate(b); };
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"a.Start", "b.OnDisable", "b.OnDestroy", "a.Update", "a.LateUpdate"}));
}

TEST_F(FrameOrder, FailuresAreLoggedAndTheFrameGoesOn) {
  struct Case {
    const char* name;
    const char* hook;
    Calls expected;  // the first frame
  };
  const Case cases[] = {
      {"a failing Start: still updated", "Start",
       {"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"a failing Update: still late-updated, the others updated", "Update",
       {"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"a failing LateUpdate", "LateUpdate",
       {"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    calls.clear();
    log_.Clear();
    auto* a = Make("a");
    // Keeps the script in place after its first run, so that it throws again in the next frame.
    a->once = false;
    a->script[c.hook] = [] { throw std::runtime_error("scripted failure"); };
    Make("b");
    calls.clear();
    Step();
    EXPECT_EQ(calls, c.expected);
    // The entry names the hook and the object as well as the exception's text, which is enough to
    // find the component.
    EXPECT_TRUE(log_.Contains(std::string("Exception in ") + c.hook + " of 'a': scripted failure"));
    // And again next frame: a failure never takes the component out of the loop.
    calls.clear();
    Step();
    // A failed Start counts as done: it is not tried again, and the component is simply updated.
    // For the other two hooks this second frame throws once more.
    EXPECT_EQ(calls, (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  }
  struct Odd : Component {
    // An int does not derive from std::exception and has no message, so it takes the path for
    // unknown exceptions.
    void Update() override { throw 42; }
  };
  GameObject::Create("odd")->AddComponent<Odd>();
  Step();
  Step();
  EXPECT_TRUE(log_.Contains("Unknown exception in Update"));
}

// Hooks from a base class, from a class added without its type known, and from a copy.
struct Counted : Component {
  int updates = 0, lates = 0, starts = 0;
};
// Overrides the hooks one level above the class that is added, so looking only at the members
// Derived itself declares would miss them.
struct UpdatesInBase : Counted {
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};
struct Derived : UpdatesInBase {};
// Overrides only the late update and can be copied, to check that an instance made by copying is
// also entered in that pass.
struct LateOnly : CopyableComponent {
  int lates = 0;
  void LateUpdate() override { ++lates; }
  PLATFORM_CLONE_BY_COPY(LateOnly)
};

TEST_F(FrameOrder, EveryOverriddenCallIsMadeHoweverTheComponentWasMade) {
  auto* o = GameObject::Create("o");
  auto* derived = o->AddComponent<Derived>();
  auto made = std::make_shared<Derived>();
  Derived* untyped = made.get();
  // Passed as a plain Component, so the static type says nothing about which hooks are overridden;
  // that has to come from the object itself.
  o->AddComponent(std::shared_ptr<Component>(made));
  auto* late = GameObject::Create("late")->AddComponent<LateOnly>();
  // Copied before a frame has run, so its counter starts at zero and the two late updates it ends
  // with are its own.
  auto* copy = Instantiate(late);
  ASSERT_NE(copy, nullptr);
  Step();
  Step();
  // One start and two updates over two frames: the start comes in the same frame as the first
  // update.
  EXPECT_EQ(derived->starts, 1);
  EXPECT_EQ(derived->updates, 2);
  EXPECT_EQ(untyped->starts, 1);
  EXPECT_EQ(untyped->updates, 2);
  EXPECT_EQ(late->lates, 2);
  EXPECT_EQ(copy->lates, 2);
}

}  // namespace

TEST_F(FrameOrder, EachComponentStartsOnceWhenFirstEnabledWhateverHappenedBefore) {
  auto* a = Make("a");
  auto* b = Make("b");
  auto* c = Make("c");
  auto* d = Make("d");
  b->set_enabled(false);
  c->set_enabled(false);
  d->set_enabled(false);
  // Frames pass while b, c and d are disabled, so their starts are still owed when the record is
  // cleared.
  Step();
  Step();
  // Disabled and enabled again before any frame: one start; destroyed while waiting: none.
  calls.clear();
  b->set_enabled(true);
  b->set_enabled(false);
  b->set_enabled(true);
  DestroyImmediate(d);
  Step();
  // d was not enabled, so it is destroyed without an OnDisable. Enabling b twice leaves one start,
  // taken before the updates.
  EXPECT_EQ(calls, (Calls{"b.OnEnable", "b.OnDisable", "b.OnEnable", "d.OnDestroy", "b.Start", "a.Update",
                          "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  // Several frames disabled, then enabled: it starts in the next frame, once.
  c->set_enabled(true);
  // Cleared after the enabling, so that c's OnEnable is left out and its Start can be checked as
  // the first call.
  calls.clear();
  Step();
  Step();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.Start"), 1);
  EXPECT_EQ(calls.front(), "c.Start");
  // The starts of a and b were used up in earlier frames, and running more frames does not repeat
  // them.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Start") + std::count(calls.begin(), calls.end(), "b.Start"),
            0);
  (void)a;
}

TEST_F(FrameOrder, AStartEnablingAnEarlierComponentStartsItNextFrame) {
  auto* a = Make("a");
  auto* b = Make("b");
  auto* c = Make("c");
  a->set_enabled(false);
  // c's turn comes after a's: a waits for the next pass, and is not updated before it has started.
  c->script["Start"] = [a] { a->set_enabled(true); };
  calls.clear();
  Step();
  // Unlike a component that started earlier, a gets neither Update nor LateUpdate in the frame
  // that enabled it, since its Start is still to come.
  EXPECT_EQ(calls, (Calls{"b.Start", "c.Start", "a.OnEnable", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"a.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                          "c.LateUpdate"}));
  (void)b;
}

TEST_F(FrameOrder, StartsKeepRegistrationOrderAcrossACompactionOfTheLists) {
  // Enough destroyed components for the end of a frame to close the holes they leave.
  std::vector<Scripted*> doomed;
  for (int i = 0; i < 200; ++i) doomed.push_back(Make("x" + std::to_string(i)));
  // Registered before early, whatever the names suggest; the order expected at the end follows
  // this registration.
  auto* late = Make("late");
  auto* early = Make("early");
  late->set_enabled(false);
  early->set_enabled(false);
  // Lets the doomed ones start, while the two disabled ones still have theirs to come after the
  // lists have changed.
  Step();
  for (auto* x : doomed) DestroyImmediate(x->gameObject());
  // The holes are closed at the end of a frame, so one has to run after the destruction and before
  // the two are enabled.
  Step();
  // Enabled in the opposite order of their registration: they start in registration order.
  calls.clear();
  early->set_enabled(true);
  late->set_enabled(true);
  Step();
  // Stops the test here if there are too few calls, since the indexing below does not check the
  // size.
  ASSERT_GE(calls.size(), 4u);
  // OnEnable follows the order of the set_enabled calls, but the starts go by registration, which
  // the closing of the holes must not disturb.
  EXPECT_EQ((Calls{calls[0], calls[1], calls[2], calls[3]}),
            (Calls{"early.OnEnable", "late.OnEnable", "late.Start", "early.Start"}));
}
