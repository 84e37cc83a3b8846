/*
 * Forwards the component's frame update to SignInWithAppleHelper, and does nothing else.
 */
#include "online/AppleAuthUpdater.h"

#include "online/SignInWithAppleHelper.h"

namespace zelko {

void AppleAuthUpdater::Update() { SignInWithAppleHelper::Update(); }

}  // namespace zelko
