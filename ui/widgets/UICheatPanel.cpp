#include "ui/widgets/UICheatPanel.h"

namespace zelko {

void UICheatPanel::Create() {}

}  // namespace zelko
