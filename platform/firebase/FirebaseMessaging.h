#pragma once
// The local Firebase Cloud Messaging and Installations. Messaging hands each new registration token
// to its listeners on the main thread (the first one on the frame after a listener connects), keeps
// the topics subscribed to and the notification permission asked for; Installations hands out an
// auth token. No message is ever delivered.
#include <functional>
#include <set>
#include <string>

#include "platform/Connection.h"
#include "platform/Task.h"

namespace platform::firebase {

class FirebaseMessaging {
 public:
  [[nodiscard]] static Connection OnTokenReceived(std::function<void(const std::string& token)> handler);
  static Task<void> SubscribeAsync(const std::string& topic);
  static Task<void> RequestPermissionAsync();

  static const std::set<std::string>& Topics();
  static bool PermissionRequested();
  // Tests: a new token, handed to the listeners on the next frame.
  static void RefreshToken();
  static std::string Token();
};

class FirebaseInstallations {
 public:
  static Task<std::string> GetTokenAsync(bool forceRefresh);
  // Installation auth tokens handed out so far.
  static int TokensIssued();
};

}  // namespace platform::firebase
