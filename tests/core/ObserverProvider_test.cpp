/*
 * Checks ObserverProvider, which keeps two kinds of listener per scope: IObserver objects and
 * callbacks identified by a key. Notify walks the given scopes in order and in each calls
 * observers before handlers. An observer is called at most once per notification, while a handler
 * runs for each scope it is registered under. The recorders and callbacks append names to one
 * shared trace, so most tests compare a whole call sequence. Many of them subscribe, unsubscribe,
 * notify or throw from inside a callback, to pin what a running walk still sees.
 */
#include "core/util/ObserverProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using zelko::HandlerKey;
using zelko::IObservable;
using zelko::IObserver;
using zelko::ObserverProvider;

namespace {

using Scopes = std::vector<std::string>;

// The owner of the provider is also the data of its notifications: observers receive it as an
// IObservable*, handlers as a Holder*.
struct Holder : IObservable {
  ObserverProvider<Holder> provider;
};

// Writes "<name>" to the shared trace and runs an optional action inside its call.
struct Recorder : IObserver {
  // Only a reference to the trace is kept, so the vector has to outlive the recorder.
  Recorder(std::string n, std::vector<std::string>& t) : name(std::move(n)), trace(t) {}
  void OnNotify(IObservable* data, const Scopes& scopes) override {
    // The call is recorded before the action runs. The name therefore stands ahead of anything a
    // nested notification adds, and it is kept even if the action throws.
    lastData = data;
    received.push_back(scopes);
    trace.push_back(name);
    if (action) action();
  }
  int calls() const { return static_cast<int>(received.size()); }

  std::string name;
  std::vector<std::string>& trace;
  std::vector<Scopes> received;
  IObservable* lastData = nullptr;
  std::function<void()> action;
};

class ObserverProviderTest : public ::testing::Test {
 protected:
  std::function<void(Holder*)> Trace(const std::string& name) {
    // The name is copied into the callback, but the trace is reached through the fixture, so the
    // callback must not be run after the fixture is gone.
    return [this, name](Holder*) { trace.push_back(name); };
  }
  // std::map doesn't move its nodes on insertion, so references and registered pointers stay valid
  // while more recorders are made, even in the middle of a notification. Reusing a name returns
  // the existing recorder.
  Recorder& Make(const std::string& name) { return recorders.emplace(name, Recorder(name, trace)).first->second; }

