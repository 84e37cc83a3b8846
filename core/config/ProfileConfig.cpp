/*
 * Supplies the environment names and the JSON functions of a build profile.
 */
#include "core/config/ProfileConfig.h"

#include "core/util/RecordJson.h"

namespace zelko {

const std::vector<std::string>& LaunchEnvironmentNames() {
  // A name's index is its enumerator's value: "Staging" stands at 3.
  static const std::vector<std::string> names = {"Local", "Dev", "Live", "Staging", "LocalNetwork"};
  return names;
}

ZELKO_JSON_DEFINE(ProfileConfig)

}  // namespace zelko
