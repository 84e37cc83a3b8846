/*
 * Holds the player's profile: stats, text and sprite attributes, features, switches and login
 * days, with static accessors that fall back to defaults when no instance exists. OnLoad must run
 * before lookups by name work, because it creates missing records from the definitions and
 * rebuilds the name maps. A write stores the value, notifies under the record's id as text, marks
 * the data dirty and fires an event; with remote storing on, MirrorEvents turns these events into
 * cloud requests. A sync takes cloud values silently and sends back synced records the document
 * lacks.
 */
#include "player/UserData.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/RecordJson.h"
#include "core/util/StringExt.h"
#include "definitions/GameDefinitionAsset.h"
#include "core/util/InvalidCastException.h"
#include "platform/Log.h"

namespace zelko {

using nlohmann::json;
using platform::Calendar;
using platform::DateTime;

namespace {

// A document number as a 32-bit integer: truncated toward zero, saturated, NaN as 0.
int32_t TruncateToInt(double v) {
  // NaN fails both range tests below and would reach the cast. Converting NaN or an out-of-range
  // double to an integer is undefined in C++, so these cases are settled first. In range, 2.9
  // gives 2 and -2.9 gives -2.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::string CastMessage(const char* into, AttributeType type) {
  return std::string("Cannot cast this AttributeValue instance into a ") + into + ", because it contains a " +
         ToString(type) + " value.";
}

}  // namespace

// --- records ---

StatData::StatData(const StatDefinition& definition)
    : id(definition.id), name(definition.name), sync(definition.sync), value(definition.initValue) {}

// A protected stat holds an integer, so the definition's initial value is taken through AsInt
// whatever its type.
SafeStatData::SafeStatData(const StatDefinition& definition)
    : id(definition.id), name(definition.name), sync(definition.sync), value(definition.initValue.AsInt()) {}

// Fills the one member that matches the type. id, name and sync are not known here;
// UserData::OnLoad sets them from the definition. Other types throw, which OnLoad catches and
// logs.
AttributeData::AttributeData(const AttributeValue& initValue) : type(initValue.type) {
  switch (initValue.type) {
    case AttributeType::String: text = initValue.text; break;
    case AttributeType::Sprite: sprite = initValue.sprite; break;
    default: throw std::invalid_argument("initValue only Sprite and String type");
  }
}

const std::vector<std::string>& AttributeData::SavedTypes() {
  static const std::vector<std::string> names = {"String", "Sprite"};
  return names;
}

AttributeValue AttributeData::ToAttributeValue() const {
  if (type == AttributeType::Sprite) return AttributeValue(sprite);
  return AttributeValue(text);
}

AttributeData::operator std::string() const {
  if (type != AttributeType::String) throw InvalidCastException(CastMessage("string", type));
  return text;
}

AttributeData::operator SpriteRef() const {
  if (type != AttributeType::Sprite) throw InvalidCastException(CastMessage("sprite", type));
  return sprite;
}

// Both SetValue overloads refuse the wrong kind before storing, so a record keeps the type it was
// made with. UserData::SetAttr relies on the throw to stop before it notifies.
void AttributeData::SetValue(const SpriteRef& value) {
  if (type != AttributeType::Sprite) throw std::invalid_argument("SetValue for Sprite type only");
  sprite = value;
}

void AttributeData::SetValue(const std::string& value) {
  if (type != AttributeType::String) throw std::invalid_argument("SetValue for string type only");
  text = value;
}

std::shared_ptr<FeatureConfig> Feature::Config() {
  // A found definition is kept for later calls, while a failed lookup is tried again next time.
  // UserData::OnLoad drops features for which this answers null.
  if (!config_) config_ = GameDefinitionAsset::Ins()->FindFeature(id);
  return config_;
}

std::string Feature::ToString() {
  const auto config = Config();
  return config ? config->name : std::string();
}

// The flag changes before the notification, so listeners already see the feature unlocked. The
// notification key is the feature's name, unlike stats and attributes, which use their id.
void Feature::Unlock() {
  locked = false;
  if (UserData* profile = UserData::Ins()) {
    profile->dirty = true;
    profile->Notify(ToString());
  }
}

// --- class-level operations ---

std::string UserData::TextAttr(const char* name) const {
  // An unknown name gives empty text. An attribute that exists but is not a String throws from the
  // conversion below.
  const auto it = nameAttrMap.find(name);
  if (it == nameAttrMap.end()) return {};
  return static_cast<std::string>(*it->second);
}

void UserData::SetTextAttr(const char* name, const std::string& value) {
  if (AttributeData* attr = FindAttr(std::string(name))) SetAttr(attr, &value, nullptr);
}

std::string UserData::UserId() { return Ins() ? Ins()->TextAttr(UserPropertyDefinition::kUserId) : std::string(); }
void UserData::set_UserId(const std::string& value) {
  if (Ins()) Ins()->SetTextAttr(UserPropertyDefinition::kUserId, value);
}
std::string UserData::UserName() { return Ins() ? Ins()->TextAttr(UserPropertyDefinition::kName) : std::string(); }
void UserData::set_UserName(const std::string& value) {
  if (Ins()) Ins()->SetTextAttr(UserPropertyDefinition::kName, value);
}
std::string UserData::Language() {
  return Ins() ? Ins()->TextAttr(UserPropertyDefinition::kLanguage) : std::string();
}
void UserData::set_Language(const std::string& value) {
  if (Ins()) Ins()->SetTextAttr(UserPropertyDefinition::kLanguage, value);
}

std::string UserData::ProfileId() { return Ins() ? Ins()->profileId : std::string(); }
void UserData::set_ProfileId(const std::string& value) {
  if (UserData* ins = Ins()) ins->StoreProfileId(value);
}

// Shared by the public setter and both cloud paths, so an id that comes from the document or is
// newly generated is also marked for saving and announced under kProfile.
void UserData::StoreProfileId(const std::string& value) {
  profileId = value;
  DirtyAndNotify(kProfile);
}

namespace {
// Without LocalData (the app is quitting) the switches read as on and ignore writes.
template <class F>
void ChangeSwitch(F&& change) {
  // A switch write marks the data for saving but sends no notification and no event.
  if (UserData* ins = UserData::Ins()) {
    change(*ins);
    ins->dirty = true;
  }
}
}  // namespace

bool UserData::MusicOn() { return Ins() ? Ins()->musicOn : true; }
void UserData::set_MusicOn(bool value) { ChangeSwitch([&](UserData& u) { u.musicOn = value; }); }
bool UserData::SfxOn() { return Ins() ? Ins()->sfxOn : true; }
void UserData::set_SfxOn(bool value) { ChangeSwitch([&](UserData& u) { u.sfxOn = value; }); }
bool UserData::HapticOn() { return Ins() ? Ins()->hapticOn : true; }
void UserData::set_HapticOn(bool value) { ChangeSwitch([&](UserData& u) { u.hapticOn = value; }); }
bool UserData::Linked() { return Ins() ? Ins()->linked : false; }
void UserData::set_Linked(bool value) { ChangeSwitch([&](UserData& u) { u.linked = value; }); }

bool UserData::FirstLoginDay() { return Ins() && Ins()->firstLoginDay; }
int32_t UserData::OfflineDay() { return Ins() ? Ins()->offDay : 0; }
int32_t UserData::LoginDay() { return Ins() ? Ins()->loginDay : 0; }
DateTime UserData::NextDay() { return Ins() ? Ins()->nextDay.LocalTime() : DateTime(); }
// Negative once the next day is already due, until UpdateLogin moves the date on.
float UserData::SecondsForNextDay() { return static_cast<float>((NextDay() - Calendar::Now()).TotalSeconds()); }
std::string UserData::FakeId() { return GlobalConfig::Ins()->FakeUserId(); }

// The Find methods hand out a plain pointer to a record the map owns; it is valid as long as that
// record stays in the map. Null means there is no such record.
StatData* UserData::FindStat(int32_t id) const {
  const auto it = stats.find(id);
  return it == stats.end() ? nullptr : it->second.get();
}
StatData* UserData::FindStat(const std::string& name) const {
  const auto it = nameStatMap.find(name);
  return it == nameStatMap.end() ? nullptr : it->second.get();
}
SafeStatData* UserData::FindSafeStat(int32_t id) const {
  const auto it = safeStats.find(id);
  return it == safeStats.end() ? nullptr : it->second.get();
}
SafeStatData* UserData::FindSafeStat(const std::string& name) const {
  const auto it = nameSafeStatMap.find(name);
  return it == nameSafeStatMap.end() ? nullptr : it->second.get();
}
AttributeData* UserData::FindAttr(int32_t id) const {
  const auto it = attrs.find(id);
  return it == attrs.end() ? nullptr : it->second.get();
}
AttributeData* UserData::FindAttr(const std::string& name) const {
  const auto it = nameAttrMap.find(name);
  return it == nameAttrMap.end() ? nullptr : it->second.get();
}

// Plain stats are searched before protected ones, so a plain stat hides a protected one of the
// same id. An unknown id answers 0 and cannot be told from a stat that is 0; the result of SetStat
// does tell them apart.
StatValue UserData::Stat(int32_t statId) {
  UserData* ins = Ins();
  if (!ins) return StatValue(0);
  if (StatData* plain = ins->FindStat(statId)) return plain->value;
  if (SafeStatData* safe = ins->FindSafeStat(statId)) return StatValue(safe->value.Value());
  return StatValue(0);
}

StatValue UserData::Stat(const std::string& statName) {
  UserData* ins = Ins();
  if (!ins) return StatValue(0);
  if (StatData* plain = ins->FindStat(statName)) return plain->value;
  if (SafeStatData* safe = ins->FindSafeStat(statName)) return StatValue(safe->value.Value());
  return StatValue(0);
}

std::string UserData::GetStatName(int32_t statId) {
  UserData* ins = Ins();
  if (!ins) return "N/A";
  if (StatData* plain = ins->FindStat(statId)) return plain->name;
  if (SafeStatData* safe = ins->FindSafeStat(statId)) return safe->name;
  return "N/A";
}

// Common end of the setters and adders: at most one of the two records is changed, and the plain
// one wins. The new value is stored before Notify and the event, since listeners such as UserArena
// read it back through Stat. False means neither record was given.
bool UserData::SetStat(StatData* plain, SafeStatData* safe, const StatValue& value, bool add) {
  if (plain) {
    plain->value = add ? plain->value + value : value;
    Notify(std::to_string(plain->id));
    dirty = true;
    onStatUpdated.Invoke(*plain);
    return true;
  }
  if (safe) {
    // Adding 5 to a protected 10 goes through StatValue and stores 15; a plain set uses the given
    // value directly.
    const StatValue next = add ? StatValue(safe->value.Value()) + value : value;
    // Throws for a Float before anything is stored.
    safe->value.SetValue(static_cast<int32_t>(next));
    Notify(std::to_string(safe->id));
    dirty = true;
    onSafeStatUpdated.Invoke(*safe);
    return true;
  }
  return false;
}

bool UserData::SetStat(int32_t statId, StatValue value) {
  UserData* ins = Ins();
  if (!ins) return false;
  StatData* plain = ins->FindStat(statId);
  // The protected map is searched when no plain record is found, the same order Stat uses, so
  // reads and writes meet the same record.
  return ins->SetStat(plain, plain ? nullptr : ins->FindSafeStat(statId), value, false);
}

bool UserData::SetStat(const std::string& statName, StatValue value) {
  UserData* ins = Ins();
  if (!ins) return false;
  StatData* plain = ins->FindStat(statName);
  return ins->SetStat(plain, plain ? nullptr : ins->FindSafeStat(statName), value, false);
}

bool UserData::AddStat(int32_t statId, StatValue value) {
  UserData* ins = Ins();
  if (!ins) return false;
  StatData* plain = ins->FindStat(statId);
  return ins->SetStat(plain, plain ? nullptr : ins->FindSafeStat(statId), value, true);
}

bool UserData::AddStat(const std::string& statName, StatValue value) {
  UserData* ins = Ins();
  if (!ins) return false;
  StatData* plain = ins->FindStat(statName);
  return ins->SetStat(plain, plain ? nullptr : ins->FindSafeStat(statName), value, true);
}

AttributeValue UserData::Attr(int32_t attrId) {
  UserData* ins = Ins();
  if (!ins) return AttributeValue();
  if (AttributeData* attr = ins->FindAttr(attrId)) return attr->ToAttributeValue();
  // OnLoad makes no record for a Prefab attribute, so its value is answered straight from the
  // definition. SetAttr finds no record for it either and changes nothing.
  if (ins->propertyDefs)
    if (auto def = ins->propertyDefs->FindAttribute(attrId); def && def->type == AttributeType::Prefab)
      return def->initValue;
  return AttributeValue();
}

AttributeValue UserData::Attr(const std::string& name) {
  UserData* ins = Ins();
  if (!ins) return AttributeValue();
  if (AttributeData* attr = ins->FindAttr(name)) return attr->ToAttributeValue();
  if (ins->propertyDefs)
    if (auto def = ins->propertyDefs->FindAttribute(name); def && def->type == AttributeType::Prefab)
      return def->initValue;
  return AttributeValue();
}

// One of text and sprite must be given: text is used when present, otherwise sprite is
// dereferenced without a check. A null attr, as from a failed lookup, is ignored. If the kind does
// not match the record, SetValue throws and nothing is stored or announced.
void UserData::SetAttr(AttributeData* attr, const std::string* text, const SpriteRef* sprite) {
  if (!attr) return;
  if (text)
    attr->SetValue(*text);
  else
    attr->SetValue(*sprite);
  Notify(std::to_string(attr->id));
  dirty = true;
  onAttributeUpdated.Invoke(*attr);
}

void UserData::SetAttr(int32_t attrId, const std::string& text) {
  if (UserData* ins = Ins()) ins->SetAttr(ins->FindAttr(attrId), &text, nullptr);
}
void UserData::SetAttr(int32_t attrId, const SpriteRef& sprite) {
  if (UserData* ins = Ins()) ins->SetAttr(ins->FindAttr(attrId), nullptr, &sprite);
}
void UserData::SetAttr(const std::string& name, const std::string& text) {
  if (UserData* ins = Ins()) ins->SetAttr(ins->FindAttr(name), &text, nullptr);
}
void UserData::SetAttr(const std::string& name, const SpriteRef& sprite) {
  if (UserData* ins = Ins()) ins->SetAttr(ins->FindAttr(name), nullptr, &sprite);
}

std::shared_ptr<Feature> UserData::FindFeature(int32_t featureId) const {
  for (const auto& feature : features)
    if (feature && feature->id == featureId) return feature;
  return nullptr;
}

// --- login days ---

platform::Task<bool> UserData::UpdateLogin() {
  // The day is new when the stored due time has been reached. The answer is true for a new day and
  // false otherwise, and onLogin fires with the same flag in both cases.
  const DateTime due = co_await nextDay.GetTime(UserId());
  if (due <= Calendar::Now()) {
    // Counts whole days between the due time and today: due at midnight on the 10th and login on
    // the 13th gives 3. A due time later in the same day makes the difference negative, which is
    // stored as 0.
    const double days = (Calendar::Today() - due).TotalDays();
    offDay = days > 0 ? TruncateToInt(days) : 0;
    firstLoginDay = true;
    ++loginDay;
    dirty = true;
    // Fired after the counters are set, because the handler from MirrorEvents reads loginDay and
    // sends it to the cloud.
    onLogin.Invoke(true);
    // Moves the due time on by a day; the caller gets its true answer after this has finished.
    co_await nextDay.UpdateTimeByDay(UserId(), 1);
    co_return true;
  }
  onLogin.Invoke(false);
  co_return false;
}

// --- hooks ---

void UserData::OnInit() {
  RemotableUserData::OnInit();
  musicOn = sfxOn = hapticOn = true;
}

void UserData::OnLoad() {
  RemotableUserData::OnLoad();
  propertyDefs = UserPropertyAsset::Ins()->properties;
  // An empty set of definitions stands in for a missing one, so the loops below and later lookups
  // need no null check.
  if (!propertyDefs) propertyDefs = std::make_shared<UserPropertyDefinition>();

  for (const auto& def : propertyDefs->stats) {
    if (!def) continue;
    // The definition's safe flag picks the map. A record that came from the save is left alone, so
    // the initial value applies to new stats alone.
    if (def->safe) {
      if (!safeStats.count(def->id)) safeStats[def->id] = std::make_shared<SafeStatData>(*def);
    } else if (!stats.count(def->id)) {
      stats[def->id] = std::make_shared<StatData>(*def);
    }
  }
  for (const auto& def : propertyDefs->attributes) {
    if (!def || def->type == AttributeType::Prefab || attrs.count(def->id)) continue;
    try {
      // The right side of an assignment is evaluated first since C++17, so when the constructor
      // throws, no empty entry is left in attrs. The loops further down dereference each record
      // and depend on that.
      attrs[def->id] = std::make_shared<AttributeData>(def->initValue);
    } catch (const std::invalid_argument& e) {
      platform::Log::Error("UserData: attribute \"" + def->name + "\" (" + std::to_string(def->id) +
                           "): " + e.what() + "; no record is made for it");
    }
  }

  // Unlike stats and attributes, a saved feature whose definition is gone is removed, along with
  // its locked state. Definitions without a saved feature then get a new one.
  std::erase_if(features, [](const std::shared_ptr<Feature>& f) { return !f || !f->Config(); });
  for (const auto& config : GameDefinitionAsset::Ins()->features)
    if (config && !FindFeature(config->id)) features.push_back(std::make_shared<Feature>(*config));

  // Records whose definition is gone stay by id, nameless and unsynced, so their values are kept.
  nameStatMap.clear();
  nameSafeStatMap.clear();
  nameAttrMap.clear();
  for (const auto& [id, record] : stats) {
    const auto def = propertyDefs->FindStat(id);
    // A record whose definition now belongs to the other map gets no name here; it stays reachable
    // by id.
    if (!def || def->safe) continue;
    // emplace keeps the first record when two definitions share a name. The fields below are taken
    // from the definition at each load, so a renamed stat or a changed sync flag reaches old saves
    // too.
    nameStatMap.emplace(def->name, record);
    record->name = def->name;
    record->id = def->id;
    record->sync = def->sync;
  }
  for (const auto& [id, record] : safeStats) {
    const auto def = propertyDefs->FindStat(id);
    if (!def || !def->safe) continue;
    nameSafeStatMap.emplace(def->name, record);
    record->name = def->name;
    record->id = def->id;
    record->sync = def->sync;
  }
  for (const auto& [id, record] : attrs) {
    const auto def = propertyDefs->FindAttribute(id);
    if (!def) continue;
    nameAttrMap.emplace(def->name, record);
    record->name = def->name;
    record->id = def->id;
    record->sync = def->sync;
  }

  // Connected at the end, once names and sync flags are set; the handlers use sync to decide what
  // goes to the cloud.
  if (GlobalConfig::Ins()->StoreRemoteData()) MirrorEvents();
}

void UserData::MirrorEvents() {
  onLogin.Add([this](bool newDay) {
    // onLogin also fires with false for a repeated login on the same day, when loginDay has not
    // changed.
    if (!newDay) return;
    if (FirestoreUserData* doc = FindRemoteData()) {
      doc->LoginDay = loginDay;
      doc->AddRequest("LoginDay", loginDay);
    }
  });
  // Updates the local copy of the document, if it has stats, and queues the single entry. The
  // handlers below capture this lambda by value because they outlive this method.
  const auto queueStat = [this](int32_t id, double value) {
    if (FirestoreUserData* doc = FindRemoteData()) {
      if (doc->Stats) (*doc->Stats)[id] = value;
      doc->AddRequest("Stats", id, value);
    }
  };
  onStatUpdated.Add([queueStat](StatData& stat) {
    if (stat.sync) queueStat(stat.id, stat.value.AsDouble());
  });
  onSafeStatUpdated.Add([queueStat](SafeStatData& stat) {
    if (stat.sync) queueStat(stat.id, static_cast<double>(stat.value.Value()));
  });
  onAttributeUpdated.Add([this](AttributeData& attr) {
    // Sprite attributes stay local: the document's attributes are texts, and the same filter is
    // used in both sync methods.
    if (!attr.sync || attr.type != AttributeType::String) return;
    if (FirestoreUserData* doc = FindRemoteData()) {
      if (doc->Attributes) (*doc->Attributes)[attr.id] = attr.text;
      doc->AddRequest("Attributes", attr.id, attr.text);
    }
  });
}

void UserData::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  // If either map is missing the document counts as new: both are written from local data and a
  // fresh profile id is made.
  if (!doc->Stats || !doc->Attributes) {
    OnRemoteDataCreated(doc);
    return;
  }
  StoreProfileId(doc->ProfileId);
  loginDay = doc->LoginDay;