  Holder holder;
  ObserverProvider<Holder>& provider = holder.provider;
  std::vector<std::string> trace;
  std::map<std::string, Recorder> recorders;
};

TEST_F(ObserverProviderTest, ScopesDecideWhoIsCalledAndHowOften) {
  struct Case {
    const char* name;
    Scopes subscribeScopes;  // the observer's, and the handler's (one registration per scope)
    Scopes notifyScopes;
    int observerCalls;
    int handlerCalls;
  };
  const Case cases[] = {
      {"two scopes: observer once, handler per scope", {"A", "B"}, {"A", "B"}, 1, 2},
      {"no scope reaches no-scope listeners", {}, {}, 1, 1},
      {"a named scope misses no-scope listeners", {}, {"A"}, 0, 0},
      {"no scope misses scoped listeners", {"A"}, {}, 0, 0},
      {"the scope \"\" is the no-scope", {""}, {}, 1, 1},
      {"only the named scope", {"A", "B"}, {"B"}, 1, 1},
      {"scope texts are case-sensitive", {"Cash"}, {"cash"}, 0, 0},
      {"one scope named twice", {"A"}, {"A", "A"}, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh holder per row keeps registrations of one case out of the next.
    Holder h;
    std::vector<std::string> t;
    Recorder observer("o", t);
    int handlerCalls = 0;
    h.provider.Subscribe(&observer, c.subscribeScopes);
    // An observer's empty scope list means the no-scope, but a handler is registered under one
    // scope text at a time, so the empty list is spelled out as "" here.
    const Scopes handlerScopes = c.subscribeScopes.empty() ? Scopes{""} : c.subscribeScopes;
    // The same key is used under each scope. Keys are told apart per scope, so {"A", "B"} makes
    // two registrations and two calls.
    for (const auto& s : handlerScopes) h.provider.Subcribe(s, &handlerCalls, [&](Holder*) { ++handlerCalls; });
    h.provider.Notify(&h, c.notifyScopes);
    EXPECT_EQ(observer.calls(), c.observerCalls);
    EXPECT_EQ(handlerCalls, c.handlerCalls);
  }
}

TEST_F(ObserverProviderTest, ObserversGetTheScopesExactlyAsNotified) {
  auto& any = Make("any");
  auto& scoped = Make("scoped");
  provider.Subscribe(&any);
  provider.Subscribe(&scoped, "B", "A");

  provider.Notify(&holder);
  provider.Notify(&holder, "B", "A");
  provider.Notify(&holder, Scopes{"A"});
  provider.Notify(&holder, std::string(""));

  // The unscoped observer hears the first and last notification, the scoped one the two in
  // between. Both kinds of unscoped call reach it, yet the list it receives still shows which form
  // was used.
  ASSERT_EQ(any.calls(), 2);
  EXPECT_EQ(any.received[0], Scopes{});  // not {""}
  EXPECT_EQ(any.received[1], Scopes{""});
  ASSERT_EQ(scoped.calls(), 2);
  // The order is the notifier's, and the whole list is delivered although the observer is called
  // for only one of its scopes.
  EXPECT_EQ(scoped.received[0], (Scopes{"B", "A"}));
  EXPECT_EQ(scoped.received[1], Scopes{"A"});
  EXPECT_EQ(scoped.lastData, static_cast<IObservable*>(&holder));
}

TEST_F(ObserverProviderTest, CallsGoScopeByScopeObserversBeforeHandlers) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& both = Make("both");
  provider.Subscribe(&a, "A");
  provider.Subscribe(&both, "A", "B");
  provider.Subscribe(&b, "B");
  provider.Subcribe("B", Trace("hB"));
  provider.Subcribe("A", Trace("hA1"));
  provider.Subcribe("A", Trace("hA2"));
  Holder* seen = nullptr;
  provider.Subcribe("A", [&](Holder* h) { seen = h; });

  provider.Notify(&holder, "A", "B");

  // Registration order counts only within a scope and a kind: hB was added before hA1 but runs
  // last, as B is walked second. "both" was already called under A and is skipped under B.
  EXPECT_EQ(trace, (Scopes{"a", "both", "hA1", "hA2", "b", "hB"}));
  EXPECT_EQ(seen, &holder);
}

TEST_F(ObserverProviderTest, FirstPutsTheObserverAheadAndTheLatestFirstLeads) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& c = Make("c");
  auto& d = Make("d");
  provider.Subscribe(&a, "S");
  provider.Subscribe(&b, true, "S");
  provider.Subscribe(&c, true, "S");
  provider.Subscribe(&d, "S");
  // The list grew as a, then b a, then c b a, then c b a d. The flag applies only to a new entry,
  // so this call changes nothing.
  provider.Subscribe(&a, true, "S");  // already there: stays where it is

  provider.Notify(&holder, "S");
  EXPECT_EQ(trace, (Scopes{"c", "b", "a", "d"}));
}

TEST_F(ObserverProviderTest, RepeatedRegistrationsKeepOneEntryPerScope) {
  auto& o = Make("o");
  provider.Subscribe(&o, "A");
  provider.Subscribe(&o, "A");
  provider.Subscribe(&o, "A", "B");
  EXPECT_EQ(provider.ObserverMaps().at("A").size(), 1u);
  EXPECT_EQ(provider.ObserverMaps().at("B").size(), 1u);

  int calls = 0;
  int other = 0;
  provider.Subcribe("A", &calls, [&](Holder*) { ++calls; });
  // The first callback under a key stays. Had this one replaced it, the count would end at 100
  // instead of 1.
  provider.Subcribe("A", &calls, [&](Holder*) { calls += 100; });  // same key: ignored
  // The number in the key separates several handlers that share one owner address.
  provider.Subcribe("A", HandlerKey(&calls, 1), [&](Holder*) { ++other; });
  EXPECT_EQ(provider.HandlerMaps().at("A").size(), 2u);

  provider.Notify(&holder, "A");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(o.calls(), 1);
}

