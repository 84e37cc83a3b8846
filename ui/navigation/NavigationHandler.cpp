/*
 * Plays a navigation as a coroutine: the path is looked up and its steps are copied up front, then
 * each step waits and broadcasts one game event by name. Navigate is the single sending step and
 * can also be called alone; its false result is what stops a running path. The remaining methods
 * forward observer registration to the provider, with the handler itself as the observed object.
 */
#include "ui/navigation/NavigationHandler.h"

#include <memory>
#include <vector>

#include "definitions/GameDefinitionAsset.h"
#include "definitions/NavigationAsset.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/UIFlow.h"
#include "platform/ui/FlowPopup.h"

namespace zelko {

void NavigationHandler::DoNavigate(int32_t navigationId) {
  // Runs before the id is checked, so an id of 0 or below still closes the popups.
  platform::UIPopupManager::HideAll(false);
  if (navigationId <= 0) return;
  const NavigationAsset* asset = NavigationAsset::Ins();
  const std::shared_ptr<NavigationData> data = asset ? asset->FindNavigationData(navigationId) : nullptr;
  if (!data) {
    platform::Log::Error("NavigationHandler: Can not find navigation " + std::to_string(navigationId));
    return;
  }
  // The coroutine outlives this call and therefore owns its list of steps. Null entries are
  // dropped here so that the loop can use each step unchecked.
  std::vector<std::shared_ptr<NavigationPath>> paths;
  for (const auto& path : data->paths)
    if (path) paths.push_back(path);
  StartCoroutine([this, paths = std::move(paths), navigationId]() -> platform::Task<void> {
    for (const auto& path : paths) {
      // Even a step without a delay waits a frame, so two steps of one path do not send in the
      // same frame.
      if (path->delayTime > 0) co_await platform::Delay(path->delayTime);
      else co_await platform::NextFrame();
      if (!Navigate(path->gameEventId)) {
        platform::Log::Error("NavigationHandler: navigation " + std::to_string(navigationId) +
                             " ends at a step whose game event " + std::to_string(path->gameEventId) +
                             " does not exist");
        co_return;
      }
    }
  });
}

bool NavigationHandler::Navigate(int32_t pathId) {
  const GameDefinitionAsset* definitions = GameDefinitionAsset::Ins();
  const std::shared_ptr<GameEvent> event = definitions && pathId > 0 ? definitions->FindGameEvent(pathId) : nullptr;
  if (!event) {
    platform::Log::Error("NavigationHandler: Can not find game event " + std::to_string(pathId));
    return false;
  }
  // Listeners compare names, not ids.
  platform::GameEventMessage::SendEvent(event->name);
  return true;
}

void NavigationHandler::Subscribe(const std::string& scope, HandlerKey key, Handler handler, bool notify) {
  if (!handler) return;
  // The original is moved into the provider, so the immediate call needs a copy.
  Handler call = handler;
  provider.Subcribe(scope, key, std::move(handler));
  if (notify) call(this);
}

void NavigationHandler::Unsubscribe(const std::string& scope, HandlerKey key) { provider.Unsubscribe(scope, key); }

platform::Connection NavigationHandler::Connect(const std::string& scope, Handler handler, bool notify) {
  if (!handler) return {};
  Handler call = handler;
  platform::Connection connection = provider.Connect(scope, std::move(handler));
  if (notify) call(this);
  return connection;
}

void NavigationHandler::Notify(const std::vector<std::string>& scopes) { provider.Notify(this, scopes); }

}  // namespace zelko
