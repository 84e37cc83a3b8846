#pragma once
// The player's profile: user id, name and language (text attributes), the public profile id, the
// music, sound and haptics switches, stats (plain and protected), attributes, feature locks and the
// login-day counters. Mirrored into the cloud document through ProfileId, LoginDay, Stats and
// Attributes. Callers use the class-level operations, which act on the one instance in LocalData.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/SafeValue.h"
#include "definitions/FeatureConfig.h"
#include "definitions/StatValue.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"
#include "player/SynchronizableTime.h"

namespace zelko {

// One plain stat. id, name and sync come from the definition at load; only the value is saved.
class StatData {
 public:
  int32_t id = 0;
  std::string name;
  bool sync = false;
  StatValue value;

  StatData() = default;
  explicit StatData(const StatDefinition& definition);

  template <class V>
  void Fields(V& v) {
    v("value", value);
  }
};

// One protected stat: always an integer.
class SafeStatData {
 public:
  int32_t id = 0;
  std::string name;
  bool sync = false;
  SafeInt value = SafeInt(0);

  SafeStatData() = default;
  explicit SafeStatData(const StatDefinition& definition);

  template <class V>
  void Fields(V& v) {
    v("value", value);
  }
};

// One attribute: a text or a sprite (object templates are never stored).
class AttributeData {
 public:
  int32_t id = 0;
  std::string name;
  bool sync = false;
  AttributeType type = AttributeType::String;
  std::string text;
  SpriteRef sprite;

  AttributeData() = default;
  // std::invalid_argument "initValue only Sprite and String type" for an object template.
  explicit AttributeData(const AttributeValue& initValue);

  AttributeType Type() const { return type; }
  AttributeValue ToAttributeValue() const;
  // InvalidCastException when the record holds the other kind.
  explicit operator std::string() const;
  explicit operator SpriteRef() const;
  // std::invalid_argument "SetValue for Sprite type only" / "SetValue for string type only".
  void SetValue(const SpriteRef& value);
  void SetValue(const std::string& value);

  // The kinds a saved attribute may have: a text or a sprite.
  static const std::vector<std::string>& SavedTypes();
  template <class V>
  void Fields(V& v) {
    v("type", type, json_io::Names{SavedTypes()});
    v("text", text);
    v("sprite", sprite);
  }
};

// The lock of one feature.
class Feature {
 public:
  int32_t id = 0;
  bool locked = false;

  Feature() = default;
  explicit Feature(const FeatureConfig& config) : id(config.id), locked(config.locked) {}

  int32_t Id() const { return id; }
  bool Locked() const { return locked; }
  bool Unlocked() const { return !locked; }
  // The feature definition with this id, looked up on first use; none when it is gone.
  std::shared_ptr<FeatureConfig> Config();
  // The definition's name ("" without one).
  std::string ToString();
  // Clears the lock, marks the profile dirty and notifies the scope of the definition's name.
  void Unlock();

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("locked", locked);
  }

 private:
  std::shared_ptr<FeatureConfig> config_;
};

class UserData : public RemotableUserData<FirestoreUserData> {
 public:
  static constexpr const char* kProfile = "Profile";

  platform::Event<bool> onLogin;
  platform::Event<StatData&> onStatUpdated;
  platform::Event<SafeStatData&> onSafeStatUpdated;
  platform::Event<AttributeData&> onAttributeUpdated;

  // Saved.
  std::string profileId;
  bool musicOn = true;
  bool sfxOn = true;
  bool hapticOn = true;
  bool linked = false;
  SynchronizableTime nextDay = SynchronizableTime(SynchronizableTime::kNextLoginDayId);
  std::map<int32_t, std::shared_ptr<StatData>> stats;
  std::map<int32_t, std::shared_ptr<SafeStatData>> safeStats;
  std::map<int32_t, std::shared_ptr<AttributeData>> attrs;
  std::vector<std::shared_ptr<Feature>> features;