TEST_F(ObserverProviderTest, UnsubscribeRemovesTheObserverEverywhereAndHandlersByKey) {
  auto& o = Make("o");
  auto& keep = Make("keep");
  provider.Subscribe(&o, "A", "B");
  provider.Subscribe(&o);
  provider.Subscribe(&keep, "A");
  // Without a key given, a new one is generated and returned. It is the only way to remove this
  // handler later, so it has to be kept.
  const HandlerKey first = provider.Subcribe("A", Trace("h1"));
  const HandlerKey second = provider.Subcribe("A", Trace("h2"));
  EXPECT_NE(first, second);
  EXPECT_NE(first, HandlerKey(nullptr));

  // Without a scope the observer leaves each list it is in, including the no-scope one. The
  // unscoped notification below therefore reaches nobody.
  provider.Unsubscribe(&o);
  provider.Unsubscribe("A", first);
  provider.Unsubscribe("B", second);  // not under B: nothing happens

  provider.Notify(&holder, "A", "B");
  provider.Notify(&holder);
  EXPECT_EQ(trace, (Scopes{"keep", "h2"}));
}

TEST_F(ObserverProviderTest, ScopeListsAppearOnFirstMentionAndStayWhenEmpty) {
  auto& o = Make("o");
  EXPECT_TRUE(provider.ObserverMaps().empty());
  // Merely notifying a scope creates its observer list and its handler list, both empty.
  provider.Notify(&holder, "N");
  EXPECT_TRUE(provider.ObserverMaps().at("N").empty());
  EXPECT_TRUE(provider.HandlerMaps().at("N").empty());

  provider.Subscribe(&o, "A");
  provider.Unsubscribe(&o);
  ASSERT_TRUE(provider.ObserverMaps().contains("A"));
  EXPECT_TRUE(provider.ObserverMaps().at("A").empty());

  // Removing an unknown handler also creates the list for that scope.
  provider.Unsubscribe("H", HandlerKey(&o));
  EXPECT_TRUE(provider.HandlerMaps().contains("H"));
}

TEST_F(ObserverProviderTest, HandlerRemovingItselfMidCallFinishesTheWalk) {
  auto& after = Make("after");
  int selfCalls = 0;
  const HandlerKey self(&selfCalls);
  // The capture is big enough to live on the heap, so a freed callback would show under ASan.
  const std::string padding(64, 'x');
  provider.Subcribe("A", self, [&, padding](Holder*) {
    ++selfCalls;
    // The callback removes its own registration while it is still running. The callback object has
    // to survive until it returns, because the next line still reads the captured padding; the
    // empty substring adds nothing to the trace.
    provider.Unsubscribe("A", self);
    trace.push_back("self" + padding.substr(0, 0));
  });
  provider.Subcribe("A", Trace("h2"));
  provider.Subscribe(&after, "B");

  provider.Notify(&holder, "A", "B");
  provider.Notify(&holder, "A");
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(trace, (Scopes{"self", "h2", "after", "h2"}));
}

TEST_F(ObserverProviderTest, ObserverAddedMidNotifyWaitsForALaterScope) {
  auto& adder = Make("adder");
  auto& late = Make("late");
  auto& lateOnA = Make("lateOnA");
  adder.action = [&] {
    provider.Subscribe(&lateOnA, "A");
    // The list of A was already taken when this runs, so neither newcomer is called under A. The
    // list of B is taken later and includes "late".
    provider.Subscribe(&late, "A", "B");
  };
  provider.Subscribe(&adder, "A");

  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"adder", "late"}));  // late: from B's snapshot, taken after the addition

  trace.clear();
  adder.action = nullptr;
  provider.Notify(&holder, "A");
  EXPECT_EQ(trace, (Scopes{"adder", "lateOnA", "late"}));
}

