#pragma once
// The cloud fixture with the player tests' design data written, and an observer that counts its calls.
#include <functional>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "player/CloudFixture.h"
#include "player/PlayerDesign.h"

namespace cloud_test {

struct Probe : zelko::IObserver {
  std::function<void()> onNotify;
  int count = 0;
  void OnNotify(zelko::IObservable*, const std::vector<std::string>&) override {
    ++count;
    if (onNotify) onNotify();
  }
};

class PlayerCloudTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    WriteProperties(PlayerProperties());
    zelko::GameDefinitionAsset definitions;
    FillGameDefinitions(definitions);
    WriteDefinitions(definitions);
  }
};

}  // namespace cloud_test
