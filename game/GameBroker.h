#pragma once
// The game's scope-keyed message broker: one process-wide instance that tells its subscribers about
// purchase events, handing them the scene's GameController.
#include <functional>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "core/util/Singleton.h"
#include "platform/Connection.h"

class GameController;

class GameBroker : public zelko::SingletonMono<GameBroker> {
 public:
  using Handler = std::function<void(GameController*)>;

  zelko::ObserverProvider<GameController> observerProvider;

  // Notifies the scopes' observers and handlers with the scene's controller.
  static void Notify(const std::vector<std::string>& scopes);
  static void Notify(const std::string& scope) { Notify(std::vector<std::string>{scope}); }
  // With a controller in the scene the observer is notified at once.
  static void Subscribe(zelko::IObserver* observer, const std::vector<std::string>& scopes);
  // With a controller in the scene and `notifyInstant`, the handler is called at once.
  static zelko::HandlerKey Subscribe(const std::string& scope, Handler handler, bool notifyInstant);
  static void Unsubscribe(zelko::IObserver* observer);
  static void Unsubscribe(const std::string& scope, zelko::HandlerKey key);
  // Subscribed for as long as the connection lives.
  [[nodiscard]] static platform::Connection Connect(const std::string& scope, Handler handler, bool notifyInstant);

  // The kept controller, or the one of the loaded scenes (kept from then on); null when none.
  static GameController* GetGameController();

 private:
  platform::Ref<GameController> _gameManager;
};
