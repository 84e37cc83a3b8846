#pragma once
// A fresh engine whose callable functions a test may answer itself, with what was called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Task.h"
#include "platform/firebase/Functions.h"
#include "support/EngineFixture.h"

namespace test_support {

class CloudFunctionsTest : public EngineTest {
 protected:
  // `function` answers with the text `reply`, or fails with "unavailable: the server is down" when it
  // is empty, until the engine resets.
  static void Answer(const std::string& function, std::string reply) {
    platform::firebase::FirebaseFunctions::Override(function, [reply](nlohmann::json) -> platform::Task<nlohmann::json> {
      if (reply.empty()) throw platform::firebase::FunctionsException("unavailable", "the server is down");
      co_return nlohmann::json(reply);
    });
  }
  // The request data of every call of `function` so far.
  static std::vector<nlohmann::json> CallsOf(const std::string& function) {
    std::vector<nlohmann::json> out;
    for (const auto& call : platform::firebase::FirebaseFunctions::Calls())
      if (call.name == function) out.push_back(call.data);
    return out;
  }
  // The result of a task that has finished.
  template <class T>
  static T Value(const platform::Task<T>& task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
};

}  // namespace test_support
