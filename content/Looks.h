#pragma once
// How the game's pieces look while they change, where the game's code only fires an animation trigger
// or hides an object: what an authored animation does on a phone, drawn here with the pictures.
#include <string>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AudioFx;
class Case;

namespace content {

// On a case of the board: while the case is opened and off the board, its place shows the opened
// case, dimmed, with the value it held.
class OpenedCaseLook : public platform::Component {
 public:
  platform::Ref<platform::GameObject> opened;  // a sibling at the case's place
  platform::Ref<platform::Text> value;

  void OnEnable() override;
  void OnDisable() override;
};

// On a row of the money board: the trigger "Tint" strikes it; a struck row stays in its place, grey
// and crossed out, until the board is restored for a new game.
class MoneyRowLook : public platform::Component {
 public:
  platform::Ref<platform::GameObject> struck;

  void Awake() override;
  void LateUpdate() override;

 private:
  platform::Connection tint_;
  bool hidden_ = false;  // the game hid the row's own parts after striking it
};

// On the case the presenter holds: closed with its number plate, open with the money inside on its
// trigger "OpenCase"; the value shows from the moment it opens.
class CaseInHandLook : public platform::Component {
 public:
  platform::Ref<platform::GameObject> plate;
  platform::Ref<platform::GameObject> money;
  std::string closedSprite = "case";
  std::string openSprite = "caseOpen";

  void Awake() override;

 private:
  void Show(bool open);
  platform::Connection hand_, presenter_;
};

// A label that shows a volume of the game's sounds in percent.
class VolumeLabel : public platform::Component {
 public:
  platform::Ref<AudioFx> audio;
  bool music = true;

  void Update() override;
};

}  // namespace content
