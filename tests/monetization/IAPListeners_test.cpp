// The purchase listeners of the purchase manager: handlers that go while a purchase is being told
// about are never called after they went.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monetization/iap/IAPManager.h"
#include "monetization/iap/IPurchaseListener.h"
#include "platform/GameObject.h"
#include "platform/LocalStore.h"
#include "player/InventoryDesign.h"
#include "player/UserStore.h"
#include "support/TrackingProbe.h"

namespace cloud_test {
namespace {

using platform::LocalStore;
using platform::PurchaseFailureReason;
using platform::StoreProduct;
using zelko::IAPManager;
using Strings = std::vector<std::string>;

// A purchase handler as the game has them: registered while enabled, writing down what it hears.
class Handler : public zelko::BaseIAPPurchaseHandler {
 public:
  std::string name;
  Strings* heard = nullptr;
  std::function<void()> onBegin;
  std::function<void()> onFailed;
  void OnPurchaseBegin() override {
    heard->push_back(name + " begin");
    if (onBegin) onBegin();
  }
  void OnPurchaseFailed(const StoreProduct&, PurchaseFailureReason) override {
    heard->push_back(name + " failed");
    if (onFailed) onFailed();
  }
  void OnPurchaseCompleted(const StoreProduct&, const StoreProduct&) override { heard->push_back(name + " completed"); }
};

class IAPListenersTest : public InventoryTest {
 protected:
  IAPManager& Start() {
    test_support::TrackingProbe::Start();
    auto* m = IAPManager::Ins();
    m->Init();
    return *m;
  }
  Handler* Add(const std::string& name) {
    auto* object = platform::GameObject::Create(name);
    auto* handler = object->AddComponent<Handler>();
    handler->name = name;
    handler->heard = &heard;
    return handler;
  }
  Strings heard;
};

TEST_F(IAPListenersTest, AHandlerDestroyedInsideACallbackIsNotCalledAfterIt) {
  auto& m = Start();
  Handler* a = Add("A");
  Handler* b = Add("B");
  Handler* c = Add("C");
  // A takes B and itself away while the purchase's start is being told.
  a->onBegin = [a, b] {
    platform::DestroyImmediate(b->gameObject());
    platform::DestroyImmediate(a->gameObject());
  };
  m.DoPurchase(zelko::UserStore::Ins()->Find(10));
  EXPECT_EQ(heard, (Strings{"A begin", "C begin"}));
  // C goes inside the next callback; nobody is left to hear the one after.
  c->onFailed = [c] { platform::DestroyImmediate(c->gameObject()); };
  LocalStore::Refuse(PurchaseFailureReason::UserCancelled);
  EXPECT_EQ(heard, (Strings{"A begin", "C begin", "C failed"}));
  m.DoPurchase(zelko::UserStore::Ins()->Find(10));
  LocalStore::Confirm();
  EXPECT_EQ(heard, (Strings{"A begin", "C begin", "C failed"}));

  // One added inside a callback hears from the next notification on.
  Handler* d = Add("D");
  Handler* e = nullptr;
  d->onBegin = [&] {
    if (!e) e = Add("E");
  };
  m.DoPurchase(zelko::UserStore::Ins()->Find(10));
  LocalStore::Refuse(PurchaseFailureReason::UserCancelled);
  EXPECT_EQ(Strings(heard.begin() + 3, heard.end()), (Strings{"D begin", "D failed", "E failed"}));
}

}  // namespace
}  // namespace cloud_test
