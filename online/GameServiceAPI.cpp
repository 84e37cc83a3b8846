/*
 * Caches the service address at first use and forgets it on an engine reset, so the next call
 * reads the configuration again.
 */
#include "online/GameServiceAPI.h"

#include <optional>

#include "core/config/GlobalConfig.h"
#include "platform/Application.h"

namespace zelko {

const std::string& GameServiceAPI::Url() {
  static std::optional<std::string> url;
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { url.reset(); });
    return true;
  }();
  (void)hooked;
  if (!url) url = GlobalConfig::Ins()->GameServiceURL();
  return *url;
}

}  // namespace zelko
