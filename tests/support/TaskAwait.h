#pragma once
// A task's outcome in a test: frames are stepped until it completed, bounded in real time.
#include <gtest/gtest.h>

#include "platform/Task.h"
#include "platform/firebase/FirebaseAuth.h"
#include "support/LoopbackServer.h"

namespace test_support {

// The value; a failure of the task is thrown here.
template <class T>
T Await(platform::Task<T> task) {
  EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  return task.Result();
}

// The code of the authentication service's refusal; None when the task succeeded or failed without one.
template <class T>
platform::firebase::AuthError AuthRefusal(platform::Task<T> task) {
  EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  try {
    task.Result();
  } catch (const platform::firebase::FirebaseAuthException& e) {
    return e.ErrorCode();
  } catch (...) {
  }
  return platform::firebase::AuthError::None;
}

}  // namespace test_support
