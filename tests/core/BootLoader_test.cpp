/*
 * Runs the boot sequence on simulated frames and checks order, timing, waiting for the network and
 * the set-up of logging and screen. MakeLoader builds a loader with TestStep children; each run of
 * a step is written to a shared Journal, while the fixture listens for status messages and the
 * final GoToMain event. A boot waits out a start delay, runs one step after another as they
 * complete, loads the next scene the first time and then sends GoToMain. BootNodesTest covers the
 * parts around the loader: status label, progress bar, event trigger and the connectivity watcher.
 * Tests that reset the application must subscribe again.
 */
#include "core/boot/BootLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ConfigAssets.h"
#include "core/boot/BootMessages.h"
#include "core/boot/BootProgressNode.h"
#include "core/boot/BootStatusNode.h"
#include "core/boot/GameEventTrigger.h"
#include "core/config/GlobalConfig.h"
#include "core/util/FPSDisplay.h"
#include "core/util/TickInterval.h"
#include "online/InternetConnectionWatcher.h"
#include "platform/Application.h"
#include "platform/Localization.h"
#include "platform/NetworkReachability.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/UIFlow.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Text.h"
#include "player/CoreHandler.h"
#include "support/EngineFixture.h"

namespace boot_test {

using platform::Application;
using platform::GameObject;
using zelko::BootLoader;
using zelko::BootStep;
using zelko::InternetConnectionWatcher;

// Three parallel lists: the same index in each belongs to the same run of a step, with its label,
// frame number and game time.
struct Journal {
  std::vector<std::string> runs;
  std::vector<long long> frames;
  std::vector<double> times;
};

// A step whose work is set by the test. With autoComplete off it holds the boot until the test
// calls Complete itself, which is why that method is made public here.
class TestStep : public BootStep {
 public:
  std::string label;
  Journal* journal = nullptr;
  bool autoComplete = true;
  std::function<void(TestStep&)> onRun;

  // The loader's log lines show this text, as in "Boot - Step [A]".
  std::string ToString() const override { return label; }
  using BootStep::Complete;

 protected:
  void OnStep() override {
    journal->runs.push_back(label);
    journal->frames.push_back(platform::Time::frameCount());
    journal->times.push_back(platform::Time::timeAsDouble());
    // The hook runs before Complete, so reports it sends or a next step it forces are in place
    // when the loader moves on.
    if (onRun) onRun(*this);
    if (autoComplete) Complete();
  }
};

struct StepSpec {
  std::string label;
  bool calledOnce = false;
  bool checkInternet = false;
};

// Global because the scene is registered once for the whole suite, before any fixture object
// exists; SetUp sets it back to 0.
int g_nextSceneLoads = 0;

class BootTest : public test_support::EngineTest {
 protected:
  static void SetUpTestSuite() {
    // The registration outlives Application::Reset: tests that reset in the middle still load this
    // scene without registering it again.
    platform::SceneManager::RegisterScene("BootTestNext", [] {
      ++g_nextSceneLoads;
      GameObject::Create("Next");
    });
  }

  void SetUp() override {
    EngineTest::SetUp();
    g_nextSceneLoads = 0;
    // Selects profile 1 and writes a profile with that id, so the default boot has a profile with
    // both kinds of logging on.
    assets_.WriteProfile(1, 1, R"("verboseLog": true, "debugLog": true)");
    ListenToBootChannel();
  }

  // Kept apart from SetUp because Application::Reset drops the listeners; a test that resets has
  // to call this again or it would see neither statuses nor GoToMain.
  void ListenToBootChannel() {
    platform::GameEventMessage::AddListener("GoToMain", [this] { ++goToMain_; });
    platform::Message::AddListener<zelko::EventMessage>(
        "bootStatus", [this](const zelko::EventMessage& m) { statuses_.push_back(m.content); });
  }

