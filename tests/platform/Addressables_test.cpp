/*
 * Checks that assets registered under a key are loaded over later frames and reported through
 * handles. Step() advances one frame; a test starts a load, steps, and then reads the handle, a
 * completion callback or an awaiting coroutine. AssetReference wraps a key together with the load
 * it started. Registrations, planned failures and latency are static state of Addressables, so the
 * fixture clears them on both sides of each test.
 */
#include "platform/Addressables.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Asset.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// Sprite and Sound are separate asset types, so a test can register one and ask for the other.
struct Sprite : Asset {
  std::string file;
};
struct Sound : Asset {};

class AddressablesTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Addressables::Clear();
  }
  void TearDown() override {
    Addressables::Clear();
    EngineTest::TearDown();
  }
};

// The handle is taken by value because the coroutine outlives the call. The two pointers must stay
// valid until it ends. A good load fills out, a failed one throws at the co_await and fills error,
// and while it waits both stay untouched.
Task<void> AwaitSprite(AsyncOperationHandle<Sprite> handle, std::shared_ptr<Sprite>* out, std::string* error) {
  try {
    *out = co_await handle.Task();
  } catch (const std::exception& e) {
    *error = e.what();
  }
}

TEST_F(AddressablesTest, ALoadCompletesOnALaterFrameAndSharesOneAssetPerKey) {
  int made = 0;
  // The factory counts its runs, to tell making an asset from asking for it.
  Addressables::Register("icons/coin", [&] {
    ++made;
    auto s = std::make_shared<Sprite>();
    s->file = "coin.png";
    return s;
  });
  auto first = Addressables::LoadAssetAsync<Sprite>("icons/coin");
  // Started before any frame has passed, so both loads are under way at the same time. They must
  // end with the same object: the factory runs once although two loads are counted.
  auto second = Addressables::LoadAssetAsync<Sprite>("icons/coin");
  EXPECT_TRUE(first.IsValid());
  EXPECT_FALSE(first.IsDone());
  EXPECT_EQ(first.Result(), nullptr);
  int completed = 0;
  first.OnCompleted([&](const AsyncOperationHandle<Sprite>& h) {
    ++completed;
    EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  });
  std::shared_ptr<Sprite> awaited;
  std::string error;
  AwaitSprite(first, &awaited, &error).Forget();
  Step();
  ASSERT_TRUE(first.IsDone());
  EXPECT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_NE(first.Result(), nullptr);
  EXPECT_EQ(first.Result()->file, "coin.png");
  EXPECT_EQ(second.Result(), first.Result());
  EXPECT_EQ(awaited, first.Result());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Addressables::LoadCount(), 2);
  // Subscribing to a finished load runs at once.
  first.OnCompleted([&](const AsyncOperationHandle<Sprite>&) { ++completed; });
  EXPECT_EQ(completed, 2);
}

TEST_F(AddressablesTest, FailedLoadsCarryAClearError) {
  Addressables::Register("sfx/pop", std::make_shared<Sound>());
  Addressables::Register("icons/bad", std::make_shared<Sprite>());
  Addressables::SetFailure("icons/bad", "bundle missing");
  struct Case {
    const char* key;
    const char* message;
  };
  // Each message is a fragment to be found in the exception text.
  const Case cases[] = {
      {"icons/none", "Addressables: no asset is registered under the key 'icons/none'"},
      {"sfx/pop", "is a "},  // a sound asked as a sprite
      {"icons/bad", "Addressables: loading 'icons/bad' failed: bundle missing"},
      {"", "Addressables: the key is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Cleared for each case, since a failed load must log exactly one error.
    log_.Clear();
    auto handle = Addressables::LoadAssetAsync<Sprite>(c.key);
    std::shared_ptr<Sprite> awaited;
    std::string error;
    AwaitSprite(handle, &awaited, &error).Forget();
    Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(handle.Result(), nullptr);
    // A failure shows in the status, in the null result and in the stored exception, and the
    // awaiting coroutine catches the same problem as a throw.
    EXPECT_NE(handle.OperationException(), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(awaited, nullptr);
    EXPECT_EQ(log_.errors().size(), 1u);
  }
}

TEST_F(AddressablesTest, LatencyTemplatesAndRelease) {
  // With a latency of 3 the load is still open after two steps and done after the third.
  Addressables::SetLatencyFrames(3);
  Addressables::RegisterTemplate("prefabs/star", [](GameObject* root) { GameObject::Create("Glow", root); });
  auto handle = Addressables::LoadAssetAsync<GameObject>("prefabs/star");
  Step();
  Step();
  EXPECT_FALSE(handle.IsDone());
  Step();
  ASSERT_TRUE(handle.IsDone());
  auto star = handle.Result();
  ASSERT_NE(star, nullptr);
  EXPECT_NE(star->transform().Find("Glow"), nullptr);
  // The handle gives the template itself, not a copy placed in the scene.
  EXPECT_TRUE(ObjectTemplates::IsTemplate(star.get()));
  // Copies of a handle share one load, so releasing either of them invalidates both. Asking the
  // released copy for a task gives a faulted task instead of one that waits forever.
  auto copy = handle;
  handle.Release();
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.Result(), nullptr);
  auto failed = copy.Task();
  EXPECT_TRUE(failed.IsFaulted());
}

TEST_F(AddressablesTest, AReferenceKeepsItsLoadAndReadsAndWritesAsItsKey) {
  Addressables::Register("icons/gem", std::make_shared<Sprite>());
  AssetReference ref("icons/gem");
  // RuntimeKeyIsValid looks at the key alone, whereas IsValid tells whether the reference holds a
  // load. That is why the second is false before loading and again after the release.
  EXPECT_TRUE(ref.RuntimeKeyIsValid());
  EXPECT_FALSE(ref.IsValid());
  auto handle = ref.LoadAssetAsync<Sprite>();
  EXPECT_TRUE(ref.IsValid());
  Step();
  EXPECT_TRUE(ref.IsDone());
  EXPECT_EQ(ref.Asset(), handle.Result());
  ref.ReleaseAsset();
  EXPECT_FALSE(ref.IsValid());
  EXPECT_EQ(ref.Asset(), nullptr);

  nlohmann::json j = ref;
  // A reference is written as a plain string. It is read from a string or from an object with
  // "key"; null gives a reference without a valid key, and a number throws.
  EXPECT_EQ(j, "icons/gem");
  EXPECT_EQ(nlohmann::json("a/b").get<AssetReference>().RuntimeKey(), "a/b");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((nlohmann::json{{"key", "c"}}.get<AssetReference>().RuntimeKey()), "c");
  EXPECT_FALSE(nlohmann::json(nullptr).get<AssetReference>().RuntimeKeyIsValid());
  EXPECT_THROW(nlohmann::json(5).get<AssetReference>(), nlohmann::json::exception);
}

TEST_F(AddressablesTest, AResetInTheMiddleOfALoadLetsItsWaitersGo) {
  Addressables::Register("icons/slow", std::make_shared<Sprite>());
  Addressables::SetLatencyFrames(5);
  auto handle = Addressables::LoadAssetAsync<Sprite>("icons/slow");
  std::shared_ptr<Sprite> awaited;
  std::string error;
  AwaitSprite(handle, &awaited, &error).Forget();
  Application::Reset();
  // Ten frames are twice the latency, so a load that had survived the reset would have finished by
  // now. The coroutine reaches neither its result nor its catch block.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(awaited, nullptr);
  EXPECT_TRUE(error.empty());
}

}  // namespace