TEST_F(ObserverProviderTest, ObserverRemovedMidNotifyIsNotCalledAgainInThatNotify) {
  auto& remover = Make("remover");
  auto& victim = Make("victim");
  auto& bOnly = Make("bOnly");
  // The victim is already in the list being walked for A, so leaving it out takes a check just
  // before the call and not only the removal from the registry.
  remover.action = [&] { provider.Unsubscribe(&victim); };
  provider.Subscribe(&remover, "A");
  provider.Subscribe(&victim, "A");
  provider.Subscribe(&bOnly, "B");
  int victimHandler = 0;
  provider.Subcribe("B", &victimHandler, [&](Holder*) { ++victimHandler; });
  // Removing a handler of a later scope takes effect for that scope's snapshot.
  provider.Subcribe("A", Trace("dropB"));
  provider.Subcribe("A", [&](Holder*) { provider.Unsubscribe("B", HandlerKey(&victimHandler)); });

  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"remover", "dropB", "bOnly"}));
  EXPECT_EQ(victimHandler, 0);

  // Removed from a scope not yet walked: not called there.
  trace.clear();
  auto& second = Make("second");
  provider.Subscribe(&victim, "B");
  provider.Subscribe(&second, "A");
  // At this point the victim is subscribed only under B, so it is gone before the list of B is
  // taken.
  second.action = [&] { provider.Unsubscribe(&victim); };
  remover.action = nullptr;
  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"remover", "second", "dropB", "bOnly"}));
}

TEST_F(ObserverProviderTest, ListenersDeletedByAnEarlierOneAreNeverCalled) {
  // Heap observers and handler captures, so a call after the free shows under ASan.
  auto killer = std::make_unique<Recorder>("killer", trace);
  auto victim = std::make_unique<Recorder>("victim", trace);
  auto onB = std::make_unique<Recorder>("onB", trace);
  killer->action = [&] {
    // Unsubscribing has to come before the delete. The running walk still holds the raw pointer,
    // and the removal is what tells it not to use that pointer.
    provider.Unsubscribe(victim.get());  // as an observer does in its destructor
    victim.reset();
  };
  provider.Subscribe(killer.get(), "A");
  provider.Subscribe(victim.get(), "A", "B");
  provider.Subscribe(onB.get(), "B");
  auto handlerState = std::make_shared<std::string>("handler");
  HandlerKey later = HandlerKey::Generate();
  provider.Subcribe("A", [&](Holder*) {
    provider.Unsubscribe("A", later);
    handlerState.reset();
  });
  // The weak pointer doesn't keep the state alive, so a wrongly made call would leave "freed
  // handler" in the trace instead of passing silently.
  provider.Subcribe("A", later, [&, weak = std::weak_ptr<std::string>(handlerState)](Holder*) {
    trace.push_back(weak.expired() ? "freed handler" : *weak.lock());
  });

  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"killer", "onB"}));

  // The next notification is unaffected by what the last one skipped.
  trace.clear();
  killer->action = nullptr;
  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"killer", "onB"}));
}

TEST_F(ObserverProviderTest, RemovedAndAddedAgainMidNotifyIsAListenerAgain) {
  auto& remover = Make("remover");
  auto& back = Make("back");
  auto& inner = Make("inner");
  remover.action = [&] {
    provider.Unsubscribe(&back);
    // The observer is in the list being walked for A and now also under B. The check accepts a
    // call under either scope and pins that there is exactly one.
    provider.Subscribe(&back, "B");
  };
  provider.Subscribe(&remover, "A");
  provider.Subscribe(&back, "A");
  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"remover", "back"})) << "subscribed again: called, once";

  // A removal inside a nested notification holds until the outer one ends.
  trace.clear();
  remover.action = nullptr;
  provider.Unsubscribe(&back);
  provider.Subscribe(&back, "A");
  provider.Subscribe(&inner, "Inner");
  int depth = 0;
  inner.action = [&] { provider.Unsubscribe(&back); };
  remover.action = [&] {
    // Only the first call starts a nested notification; the depth counter guards against endless
    // recursion.
    if (depth++ == 0) provider.Notify(&holder, "Inner");
  };
  provider.Notify(&holder, "A");
  // "back" was removed inside the nested notification while the outer walk of A still had it
  // ahead. The outer walk has to honour that removal.
  EXPECT_EQ(trace, (Scopes{"remover", "inner"}));
  EXPECT_EQ(provider.ObserverMaps().at("A").size(), 1u);
}

