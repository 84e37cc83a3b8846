/*
 * Keeps one messaging state: token, topics, permission flag and token count. Connecting a listener
 * or refreshing the token posts a delivery to the main thread, which hands over the token held at
 * that moment. The requests first await FirebaseFaults::Enter, so a failed one changes nothing.
 */
#include "platform/firebase/FirebaseMessaging.h"

#include "platform/Application.h"
#include "platform/Event.h"
#include "platform/MainThread.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {
namespace {

struct Messaging {
  Event<const std::string&> tokenReceived;
  std::string token = RandomId(152);
  std::set<std::string> topics;
  bool permission = false;
  int installationTokens = 0;
  unsigned generation = 0;
};

Messaging& State() {
  static Messaging* state = [] {
    auto* m = new Messaging();
    Application::AddResetHook([m] {
      // The generation outlives the reset and goes up by one, so a delivery posted before it no
      // longer matches and is dropped.
      const unsigned next = m->generation + 1;
      *m = Messaging();
      m->generation = next;
    });
    return m;
  }();
  return *state;
}

void DeliverNextFrame() {
  // Only the generation is captured. Two refreshes before the frame post two deliveries, and both
  // carry the second token; every connected listener gets them, not just the newest.
  MainThread::Post([generation = State().generation] {
    auto& s = State();
    if (s.generation == generation) s.tokenReceived.Invoke(s.token);
  });
}

}  // namespace

Connection FirebaseMessaging::OnTokenReceived(std::function<void(const std::string&)> handler) {
  auto connection = State().tokenReceived.Connect(std::move(handler));
  DeliverNextFrame();
  return connection;
}

Task<void> FirebaseMessaging::SubscribeAsync(const std::string& topic) {
  co_await FirebaseFaults::Enter(FirebaseOperation::MessagingSubscribe);
  State().topics.insert(topic);
}

Task<void> FirebaseMessaging::RequestPermissionAsync() {
  co_await FirebaseFaults::Enter(FirebaseOperation::MessagingPermission);
  State().permission = true;
}

const std::set<std::string>& FirebaseMessaging::Topics() { return State().topics; }
bool FirebaseMessaging::PermissionRequested() { return State().permission; }
std::string FirebaseMessaging::Token() { return State().token; }

void FirebaseMessaging::RefreshToken() {
  State().token = RandomId(152);
  DeliverNextFrame();
}

Task<std::string> FirebaseInstallations::GetTokenAsync(bool forceRefresh) {
  co_await FirebaseFaults::Enter(FirebaseOperation::InstallationsToken);
  ++State().installationTokens;
  co_return RandomId(64);
}

int FirebaseInstallations::TokensIssued() { return State().installationTokens; }

}  // namespace platform::firebase
