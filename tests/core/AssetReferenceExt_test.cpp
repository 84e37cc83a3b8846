/*
 * Checks how coroutines wait for addressable assets: through the handle awaiter, through
 * GetOrLoadAsync and through FlexibleAsset. The small Await coroutines write what they ended with
 * into objects owned by the test, which can therefore look at the state before and after Step lets
 * pending loads complete. Load counts show whether a load was shared, reused or started again.
 */
#include "core/util/AssetReferenceExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/FlexibleAsset.h"
#include "core/util/RecordJson.h"
#include "core/util/PoolSystem.h"
#include "platform/Addressables.h"
#include "platform/Asset.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

namespace zelko_test {

using platform::Addressables;
using platform::AssetReference;
using platform::Task;
using zelko::AssetReferenceExt;
using zelko::FlexibleAsset;

// Two unrelated asset types, so that asking for one where the other is loaded has to fail.
struct Sprite : platform::Asset {
  std::string file;
};
struct Sound : platform::Asset {};

class AssetReferenceTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The registrations and load counts are static, so they are cleared on both sides of a test to
    // keep one test from seeing another's.
    Addressables::Clear();
  }
  void TearDown() override {
    Addressables::Clear();
    EngineTest::TearDown();
  }
};

// What an awaiting caller ended with.
template <class T>
struct Outcome {
  // Set on success and on failure alike, which tells a null result apart from a coroutine that has
  // not resumed yet.
  bool finished = false;
  std::shared_ptr<T> value;
  std::string error;
};

// The handle is taken by value and lives in the coroutine frame; the outcome is only pointed to
// and must outlive the wait.
template <class T>
Task<void> AwaitHandle(platform::AsyncOperationHandle<T> handle, Outcome<T>* out) {
  try {
    out->value = co_await zelko::AsyncOperationHandleExtension::GetAwaiter(handle);
  } catch (const std::exception& e) {
    out->error = e.what();
  }
  out->finished = true;
}

template <class T>
Task<void> AwaitGetOrLoad(AssetReference* ref, Outcome<T>* out) {
  try {
    out->value = co_await AssetReferenceExt::GetOrLoadAsync<T>(*ref);
  } catch (const std::exception& e) {
    out->error = e.what();
  }
  out->finished = true;
}

// Uses the form without a type argument, which yields a game object template.
Task<void> AwaitTemplate(AssetReference* ref, Outcome<platform::GameObject>* out) {
  try {
    out->value = co_await AssetReferenceExt::GetOrLoadAsync(*ref);
  } catch (const std::exception& e) {
    out->error = e.what();
  }
  out->finished = true;
}

// A waiter that takes a pooled copy as soon as the load lets it go.
Task<void> AwaitAndRequire(FlexibleAsset<platform::GameObject>* value, platform::GameObject** copy) {
  co_await value->LoadAssetAsync();
  *copy = zelko::PoolSystem::RequireObject(value->assetReference.RuntimeKey());
}

// The order of the entries shows who woke first. The name is taken by value because the caller's
// temporary string is gone by the time the load completes.
template <class T>
Task<void> AwaitLoad(FlexibleAsset<T>* value, std::vector<std::string>* order, std::string name) {
  try {
    co_await value->LoadAssetAsync();
    order->push_back(name);
  } catch (const std::exception& e) {
    order->push_back(name + " failed: " + e.what());
  }
}