TEST_F(ObserverProviderTest, ConnectionsUnsubscribeWhenTheyGo) {
  auto& connected = Make("connected");
  auto& plain = Make("plain");
  provider.Subscribe(&connected, "C");  // a scope of its own, kept after the connection goes
  provider.Subscribe(&plain, "A");
  {
    // The returned connection owns the registration and ends it when it leaves the block. It must
    // be kept in a variable, as a discarded one would unsubscribe at once.
    auto observer = provider.Connect(&connected, "A", "B");
    auto handler = provider.Connect("A", Trace("h"));
    EXPECT_TRUE(observer.connected());
    provider.Notify(&holder, "A");
    EXPECT_EQ(trace, (Scopes{"plain", "connected", "h"}));
  }
  trace.clear();
  provider.Notify(&holder, "A", "B", "C");
  // Only the scopes of the connection, A and B, were given up. The separate subscription under C
  // survives, unlike after Unsubscribe(&observer), which clears them all.
  EXPECT_EQ(trace, (Scopes{"plain", "connected"}));

  // A connection that outlives its provider does nothing when it goes.
  platform::Connection late;
  {
    auto gone = std::make_unique<Holder>();
    late = gone->provider.Connect(&plain, "A");
    // An empty callback isn't registered, so the returned connection is unconnected from the
    // start.
    auto none = gone->provider.Connect("A", std::function<void(Holder*)>());
    EXPECT_FALSE(none.connected());
  }
  late.Disconnect();
  EXPECT_FALSE(late.connected());
}

TEST_F(ObserverProviderTest, ChangesToTheScopeBeingWalkedNeitherSkipNorRepeatAnyone) {
  auto& early = Make("early");
  auto& editor = Make("editor");
  auto& b = Make("b");
  auto& c = Make("c");
  auto& front = Make("front");
  provider.Subscribe(&early, "A");
  provider.Subscribe(&editor, "A");
  provider.Subscribe(&b, "A");
  provider.Subscribe(&c, "A");
  // While A is being walked, one entry before the current position goes, one is put in front and
  // three are appended. A walk by index over the live list would repeat or skip someone, and
  // iterators could dangle once it regrows.
  editor.action = [&] {
    provider.Unsubscribe(&early);            // shifts the later ones down
    provider.Subscribe(&front, true, "A");  // and pushes them up again
    for (int i = 0; i < 3; ++i) provider.Subscribe(&Make("pad" + std::to_string(i)), "A");  // regrows the list
  };
  provider.Subcribe("A", Trace("h1"));
  const HandlerKey h2 = provider.Subcribe("A", Trace("h2"));
  provider.Subcribe("A", [&](Holder*) {
    provider.Unsubscribe("A", h2);
    provider.Subcribe("A", Trace("hNew"));
  });
  provider.Subcribe("A", Trace("h4"));

  provider.Notify(&holder, "A");
  // The first pass follows the lists as they stood at the start. "h2" still appears because it ran
  // before the handler that removes it, and "hNew" has to wait.
  EXPECT_EQ(trace, (Scopes{"early", "editor", "b", "c", "h1", "h2", "h4"}));

  trace.clear();
  editor.action = nullptr;
  // The editing handler runs again here and adds another "hNew". That one isn't in the list being
  // walked, so the name shows up once.
  provider.Notify(&holder, "A");
  EXPECT_EQ(trace, (Scopes{"front", "editor", "b", "c", "pad0", "pad1", "pad2", "h1", "h4", "hNew"}));
}

