#include "player/UserData.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include "core/util/InvalidCastException.h"
#include "online/RemoteDataManager.h"
#include "player/PlayerCloudTest.h"

namespace cloud_test {
namespace {

using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
using zelko::AttributeType;
using zelko::AttributeValue;
using zelko::SpriteRef;
using zelko::StatValue;
using zelko::StatValueType;
using zelko::UserData;
using Strings = std::vector<std::string>;

class UserDataTest : public PlayerCloudTest {
 protected:
  static UserData& Profile() { return *UserData::Ins(); }
  // The cloud-connected start of a process: the updater, then the document read or created.
  std::shared_ptr<zelko::FirestoreUserData> Connect() {
    RegisterFactory();
    Profile().CreateRemoteUpdater();
    return LoadDocument();
  }
  void Observe(Probe& probe, const std::string& scope) {
    Profile().Subscribe(&probe, scope);
    probe.count = 0;
  }
  void TearDown() override {
    if (UserData::Ins())
      for (Probe* p : probes_) UserData::Ins()->Unsubscribe(p);
    PlayerCloudTest::TearDown();
  }
  std::vector<Probe*> probes_;
};

TEST_F(UserDataTest, ANewProfileHoldsOneRecordPerDefinition) {
  UserData& u = Profile();
  EXPECT_TRUE(u.musicOn && u.sfxOn && u.hapticOn);
  EXPECT_FALSE(u.linked);
  EXPECT_FALSE(u.dirty);  // written at once
  EXPECT_EQ(u.stats.size(), 3u);
  EXPECT_EQ(u.safeStats.size(), 2u);
  EXPECT_TRUE(u.stats.count(ids::kLevel) && u.stats.count(ids::kSpeed) && u.stats.count(ids::kSecret));
  EXPECT_TRUE(u.safeStats.count(ids::kVip) && u.safeStats.count(ids::kGems));
  // Object-template attributes are never stored.
  EXPECT_EQ(u.attrs.size(), 5u);
  EXPECT_FALSE(u.attrs.count(ids::kFrame));
  // Name maps hold the same records.
  EXPECT_EQ(u.nameStatMap.at("Level").get(), u.stats.at(ids::kLevel).get());
  EXPECT_EQ(u.nameSafeStatMap.at("Vip").get(), u.safeStats.at(ids::kVip).get());
  EXPECT_EQ(u.stats.at(ids::kLevel)->name, "Level");
  EXPECT_TRUE(u.stats.at(ids::kLevel)->sync);
  EXPECT_FALSE(u.stats.at(ids::kSecret)->sync);
  EXPECT_EQ(UserData::Stat("Speed"), StatValue(1.5f));
  EXPECT_EQ(UserData::Stat(ids::kGems), StatValue(3));
  EXPECT_EQ(UserData::Language(), "English");
  ASSERT_EQ(u.Features().size(), 2u);
  EXPECT_TRUE(u.FindFeature(ids::kMap)->Locked());
  EXPECT_TRUE(u.FindFeature(ids::kClub)->Unlocked());
  EXPECT_EQ(u.FindFeature(ids::kMap)->ToString(), "Map");
  EXPECT_EQ(u.FindFeature(7), nullptr);
}

// --- the order of a change: store, notify the scope, mark dirty, raise the event ---

struct ChangeCase {
  const char* name;
  std::string scope;
  std::function<void()> change;
  std::function<bool()> stored;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeOrder : public UserDataTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeOrder, StoreNotifyDirtyEvent) {
  const auto& c = GetParam();
  UserData& u = Profile();
  Strings steps;
  Probe probe;
  Observe(probe, c.scope);
  probe.onNotify = [&] { steps.push_back(std::string("notify stored=") + (c.stored() ? "1" : "0") + " dirty=" + (u.dirty ? "1" : "0")); };
  probes_.push_back(&probe);
  const auto record = [&](const char* what) { steps.push_back(std::string(what) + " dirty=" + (u.dirty ? "1" : "0")); };
  u.onStatUpdated.Add([&](zelko::StatData&) { record("stat event"); });
  u.onSafeStatUpdated.Add([&](zelko::SafeStatData&) { record("safe event"); });
  u.onAttributeUpdated.Add([&](zelko::AttributeData&) { record("attr event"); });

  c.change();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], "notify stored=1 dirty=0");
  EXPECT_EQ(steps[1].substr(steps[1].size() - 7), "dirty=1");
  EXPECT_TRUE(u.dirty);
}

