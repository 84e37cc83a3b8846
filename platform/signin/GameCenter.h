#pragma once
// The local Game Center: the platform's local player, whom authentication signs in on the next frame.
// Game Center exists on Apple's platforms only; until a test says this is one, authentication fails.
#include <functional>

#include "platform/signin/ProviderAccounts.h"

namespace platform::signin {

class GameCenter {
 public:
  static constexpr const char* kProvider = "gc.apple.com";
  enum class Operation {
    Authenticate,  // the local player's sign-in
    Credential,    // the authentication service's credential of the signed-in player
  };

  // done(true) when the local player is signed in; done(false) when refused, failed or unsupported.
  static void AuthenticateLocalPlayer(std::function<void(bool success)> done);
  // Signed in during this run.
  static bool IsAuthenticated();
  static ProviderAccount LocalPlayer();
  static void SetLocalPlayer(const ProviderAccount& player);

  static void SetPlatformSupported(bool supported);
  static bool PlatformSupported();
  static void SetAnswer(Operation operation, ProviderAnswer answer);
  static ProviderAnswer Answer(Operation operation);
};

}  // namespace platform::signin