  // Taken quietly: no notification, no event, not dirty.
  for (const auto& [id, number] : *doc->Stats) {
    if (StatData* plain = FindStat(id); plain && plain->sync) {
      // The document stores numbers as doubles, so the record's present type decides the
      // conversion: 3.7 becomes 3.7 in a Float stat and 3 in an integer one.
      plain->value = plain->value.type() == StatValueType::Float ? StatValue(static_cast<float>(number))
                                                                  : StatValue(TruncateToInt(number));
    } else if (SafeStatData* safe = FindSafeStat(id); safe && safe->sync) {
      safe->value.SetValue(TruncateToInt(number));
    }
  }
  // Sends up synced stats the document does not know yet, such as one whose definition was added
  // later. Ids already present were taken from the document above and are skipped.
  for (const auto& [id, record] : stats) {
    if (!record->sync || doc->Stats->count(id)) continue;
    const double value = record->value.AsDouble();
    (*doc->Stats)[id] = value;
    doc->AddRequest("Stats", id, value);
  }
  // Runs after the plain stats, which have by now put their ids into the document. A protected
  // stat with the same id as a synced plain one is therefore skipped, and the plain value stands.
  for (const auto& [id, record] : safeStats) {
    if (!record->sync || doc->Stats->count(id)) continue;
    const double value = record->value.Value();
    (*doc->Stats)[id] = value;
    doc->AddRequest("Stats", id, value);
  }

