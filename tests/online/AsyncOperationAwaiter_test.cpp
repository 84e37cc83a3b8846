// Awaiting an engine operation: the coroutine goes on once the load is done, reads the operation
// itself, is not thrown at by a failed load, and dies with the component that waited.
#include "online/AsyncOperationAwaiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Addressables.h"
#include "platform/Asset.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

namespace online_test {
namespace {

using platform::Addressables;
using platform::AsyncOperationHandle;
using platform::AsyncOperationStatus;

struct Card : platform::Asset {
  std::string face;
};

// The address registry is shared by all users of Addressables, so it is emptied before and after a
// test. Only "cards/ace" has a loader, which is what makes "cards/missing" fail.
class AwaiterTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Addressables::Clear();
    Addressables::Register("cards/ace", [] {
      auto card = std::make_shared<Card>();
      card->face = "ace";
      return card;
    });
  }
  void TearDown() override {
    Addressables::Clear();
    EngineTest::TearDown();
  }
};

// Waits on the load, then reports what it read off the operation.
platform::Task<void> WaitFor(AsyncOperationHandle<Card> load, std::string* seen) {
  // IsCompleted is read before the wait, so the first word in seen tells whether the load was
  // already done on entry.
  auto awaiter = zelko::AsyncOperationExtension::GetAwaiter(load);
  *seen = awaiter.IsCompleted() ? "ready" : "waiting";
  // The wait itself hands back no value and does not throw. Success and failure both go on to the
  // next line, where the result and status are taken from the handle.
  co_await awaiter;
  const auto card = load.Result();
  *seen += load.Status() == AsyncOperationStatus::Succeeded && card ? " " + card->face : " failed";
}

struct Waiter : platform::Component {
  std::string seen;
  void Wait(AsyncOperationHandle<Card> load) {
    // WaitFor writes through a pointer to a member of this component, so the coroutine must not
    // resume after the component is gone.
    StartCoroutine([this, load]() -> platform::Task<void> { co_await WaitFor(load, &seen); });
  }
};

TEST_F(AwaiterTest, TheCoroutineGoesOnOnceTheOperationIsDone) {
  std::string seen;
  auto load = Addressables::LoadAssetAsync<Card>("cards/ace");
  // The coroutine runs up to its first suspension inside this call, so seen is set before any
  // step.
  auto task = WaitFor(load, &seen);
  EXPECT_EQ(seen, "waiting");
  EXPECT_FALSE(task.IsCompleted());
  Step();
  Step();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(seen, "waiting ace");

  std::string again;
  auto done = WaitFor(load, &again);
  EXPECT_TRUE(done.IsCompletedSuccessfully()) << "a finished operation does not wait";
  EXPECT_EQ(again, "ready ace");
}

TEST_F(AwaiterTest, AFailedLoadIsReadOffTheOperationAndAWaiterGoesWithItsComponent) {
  std::string seen;
  auto task = WaitFor(Addressables::LoadAssetAsync<Card>("cards/missing"), &seen);
  Step();
  Step();
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << "nothing is thrown at the waiter";
  EXPECT_EQ(seen, "waiting failed");

  auto* object = platform::GameObject::Create("Waiter");
  auto* waiter = object->AddComponent<Waiter>();
  waiter->Wait(Addressables::LoadAssetAsync<Card>("cards/ace"));
  EXPECT_EQ(waiter->seen, "waiting");
  // The component goes while its load is still open, and waiter dangles from here on. The two
  // steps give the load time to finish; a coroutine still alive would then write into the
  // destroyed seen.
  platform::DestroyImmediate(object);
  Step();
  Step();
  SUCCEED() << "the waiting coroutine was dropped with its component";
}

}  // namespace
}  // namespace online_test
