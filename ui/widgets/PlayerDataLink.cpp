/*
 * Connects an observer or a handler to a player-data object, then can call it once directly so
 * that a widget starts from the current data.
 */
#include "ui/widgets/PlayerDataLink.h"

#include <utility>

namespace zelko {

platform::Connection ConnectObserver(BaseUserData& data, IObserver* observer, const std::vector<std::string>& scopes) {
  platform::Connection connection = data.provider.Connect(observer, scopes);
  if (observer) observer->OnNotify(&data, scopes);
  return connection;
}

platform::Connection ConnectHandler(BaseUserData& data, const std::string& scope, BaseUserData::Handler handler,
                                    bool notify) {
  // Copied before the move below, which hands the handler over to the provider.
  BaseUserData::Handler now = notify ? handler : BaseUserData::Handler();
  platform::Connection connection = data.provider.Connect(scope, std::move(handler));
  if (now && connection.connected()) now(&data);
  return connection;
}

}  // namespace zelko
