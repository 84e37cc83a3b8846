#include "game/GameSystemsInit.h"

void GameSystemsInit::OnStep() { Complete(); }
