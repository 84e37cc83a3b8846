// The configuration assets, "<type>\n<JSON text>", read the way the game reads them at start.
#include <cstdint>

#include "FuzzSupport.h"
#include "core/config/GlobalConfig.h"
#include "core/config/Profiles.h"
#include "core/config/ThirdPartyConfig.h"

namespace {

// One line per configuration asset.
const fuzz_support::AssetReader kReaders[] = {
    {"GlobalConfig", [] { (void)zelko::GlobalConfig::Ins()->SelectProfile(); }},
    {"Profiles", [] { (void)zelko::Profiles::Ins(); }},
    {"ThirdPartyConfig", [] { (void)zelko::ThirdPartyConfig::Ins(); }},
};

}  // namespace

ZELKO_FUZZ_ASSET_TARGET(kReaders)