  // A loader on a persistent root with the steps as children, in order.
  BootLoader* MakeLoader(const std::vector<StepSpec>& specs, bool withSceneLoader = true, bool persistent = true) {
    auto* root = GameObject::Create("Loader");
    // Keeps the loader through the scene load. Without this the loaded scene replaces it, which
    // one test asks for on purpose.
    if (persistent) platform::DontDestroyOnLoad(root);
    platform::SceneLoader* sceneLoader = nullptr;
    if (withSceneLoader) {
      sceneLoader = root->AddComponent<platform::SceneLoader>();
      sceneLoader->sceneName = "BootTestNext";
    }
    for (const auto& spec : specs) {
      auto* step = GameObject::Create(spec.label, root)->AddComponent<TestStep>();
      step->label = spec.label;
      step->status = "Status " + spec.label;
      step->calledOnce = spec.calledOnce;
      step->checkInternet = spec.checkInternet;
      step->journal = &journal_;
      steps_.push_back(step);
    }
    auto* loader = root->AddComponent<BootLoader>();
    // Set after the component is added but before the first frame, in time for the loader's start,
    // which reads them then.
    loader->bootOnStart = true;
    loader->logStep = true;
    loader->sceneLoader = platform::Ref<platform::SceneLoader>(sceneLoader);
    return loader;
  }

  TestStep* StepNamed(const std::string& label) {
    for (auto* s : steps_)
      if (s->label == label) return s;
    // Null for an unknown label. If a label occurs twice, the first step wins.
    return nullptr;
  }

