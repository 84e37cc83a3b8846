/*
 * Checks the base class of saved player data: its dirty and saving flags, its subscriptions by
 * scope, and the fields it reads and writes as JSON. Subscribing also delivers the current state
 * at once unless told not to, so the expected counts include that first call. Recorder notes the
 * scopes and the dirty flag at the moment of a call, which makes the order of marking, saving and
 * notifying visible. The test of a real write takes Profile from LocalData; the others use plain
 * objects.
 */
#include "player/BaseUserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BuildSettings.h"
#include "platform/SaveStore.h"
#include "player/LocalData.h"
#include "player/TestUserData.h"
#include "support/EngineFixture.h"

namespace player_test {
namespace {

using Strings = std::vector<std::string>;

struct Recorder : zelko::IObserver {
  explicit Recorder(std::string name_, std::vector<std::string>* order_ = nullptr) : name(std::move(name_)), order(order_) {}
  void OnNotify(zelko::IObservable* data, const Strings& scopes) override {
    calls.push_back(scopes);
    seen = dynamic_cast<zelko::BaseUserData*>(data);
    // Copied during the call, because the flag may have changed by the time the test looks.
    dirtyWhenCalled = seen && seen->dirty;
    if (order) order->push_back(name);
  }
  std::string name;
  // Shared by several recorders to show who was called first; null when a test does not need it.
  std::vector<std::string>* order;
  std::vector<Strings> calls;
  zelko::BaseUserData* seen = nullptr;
  bool dirtyWhenCalled = false;
};

// Plain data outside LocalData: the registry, the flags and the saved fields.
class Plain : public zelko::BaseUserData {
 public:
  int a = 1;
  std::string b = "b";
  std::vector<int> c;
  // Names the base class too, so the fields of each level are saved together: PlainChild lists d
  // alone and still writes a, b and c.
  ZELKO_SAVED_FIELDS(zelko::BaseUserData, a, b, c)
  void Init() { OnInit(); }
};

class PlainChild : public Plain {
 public:
  double d = 0.5;
  ZELKO_SAVED_FIELDS(Plain, d)
};

class BaseUserDataTest : public test_support::EngineTest {
 protected:
  Plain data;
};

TEST_F(BaseUserDataTest, StartsCleanSavedLocallyDeletableAndOnInitMarksItDirty) {
  EXPECT_FALSE(data.dirty);
  EXPECT_TRUE(data.saveLocally);
  EXPECT_FALSE(data.preventDelete);
  data.Init();
  EXPECT_TRUE(data.dirty);
}

TEST_F(BaseUserDataTest, HandlerSubscribeCallsAtOnceUnlessToldNot) {
  int calls = 0;
  zelko::BaseUserData* got = nullptr;
  const auto handler = [&](zelko::BaseUserData* d) {
    ++calls;
    got = d;
  };
  data.Subscribe("7", this, handler, false);
  EXPECT_EQ(calls, 0);
  data.Notify("7");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, &data);

  data.Subscribe("7", this, handler);  // same key: called now, but not registered twice
  EXPECT_EQ(calls, 2);
  data.Notify("7");
  EXPECT_EQ(calls, 3);

  data.Unsubscribe("7", this);
  data.Notify("7");
  EXPECT_EQ(calls, 3);

