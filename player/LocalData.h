#pragma once
// Owner of every player-state object: hands out the one instance of each class (loaded from its save
// file, or new), calls its hooks, and writes it back: dirty objects every SaveDataFrequency seconds of
// real time and when the app goes to the background, every object at quit, one object on request.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/util/Singleton.h"
#include "platform/Log.h"
#include "platform/TypeName.h"
#include "player/BaseUserData.h"

namespace zelko {

class LocalData : public SingletonMono<LocalData> {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<BaseUserData>>;

  // Save-file identifiers are the encoded class name; every file is enciphered.
  static constexpr bool useEncodeFileName = true;
  static constexpr bool useEncode = true;
  // The build setting holding the password of every save file.
  static constexpr const char* kPasswordSetting = "savePassword";

  // When false, the periodic, pause and quit saves write nothing (a single object's Save still does).
  // Application::Reset sets it back to true.
  static inline bool s_allowSave = true;

  LocalData();

  // The one instance of T, created or loaded on first request; nullptr once the app is quitting and
  // the component is gone, or when another class of the same short name holds the slot (logged).
  template <class T>
  static T* Get() {
    static_assert(std::is_base_of_v<BaseUserData, T>, "player-state classes derive from BaseUserData");
    static_assert(std::is_default_constructible_v<T>, "player-state classes are default constructible");
    LocalData* ins = Ins();
    if (!ins) return nullptr;
    static const std::string name = platform::SimpleTypeName<T>();
    BaseUserData* data = ins->Load(name, [] { return std::static_pointer_cast<BaseUserData>(std::make_shared<T>()); });
    T* typed = dynamic_cast<T*>(data);
    if (data && !typed)
      platform::Log::Error("LocalData: the name " + name + " is taken by another class than " +
                           platform::FullTypeName<T>());
    return typed;
  }

  // Writes `data` now under the identifier of its class (nothing when saveLocally is false). Clears
  // dirty only once the file is written, so a failed write is tried again by the next periodic save.
  static bool Save(BaseUserData* data);
  // The grant journal's write of an object it holds (see BaseUserData::grantHolds).
  static bool SaveHeld(BaseUserData* data);
  // Deletes the file and forgets the object of every class whose preventDelete is false, after
  // OnWillDeleted; the next Get of such a class creates a new object.
  static void DeleteAll();

  // "VXNlckRhdGE=" for "UserData": Base64 of the name's bytes, plus "_win" on the Windows desktop player.
  static std::string FileIdentifier(std::string_view shortName);

  float SaveDataFrequency() const { return saveDataFrequency_; }
  void set_SaveDataFrequency(float seconds) { saveDataFrequency_ = seconds; }
  // The unscaled time after which the next periodic save is due.
  float LastSaveTime() const { return lastSaveTime_; }
  void set_LastSaveTime(float time) { lastSaveTime_ = time; }

  // By short class name, in the order of first request.
  const std::vector<Entry>& userDatas() const { return userDatas_; }
  BaseUserData* Find(std::string_view shortName) const;

  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  using Factory = std::function<std::shared_ptr<BaseUserData>()>;

  BaseUserData* Load(const std::string& name, const Factory& make);
  // `writable` false: the object's file could not be read or kept aside, so nothing writes over it in
  // this run.
  BaseUserData* CreateNew(const Factory& make, const std::string& name, bool writable = true);
  void Put(const std::string& name, std::shared_ptr<BaseUserData> data);
  // `evenHeld`: written even while a grant holds the object. `firstWrite`: the new object's file,
  // synced to the disk a little later with the others of the first start, so that a first start
  // does not wait on one sync per file.
  bool _Save(BaseUserData* data, bool evenHeld = false, bool firstWrite = false);
  // false when any write of the pass failed; the others are still written.
  bool SaveAll(bool forced = false);

  std::string password;
  float saveDataFrequency_ = 20;
  float lastSaveTime_ = 0;
  std::vector<Entry> userDatas_;
  // Objects whose load failed half-way: their OnLoad may have attached handlers elsewhere, so they
  // live as long as this component rather than dying under those handlers.
  std::vector<std::shared_ptr<BaseUserData>> discarded_;
  // Short names of the classes whose file is left as it is in this run.
  std::vector<std::string> unwritable_;
};

}  // namespace zelko
