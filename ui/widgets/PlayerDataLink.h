#pragma once
// Subscriptions of a widget to a player-data object, held by the returned connection: they end when it
// goes, so a widget that keeps it as a member is never called after it is destroyed. The connection may
// outlive the data object.
#include <string>
#include <vector>

#include "platform/Connection.h"
#include "player/BaseUserData.h"

namespace zelko {

// The observer form; the observer is told at once, as by Subscribe.
[[nodiscard]] platform::Connection ConnectObserver(BaseUserData& data, IObserver* observer,
                                                   const std::vector<std::string>& scopes);
// The handler form; with `notify`, the handler is called at once.
[[nodiscard]] platform::Connection ConnectHandler(BaseUserData& data, const std::string& scope,
                                                  BaseUserData::Handler handler, bool notify = true);

}  // namespace zelko
