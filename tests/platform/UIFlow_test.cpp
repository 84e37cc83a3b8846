/*
 * Checks the typed message bus, the named game events and the component that loads scenes.
 * Listeners write into local variables of the test, and a send has called them by the time it
 * returns, so results are read straight after it. The scene tests share one registered scene whose
 * builder counts its runs in loads; stepping single frames and reading that counter shows whether
 * and when a load took place. Listeners are global, and a reset of the application drops them.
 */
#include "platform/UIFlow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "support/EngineFixture.h"

namespace uiflow_test {

using platform::GameEventMessage;
using platform::GameObject;
using platform::Message;
using platform::SceneLoader;

struct Note {
  std::string text;
};
struct Count {
  int value = 0;
};

class UIFlowTest : public test_support::EngineTest {
 protected:
  // The scene is registered once for the whole suite, so its builder can only count in a static
  // member, which SetUp sets back to zero before each test.
  static void SetUpTestSuite() {
    platform::SceneManager::RegisterScene("UIFlowNext", [] {
      ++loads;
      GameObject::Create("NextRoot");
    });
  }
  void SetUp() override {
    EngineTest::SetUp();
    loads = 0;
  }
  static inline int loads = 0;
};

TEST_F(UIFlowTest, NamedAndTypeListenersHearOnlyTheirOwnSends) {
  std::vector<std::string> heard;
  Message::AddListener<Note>("status", [&](const Note& n) { heard.push_back("status:" + n.text); });
  Message::AddListener<Note>("other", [&](const Note& n) { heard.push_back("other:" + n.text); });
  Message::AddListener<Note>([&](const Note& n) { heard.push_back("type:" + n.text); });
  Message::AddListener<Count>("status", [&](const Count& c) { heard.push_back("count:" + std::to_string(c.value)); });

  // Name and type must both match. "status" has a Note and a Count listener and each send reaches
  // just one of them; the send without a name passes the named listeners by, and the one to
  // "nobody" does not fall back to the listener by type.
  Message::Send("status", Note{"a"});
  Message::Send(Note{"b"});
  Message::Send("status", Count{3});
  Message::Send("nobody", Note{"c"});
  EXPECT_EQ(heard, (std::vector<std::string>{"status:a", "type:b", "count:3"}));
}

TEST_F(UIFlowTest, RemovedListenersAreNotCalledEvenWithinTheSameSend) {
  std::vector<int> calls;
  // Declared ahead of the first listener, whose lambda captures it by reference. The real id is
  // filled in below, before anything is sent.
  platform::ListenerId second = 0;
  const auto first = Message::AddListener<Note>("n", [&](const Note&) {
    calls.push_back(1);
    Message::RemoveListener(second);
  });
  second = Message::AddListener<Note>("n", [&](const Note&) { calls.push_back(2); });
  // Listeners are called in the order they were added, so the first removes the second before its
  // turn. A send that worked through an unchecked copy of the list would still call it.
  Message::Send("n", Note{});
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_TRUE(Message::RemoveListener(first));
  EXPECT_FALSE(Message::RemoveListener(first));
  // The first listener has already removed this one, so there is nothing left to remove.
  EXPECT_FALSE(Message::RemoveListener(second));
  Message::Send("n", Note{});
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UIFlowTest, AFailingListenerIsLoggedAndTheOthersStillHear) {
  int heard = 0;
  // The failing listener is added first, so its exception comes before the other one has had its
  // turn.
  Message::AddListener<Note>("n", [](const Note&) { throw std::runtime_error("broken label"); });
  Message::AddListener<Note>("n", [&](const Note&) { ++heard; });
  Message::Send("n", Note{});
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(log_.Contains("broken label"));
}

TEST_F(UIFlowTest, EmptyCallbacksAreRefusedAndAResetDropsEveryListener) {
  // An id of 0 means that no listener was added. A missing callback and an empty event name are
  // both refused, with one error each.
  EXPECT_EQ(Message::AddListener<Note>("n", nullptr), 0u);
  EXPECT_EQ(GameEventMessage::AddListener("", [] {}), 0u);
  EXPECT_EQ(log_.errors().size(), 2u);
  int heard = 0;
  Message::AddListener<Note>("n", [&](const Note&) { ++heard; });
  GameEventMessage::AddListener("Go", [&] { ++heard; });
  platform::Application::Reset();
  EXPECT_EQ(Message::ListenerCount(), 0u);
  Message::Send("n", Note{});
  GameEventMessage::SendEvent("Go");
  EXPECT_EQ(heard, 0);
}

TEST_F(UIFlowTest, GameEventsReachTheirNameAndTheListenersOfEveryEvent) {
  std::vector<std::string> heard;
  GameEventMessage::AddListener("GoToMain", [&] { heard.push_back("named"); });
  const auto any = GameEventMessage::AddListener([&](const std::string& e) { heard.push_back("any:" + e); });
  GameEventMessage::SendEvent("GoToMain");
  GameEventMessage::SendEvent("Other");
  // An event without a name reaches nobody, not even the listener of every event, so heard stops
  // at three entries.
  GameEventMessage::SendEvent("");
  EXPECT_EQ(heard, (std::vector<std::string>{"named", "any:GoToMain", "any:Other"}));
  EXPECT_TRUE(GameEventMessage::RemoveListener(any));
  // A message of another type under the same name is not a game event.
  Message::Send("GoToMain", Note{"x"});
  EXPECT_EQ(heard.size(), 3u);
}

// ---- scene loader ----

TEST_F(UIFlowTest, SceneLoaderLoadsOverAFrameAndReportsTheLoadedScene) {
  auto* root = GameObject::Create("LoaderRoot");
  // Kept across the load so that the loader is still there to report the new scene; otherwise it
  // would go with the old one, as the next test shows.
  platform::DontDestroyOnLoad(root);
  auto* loader = root->AddComponent<SceneLoader>();
  loader->sceneName = "UIFlowNext";
  int started = 0;
  std::vector<std::string> reported;
  std::vector<std::string> engine;
  loader->onLoadStarted.Add([&] { ++started; });
  loader->onSceneLoaded.Add([&](platform::Scene* s) { reported.push_back(s->name()); });
  const auto engineHandle =
      platform::SceneManager::sceneLoaded().Add([&](platform::Scene* s) { engine.push_back(s->name()); });
  Step();

  ASSERT_TRUE(loader->LoadSceneAsync());
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(loader->IsLoading());
  EXPECT_EQ(loads, 0) << "nothing happens at once";
  // The second request is turned away while the first is pending, which is why the builder runs
  // just once.
  EXPECT_FALSE(loader->LoadSceneAsync()) << "one load at a time";
  // One frame does the whole job: the scene is built and made active, both events fire and the
  // loader is free again.
  Step();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(platform::SceneManager::GetActiveScene()->name(), "UIFlowNext");
  EXPECT_EQ(engine, (std::vector<std::string>{"UIFlowNext"}));
  EXPECT_EQ(reported, (std::vector<std::string>{"UIFlowNext"}));
  EXPECT_FALSE(loader->IsLoading());
  EXPECT_FLOAT_EQ(loader->Progress(), 1.0f);
  Step();
  EXPECT_EQ(loads, 1);
  // The callback refers to local variables of this test, so it has to be removed before they go.
  platform::SceneManager::sceneLoaded().Remove(engineHandle);
}

TEST_F(UIFlowTest, SceneLoaderStartedInsideAFrameLoadsTheNextFrame) {
  auto* loader = GameObject::Create("LoaderRoot")->AddComponent<SceneLoader>();
  loader->sceneName = "UIFlowNext";
  struct Starter : platform::Component {
    SceneLoader* loader = nullptr;
    bool done = false;
    void Update() override {
      // The request is made in the middle of a frame and must wait for the next one, so the first
      // Step loads nothing. done takes the result, so asking stops once a request is accepted.
      if (!done) done = loader->LoadSceneAsync();
    }
  };
  GameObject::Create("Starter")->AddComponent<Starter>()->loader = loader;
  Step();
  EXPECT_EQ(loads, 0);
  Step();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(GameObject::Find("LoaderRoot"), nullptr) << "the loader went with its scene";
}

TEST_F(UIFlowTest, SceneLoaderRefusesWhatItCannotLoad) {
  auto* object = GameObject::Create("LoaderRoot");
  auto* loader = object->AddComponent<SceneLoader>();
  struct Case {
    const char* name;
    std::string scene;
    bool active;
    const char* error;
  };
  // Each case breaks one condition and keeps the others good, so the expected error can only come
  // from the check it names.
  const Case cases[] = {
      {"no name", "", true, "no scene name"},
      {"unregistered", "Nowhere", true, "'Nowhere' is not registered"},
      {"inactive", "UIFlowNext", false, "inactive loader"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that an error from the case before cannot satisfy this one.
    log_.Clear();
    object->SetActive(c.active);
    loader->sceneName = c.scene;
    EXPECT_FALSE(loader->LoadSceneAsync());
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_TRUE(log_.Contains(c.error));
  }
  // The object is active again and the name of a registered scene is still set. A refused request
  // that had been kept for later would now load, so half a second is given for it to show.
  object->SetActive(true);
  Advance(0.5);
  EXPECT_EQ(loads, 0);
}

TEST_F(UIFlowTest, DeactivatedBeforeTheLoadIsRequestedAbandonsIt) {
  auto* object = GameObject::Create("LoaderRoot");
  auto* loader = object->AddComponent<SceneLoader>();
  loader->sceneName = "UIFlowNext";
  ASSERT_TRUE(loader->LoadSceneAsync());
  // Switching the object off drops the pending load within the call, and switching it on again
  // below does not bring it back.
  object->SetActive(false);
  EXPECT_FALSE(loader->IsLoading());
  Advance(0.5);
  EXPECT_EQ(loads, 0);
  object->SetActive(true);
  EXPECT_TRUE(loader->LoadSceneAsync()) << "a new load can start";
  Step();
  EXPECT_EQ(loads, 1);
}

TEST_F(UIFlowTest, DisablingOnlyTheComponentKeepsTheLoadGoing) {
  auto* loader = GameObject::Create("LoaderRoot")->AddComponent<SceneLoader>();
  loader->sceneName = "UIFlowNext";
  ASSERT_TRUE(loader->LoadSceneAsync());
  // Unlike switching off the object, disabling the component leaves the pending load alone.
  loader->set_enabled(false);
  Step();
  EXPECT_EQ(loads, 1);
}

}  // namespace uiflow_test
