/*
 * Passes reads and writes of the player profile to static calls on UserData, so there is no second
 * copy to keep in step. Two of the values are stats picked by a numeric id; the others have
 * accessors of their own. The setters do not call Save, so a caller that needs the profile written
 * at once calls it after them.
 */
#include "game/UserProperty.h"

#include "player/UserData.h"

using zelko::UserData;

int32_t UserProperty::OfflineDay() { return UserData::OfflineDay(); }
bool UserProperty::FirstLoginDay() { return UserData::FirstLoginDay(); }
bool UserProperty::Linked() { return UserData::Linked(); }
void UserProperty::set_Linked(bool value) { UserData::set_Linked(value); }
bool UserProperty::MusicOn() { return UserData::MusicOn(); }
void UserProperty::set_MusicOn(bool value) { UserData::set_MusicOn(value); }
bool UserProperty::SfxOn() { return UserData::SfxOn(); }
void UserProperty::set_SfxOn(bool value) { UserData::set_SfxOn(value); }
bool UserProperty::HapticOn() { return UserData::HapticOn(); }
void UserProperty::set_HapticOn(bool value) { UserData::set_HapticOn(value); }
// Getter and setter must pass the same id, since it alone selects the stat.
zelko::StatValue UserProperty::Vip() { return UserData::Stat(kVip); }
void UserProperty::set_Vip(zelko::StatValue value) { UserData::SetStat(kVip, value); }
zelko::StatValue UserProperty::Premium() { return UserData::Stat(kPremium); }
void UserProperty::set_Premium(zelko::StatValue value) { UserData::SetStat(kPremium, value); }
std::string UserProperty::UserId() { return UserData::UserId(); }
void UserProperty::set_UserId(const std::string& value) { UserData::set_UserId(value); }
std::string UserProperty::Name() { return UserData::UserName(); }
void UserProperty::set_Name(const std::string& value) { UserData::set_UserName(value); }
std::string UserProperty::Language() { return UserData::Language(); }
void UserProperty::set_Language(const std::string& value) { UserData::set_Language(value); }

void UserProperty::Save() {
  // Ins() can give null; Save then does nothing.
  if (auto* profile = UserData::Ins()) profile->Save();
}
