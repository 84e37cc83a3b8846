/*
 * Keeps one live object per player-state class, keyed by short class name, and moves it between
 * memory and its save file. A request goes through Load, which returns the known object, reads its
 * file or falls back to CreateNew; the periodic, pause and quit passes go through SaveAll to
 * _Save, where the writing happens. The dirty flag links them: a write that fails or is put off
 * leaves it set, so a later pass tries again. Replaced and deleted objects move to discarded_, so
 * raw pointers handed out earlier stay valid while the component lives.
 */
#include "player/LocalData.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Files.h"
#include "platform/SaveStore.h"

namespace zelko {
namespace {

// Initialised once per process, so the hook is added once however many LocalData components are
// built.
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] { LocalData::s_allowSave = true; });
  return true;
}();

// typeid on a polymorphic reference gives the object's real class, so this must yield the same
// name that Get used as the slot key.
std::string ShortName(const BaseUserData& data) { return platform::SimpleTypeName(typeid(data)); }

}  // namespace

LocalData::LocalData() {
  (void)kResetHooked;
  platform::Files::RemoveStaleTemps(platform::Files::PersistentDataPath());
  if (auto setting = platform::BuildSettings::GetString(kPasswordSetting); setting && !setting->empty()) {
    password = std::move(*setting);
    // Every load and save needs the password's key: derived while the boot goes on.
    platform::SaveStore::PrepareKey(password);
  } else
    platform::Log::Error(std::string("LocalData: the build setting \"") + kPasswordSetting +
                         "\" is missing; player data is neither loaded nor saved");
}

// The identifier depends on the class name alone, so renaming a player-state class makes its old
// file unfindable and Load then starts it as a new object.
std::string LocalData::FileIdentifier(std::string_view shortName) {
  std::string id = platform::Base64::Encode(shortName);
#if defined(_WIN32)
  id += "_win";
#endif
  return id;
}

BaseUserData* LocalData::Find(std::string_view shortName) const {
  for (const auto& [name, data] : userDatas_)
    if (name == shortName) return data.get();
  return nullptr;
}

// Replacing keeps the slot's position in the list. It happens when OnLoad throws after Load has
// stored the object: CreateNew then puts a second one under the same name.
void LocalData::Put(const std::string& name, std::shared_ptr<BaseUserData> data) {
  for (auto& entry : userDatas_) {
    if (entry.first == name) {
      if (entry.second) discarded_.push_back(std::move(entry.second));
      entry.second = std::move(data);
      return;
    }
  }
  userDatas_.emplace_back(name, std::move(data));
}

BaseUserData* LocalData::Load(const std::string& name, const Factory& make) {
  if (BaseUserData* known = Find(name)) return known;
  // Without the password a file can not be read, and must not be replaced either.
  if (password.empty()) return CreateNew(make, name);
  const std::string id = FileIdentifier(name);
  using Failure = platform::SaveStore::Failure;
  platform::SaveStore::Error error;
  auto json = platform::SaveStore::LoadJson(id, password, &error);
  // A missing file is the normal first start, so it leaves before the failure handling and logs no
  // warning.
  if (!json && error.failure == Failure::Missing) return CreateNew(make, name);
  try {
    // Read failures are thrown so that they share one warning with a null document and with
    // exceptions from FromJson or OnLoad.
    if (!json) throw std::runtime_error(error.message);
    if (json->is_null()) throw std::runtime_error("the save file holds no data");
    auto data = make();
    data->FromJson(*json);
    BaseUserData* raw = data.get();
    // Stored before OnLoad runs, so a hook that asks for its own class finds this object instead
    // of loading the file again.
    Put(name, std::move(data));
    raw->OnLoad();
    return raw;
  } catch (const std::exception& e) {
    platform::Log::Warning("LocalData failed to " + name + " data with Exception: " + e.what());
  } catch (...) {
    platform::Log::Warning("LocalData failed to " + name + " data with Exception: unknown error");
  }
  // Only a file that was read and failed its check is damaged. One that could not be read may be
  // whole, and one that could not be kept aside is the only copy: the new object must not overwrite it.
  if (!json && error.failure != Failure::Damaged) {
    platform::Log::Error("LocalData: the save file of " + name + " could not be read; " + name +
                         " runs from a new state in this run and its file is left as it is");
    return CreateNew(make, name, false);
  }
  // Also reached by a file that was deciphered but held null, or whose FromJson or OnLoad threw.
  // It must be kept aside before CreateNew, which writes a new file under the same identifier.
  if (auto kept = platform::SaveStore::KeepUnreadable(id)) {
    platform::Log::Warning("LocalData kept the unreadable save file of " + name + " as " + kept->string());
    return CreateNew(make, name);
  }
  platform::Log::Error("LocalData: the unreadable save file of " + name + " could not be kept aside; " + name +
                       " runs from a new state in this run and its file is left as it is");
  return CreateNew(make, name, false);
}

