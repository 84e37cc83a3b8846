#pragma once
// Starts Firebase once per process and tells the rest of the system when it is ready: code that needs
// Firebase runs at once when Initialized() is true and otherwise waits on onInitialized (raised once,
// on the main thread, only when the start succeeds). Also subscribes the app to the push topic
// "generic", hands each messaging token to the attribution SDK, keeps the last dynamic link the app
// was opened with, makes short links, and carries the event that the remote configuration has been
// fetched.
#include <functional>
#include <optional>
#include <string>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/firebase/DynamicLinks.h"

namespace zelko {

class FirebaseManager {
 public:
  static constexpr const char* kMessagingTopic = "generic";

  static bool Initialized();
  // The start of this process failed: onInitialized will not come.
  static bool InitializeFailed();
  static std::optional<platform::firebase::ReceivedDynamicLink> ReceivedDynamicLink();

  static platform::Event<>& onInitialized();
  static platform::Event<>& onInitializeFailed();
  // Its handlers may be added and removed from any thread.
  static platform::ThreadSafeEvent<bool>& OnRemoteConfigFetchedCompleted();
  static void NotifyRemoteConfigFetchedCompleted(bool fetched);

  // Runs `work` at once when Firebase is ready; otherwise once, when it becomes ready. The connection
  // holds the wait: a caller that goes away first drops it, and `work` never runs.
  [[nodiscard]] static platform::Connection WhenInitialized(std::function<void()> work);

  // Starts Firebase and returns at once: the dependency check completes on a worker thread and the
  // rest continues on the main thread through the main-thread dispatcher.
  static void Init();

  // The short link of `link` under `uriPrefix`, for this app on both stores, with an unguessable path.
  static platform::Task<std::string> CreateShortLinkAsync(const std::string& link, const std::string& uriPrefix);
  // The current Firebase user's ID token.
  static platform::Task<std::string> TokenAsync(bool forceRefresh);

  // Where each new messaging token goes: the attribution SDK's uninstall tracking, once it is wired.
  static void SetUninstallTokenHandler(std::function<void(const std::string&)> handler);
};

}  // namespace zelko
