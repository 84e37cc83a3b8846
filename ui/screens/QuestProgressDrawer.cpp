#include "ui/screens/QuestProgressDrawer.h"

namespace zelko {

// Nothing queues quest progress yet, so the queue is always empty and there is nothing to open.
void QuestProgressDrawer::Open() {}

}  // namespace zelko
