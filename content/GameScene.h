#pragma once
// The parts of the game scene, built by the functions below and wired together by the main scene.
#include <string>
#include <vector>

#include "platform/GameObject.h"

class AudioFx;
class CaseManager;
class GameController;
class UICurrencyMoveAnimation;

namespace content {

// The case boards, the board header, the personal-case holder and the hint banner.
void BuildBoard(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio);
// The money board screen with its six boards, the banker, the presenter, the title card, the winning
// popup, the status bar, the settings panel, the native-ad slots and the loading cover.
void BuildScreens(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio);
// The menu with its six mode buttons.
void BuildMenu(platform::GameObject* canvas, GameController& controller);

// The coin burst with its icon pool. Built before the menu, so it is in place when the menu's money
// counter registers as its target.
UICurrencyMoveAnimation* BuildCoinBurst(platform::GameObject* canvas);
// The burst starts at the menu's button of the mode just played.
void SetCoinBurstStarts(UICurrencyMoveAnimation& animation, platform::GameObject* menu);

// The game's sound database, from the clips under the assets ("Sounds/GameSounds.json"). Missing or
// unreadable: logged, and the game plays without sound.
void LoadGameSounds();

// The popups of the game in the popup catalogue.
void RegisterGamePopups();

}  // namespace content