INSTANTIATE_TEST_SUITE_P(
    UserData, ChangeOrder,
    ::testing::Values(
        ChangeCase{"PlainStat", "12", [] { UserData::SetStat(ids::kLevel, StatValue(5)); },
                   [] { return UserData::Stat(ids::kLevel) == StatValue(5); }},
        ChangeCase{"PlainStatByNameAdded", "12", [] { UserData::AddStat("Level", StatValue(2)); },
                   [] { return UserData::Stat(ids::kLevel) == StatValue(3); }},
        ChangeCase{"ProtectedStat", "15", [] { UserData::AddStat(ids::kVip, StatValue(4)); },
                   [] { return UserData::Stat("Vip") == StatValue(4); }},
        ChangeCase{"Attribute", "2", [] { UserData::set_UserName("Bo"); }, [] { return UserData::UserName() == "Bo"; }},
        ChangeCase{"SpriteAttribute", "4", [] { UserData::SetAttr("Avatar", SpriteRef("hat")); },
                   [] { return UserData::Attr(ids::kAvatar).sprite == SpriteRef("hat"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDataTest, TheProfileIdNotifiesProfileAndTheSwitchesNobody) {
  UserData& u = Profile();
  Probe profile, all;
  Observe(profile, UserData::kProfile);
  probes_.push_back(&profile);
  UserData::set_ProfileId("AB12CD");
  EXPECT_EQ(profile.count, 1);
  EXPECT_EQ(UserData::ProfileId(), "AB12CD");
  u.dirty = false;
  UserData::set_MusicOn(false);
  UserData::set_HapticOn(false);
  UserData::set_Linked(true);
  EXPECT_EQ(profile.count, 1);
  EXPECT_TRUE(u.dirty);
  EXPECT_FALSE(UserData::MusicOn());
  EXPECT_TRUE(UserData::SfxOn());
  EXPECT_FALSE(UserData::HapticOn());
  EXPECT_TRUE(UserData::Linked());
}

// --- stats ---

TEST_F(UserDataTest, StatsAreSetAndAddedByIdOrName) {
  UserData::Ins();
  EXPECT_TRUE(UserData::SetStat(ids::kLevel, StatValue(2.5f)));  // the whole value, type included
  EXPECT_EQ(UserData::Stat("Level").type(), StatValueType::Float);
  EXPECT_TRUE(UserData::AddStat("Level", StatValue(1.0f)));
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(3.5f));
  // The sum follows the stat's own type: an Int added to a Float stat is refused, unchanged.
  EXPECT_THROW(UserData::AddStat("Level", StatValue(1)), zelko::InvalidCastException);
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(3.5f));
  EXPECT_TRUE(UserData::SetStat("Vip", StatValue(7)));
  EXPECT_TRUE(UserData::AddStat(ids::kVip, StatValue(-2)));
  EXPECT_EQ(UserData::Stat(ids::kVip), StatValue(5));
  EXPECT_EQ(UserData::GetStatName(ids::kVip), "Vip");
  EXPECT_EQ(UserData::GetStatName(ids::kSpeed), "Speed");
}

TEST_F(UserDataTest, UnknownStatsAnswerNeutrally) {
  UserData::Ins();
  EXPECT_FALSE(UserData::SetStat(99, StatValue(1)));
  EXPECT_FALSE(UserData::AddStat("Nope", StatValue(1)));
  EXPECT_EQ(UserData::Stat(99), StatValue(0));
  EXPECT_EQ(UserData::Stat("Nope"), StatValue(0));
  EXPECT_EQ(UserData::GetStatName(99), "N/A");
  EXPECT_FALSE(Profile().dirty);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(UserDataTest, AProtectedStatRefusesAFloatAndStaysAsItWas) {
  UserData& u = Profile();
  UserData::SetStat(ids::kVip, StatValue(4));
  Probe probe;
  Observe(probe, "15");
  probes_.push_back(&probe);
  u.dirty = false;
  int events = 0;
  u.onSafeStatUpdated.Add([&](zelko::SafeStatData&) { ++events; });
  EXPECT_THROW(UserData::SetStat(ids::kVip, StatValue(1.5f)), zelko::InvalidCastException);
  EXPECT_THROW(UserData::AddStat("Vip", StatValue(0.5f)), zelko::InvalidCastException);
  EXPECT_EQ(UserData::Stat(ids::kVip), StatValue(4));
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(u.dirty);
}

// --- attributes ---

TEST_F(UserDataTest, AttributesHoldTextsAndSprites) {
  UserData::set_UserId("uid-7");
  UserData::set_UserName("Bo");
  UserData::set_Language("Thai");
  EXPECT_EQ(UserData::UserId(), "uid-7");
  EXPECT_EQ(UserData::UserName(), "Bo");
  EXPECT_EQ(UserData::Language(), "Thai");
  UserData::SetAttr(ids::kAvatar, SpriteRef("hat"));
  EXPECT_EQ(UserData::Attr("Avatar"), AttributeValue(SpriteRef("hat")));
  EXPECT_EQ(UserData::Attr(ids::kNick), AttributeValue("nick"));
  // An object template is the definition's value and can not be set.
  EXPECT_EQ(UserData::Attr("Frame"), AttributeValue(zelko::PrefabRef("FrameTpl")));
  UserData::SetAttr("Frame", std::string("x"));
  EXPECT_EQ(UserData::Attr(ids::kFrame), AttributeValue(zelko::PrefabRef("FrameTpl")));
  EXPECT_EQ(UserData::Attr(999), AttributeValue());
  UserData::SetAttr(999, std::string("x"));
}

TEST_F(UserDataTest, AttributesOfTheWrongKindRaiseTheirErrors) {
  UserData::Ins();
  try {
    UserData::SetAttr(ids::kAvatar, std::string("text"));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "SetValue for string type only");
  }
  try {
    UserData::SetAttr("Name", SpriteRef("s"));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "SetValue for Sprite type only");
  }
  const zelko::AttributeData& avatar = *Profile().attrs.at(ids::kAvatar);
  try {
    (void)static_cast<std::string>(avatar);
    ADD_FAILURE();
  } catch (const zelko::InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Cannot cast this AttributeValue instance into a string, because it contains a Sprite value.");
  }
  EXPECT_THROW((void)static_cast<SpriteRef>(*Profile().attrs.at(ids::kName)), zelko::InvalidCastException);
  try {
    zelko::AttributeData bad{AttributeValue(zelko::PrefabRef("p"))};
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "initValue only Sprite and String type");
  }
}