  config_test_support::ConfigAssets assets_;
  Journal journal_;
  // Plain pointers to components that belong to the scene. They are no longer valid after a reset,
  // so a test that resets and uses StepNamed clears the list first.
  std::vector<TestStep*> steps_;
  std::vector<std::string> statuses_;
  int goToMain_ = 0;
};

using Runs = std::vector<std::string>;

// ---- the sequence ----

TEST_F(BootTest, RunsStepsInOrderThenLoadsTheNextSceneAndSendsGoToMain) {
  auto* loader = MakeLoader({{"A", true}, {"B"}, {"C"}});
  // Three seconds are ample: half a second of start delay, a frame from one step to the next, then
  // the scene load.
  Advance(3);
  EXPECT_EQ(journal_.runs, (Runs{"A", "B", "C"}));
  EXPECT_EQ(statuses_, (Runs{"Status A", "Status B", "Status C"}));
  EXPECT_EQ(g_nextSceneLoads, 1);
  EXPECT_EQ(goToMain_, 1);
  // Cleared at the end of a completed boot, and it is what makes the next boot skip the scene
  // load.
  EXPECT_FALSE(loader->firstBoot);
  EXPECT_EQ(BootLoader::Ins(), loader);
  EXPECT_TRUE(log_.Contains("Boot - Step [A]"));
  EXPECT_TRUE(log_.Contains("Boot - Step [C]"));
  EXPECT_TRUE(log_.Contains("Boot - Completed"));
  EXPECT_EQ(Application::targetFrameRate, 60);
  EXPECT_EQ(platform::Screen::sleepTimeout(), -1) << "the configured default keeps the screen awake";
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(BootTest, ALaterBootSkipsRunOnceStepsAndCompletesWithoutLoading) {
  auto* loader = MakeLoader({{"A", true}, {"B"}, {"C"}});
  Advance(3);
  ASSERT_EQ(goToMain_, 1);
  // Switching the component off and on starts the boot again. A is marked as run once, so it is
  // taken out of bootSteps and two steps remain.
  loader->set_enabled(false);
  loader->set_enabled(true);
  Advance(3);
  EXPECT_EQ(journal_.runs, (Runs{"A", "B", "C", "B", "C"}));
  EXPECT_EQ(loader->bootSteps.size(), 2u);
  EXPECT_EQ(g_nextSceneLoads, 1) << "only the first boot loads a scene";
  EXPECT_EQ(goToMain_, 2);
}

TEST_F(BootTest, StartDelayAndGapsBetweenStepsCountGameTime) {
  platform::Time::set_timeScale(0.5f);
  MakeLoader({{"A"}, {"B"}, {"C"}});
  Advance(0.9);  // 0.45 s of game time
  EXPECT_TRUE(journal_.runs.empty());
  // Steps frame by frame so that the first run is caught in the frame it happens. The limit of 30
  // keeps a broken boot from looping forever.
  for (int i = 0; i < 30 && journal_.runs.empty(); ++i) Step();
  ASSERT_EQ(journal_.runs, (Runs{"A"}));
  EXPECT_GE(journal_.times[0], 0.5 - 1e-6);
  // At half speed a frame of 1/60 s adds 0.5/60 s of game time, so the first step may be late by
  // one such frame at most.
  EXPECT_LT(journal_.times[0], 0.5 + 0.5 / 60 + 1e-6);
  Step();
  Step();
  ASSERT_EQ(journal_.runs.size(), 3u);
  EXPECT_EQ(journal_.frames[1], journal_.frames[0] + 1);
  EXPECT_EQ(journal_.frames[2], journal_.frames[1] + 1);
}

TEST_F(BootTest, AStepCompletingLaterHoldsTheBootUntilThen) {
  MakeLoader({{"A"}, {"B"}});
  // Set before the first frame, while the step has not run. Five seconds then pass without the
  // boot moving on by itself.
  StepNamed("A")->autoComplete = false;
  Advance(5);
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  EXPECT_EQ(goToMain_, 0);
  StepNamed("A")->Complete();
  Advance(1);
  EXPECT_EQ(journal_.runs, (Runs{"A", "B"}));
  EXPECT_EQ(goToMain_, 1);
}

TEST_F(BootTest, StepEventsFrameTheWorkAndCompletionComesAfterTheLoaderMovedOn) {
  auto* loader = MakeLoader({{"A"}, {"B"}});
  auto* a = StepNamed("A");
  std::vector<std::string> order;
  // The number of runs so far goes into the entry: "event:0" means the event came before the
  // step's own work.
  a->onStepEvent.Add([&] { order.push_back("event:" + std::to_string(journal_.runs.size())); });
  a->onStepCompleted.Add([&] {
    order.push_back("completed");
    EXPECT_EQ(loader->currentBootStep.get(), StepNamed("B")) << "the loader was told first";
  });
  Advance(2);
  EXPECT_EQ(order, (Runs{"event:0", "completed"}));
}

TEST_F(BootTest, ForceNextStepRunsThatStepAndTheOrderResumesFromIt) {
  struct Case {
    const char* name;
    std::string during;
    std::string forced;
    Runs expected;
  };
  // Forcing does not return to where the order was left. Going back from C to B runs C again on
  // the way to D, and going forward from A to C leaves B out.
  const Case cases[] = {
      {"forward", "A", "C", {"A", "C", "D"}},
      {"backward", "C", "B", {"A", "B", "C", "B", "C", "D"}},
      {"to itself", "B", "B", {"A", "B", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty application, so the loader and steps of the previous case are
    // gone and the pointers to them are dropped as well.
    Application::Reset();
    ListenToBootChannel();
    journal_ = {};
    steps_.clear();
    goToMain_ = 0;
    auto* loader = MakeLoader({{"A"}, {"B"}, {"C"}, {"D"}});
    bool forced = false;
    StepNamed(c.during)->onRun = [&, loader](TestStep&) {
      // The flag is needed because the step that forces can run twice: in the backward case C
      // comes round again and would otherwise send the boot back to B without end.
      if (forced) return;
      forced = true;
      loader->set_ForceNextStep(StepNamed(c.forced));
    };
    Advance(3);
    EXPECT_EQ(journal_.runs, c.expected);
    EXPECT_EQ(loader->ForceNextStep(), nullptr) << "consumed when used";
    EXPECT_EQ(goToMain_, 1);
  }
}

TEST_F(BootTest, EmptyStepListGoesStraightToTheEnd) {
  MakeLoader({});
  Advance(1);
  EXPECT_EQ(g_nextSceneLoads, 1);
  EXPECT_EQ(goToMain_, 1);
}

TEST_F(BootTest, MissingSceneLoaderStopsTheBootWithAnError) {
  auto* loader = MakeLoader({{"A"}}, /*withSceneLoader=*/false);
  Advance(3);
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  // The missing loader is noticed when it is needed, after the steps have run. The boot then ends
  // without GoToMain and still counts as the first one.
  EXPECT_TRUE(log_.Contains("Missing SceneLoader in BootLoader!!"));
  EXPECT_FALSE(log_.Contains("Boot - Completed"));
  EXPECT_EQ(goToMain_, 0);
  EXPECT_TRUE(loader->firstBoot);
}

TEST_F(BootTest, LoaderReplacedByTheSceneItLoadsStillCompletesTheBoot) {
  MakeLoader({{"A"}}, true, /*persistent=*/false);
  Advance(3);
  EXPECT_EQ(g_nextSceneLoads, 1);
  EXPECT_EQ(GameObject::Find("Loader"), nullptr);
  // The loader is destroyed by the load it started, so the end of the boot must not depend on it
  // being alive.
  EXPECT_EQ(goToMain_, 1);
}

TEST_F(BootTest, AResetDropsABootWaitingForItsScene) {
  auto* loader = MakeLoader({}, true, false);
  auto* sceneLoader = loader->sceneLoader.get();
  // Stops in the frame where the load has begun. 100 frames are about 1.7 s, well past the start
  // delay.
  for (int i = 0; i < 100 && !sceneLoader->IsLoading(); ++i) Step();
  ASSERT_TRUE(sceneLoader->IsLoading()) << "the load has started, the scene is not there yet";
  Application::Reset();
  ListenToBootChannel();
  goToMain_ = 0;
  // Loads the very scene the dropped boot was waiting for. If anything of that boot had survived
  // the reset, it would finish now and send GoToMain.
  platform::SceneManager::LoadScene("BootTestNext");
  EXPECT_EQ(goToMain_, 0);
}

TEST_F(BootTest, StepReportsAreRelayedAsNamedMessages) {
  auto* loader = MakeLoader({{"A"}});
  // Changed before the first frame, so the whole boot uses the new names and the fixture's
  // listener on "bootStatus" hears nothing.
  loader->bootStatusEvent = "status2";
  loader->progressEvent = "progress2";
  std::vector<std::string> custom;
  std::vector<float> progress;
  platform::Message::AddListener<zelko::EventMessage>("status2",
                                                      [&](const zelko::EventMessage& m) { custom.push_back(m.content); });
  platform::Message::AddListener<zelko::ProgressMessage>("progress2", [&](const zelko::ProgressMessage& m) {
    progress.push_back(m.progress);
    custom.push_back(m.content);
  });
  StepNamed("A")->onRun = [](TestStep& s) {
    // The step's own status goes out before its work, so these two reports follow it in the list.
    // 0.5 is exact as a float and can be compared directly.
    s.onStatusUpdate("half way");
    s.onProgressUpdate(0.5f, "50%");
  };
  Advance(2);
  EXPECT_EQ(custom, (Runs{"Status A", "half way", "50%"}));
  EXPECT_EQ(progress, (std::vector<float>{0.5f}));
  EXPECT_TRUE(statuses_.empty()) << "nothing goes out under the default name";
}

TEST_F(BootTest, EmptyStatusIsNotSent) {
  MakeLoader({{"A"}});
  StepNamed("A")->status = "";
  Advance(2);
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  EXPECT_TRUE(statuses_.empty());
}

// ---- connectivity ----

TEST_F(BootTest, StepWaitsForConnectivityAndRunsAgainWhenItReturns) {
  bool online = false;
  platform::Network::SetInternetReachability(platform::NetworkReachability::NotReachable);
  int probes = 0;
  // online and probes are captured by reference, so flipping the variable later changes what the
  // next probe answers.
  InternetConnectionWatcher::SetProbe([&]() -> platform::Task<bool> {
    ++probes;
    return platform::Task<bool>::FromResult(online);
  });
  auto* loader = MakeLoader({{"A"}, {"B", false, true}, {"C"}});
  Advance(2);
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  EXPECT_EQ(statuses_, (Runs{"Status A", "Status B"})) << "the status shows while the work waits";
  // A step stopped by the missing connection is remembered here. It is what tells the loader to
  // run that step again when the connection returns.
  EXPECT_TRUE(loader->stepCancel);
  EXPECT_TRUE(log_.Contains("BootLoader - OnNoConnection"));
  EXPECT_FALSE(InternetConnectionWatcher::HaveInternet());

  Advance(20);  // the watcher keeps probing; nothing changes
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  // One probe comes from the step itself, and one more follows each five seconds, so 20 s are
  // enough for at least four.
  EXPECT_GE(probes, 4);
  EXPECT_EQ(statuses_.size(), 2u);

  online = true;
  platform::Network::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Longer than the five seconds between probes, so one of them is sure to see the connection.
  Advance(6);
  EXPECT_EQ(journal_.runs, (Runs{"A", "B", "C"}));
  // "Status B" appears twice because the step starts again from its beginning, status included,
  // although its work runs once.
  EXPECT_EQ(statuses_, (Runs{"Status A", "Status B", "Status B", "Status C"}));
  EXPECT_FALSE(loader->stepCancel);
  EXPECT_EQ(goToMain_, 1);
}

TEST_F(BootTest, ReachableStepRunsOnTheDispatchersDrainAfterTheProbeAnswers) {
  platform::TaskCompletionSource<bool> answer;
  // The probe holds a copy of the source, yet SetResult on the original completes its task: the
  // copies share one task.
  InternetConnectionWatcher::SetProbe([answer]() { return answer.Task(); });
  MakeLoader({{"A", false, true}});
  Advance(2);
  EXPECT_TRUE(journal_.runs.empty());
  EXPECT_EQ(statuses_, (Runs{"Status A"}));
  answer.SetResult(true);
  const long long answeredAt = platform::Time::frameCount();
  EXPECT_TRUE(journal_.runs.empty()) << "the work is queued, not run inside the probe's continuation";
  Advance(1);
  ASSERT_EQ(journal_.runs, (Runs{"A"}));
  // Strictly later: the work waits for the dispatcher, which runs in a following frame.
  EXPECT_GT(journal_.frames[0], answeredAt);
  EXPECT_EQ(goToMain_, 1);
}

TEST_F(BootTest, ConnectivityReturningWithoutACancelledStepChangesNothing) {
  auto* loader = MakeLoader({{"A"}});
  Advance(2);
  ASSERT_EQ(goToMain_, 1);
  InternetConnectionWatcher::SetProbe([] { return platform::Task<bool>::FromResult(false); });
  // The watcher reports changes, so the connection has to be lost first for its return to be
  // announced. With no step waiting, the announcement finds nothing to run again.
  InternetConnectionWatcher::CheckInternet().Forget();
  InternetConnectionWatcher::SetProbe([] { return platform::Task<bool>::FromResult(true); });
  InternetConnectionWatcher::CheckInternet().Forget();
  Advance(1);
  EXPECT_EQ(journal_.runs, (Runs{"A"}));
  EXPECT_FALSE(loader->stepCancel);
}

// ---- profile, logging switch and screen ----

TEST_F(BootTest, LoggingSwitchFollowsTheProfile) {
  struct Case {
    const char* name;
    int selected;
    const char* fields;
    bool logging;
    bool stepLines;
    bool fpsDisplay;
  };
  // Logging is on if either switch is set. Step lines follow verboseLog and the frame rate display
  // follows debugLog. In the last row profile 2 is selected while the file has id 1, so there is
  // no profile; its verboseLog value is not used and everything is on.
  const Case cases[] = {
      {"silent profile", 1, "", false, false, false},
      {"verbose", 1, R"("verboseLog": true)", true, true, false},
      {"debug only", 1, R"("debugLog": true)", true, false, true},
      {"no profile", 2, R"("verboseLog": false)", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    // The silent case before this one left the switch off, and the application reset does not
    // stand in for turning it on here.
    platform::Log::SetEnabled(true);
    log_.Clear();
    ListenToBootChannel();
    assets_.WriteProfile(c.selected, 1, c.fields);
    MakeLoader({{"A"}});
    Step();
    EXPECT_EQ(platform::Log::Enabled(), c.logging);
    auto* display = GameObject::Find("FPS Display");
    EXPECT_EQ(display != nullptr, c.fpsDisplay);
    Advance(2);
    if (c.fpsDisplay) {
      // The same pointer, so the display was carried over and not made anew by the loaded scene.
      ASSERT_EQ(GameObject::Find("FPS Display"), display) << "kept across the scene load";
      EXPECT_NE(display->GetComponent<zelko::FPSDisplay>(), nullptr);
    }
    EXPECT_EQ(log_.Contains("Boot - Step [A]"), c.stepLines);
    if (!c.logging) {
      EXPECT_TRUE(log_.lines().empty());
    }
  }
  // The switch is shared by the process, so it is put back for the tests that follow.
  platform::Log::SetEnabled(true);
}

TEST_F(BootTest, ProfileIsSelectedAtStart) {
  auto* config = zelko::GlobalConfig::Ins();
  // The configuration can be read before a boot, but its profile is chosen by the loader's start,
  // one frame after MakeLoader.
  EXPECT_EQ(config->SelectedProfile, nullptr);
  MakeLoader({});
  Step();
  ASSERT_NE(config->SelectedProfile, nullptr);
  EXPECT_EQ(config->SelectedProfile->id, 1);
}

TEST_F(BootTest, ResolutionScalingLowersToTheTargetDensity) {
  struct Case {
    float dpi;
    int width, height;
    float factor;
  };
  // The factor is target density over real density, at most 1: 360 / 480 = 0.75 turns 1080 by 2400
  // into 810 by 1800. At 300 the result would be 1.2, but the screen is not scaled up.
  const Case cases[] = {{480, 810, 1800, 0.75f}, {300, 1080, 2400, 1.0f}, {360, 1080, 2400, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Application::Reset();
    log_.Clear();
    assets_.Write("GlobalConfig", R"({"selectedProfileId": 1, "resolutionScaling": true, "targetDPI": 360})");
    platform::Screen::SetResolution(1080, 2400);
    platform::Screen::SetDpi(c.dpi);
    MakeLoader({});
    // No frame has passed: the scaling is done while the loader is being added, ahead of its
    // start.
    EXPECT_EQ(platform::Screen::width(), c.width);
    EXPECT_EQ(platform::Screen::height(), c.height);
    EXPECT_FLOAT_EQ(zelko::CoreHandler::ScaleFactor, c.factor);
    EXPECT_TRUE(log_.Contains("1080 - 2400 - 1080 - 2400"));
    Step();
    Step();
    const std::string after = std::to_string(c.width) + " - " + std::to_string(c.height) + " - " +
                              std::to_string(c.width) + " - " + std::to_string(c.height);
    // Logged a little later with the new size. In the two unscaled cases this is the same text as
    // the line above.
    EXPECT_TRUE(log_.Contains(after));
  }
}

TEST_F(BootTest, WithoutResolutionScalingTheScreenIsLeftAlone) {
  platform::Screen::SetResolution(1080, 2400);
  // Dense enough to be scaled down in the test above; here the default configuration leaves
  // scaling off.
  platform::Screen::SetDpi(480);
  MakeLoader({});
  Step();
  EXPECT_EQ(platform::Screen::width(), 1080);
  EXPECT_FLOAT_EQ(zelko::CoreHandler::ScaleFactor, 1.0f);
}

// ---- status label, progress bar, game event trigger ----

class BootNodesTest : public test_support::EngineTest {
 protected:
  config_test_support::ConfigAssets assets_;
};

TEST_F(BootNodesTest, StatusLabelShowsTranslatedTextWithCyclingDots) {
  platform::Localization::AddTerm("TXT_BOOT", "English", "Loading");
  auto* object = GameObject::Create("Status");
  auto* labelObject = GameObject::Create("Label", object);
  auto* label = labelObject->AddComponent<platform::Text>();
  labelObject->SetActive(false);
  // The dots move on once per tick, so a tick of one second gives one new dot per second.
  object->AddComponent<zelko::TickInterval>()->interval = 1;
  auto* node = object->AddComponent<zelko::BootStatusNode>();
  node->statusEvent = "bootStatus";
  node->Reset();
  ASSERT_EQ(node->statusText.get(), label) << "the first label below, inactive or not";
  Step();

  zelko::EventMessage::SendEvent("bootStatus", "TXT_BOOT");
  EXPECT_TRUE(labelObject->activeSelf());
  EXPECT_EQ(label->text(), "Loading");
  EXPECT_EQ(node->text, "Loading");
  std::vector<std::string> shown{label->text()};
  // 60 frames of 0.1 s give about six ticks; four are needed to go from no dots to three and back.
  // An entry is added when the text changes, so frames without a tick leave no trace.
  for (int i = 0; i < 60; ++i) {
    Step(0.1);
    if (label->text() != shown.back()) shown.push_back(label->text());
  }
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5),
            (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));

  // A text that is no known term is shown as it stands, and a new status starts again without
  // dots.
  zelko::EventMessage::SendEvent("bootStatus", "TXT_UNKNOWN");
  EXPECT_EQ(label->text(), "TXT_UNKNOWN");
  EXPECT_EQ(node->dot, 0);
  // Neither another name nor a message without a name reaches this label.
  zelko::EventMessage::SendEvent("other", "Ignored");
  zelko::EventMessage::SendEvent("Ignored too");
  EXPECT_EQ(node->text, "TXT_UNKNOWN");
}

TEST_F(BootNodesTest, StatusLabelWithoutDotsAndAfterDestruction) {
  auto* object = GameObject::Create("Status");
  auto* label = object->AddComponent<platform::Text>();
  auto* node = object->AddComponent<zelko::BootStatusNode>();
  node->statusEvent = "bootStatus";
  // Set before the first frame, so the node adds no TickInterval and the text stays the same for
  // three seconds.
  node->useDotAnim = false;
  node->Reset();
  Step();
  EXPECT_EQ(object->GetComponent<zelko::TickInterval>(), nullptr);
  zelko::EventMessage::SendEvent("bootStatus", "Hi");
  Advance(3);
  EXPECT_EQ(label->text(), "Hi");
  // The node stops listening when it is destroyed; the label lives on and keeps its last text.
  platform::DestroyImmediate(node);
  zelko::EventMessage::SendEvent("bootStatus", "Gone");
  EXPECT_EQ(label->text(), "Hi");
}

TEST_F(BootNodesTest, ProgressBarFollowsProgressMessages) {
  auto* object = GameObject::Create("Progress");
  auto* barObject = GameObject::Create("Bar", object);
  auto* bar = barObject->AddComponent<platform::ProgressIndicator>();
  barObject->SetActive(false);
  auto* node = object->AddComponent<zelko::BootProgressNode>();
  node->progressEvent = "progressUpdate";
  node->progressor = platform::Ref<platform::ProgressIndicator>(bar);
  Step();
  zelko::ProgressMessage::SendEvent("progressUpdate", 0.25f, "quarter");
  EXPECT_TRUE(barObject->activeSelf());
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  // Sent without a name, so the node, which listens under "progressUpdate", keeps the bar at 0.25.
  zelko::ProgressMessage::SendEvent(0.75f, "to the type only");
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(BootNodesTest, GameEventTriggerSendsItsEventAndNothingForAnEmptyName) {
  std::vector<std::string> heard;
  platform::GameEventMessage::AddListener([&](const std::string& e) { heard.push_back(e); });
  auto* trigger = GameObject::Create("Trigger")->AddComponent<zelko::GameEventTrigger>();
  // gameEvent is still empty here, so nothing goes out. Of the five calls in this test, the two
  // with an empty name are missing from the list.
  trigger->Trigger();
  trigger->gameEvent = "OpenShop";
  trigger->Trigger();
  trigger->Trigger("Other");
  trigger->DoTrigger("");
  trigger->DoTrigger("Third");
  EXPECT_EQ(heard, (std::vector<std::string>{"OpenShop", "Other", "Third"}));
}

TEST_F(BootNodesTest, StepStatusIsTranslatedWhenItIsATerm) {
  platform::Localization::AddTerm("TXT_SYNC", "English", "Syncing");
  auto* step = GameObject::Create("S")->AddComponent<TestStep>();
  const std::tuple<std::string, std::string> cases[] = {
      {"", ""}, {"Plain", "Plain"}, {"TXT_SYNC", "Syncing"}, {"TXT_NONE", "TXT_NONE"}};
  for (const auto& [status, shown] : cases) {
    step->status = status;
    EXPECT_EQ(step->Status(), shown);
  }
  // The qualified call goes past TestStep's override to the base's default text.
  EXPECT_EQ(step->BootStep::ToString(), "Boot Step");
  step->set_CalledOnlyOnce(true);
  EXPECT_TRUE(step->calledOnce);
}

// ---- the connectivity watcher ----

TEST_F(BootNodesTest, WatcherRaisesItsEventsOnlyOnChange) {
  int lost = 0, back = 0;
  InternetConnectionWatcher::OnNoConnection().Add([&] { ++lost; });
  InternetConnectionWatcher::OnHaveConnection().Add([&] { ++back; });
  bool online = true;
  InternetConnectionWatcher::SetProbe([&] { return platform::Task<bool>::FromResult(online); });
  // Each row holds the probe's answer and the totals expected after it. The watcher starts out
  // assuming a connection, so the first true raises nothing, and a repeated answer does not
  // either.
  const std::tuple<bool, int, int> sequence[] = {{true, 0, 0}, {false, 1, 0}, {false, 1, 0}, {true, 1, 1}, {true, 1, 1}};
  for (const auto& [state, expectedLost, expectedBack] : sequence) {
    online = state;
    auto probe = InternetConnectionWatcher::CheckInternet();
    // The probe's task is finished from the start, so the check completes within the call and its
    // result can be read without moving time on.
    ASSERT_TRUE(probe.IsCompleted());
    EXPECT_EQ(probe.Result(), state);
    EXPECT_EQ(lost, expectedLost);
    EXPECT_EQ(back, expectedBack);
  }
}

TEST_F(BootNodesTest, WatcherProbesEveryFiveSecondsAndAFailingProbeIsNotReachable) {
  int probes = 0;
  // The return type is written out because a body that just throws gives none. The exception is
  // turned into the answer "not reachable" and a log line.
  InternetConnectionWatcher::SetProbe([&]() -> platform::Task<bool> {
    ++probes;
    throw std::runtime_error("no route");
  });
  auto first = InternetConnectionWatcher::CheckInternet();
  EXPECT_FALSE(first.Result());
  EXPECT_TRUE(log_.Contains("no route"));
  EXPECT_EQ(probes, 1);
  // The first check starts the five-second rhythm: nothing at 4.9 s, the second probe by 5.1 s,
  // the third by 10.2 s. A failing probe does not stop it.
  Advance(4.9);
  EXPECT_EQ(probes, 1);
  Advance(0.2);
  EXPECT_EQ(probes, 2);
  Advance(5.1);
  EXPECT_EQ(probes, 3);
}

}  // namespace boot_test
