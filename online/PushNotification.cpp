#include "online/PushNotification.h"

namespace zelko {

void PushNotification::Init() {}

}  // namespace zelko
