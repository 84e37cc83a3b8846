/*
 * Checks what an event promises when its handler list changes during a raise. A raise works on the
 * handlers present when it began, skips those removed meanwhile and leaves new ones for the next
 * raise. Connections add ownership: a subscription ends when its Connection is destroyed,
 * reassigned or disconnected, even if the event has gone first.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/UIFlow.h"

namespace {

using platform::Connection;
using platform::Event;
using platform::EventHandle;
using platform::ThreadSafeEvent;

TEST(EventRaise, HandlerRemovedByAnEarlierOneIsNotCalled) {
  Event<> e;
  std::vector<std::string> calls;
  // Captured by reference and filled in below, after the first handler is added. The second raise
  // removes the same handle again, which must do nothing.
  EventHandle second = 0;
  e.Add([&] {
    calls.push_back("first");
    e.Remove(second);
  });
  second = e.Add([&] { calls.push_back("second"); });
  e.Add([&] { calls.push_back("third"); });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "first", "third"}));
  EXPECT_EQ(e.Count(), 2u);
}

TEST(EventRaise, HandlerOwnedByAnObjectAnEarlierHandlerDeletes) {
  // The second handler's owner is freed by the first: calling it would read freed memory.
  struct Listener {
    Connection connection;
    int calls = 0;
  };
  Event<> e;
  auto owned = std::make_unique<Listener>();
  // Deleting the listener also destroys its Connection, so the handler is unsubscribed during the
  // raise and must then be skipped.
  e.Add([&] { owned.reset(); });
  owned->connection = e.Connect([l = owned.get()] { ++l->calls; });
  e.Invoke();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(e.Count(), 1u);
}

TEST(EventRaise, HandlersAddedDuringARaiseWaitForTheNext) {
  Event<int> e;
  std::vector<int> seen;
  e.Add([&](int v) {
    seen.push_back(v);
    // Invoke(1) records just 1. Invoke(2) records 2 and then 2 * 100 = 200 from the handler added
    // before.
    if (v == 1) e.Add([&](int w) { seen.push_back(w * 100); });
  });
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 200}));
}

TEST(EventRaise, EventDestroyedByItsOwnHandler) {
  auto e = std::make_unique<Event<>>();
  int after = 0;
  // The event dies while its Invoke is still on the stack, so the raise cannot depend on the
  // event's own members afterwards.
  e->Add([&] { e.reset(); });
  e->Add([&] { ++after; });
  e->Invoke();
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(after, 1);  // the raise finishes with the handlers it began with
}

TEST(EventConnection, UnsubscribesWhenItGoes) {
  Event<int> e;
  int sum = 0;
  {
    Connection c = e.Connect([&](int v) { sum += v; });
    e.Invoke(1);
    // The subscription moves along, so 1 and 2 are heard; 4 comes after the scope has ended it,
    // leaving a sum of 3.
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());
    e.Invoke(2);
  }
  e.Invoke(4);
  EXPECT_EQ(sum, 3);
  EXPECT_TRUE(e.Empty());
}

TEST(EventConnection, MayOutliveItsEvent) {
  Connection c;
  {
    Event<> e;
    c = e.Connect([] {});
  }
  c.Disconnect();  // the event is gone: nothing to remove, nothing touched
  EXPECT_FALSE(c.connected());
}

TEST(EventConnection, ReassigningEndsTheOldSubscription) {
  Event<> e;
  int a = 0, b = 0;
  Connection c = e.Connect([&] { ++a; });
  c = e.Connect([&] { ++b; });
  e.Invoke();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST(EventConnection, ThreadSafeEventSkipsHandlersRemovedMidRaise) {
  ThreadSafeEvent<> e;
  int second = 0;
  Connection c;
  e.Add([&] { c.Disconnect(); });
  c = e.Connect([&] { ++second; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(e.Count(), 1u);
}

TEST(EventConnection, GameEventListenerEndsWithItsConnection) {
  int heard = 0;
  {
    Connection c = platform::GameEventMessage::Connect("Ping", [&] { ++heard; });
    platform::GameEventMessage::SendEvent("Ping");
  }
  platform::GameEventMessage::SendEvent("Ping");
  EXPECT_EQ(heard, 1);
}

}  // namespace
