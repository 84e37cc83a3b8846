/*
 * Passes the widget's locationId to CoreHandler when it is enabled and disabled.
 */
#include "ui/widgets/UILocation.h"

#include "player/CoreHandler.h"

namespace zelko {

void UILocation::OnEnable() { CoreHandler::EnterLocation(locationId); }

void UILocation::OnDisable() { CoreHandler::ExitLocation(locationId); }

}  // namespace zelko
