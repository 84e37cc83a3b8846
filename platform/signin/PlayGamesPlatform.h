#pragma once
// The local Google Play Games services: once activated, authentication signs the device's Play Games
// player in on the next frame, and server-side access hands out a one-time server auth code that the
// local authentication service accepts. A test can make either refuse, fail or never answer.
#include <functional>
#include <string>

#include "platform/signin/ProviderAccounts.h"

namespace platform::signin {

enum class SignInStatus { Success, InternalError, Canceled };

class PlayGamesPlatform {
 public:
  static constexpr const char* kProvider = "playgames.google.com";
  enum class Operation { Authenticate, ServerSideAccess };

  static void set_WebClientId(std::string webClientId);
  static const std::string& WebClientId();
  static void Activate();
  static bool Activated();

  // Canceled when the player refuses, InternalError when it fails or the platform is not activated.
  static void Authenticate(std::function<void(SignInStatus status)> callback);
  static bool IsAuthenticated();
  // The code; empty when it fails or the player is not authenticated.
  static void RequestServerSideAccess(bool forceRefreshToken, std::function<void(std::string code)> callback);

  static void SetAnswer(Operation operation, ProviderAnswer answer);
  static void SetPlayer(const ProviderAccount& player);
  static ProviderAccount Player();
};

}  // namespace platform::signin