  for (const auto& [id, text] : *doc->Attributes)
    if (AttributeData* attr = FindAttr(id); attr && attr->sync && attr->type == AttributeType::String) attr->text = text;
  // The same upward pass for texts: a synced String attribute missing from the document is added
  // to the local copy and queued.
  for (const auto& [id, record] : attrs) {
    if (!record->sync || record->type != AttributeType::String || doc->Attributes->count(id)) continue;
    (*doc->Attributes)[id] = record->text;
    doc->AddRequest("Attributes", id, record->text);
  }
}

void UserData::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  // A new document gets a new random profile id of 6 characters, replacing the one held locally.
  // It is stored here first and then copied, so both sides carry the same id.
  StoreProfileId(StringExt::RandomAlphabetWithNumber(6));
  doc->ProfileId = profileId;
  doc->AddRequest("ProfileId", profileId);

  std::map<int32_t, double> synced;
  for (const auto& [id, record] : safeStats)
    if (record->sync) synced[id] = record->value.Value();
  // A plain stat wins over a protected one of the same id, as in every lookup.
  for (const auto& [id, record] : stats)
    if (record->sync) synced[id] = record->value.AsDouble();
  // The whole map replaces the local copy and is queued in one call, where later changes go entry
  // by entry through MirrorEvents.
  doc->Stats = synced;
  doc->AddRequests("Stats", synced);

  std::map<int32_t, std::string> texts;
  for (const auto& [id, record] : attrs)
    if (record->sync && record->type == AttributeType::String) texts[id] = record->text;
  doc->Attributes = texts;
  doc->AddRequests("Attributes", texts);
}

// --- saved form ---

void UserData::ToJson(json& out) const { WriteSaved(out, *this); }

void UserData::FromJson(const json& in) {
  ReadSaved(in, *this);
  // The map key decides the id. Notifications and cloud requests use record->id, so it has to
  // agree with the key even for records whose definition is gone, which OnLoad does not touch.
  for (const auto& [id, record] : stats) record->id = id;
  for (const auto& [id, record] : safeStats) record->id = id;
  for (const auto& [id, record] : attrs) record->id = id;
}

}  // namespace zelko
