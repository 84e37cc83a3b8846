#pragma once
// The server's side of Sign in with Apple, through callable cloud functions: a refresh token for an
// authorization code ("apple-getRefreshToken"), and the revocation of the player's Apple tokens
// ("apple-revokeToken"). Neither the code nor a token ever reaches the log.
#include <string>

#include "platform/Task.h"

namespace zelko {

class CloudFunctionHelper {
 public:
  // The refresh token; empty when none was obtained (a failure is logged).
  static platform::Task<std::string> GetRefreshToken(std::string code);
  // True when the server revoked; false on any failure (logged).
  static platform::Task<bool> RevokeToken(std::string code);
};

}  // namespace zelko
