#include "online/GameUpdator.h"

namespace zelko {

void GameUpdator::CheckForUpdate() {}

}  // namespace zelko