TEST_F(UserDataTest, UnlockingAFeatureNotifiesItsName) {
  UserData& u = Profile();
  Probe probe;
  Observe(probe, "Map");
  probes_.push_back(&probe);
  u.FindFeature(ids::kMap)->Unlock();
  EXPECT_TRUE(u.FindFeature(ids::kMap)->Unlocked());
  EXPECT_TRUE(u.dirty);
  EXPECT_EQ(probe.count, 1);
}

// --- login days ---

TEST_F(UserDataTest, TheFirstPassOfANewProfileBeginsADay) {
  UserData& u = Profile();
  std::vector<bool> logins;
  u.onLogin.Add([&](bool newDay) { logins.push_back(newDay); });
  auto first = u.UpdateLogin();
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_TRUE(first.Result());
  EXPECT_EQ(UserData::OfflineDay(), 0);
  EXPECT_EQ(UserData::LoginDay(), 1);
  EXPECT_TRUE(UserData::FirstLoginDay());
  EXPECT_EQ(UserData::NextDay(), DateTime(2024, 5, 2, 0, 0, 0, DateTimeKind::Local));
  EXPECT_NEAR(UserData::SecondsForNextDay(), 14 * 3600, 1);
  Advance(3600, 60);
  EXPECT_FALSE(u.UpdateLogin().Result());
  EXPECT_EQ(UserData::LoginDay(), 1);
  EXPECT_EQ(logins, (std::vector<bool>{true, false}));
  // Past midnight the next pass begins the next day.
  Advance(14 * 3600, 600);
  EXPECT_TRUE(u.UpdateLogin().Result());
  EXPECT_EQ(UserData::LoginDay(), 2);
  EXPECT_EQ(UserData::OfflineDay(), 0);
}

