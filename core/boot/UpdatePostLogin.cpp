#include "core/boot/UpdatePostLogin.h"

namespace zelko {

void UpdatePostLogin::OnStep() { Complete(); }

}  // namespace zelko
