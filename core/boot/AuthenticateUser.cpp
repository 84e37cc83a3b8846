#include "core/boot/AuthenticateUser.h"

namespace zelko {

void AuthenticateUser::OnStep() { Complete(); }

}  // namespace zelko