TEST_F(UserDataTest, DaysAwayCountWholeDaysBeforeToday) {
  struct Case {
    int daysBack;
    int offDay;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    UserData& u = Profile();
    u.nextDay.localTime = Calendar::Today().AddDays(-c.daysBack);
    EXPECT_TRUE(u.UpdateLogin().Result());
    EXPECT_EQ(UserData::OfflineDay(), c.offDay) << c.daysBack;
  }
}

// --- saving ---

TEST_F(UserDataTest, TheSavedFieldsComeBackInTheNextProcess) {
  UserData::SetStat(ids::kLevel, StatValue(9));
  UserData::SetStat(ids::kSpeed, StatValue(2.25f));
  UserData::SetStat(ids::kVip, StatValue(6));
  UserData::set_UserName("Bo");
  UserData::SetAttr(ids::kAvatar, SpriteRef("hat"));
  UserData::set_ProfileId("P1");
  UserData::set_SfxOn(false);
  Profile().FindFeature(ids::kMap)->Unlock();
  ASSERT_TRUE(Profile().UpdateLogin().Result());
  const DateTime next = UserData::NextDay();
  Profile().Save();

  Restart();
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(9));
  EXPECT_EQ(UserData::Stat("Speed"), StatValue(2.25f));
  EXPECT_EQ(UserData::Stat(ids::kVip), StatValue(6));
  EXPECT_EQ(UserData::UserName(), "Bo");
  EXPECT_EQ(UserData::Attr("Avatar"), AttributeValue(SpriteRef("hat")));
  EXPECT_EQ(UserData::ProfileId(), "P1");
  EXPECT_FALSE(UserData::SfxOn());
  EXPECT_TRUE(Profile().FindFeature(ids::kMap)->Unlocked());
  EXPECT_EQ(UserData::NextDay(), next);
  // Counters live in memory only.
  EXPECT_EQ(UserData::LoginDay(), 0);
  EXPECT_FALSE(UserData::FirstLoginDay());
  EXPECT_FALSE(Profile().dirty);
}

