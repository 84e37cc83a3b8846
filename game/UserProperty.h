#pragma once
// The player profile as the game's scene and later code read it: static members that hold nothing of
// their own and forward every read and write to the profile.
#include <cstdint>
#include <string>

#include "definitions/StatValue.h"

class UserProperty {
 public:
  static constexpr int32_t kVip = 2131416274;
  static constexpr int32_t kPremium = 1329570905;

  static int32_t OfflineDay();
  static bool FirstLoginDay();
  static bool Linked();
  static void set_Linked(bool value);
  static bool MusicOn();
  static void set_MusicOn(bool value);
  static bool SfxOn();
  static void set_SfxOn(bool value);
  static bool HapticOn();
  static void set_HapticOn(bool value);
  // 0 when the profile has no such stat; setting one it lacks changes nothing.
  static zelko::StatValue Vip();
  static void set_Vip(zelko::StatValue value);
  static zelko::StatValue Premium();
  static void set_Premium(zelko::StatValue value);
  static std::string UserId();
  static void set_UserId(const std::string& value);
  static std::string Name();
  static void set_Name(const std::string& value);
  static std::string Language();
  static void set_Language(const std::string& value);
  // Writes the profile now.
  static void Save();
};
