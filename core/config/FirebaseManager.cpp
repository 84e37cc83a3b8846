#include "core/config/FirebaseManager.h"

#include <memory>

#include "core/util/MainThreadDispatcher.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/FirebaseMessaging.h"

namespace zelko {
namespace {

namespace fb = platform::firebase;

struct Manager {
  bool initialized = false;
  bool failed = false;
  bool started = false;
  std::optional<fb::ReceivedDynamicLink> link;
  platform::Event<> onInitialized;
  platform::Event<> onInitializeFailed;
  platform::ThreadSafeEvent<bool> remoteConfigFetched;
  std::function<void(const std::string&)> uninstallToken;
  platform::Connection linkReceived;
  platform::Connection tokenReceived;
};

// One per run: a reset makes a new one, and an answer of the dependency check that started before it
// finds its run gone.
std::shared_ptr<Manager>& Current() {
  static auto* current = [] {
    auto* slot = new std::shared_ptr<Manager>(std::make_shared<Manager>());
    platform::Application::AddResetHook([slot] { *slot = std::make_shared<Manager>(); });
    return slot;
  }();
  return *current;
}

Manager& M() { return *Current(); }

void StartMessaging(Manager& m) {
  m.tokenReceived = fb::FirebaseMessaging::OnTokenReceived([](const std::string& token) {
    if (M().uninstallToken) M().uninstallToken(token);
  });
  fb::FirebaseMessaging::SubscribeAsync(FirebaseManager::kMessagingTopic).Forget();
  fb::FirebaseMessaging::RequestPermissionAsync().Forget();
}

platform::Task<void> LogInstallationsToken() {
  try {
    (void)co_await fb::FirebaseInstallations::GetTokenAsync(true);
    // The token itself is a credential: it is never written out.
    platform::Log::Info("Firebase Installations auth token obtained");
  } catch (const std::exception& e) {
    platform::Log::Warning(std::string("Firebase Installations auth token failed: ") + e.what());
  }
}

void OnDependencies(fb::DependencyStatus status) {
  Manager& m = M();
  m.initialized = status == fb::DependencyStatus::Available;
  if (m.initialized) {
    m.onInitialized.Invoke();
    StartMessaging(m);
    if (platform::Log::Enabled()) LogInstallationsToken().Forget();
  } else {
    platform::Log::Error("Could not resolve all Firebase dependencies: " + fb::ToString(status));
    m.failed = true;
    m.onInitializeFailed.Invoke();
  }
}

}  // namespace

bool FirebaseManager::Initialized() { return M().initialized; }
bool FirebaseManager::InitializeFailed() { return M().failed; }

std::optional<fb::ReceivedDynamicLink> FirebaseManager::ReceivedDynamicLink() { return M().link; }

platform::Event<>& FirebaseManager::onInitialized() { return M().onInitialized; }
platform::Event<>& FirebaseManager::onInitializeFailed() { return M().onInitializeFailed; }
platform::ThreadSafeEvent<bool>& FirebaseManager::OnRemoteConfigFetchedCompleted() { return M().remoteConfigFetched; }

void FirebaseManager::NotifyRemoteConfigFetchedCompleted(bool fetched) { M().remoteConfigFetched.Invoke(fetched); }

platform::Connection FirebaseManager::WhenInitialized(std::function<void()> work) {
  if (Initialized()) {
    work();
    return {};
  }
  auto connection = std::make_shared<platform::Connection>();
  *connection = onInitialized().Connect([connection, work = std::move(work)] {
    // Removes itself before it works: it runs once.
    auto keep = std::move(*connection);
    keep.Disconnect();
    work();
  });
  return platform::Connection([weak = std::weak_ptr<platform::Connection>(connection)] {
    if (auto c = weak.lock()) c->Disconnect();
  });
}

void FirebaseManager::Init() {
  Manager& m = M();
  if (m.started) return;
  m.started = true;
  m.linkReceived = fb::DynamicLinks::OnLinkReceived([](const fb::ReceivedDynamicLink& link) { M().link = link; });
  std::weak_ptr<Manager> run = Current();
  fb::FirebaseApp::CheckAndFixDependencies([run](fb::DependencyStatus status, const std::string& error) {
    // On the check's worker: the rest runs on the main thread.
    MainThreadDispatcher::Enqueue([run, status, error] {
      auto manager = run.lock();
      if (!manager || manager != Current()) return;
      if (!error.empty()) {
        // The check itself failed: Firebase stays unavailable for this run.
        platform::Log::Error("Firebase start-up failed: " + error);
        manager->failed = true;
        manager->onInitializeFailed.Invoke();
        return;
      }
      OnDependencies(status);
    });
  });
}

platform::Task<std::string> FirebaseManager::CreateShortLinkAsync(const std::string& link, const std::string& uriPrefix) {
  fb::DynamicLinkComponents components;
  components.link = link;
  components.uriPrefix = uriPrefix;
  components.androidPackageName = platform::Application::identifier;
  components.iosBundleId = platform::Application::identifier;
  return fb::DynamicLinks::GetShortLinkAsync(std::move(components), fb::DynamicLinkPathLength::Unguessable);
}

platform::Task<std::string> FirebaseManager::TokenAsync(bool forceRefresh) {
  return fb::FirebaseAuth::TokenAsync(forceRefresh);
}

void FirebaseManager::SetUninstallTokenHandler(std::function<void(const std::string&)> handler) {
  M().uninstallToken = std::move(handler);
}

}  // namespace zelko