TEST_F(UserDataTest, ABadSavedFieldNamesItsPathAndReadsNothing) {
  struct Case {
    const char* saved;
    const char* error;  // the start of the error
  };
  const Case cases[] = {
      {R"({"stats": 5})", "stats: "},
      {R"({"stats": {"abc": {"value": {"m_Type": 0, "m_IntValue": 1}}}})", "stats.abc: the key is not a 32-bit integer"},
      {R"({"stats": {"12": {"value": {"m_Type": "Int"}}}})", "stats.12.value.m_Type: "},
      {R"({"attrs": {"3": {"type": 2, "text": "", "sprite": ""}}})", "attrs.3.type: "},
      {R"({"features": [{"id": 1, "locked": "no"}]})", "features[0].locked: "},
      {R"({"nextDay": {"id": 1, "localTime": 18446744073709551615}})", "nextDay.localTime: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    UserData fresh;
    try {
      fresh.FromJson(nlohmann::json::parse(c.saved));
      ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
    EXPECT_TRUE(fresh.stats.empty() && fresh.attrs.empty() && fresh.features.empty());
  }
}

TEST_F(UserDataTest, ANullFeatureDoesNotSpoilTheSave) {
  UserData held;
  held.profileId = "P";
  held.features = {nullptr, std::make_shared<zelko::Feature>()};
  nlohmann::json saved;
  held.ToJson(saved);
  UserData back;
  EXPECT_NO_THROW(back.FromJson(saved));
  EXPECT_EQ(back.profileId, "P");
  ASSERT_EQ(back.features.size(), 2u);
  EXPECT_EQ(back.features[0], nullptr) << "dropped by the load";
}

TEST_F(UserDataTest, ALoadFollowsTheCurrentDesignData) {
  UserData::SetStat(ids::kSecret, StatValue(8));
  Profile().Save();
  // The stat "Secret" and the feature "Map" are removed; "Shop" is new.
  auto properties = PlayerProperties();
  properties.stats.erase(properties.stats.begin() + 2);
  WriteProperties(properties);
  zelko::GameDefinitionAsset definitions;
  FillGameDefinitions(definitions);
  auto shop = std::make_shared<zelko::FeatureConfig>("Shop");
  shop->id = 102;
  shop->locked = true;
  definitions.features = {definitions.features[1], shop};
  WriteDefinitions(definitions);

  Restart();
  UserData& u = Profile();
  EXPECT_EQ(u.FindFeature(ids::kMap), nullptr);
  ASSERT_NE(u.FindFeature(102), nullptr);
  EXPECT_TRUE(u.FindFeature(102)->Locked());
  // A record whose definition is gone keeps its value by id but has no name.
  EXPECT_EQ(UserData::Stat(ids::kSecret), StatValue(8));
  EXPECT_EQ(UserData::Stat("Secret"), StatValue(0));
  EXPECT_TRUE(log_.errors().empty());
}

// --- the cloud mirror ---

TEST_F(UserDataTest, ACreatedDocumentGetsTheProfileIdAndTheSyncedProperties) {
  UseRemoteStorage();
  Probe probe;
  Observe(probe, UserData::kProfile);
  probes_.push_back(&probe);
  const auto doc = Connect();
  ASSERT_TRUE(doc);
  EXPECT_TRUE(std::regex_match(UserData::ProfileId(), std::regex("[A-Z0-9]{6}"))) << UserData::ProfileId();
  EXPECT_EQ(doc->ProfileId, UserData::ProfileId());
  EXPECT_EQ(probe.count, 1);
  EXPECT_EQ(*doc->Stats, (std::map<int32_t, double>{{ids::kLevel, 1}, {ids::kSpeed, 1.5}, {ids::kVip, 0}}));
  EXPECT_EQ(*doc->Attributes, (std::map<int32_t, std::string>{{ids::kName, ""}, {ids::kLanguage, "English"}}));
  EXPECT_EQ(doc->requests, (Updates{{"ProfileId", UserData::ProfileId()},
                                    {"Stats.12", 1.0},
                                    {"Stats.13", 1.5},
                                    {"Stats.15", 0.0},
                                    {"Attributes.2", ""},
                                    {"Attributes.3", "English"}}));
  zelko::remotedata::RemoteDataManager::Update();
  EXPECT_EQ(zelko::FirestoreUserData::Read(store_->documents["Users/u1"]).ToString(),
            UserData::ProfileId() + "|0|0||[12,1][13,1.5][15,0]|[2,][3,English]");
}

TEST_F(UserDataTest, ChangesOfSyncedPropertiesAreQueued) {
  UseRemoteStorage();
  const auto doc = Connect();
  zelko::remotedata::RemoteDataManager::Update();
  UserData::SetStat(ids::kLevel, StatValue(7));
  UserData::SetStat(ids::kSpeed, StatValue(2.5f));
  UserData::AddStat(ids::kVip, StatValue(3));
  UserData::SetStat(ids::kSecret, StatValue(1));   // not synced
  UserData::AddStat(ids::kGems, StatValue(1));     // not synced
  UserData::set_UserName("Bo");
  UserData::set_UserId("uid");                     // not synced
  UserData::SetAttr(ids::kAvatar, SpriteRef("s"));  // sprites never
  ASSERT_TRUE(Profile().UpdateLogin().Result());
  EXPECT_FALSE(Profile().UpdateLogin().Result());
  EXPECT_EQ(doc->requests,
            (Updates{{"Stats.12", 7.0}, {"Stats.13", 2.5}, {"Stats.15", 3.0}, {"Attributes.2", "Bo"}, {"LoginDay", 1}}));
  EXPECT_EQ(doc->LoginDay, 1);
  EXPECT_EQ(doc->Stats->at(ids::kLevel), 7.0);
}

TEST_F(UserDataTest, AFailedCloudReadLeavesChangesLocalAndNeverFailsThem) {
  UseRemoteStorage();
  store_->failReads = true;
  RegisterFactory();
  Profile().CreateRemoteUpdater();
  ASSERT_TRUE(zelko::remotedata::RemoteDataManager::GetOrCreate<zelko::FirestoreUserData>("Users", "u1").IsFaulted());
  EXPECT_NO_THROW(UserData::SetStat(ids::kLevel, StatValue(7)));
  EXPECT_NO_THROW(UserData::AddStat(ids::kVip, StatValue(2)));
  EXPECT_NO_THROW(UserData::set_UserName("Bo"));
  bool newDay = false;
  EXPECT_NO_THROW(newDay = Profile().UpdateLogin().Result());
  EXPECT_TRUE(newDay);
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(7));
  EXPECT_EQ(UserData::Stat(ids::kVip), StatValue(2));
  EXPECT_EQ(UserData::UserName(), "Bo");
  zelko::remotedata::RemoteDataManager::Update();
  EXPECT_TRUE(store_->sent.empty());
}

TEST_F(UserDataTest, WithoutRemoteStorageNothingIsQueued) {
  const auto doc = Connect();  // an updater made by hand still gets its call
  doc->requests.clear();
  UserData::SetStat(ids::kLevel, StatValue(7));
  ASSERT_TRUE(Profile().UpdateLogin().Result());
  EXPECT_TRUE(doc->requests.empty());
}

TEST_F(UserDataTest, AReadDocumentRestoresTheSyncedPropertiesQuietly) {
  UseRemoteStorage();
  store_->documents["Users/u1"] = {{"ProfileId", "QWE123"},
                                   {"LoginDay", 9},
                                   {"Stats", {{"12", 3.9}, {"14", 50}, {"15", 8.7}, {"999", 1}}},
                                   {"Attributes", {{"2", "Ann"}, {"6", "zzz"}, {"1", "x"}}}};
  UserData& u = Profile();
  int events = 0;
  u.onStatUpdated.Add([&](zelko::StatData&) { ++events; });
  u.onSafeStatUpdated.Add([&](zelko::SafeStatData&) { ++events; });
  u.onAttributeUpdated.Add([&](zelko::AttributeData&) { ++events; });
  Probe stat;
  Observe(stat, "12");
  probes_.push_back(&stat);
  const auto doc = Connect();

  EXPECT_EQ(UserData::ProfileId(), "QWE123");
  EXPECT_EQ(UserData::LoginDay(), 9);
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(3));      // an Int stat truncates
  EXPECT_EQ(UserData::Stat(ids::kSecret), StatValue(0));     // not synced: ignored
  EXPECT_EQ(UserData::Stat(ids::kVip), StatValue(8));
  EXPECT_EQ(UserData::UserName(), "Ann");
  EXPECT_EQ(UserData::Attr(ids::kNick), AttributeValue("nick"));
  EXPECT_EQ(UserData::UserId(), "");
  EXPECT_EQ(events, 0);
  EXPECT_EQ(stat.count, 0);
  // What the document lacks is added and queued; the unsynced Nick listed first stops nothing.
  EXPECT_EQ(doc->requests, (Updates{{"Stats.13", 1.5}, {"Attributes.3", "English"}}));
  EXPECT_EQ(doc->Stats->at(ids::kSpeed), 1.5);
  EXPECT_EQ(doc->Attributes->at(ids::kLanguage), "English");
}

TEST_F(UserDataTest, AFloatStatReadsBackAsSinglePrecision) {
  UseRemoteStorage();
  store_->documents["Users/u1"] = {{"Stats", {{"13", 2.5}}}, {"Attributes", nlohmann::json::object()}};
  Connect();
  EXPECT_EQ(UserData::Stat(ids::kSpeed), StatValue(2.5f));
}

TEST_F(UserDataTest, ADocumentWithoutStatsOrAttributesIsFilledAsANewOne) {
  UseRemoteStorage();
  store_->documents["Users/u1"] = {{"ProfileId", "OLD"}, {"LoginDay", 4}, {"Stats", {{"12", 5}}}};
  const auto doc = Connect();
  EXPECT_NE(UserData::ProfileId(), "OLD");
  EXPECT_EQ(UserData::LoginDay(), 0);
  EXPECT_EQ(UserData::Stat(ids::kLevel), StatValue(1));
  EXPECT_EQ(doc->requests.count("ProfileId"), 1u);
  EXPECT_EQ(doc->requests.at("Stats.12"), 1.0);
  EXPECT_EQ(doc->requests.at("Attributes.3"), "English");
}

}  // namespace
}  // namespace cloud_test
