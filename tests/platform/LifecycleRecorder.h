#pragma once
// A component that writes each engine call it gets as "<name>.<call>" to the list in use, and runs
// what a test scripts for a call (once, unless told to repeat).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "support/EngineFixture.h"

namespace lifecycle_test {

using Calls = std::vector<std::string>;

struct Recorder : platform::Component {
  explicit Recorder(std::string n = "r") : tag_name(std::move(n)) {}

  // Where every recorder writes; nothing is written while it is null.
  static Calls*& Sink() {
    static Calls* sink = nullptr;
    return sink;
  }

  void Rec(const std::string& what) {
    if (Sink()) Sink()->push_back(tag_name + "." + what);
    if (auto it = script.find(what); it != script.end()) {
      auto action = it->second;
      if (once) script.erase(it);
      action();
    }
  }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnApplicationPause(bool p) override { Rec(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Rec(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Rec("Quit"); }

  std::string tag_name;
  std::map<std::string, std::function<void()>> script;
  bool once = true;
};

// A fresh engine whose recorders write to `calls`.
class RecordingTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::Sink() = &calls;
  }
  void TearDown() override {
    EngineTest::TearDown();
    Recorder::Sink() = nullptr;
  }
  Calls calls;
};

}  // namespace lifecycle_test