  // In memory only; every process starts at false / 0.
  bool firstLoginDay = false;
  int32_t offDay = 0;
  int32_t loginDay = 0;
  std::shared_ptr<UserPropertyDefinition> propertyDefs;
  std::unordered_map<std::string, std::shared_ptr<StatData>> nameStatMap;
  std::unordered_map<std::string, std::shared_ptr<SafeStatData>> nameSafeStatMap;
  std::unordered_map<std::string, std::shared_ptr<AttributeData>> nameAttrMap;

  // The profile from LocalData; none once the app is quitting.
  static UserData* Ins() { return LocalData::Get<UserData>(); }

  // Text attributes "UserId", "Name" and "Language"; "" when the design data lacks them.
  static std::string UserId();
  static void set_UserId(const std::string& value);
  static std::string UserName();
  static void set_UserName(const std::string& value);
  static std::string Language();
  static void set_Language(const std::string& value);

  static std::string ProfileId();
  // Stores, marks dirty and notifies "Profile".
  static void set_ProfileId(const std::string& value);

  // Each setter stores the value and marks the profile dirty; nobody is notified.
  static bool MusicOn();
  static void set_MusicOn(bool value);
  static bool SfxOn();
  static void set_SfxOn(bool value);
  static bool HapticOn();
  static void set_HapticOn(bool value);
  static bool Linked();
  static void set_Linked(bool value);

  static bool FirstLoginDay();
  static int32_t OfflineDay();
  static int32_t LoginDay();
  static platform::DateTime NextDay();
  // Device clock; negative once the next day has begun.
  static float SecondsForNextDay();
  static std::string FakeId();

  // A plain stat's value, else a protected stat's as an integer, else integer 0.
  static StatValue Stat(int32_t statId);
  static StatValue Stat(const std::string& statName);
  static std::string GetStatName(int32_t statId);
  // False, with no effect, when no stat has that id or name. A protected stat takes only integers: a
  // Float value (or sum) throws InvalidCastException and changes nothing.
  static bool SetStat(int32_t statId, StatValue value);
  static bool SetStat(const std::string& statName, StatValue value);
  static bool AddStat(int32_t statId, StatValue value);
  static bool AddStat(const std::string& statName, StatValue value);

  // The stored value; else the definition's initial value for an object-template attribute; else an
  // empty text.
  static AttributeValue Attr(int32_t attrId);
  static AttributeValue Attr(const std::string& name);
  // Ignored without a stored record; the wrong kind throws std::invalid_argument.
  static void SetAttr(int32_t attrId, const std::string& text);
  static void SetAttr(int32_t attrId, const SpriteRef& sprite);
  static void SetAttr(const std::string& name, const std::string& text);
  static void SetAttr(const std::string& name, const SpriteRef& sprite);

  const std::vector<std::shared_ptr<Feature>>& Features() const { return features; }
  std::shared_ptr<Feature> FindFeature(int32_t featureId) const;

  // The login-day pass: true when it began a new day. The profile must outlive it (LocalData keeps it).
  platform::Task<bool> UpdateLogin();

  // The saved fields; a record's id is its key in the map.
  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("profileId", profileId);
    v("musicOn", musicOn);
    v("sfxOn", sfxOn);
    v("hapticOn", hapticOn);
    v("linked", linked);
    v("nextDay", nextDay);
    v("stats", stats);
    v("safeStats", safeStats);
    v("attrs", attrs);
    // A null entry reads back as none, which the load then drops, rather than failing the file.
    v("features", features, json_io::Nullable{});
  }

  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnInit() override;
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  StatData* FindStat(int32_t id) const;
  StatData* FindStat(const std::string& name) const;
  SafeStatData* FindSafeStat(int32_t id) const;
  SafeStatData* FindSafeStat(const std::string& name) const;
  AttributeData* FindAttr(int32_t id) const;
  AttributeData* FindAttr(const std::string& name) const;
  bool SetStat(StatData* plain, SafeStatData* safe, const StatValue& value, bool add);
  void SetAttr(AttributeData* attr, const std::string* text, const SpriteRef* sprite);
  void StoreProfileId(const std::string& value);
  std::string TextAttr(const char* name) const;
  void SetTextAttr(const char* name, const std::string& value);
  void MirrorEvents();
};

}  // namespace zelko
