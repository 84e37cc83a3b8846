/*
 * Supplies player-state classes whose lifecycle hooks append their class and hook name to one
 * process-wide list, so tests can check which hooks ran and in what order. A shared base template
 * does the recording, and each class adds its saved fields and, where needed, a special trait such
 * as not being saved, resisting deletion or failing on load.
 */
#pragma once
// Player-state classes for the tests, recording their hooks in one shared list.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "player/BaseUserData.h"
#include "player/LocalData.h"

namespace player_test {

// "Profile.OnInit", "Wallet.OnLoad" ... in call order.
inline std::vector<std::string>& Hooks() {
  // The list lives until the process ends, so a test that compares it whole must clear it first.
  static std::vector<std::string> hooks;
  return hooks;
}

// Self is the concrete class, which gives the recorded name and the instance that Ins looks up.
template <class Self>
class Recorded : public zelko::BaseUserData {
 public:
  static Self* Ins() { return zelko::LocalData::Get<Self>(); }

 protected:
  void Record(const char* hook) { Hooks().push_back(platform::SimpleTypeName<Self>() + "." + hook); }
  void OnInit() override {
    zelko::BaseUserData::OnInit();
    Record("OnInit");
  }
  void OnLoad() override { Record("OnLoad"); }
  void OnPause() override { Record("OnPause"); }
  void OnQuit() override { Record("OnQuit"); }
  void OnWillDeleted() override {
    Record("OnWillDeleted");
    zelko::BaseUserData::OnWillDeleted();
  }
};

class Profile : public Recorded<Profile> {
 public:
  int level = 1;
  std::string nickname = "guest";
  std::vector<int> badges;
  std::map<std::string, int> stats;
  int notSaved = 7;
  // Stays -1 until OnLoad runs, then holds the level seen there, which tells whether saved fields
  // were filled in before the hook.
  int levelSeenInOnLoad = -1;
  ZELKO_SAVED_FIELDS(Recorded<Profile>, level, nickname, badges, stats)

 protected:
  void OnInit() override {
    Recorded::OnInit();
    level = 5;  // a new player's starting value
  }
  void OnLoad() override {
    Recorded::OnLoad();
    levelSeenInOnLoad = level;
  }
};

class Wallet : public Recorded<Wallet> {
 public:
  long long cash = 0;
  ZELKO_SAVED_FIELDS(Recorded<Wallet>, cash)
};

// A subclass switch: never written.
class Settings : public Recorded<Settings> {
 public:
  Settings() { saveLocally = false; }
  int volume = 3;
  ZELKO_SAVED_FIELDS(Recorded<Settings>, volume)
};

class Keeper : public Recorded<Keeper> {
 public:
  Keeper() { preventDelete = true; }
  int kept = 0;
  ZELKO_SAVED_FIELDS(Recorded<Keeper>, kept)
};

// Its OnLoad fails on the state it saved.
class Fragile : public Recorded<Fragile> {
 public:
  bool explodeOnLoad = false;
  ZELKO_SAVED_FIELDS(Recorded<Fragile>, explodeOnLoad)

 protected:
  void OnLoad() override {
    // Recording comes before the throw, so the failed load still appears in the list.
    Recorded::OnLoad();
    if (explodeOnLoad) throw std::runtime_error("boom");
  }
};

}  // namespace player_test