  const zelko::HandlerKey key = data.Subscribe("Cash", handler);
  EXPECT_EQ(calls, 4);
  // Adds one call, not two: this handler is registered under "Cash", and the registration under
  // "7" was removed above.
  data.Notify("Cash", "7");
  EXPECT_EQ(calls, 5);
  data.Unsubscribe("Cash", key);
  data.Notify("Cash");
  EXPECT_EQ(calls, 5);
}

TEST_F(BaseUserDataTest, ObserverSubscribeDeliversTheStateOnceWithAllItsScopes) {
  Recorder none("none"), some("some");
  data.Subscribe(&none);
  ASSERT_EQ(none.calls.size(), 1u);
  EXPECT_TRUE(none.calls[0].empty()) << "no scopes: an empty list, registered under \"\"";
  EXPECT_EQ(none.seen, &data);
  EXPECT_EQ(data.provider.ObserverMaps().at("").size(), 1u);

  data.Subscribe(&some, "1", "2");
  ASSERT_EQ(some.calls.size(), 1u);
  EXPECT_EQ(some.calls[0], (Strings{"1", "2"}));

  data.Notify("1", "2");
  EXPECT_EQ(some.calls.size(), 2u) << "once per notify";
  EXPECT_EQ(none.calls.size(), 1u) << "an observer without scope hears only notifies without scope";
  data.Notify();
  EXPECT_EQ(none.calls.size(), 2u);
  EXPECT_EQ(some.calls.size(), 2u);

  data.Unsubscribe(&some);
  data.Notify("1");
  data.Notify("2");
  EXPECT_EQ(some.calls.size(), 2u) << "gone from every scope";
}

TEST_F(BaseUserDataTest, FirstPutsTheObserverAheadOfThoseAlreadyThere) {
  Strings order;
  Recorder early("early", &order), late("late", &order), front("front", &order);
  data.Subscribe(&early, "s");
  data.Subscribe(&late, "s");
  data.Subscribe(&front, true, "s");
  // The subscriptions have already called their observers, so the list is emptied to leave just
  // the calls of the notify.
  order.clear();
  data.Notify("s");
  EXPECT_EQ(order, (Strings{"front", "early", "late"}));
  // data outlives these local observers, so they are taken out before they are destroyed.
  data.Unsubscribe(&early);
  data.Unsubscribe(&late);
  data.Unsubscribe(&front);
}

TEST_F(BaseUserDataTest, ANullObserverIsRefusedAndLogged) {
  data.Subscribe(static_cast<zelko::IObserver*>(nullptr), "s");
  EXPECT_FALSE(log_.errors().empty());
  data.Notify("s");
}

TEST_F(BaseUserDataTest, DirtyAndNotifyMarksFirstThenNotifies) {
  Recorder none("none"), cash("cash");
  data.Subscribe(&none);
  data.Subscribe(&cash, "Cash");
  data.DirtyAndNotify();
  EXPECT_TRUE(data.dirty);
  // One call from Subscribe and one from the notify without scope. cash is registered under a
  // scope, so it stays at its first call.
  EXPECT_EQ(none.calls.size(), 2u);
  EXPECT_TRUE(none.dirtyWhenCalled);
  EXPECT_EQ(cash.calls.size(), 1u);
  // The second call has to set the mark anew; with the old true still there, the check would prove
  // nothing.
  data.dirty = false;
  data.DirtyAndNotify("Cash");
  EXPECT_TRUE(cash.dirtyWhenCalled);
  EXPECT_EQ(cash.calls.back(), (Strings{"Cash"}));
  data.Unsubscribe(&none);
  data.Unsubscribe(&cash);
}

TEST_F(BaseUserDataTest, SaveAndNotifyWritesFirstThenNotifies) {
  Profile* profile = Profile::Ins();
  Recorder observer("o");
  profile->Subscribe(&observer, "Profile");
  profile->level = 21;
  // Set by hand, so that a notify ahead of the save would be recorded as dirty.
  profile->dirty = true;
  profile->SaveAndNotify("Profile");
  EXPECT_FALSE(profile->dirty);
  ASSERT_EQ(observer.calls.size(), 2u);
  EXPECT_FALSE(observer.dirtyWhenCalled) << "saved before the observers hear of it";
  const auto password = platform::BuildSettings::GetString(zelko::LocalData::kPasswordSetting).value_or("");
  // Reads the stored file rather than the object in memory, with LocalData's own identifier and
  // password setting.
  EXPECT_EQ(platform::SaveStore::LoadJson(zelko::LocalData::FileIdentifier("Profile"), password)->at("level"), 21);
  profile->Unsubscribe(&observer);
}

TEST_F(BaseUserDataTest, SaveWithoutSavingLocallyOnlyClearsTheMark) {
  data.saveLocally = false;
  data.dirty = true;
  data.Save();
  EXPECT_FALSE(data.dirty);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(BaseUserDataTest, SavedFieldsRoundTripByNameAndOnlyThem) {
  PlainChild child;
  child.a = 4;
  child.b = "four";
  child.c = {4, 4};
  child.d = 4.25;
  // Set so that the exact comparison below would catch the flag in the JSON, and back.dirty would
  // show it after the read.
  child.dirty = true;
  nlohmann::json json;
  child.ToJson(json);
  EXPECT_EQ(json, (nlohmann::json{{"a", 4}, {"b", "four"}, {"c", {4, 4}}, {"d", 4.25}})) << "base fields first, no flags";

  PlainChild back;
  back.FromJson(json);
  EXPECT_EQ(back.a, 4);
  EXPECT_EQ(back.b, "four");
  EXPECT_EQ(back.c, (std::vector<int>{4, 4}));
  EXPECT_EQ(back.d, 4.25);
  EXPECT_FALSE(back.dirty);

  PlainChild partial;
  partial.FromJson({{"a", 9}});
  EXPECT_EQ(partial.a, 9);
  EXPECT_EQ(partial.b, "b") << "a field missing from the data keeps its constructor value";
  EXPECT_EQ(partial.d, 0.5);

  // A wrong field type, an array and a bare number: the data must be an object whose fields have
  // fitting types.
  for (const nlohmann::json& bad : {nlohmann::json{{"a", "x"}}, nlohmann::json::array(), nlohmann::json(3)}) {
    PlainChild target;
    EXPECT_ANY_THROW(target.FromJson(bad)) << bad.dump();
  }
}

}  // namespace
}  // namespace player_test