// The order matters: unwritable_ is settled first because _Save consults it, and the save comes
// last so the first file includes what OnInit and OnLoad set. A failed first write is not reported
// to the caller; the object stays dirty for the next pass.
BaseUserData* LocalData::CreateNew(const Factory& make, const std::string& name, bool writable) {
  auto data = make();
  BaseUserData* raw = data.get();
  Put(name, std::move(data));
  if (writable) std::erase(unwritable_, name);
  else if (std::find(unwritable_.begin(), unwritable_.end(), name) == unwritable_.end()) unwritable_.push_back(name);
  raw->OnInit();
  raw->OnLoad();
  _Save(raw, false, true);
  return raw;
}

bool LocalData::Save(BaseUserData* data) {
  if (!data) {
    platform::Log::Error("LocalData: can not save a null player-state object");
    return false;
  }
  LocalData* ins = Ins();
  if (!ins) {
    platform::Log::Error("LocalData: " + ShortName(*data) + " was not saved: the app is quitting");
    return false;
  }
  return ins->_Save(data);
}

bool LocalData::SaveHeld(BaseUserData* data) {
  LocalData* ins = Ins();
  if (!data || !ins) {
    platform::Log::Error("LocalData: a granted object was not saved: the app is quitting");
    return false;
  }
  return ins->_Save(data, true);
}

bool LocalData::_Save(BaseUserData* data, bool evenHeld, bool firstWrite) {
  if (!data->saveLocally) return true;
  // A held object is only marked dirty, even in a forced pass, and the result is still true. So
  // true does not prove that the state is on disk; a pass after the last hold ends writes it.
  if (data->grantHolds > 0 && !evenHeld) {
    data->dirty = true;
    return true;
  }
  const std::string name = ShortName(*data);
  // Its file was left as it is when it was loaded; told once then, not at every pass.
  if (std::find(unwritable_.begin(), unwritable_.end(), name) != unwritable_.end()) {
    data->dirty = true;
    return false;
  }
  if (password.empty()) {
    platform::Log::Error("LocalData: " + name + " was not saved: there is no save password");
    data->dirty = true;
    return false;
  }
  nlohmann::json json = nlohmann::json::object();
  try {
    // The object is turned into JSON in full before the file is touched, so an exception here
    // leaves the previous file as it was.
    data->ToJson(json);
  } catch (const std::exception& e) {
    platform::Log::Error("LocalData: " + name + " was not saved: " + e.what());
    data->dirty = true;
    return false;
  }
  const auto sync = firstWrite ? platform::Files::Sync::Later : platform::Files::Sync::Now;
  if (!platform::SaveStore::SaveJson(FileIdentifier(name), json, password, sync)) {
    data->dirty = true;
    return false;
  }
  data->dirty = false;
  return true;
}

bool LocalData::SaveAll(bool forced) {
  if (!s_allowSave) return true;
  bool ok = true;
  // Over a copy: a save may not, but a subclass's ToJson might, ask for another class.
  const auto entries = userDatas_;
  // _Save stands before ok in the && so that it runs even after an earlier failure; the other way
  // round, one failed write would skip the rest of the pass.
  for (const auto& [name, data] : entries)
    if (forced || data->dirty) ok = _Save(data.get()) && ok;
  return ok;
}

void LocalData::DeleteAll() {
  LocalData* ins = Ins();
  if (!ins) return;
  // The copy lets the loop erase slots from userDatas_ while it runs.
  const auto entries = ins->userDatas_;
  for (const auto& entry : entries) {
    const std::string& name = entry.first;
    const auto& data = entry.second;
    if (data->preventDelete) continue;
    // Called while the file and slot still exist, so anything the hook saves for this class is
    // deleted with the rest.
    data->OnWillDeleted();
    platform::SaveStore::Delete(FileIdentifier(name));
    // With the file gone there is nothing left to protect, so the next object of this class may
    // write again.
    std::erase(ins->unwritable_, name);
    std::erase_if(ins->userDatas_, [&](const Entry& e) { return e.first == name; });
    ins->discarded_.push_back(data);
  }
}

void LocalData::LateUpdate() {
  const float now = platform::Time::unscaledTime();
  // lastSaveTime_ holds the next due time, not the last save. A pass at 100 with a frequency of 20
  // sets it to 120, and the first frame after 120 saves again. A changed frequency counts from the
  // next pass on.
  if (lastSaveTime_ < now) {
    SaveAll(false);
    lastSaveTime_ = now + saveDataFrequency_;
  }
}

void LocalData::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Hooks may request a class for the first time, which grows userDatas_ and would invalidate a
  // loop over it. They run before SaveAll so that their changes are part of this write.
  const auto entries = userDatas_;
  for (const auto& [name, data] : entries) data->OnPause();
  SaveAll(false);
  lastSaveTime_ = platform::Time::unscaledTime() + saveDataFrequency_;
}

void LocalData::OnApplicationQuit() {
  const auto entries = userDatas_;
  for (const auto& [name, data] : entries) data->OnQuit();
  SaveAll(true);
}

}  // namespace zelko
