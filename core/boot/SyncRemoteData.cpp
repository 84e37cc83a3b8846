#include "core/boot/SyncRemoteData.h"

namespace zelko {

void SyncRemoteData::OnStep() { Complete(); }

}  // namespace zelko