TEST_F(ObserverProviderTest, AThrowingListenerEndsTheNotificationAtOnce) {
  auto& thrower = Make("thrower");
  auto& next = Make("next");
  auto& later = Make("later");
  thrower.action = [] { throw std::runtime_error("boom"); };
  provider.Subscribe(&thrower, "A");
  provider.Subscribe(&next, "A");
  provider.Subscribe(&later, "B");
  provider.Subcribe("A", Trace("hA"));

  // The exception reaches the caller of Notify. The remaining observers of A, its handlers and the
  // whole of B are left out.
  EXPECT_THROW(provider.Notify(&holder, "A", "B"), std::runtime_error);
  EXPECT_EQ(trace, Scopes{"thrower"});

  // The registry stays usable and de-duplicates correctly after the unwinding.
  trace.clear();
  thrower.action = nullptr;
  // "next" is now in both scopes, so the following walk shows whether called observers are still
  // tracked properly: it must appear under A and not again under B.
  provider.Subscribe(&next, "B");
  provider.Notify(&holder, "A", "B");
  EXPECT_EQ(trace, (Scopes{"thrower", "next", "hA", "later"}));

  trace.clear();
  provider.Subcribe("A", HandlerKey(&trace), [](Holder*) { throw std::logic_error("handler"); });
  EXPECT_THROW(provider.Notify(&holder, "A", "B"), std::logic_error);
  // A throwing handler ends the walk just as an observer does, so "later" under B isn't reached.
  EXPECT_EQ(trace, (Scopes{"thrower", "next", "hA"}));
}

TEST_F(ObserverProviderTest, NestedNotificationsKeepTheirOwnCalledSets) {
  auto& outer = Make("outer");
  auto& shared = Make("shared");
  int depth = 0;
  outer.action = [&] {
    // Naming B first lets "shared" run before "outer" in the nested walk. The counter stops the
    // second call of "outer" from nesting again.
    if (depth++ == 0) provider.Notify(&holder, "B", "A");
  };
  provider.Subscribe(&outer, "A");
  provider.Subscribe(&shared, "A", "B");

  provider.Notify(&holder, "A", "B");
  // outer(A) runs a nested walk: shared(B), outer(A), shared skipped there. The outer walk has its own
  // record, so shared(A) is still called, then skipped under B.
  EXPECT_EQ(trace, (Scopes{"outer", "shared", "outer", "shared"}));
  EXPECT_EQ(shared.calls(), 2);
}

TEST_F(ObserverProviderTest, ManyObserversOverOverlappingScopesAreCalledOnceEach) {
  // Enough observers to grow the called set several times.
  std::vector<std::unique_ptr<Recorder>> all;
  const Scopes scopes{"s0", "s1", "s2", "s3"};
  for (int i = 0; i < 500; ++i) {
    all.push_back(std::make_unique<Recorder>("r" + std::to_string(i), trace));
    Scopes mine;
    // The low four bits of i choose the scopes: i = 5 is 0101 in binary and gives s0 and s2.
    for (int s = 0; s < 4; ++s)
      if ((i >> s) & 1) mine.push_back(scopes[s]);
    // An empty list would subscribe to the no-scope rather than to nothing, so those observers are
    // left out.
    if (!mine.empty()) provider.Subscribe(all.back().get(), mine);
  }
  for (int round = 0; round < 3; ++round) provider.Notify(&holder, scopes);
  // Each round counts once per observer, even for i = 15, which is in all four scopes. Multiples
  // of 16 have no scope bit set and stay at 0.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(all[i]->calls(), (i % 16 == 0) ? 0 : 3) << i;
}

TEST_F(ObserverProviderTest, NullObserversAndEmptyHandlersAreRefused) {
  test_support::LogCapture log;
  provider.Subscribe(nullptr, "A");
  provider.Subcribe("A", std::function<void(Holder*)>());
  EXPECT_EQ(log.errors().size(), 2u);
  EXPECT_TRUE(log.Contains("\"A\""));
  // The refusal comes before the scope's list is created, so no empty entry is left behind.
  EXPECT_FALSE(provider.ObserverMaps().contains("A"));
  EXPECT_TRUE(provider.HandlerMaps().empty());
  provider.Notify(&holder, "A");
}

}  // namespace
