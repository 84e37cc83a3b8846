#include "core/boot/SystemBoot.h"

namespace zelko {

void SystemBoot::OnStep() { Complete(); }

}  // namespace zelko
