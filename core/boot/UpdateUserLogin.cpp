#include "core/boot/UpdateUserLogin.h"

namespace zelko {

void UpdateUserLogin::OnStep() { Complete(); }

}  // namespace zelko
