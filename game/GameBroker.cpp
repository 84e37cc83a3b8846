/*
 * Relays notifications about the GameController to observers and handlers registered by scope.
 * Each call goes through the broker instance and does nothing when there is none. Subscribers can
 * receive the current controller at once, without waiting for the next Notify.
 */
#include "game/GameBroker.h"

#include "game/GameController.h"

void GameBroker::Notify(const std::vector<std::string>& scopes) {
  auto* broker = Ins();
  if (!broker) return;
  // The controller passed on is null when the scene has none, whereas the instant calls on
  // subscribing are skipped in that case.
  broker->observerProvider.Notify(GetGameController(), scopes);
}

void GameBroker::Subscribe(zelko::IObserver* observer, const std::vector<std::string>& scopes) {
  auto* broker = Ins();
  if (!broker) return;
  broker->observerProvider.Subscribe(observer, scopes);
  if (GameController* controller = GetGameController()) observer->OnNotify(controller, scopes);
}

zelko::HandlerKey GameBroker::Subscribe(const std::string& scope, Handler handler, bool notifyInstant) {
  auto* broker = Ins();
  if (!broker || !handler) return {};
  // A copy is kept because the handler itself is moved into the provider before the instant call.
  Handler call = handler;
  const zelko::HandlerKey key = broker->observerProvider.Subcribe(scope, std::move(handler));
  if (notifyInstant)
    if (GameController* controller = GetGameController()) call(controller);
  return key;
}

void GameBroker::Unsubscribe(zelko::IObserver* observer) {
  if (auto* broker = Ins()) broker->observerProvider.Unsubscribe(observer);
}

void GameBroker::Unsubscribe(const std::string& scope, zelko::HandlerKey key) {
  if (auto* broker = Ins()) broker->observerProvider.Unsubscribe(scope, key);
}

platform::Connection GameBroker::Connect(const std::string& scope, Handler handler, bool notifyInstant) {
  const zelko::HandlerKey key = Subscribe(scope, std::move(handler), notifyInstant);
  // Bound to this broker: a broker made later (after a reset) never held the handler.
  return platform::Connection([broker = platform::Ref<GameBroker>(Ins()), scope, key] {
    if (GameBroker* b = broker.get()) b->observerProvider.Unsubscribe(scope, key);
  });
}

GameController* GameBroker::GetGameController() {
  auto* broker = Ins();
  if (!broker) return nullptr;
  // The scene is searched only while the kept reference is empty, so a new controller is picked up
  // once the old one is gone.
  if (GameController* kept = broker->_gameManager.get()) return kept;
  GameController* found = platform::FindObjectOfType<GameController>();
  broker->_gameManager = platform::Ref<GameController>(found);
  return found;
}