TEST_F(AssetReferenceTest, TheAwaiterResumesWhenTheHandleCompletes) {
  Addressables::Register("icons/a", std::make_shared<Sprite>());
  auto handle = Addressables::LoadAssetAsync<Sprite>("icons/a");
  Outcome<Sprite> ok;
  AwaitHandle(handle, &ok).Forget();
  // Starting a load does not complete it; that takes a Step.
  EXPECT_FALSE(ok.finished);
  Step();
  EXPECT_TRUE(ok.finished);
  EXPECT_EQ(ok.value, handle.Result());

  Outcome<Sprite> failed;
  // The load is started outside the coroutine's try block, so the error has to arrive through the
  // handle and not from the call that starts it.
  AwaitHandle(Addressables::LoadAssetAsync<Sprite>("icons/missing"), &failed).Forget();
  Step();
  EXPECT_TRUE(failed.finished);
  EXPECT_NE(failed.error.find("no asset is registered under the key 'icons/missing'"), std::string::npos);

  // OnCompleted keeps one continuation: a later call replaces the earlier one.
  zelko::AsyncOperationHandleAwaiter<Sprite> awaiter(Addressables::LoadAssetAsync<Sprite>("icons/a"));
  EXPECT_FALSE(awaiter.IsCompleted());
  std::vector<int> ran;
  awaiter.OnCompleted([&] { ran.push_back(1); });
  awaiter.OnCompleted([&] { ran.push_back(2); });
  Step();
  EXPECT_EQ(ran, std::vector<int>{2});
  EXPECT_TRUE(awaiter.IsCompleted());
  EXPECT_EQ(awaiter.GetResult(), handle.Result());
}

TEST_F(AssetReferenceTest, GetOrLoadReusesAFinishedLoad) {
  Addressables::Register("icons/b", std::make_shared<Sprite>());
  AssetReference ref("icons/b");
  Outcome<Sprite> first, second;
  AwaitGetOrLoad(&ref, &first).Forget();
  Step();
  ASSERT_TRUE(first.finished);
  ASSERT_NE(first.value, nullptr);
  EXPECT_EQ(Addressables::LoadCount(), 1);
  AwaitGetOrLoad(&ref, &second).Forget();
  // No Step came before this, so the second call ran to its end inside AwaitGetOrLoad.
  EXPECT_TRUE(second.finished);  // at once, no new load
  EXPECT_EQ(second.value, first.value);
  EXPECT_EQ(Addressables::LoadCount(), 1);

  // The finished asset asked as another type is an invalid cast.
  Outcome<Sound> wrong;
  AwaitGetOrLoad(&ref, &wrong).Forget();
  // This also comes without a Step, since the cast is tried on the asset already there.
  EXPECT_EQ(wrong.error, "Specified cast is not valid.");

  // The template form gives none for an asset that is not an object.
  Outcome<platform::GameObject> notObject;
  AwaitTemplate(&ref, &notObject).Forget();
  EXPECT_TRUE(notObject.finished);
  EXPECT_EQ(notObject.value, nullptr);
  // A null value without an error is the difference from the typed form, which throws.
  EXPECT_TRUE(notObject.error.empty());
}

TEST_F(AssetReferenceTest, GetOrLoadOfTemplatesLoadsAndFails) {
  Addressables::RegisterTemplate("prefabs/tree", [](platform::GameObject* root) { root->tag = "Tree"; });
  AssetReference tree("prefabs/tree");
  Outcome<platform::GameObject> got;
  AwaitTemplate(&tree, &got).Forget();
  Step();
  ASSERT_NE(got.value, nullptr);
  EXPECT_EQ(got.value->tag, "Tree");

  AssetReference none("prefabs/none");
  Outcome<platform::GameObject> failed;
  AwaitTemplate(&none, &failed).Forget();
  Step();
  EXPECT_TRUE(failed.finished);
  EXPECT_NE(failed.error.find("prefabs/none"), std::string::npos);
}

TEST_F(AssetReferenceTest, AssetAsGivesNoneForAnotherType) {
  // Held as the base type, so AssetAs has to find the real type at run time.
  std::shared_ptr<platform::Object> sound = std::make_shared<Sound>();
  EXPECT_EQ(AssetReferenceExt::AssetAs<Sprite>(sound), nullptr);
  EXPECT_NE(AssetReferenceExt::AssetAs<Sound>(sound), nullptr);
  EXPECT_EQ(AssetReferenceExt::AssetAs<Sound>(nullptr), nullptr);
}

