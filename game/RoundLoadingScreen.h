#pragma once
// The title card between the phases of a game: shows the title of the phase for 4 s (3 s in, 1 s out).
#include <string>
#include <vector>

#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"

class GameController;

class RoundLoadingScreen : public platform::Component {
 public:
  // The title pictures by index: the start, the rounds, the last round (last but one), the way back.
  std::vector<std::string> titleSprites;
  platform::Ref<platform::Image> titleSprite;
  platform::Ref<platform::GameObject> shockwave;
  platform::Ref<GameController> gameController;
  bool startGame = true;
  int roundIndex = 0;

  void Show(int index);

 private:
  void ShowTitle(int index);
  void StartAnimation();
  void EndAnimation();
  void Hide();
  platform::DelayedCalls delayed_;
};