TEST_F(AssetReferenceTest, AFlexibleValueConvertsToItsDirectAssetUnlessItUsesItsReference) {
  FlexibleAsset<Sprite> direct;
  direct.directAsset = std::make_shared<Sprite>();
  EXPECT_EQ(static_cast<std::shared_ptr<Sprite>>(direct), direct.directAsset);

  FlexibleAsset<Sprite> referenced;
  referenced.useReference = true;
  referenced.directAsset = std::make_shared<Sprite>();
  EXPECT_EQ(referenced.Get(), nullptr);  // not loaded yet; the direct asset is not used

  // The reference is stored as its plain key, and writing the value back gives the same JSON, so
  // the direct asset has no entry in it.
  nlohmann::json j = nlohmann::json{{"useReference", true}, {"assetReference", "icons/c"}};
  auto read = j.get<FlexibleAsset<Sprite>>();
  EXPECT_TRUE(read.useReference);
  EXPECT_EQ(read.assetReference.RuntimeKey(), "icons/c");
  EXPECT_EQ(nlohmann::json(read), j);
}

TEST_F(AssetReferenceTest, LoadsInTheSameFrameShareOneLoadAndOneRegistration) {
  Addressables::RegisterTemplate("prefabs/gem", [](platform::GameObject*) {});
  FlexibleAsset<platform::GameObject> value;
  value.useReference = true;
  value.assetReference = AssetReference("prefabs/gem");
  std::vector<std::string> order;
  AwaitLoad(&value, &order, "first").Forget();
  AwaitLoad(&value, &order, "second").Forget();
  AwaitLoad(&value, &order, "third").Forget();
  platform::GameObject* waiterCopy = nullptr;
  AwaitAndRequire(&value, &waiterCopy).Forget();
  EXPECT_TRUE(value.isLoading());
  EXPECT_EQ(Addressables::LoadCount(), 1);
  Step();
  // The first call started the load and finishes only after it has released the others, so it
  // comes last; the waiters wake in the order they came.
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first"}));
  ASSERT_NE(value.Get(), nullptr);
  EXPECT_FALSE(value.isLoading());
  EXPECT_EQ(Addressables::LoadCount(), 1);
  EXPECT_NE(waiterCopy, nullptr);  // the template was in the pool when the waiters woke
  EXPECT_TRUE(log_.errors().empty());
  // Registered with the pool under the reference's key.
  auto* copy = zelko::PoolSystem::RequireObject(std::string("prefabs/gem"));
  ASSERT_NE(copy, nullptr);
  // The copy takes the last part of the key, "gem", with "(Clone)" added.
  EXPECT_EQ(copy->name(), "gem(Clone)");
  // Four callers waited, yet the template was registered once.
  EXPECT_EQ(zelko::PoolSystem::cachedObjects.size(), 1u);
  // Loaded: a further call ends at once.
  AwaitLoad(&value, &order, "later").Forget();
  EXPECT_EQ(order.back(), "later");
  EXPECT_EQ(Addressables::LoadCount(), 1);
}

TEST_F(AssetReferenceTest, AFailedLoadFailsItsStarterReleasesTheOthersAndCanBeTriedAgain) {
  Addressables::Register("icons/flaky", std::make_shared<Sprite>());
  Addressables::SetFailure("icons/flaky", "offline");
  FlexibleAsset<Sprite> value;
  value.useReference = true;
  value.assetReference = AssetReference("icons/flaky");
  std::vector<std::string> order;
  AwaitLoad(&value, &order, "starter").Forget();
  AwaitLoad(&value, &order, "waiter").Forget();
  Step();
  ASSERT_EQ(order.size(), 2u);
  // A waiter is released without an error and only the starter gets the exception, so a waiter
  // must check Get() before using the asset.
  EXPECT_EQ(order[0], "waiter");
  EXPECT_NE(order[1].find("starter failed: Addressables: loading 'icons/flaky' failed: offline"), std::string::npos);
  // With the loading state cleared, the retry below can start a load of its own and does not wait
  // for the failed one.
  EXPECT_FALSE(value.isLoading());
  EXPECT_EQ(value.Get(), nullptr);

  Addressables::ClearFailure("icons/flaky");
  AwaitLoad(&value, &order, "retry").Forget();
  Step();
  EXPECT_EQ(order.back(), "retry");
  EXPECT_NE(value.Get(), nullptr);
  // The failed attempt counts as well: one load for starter and waiter together, one for the
  // retry.
  EXPECT_EQ(Addressables::LoadCount(), 2);
}

}  // namespace zelko_test
