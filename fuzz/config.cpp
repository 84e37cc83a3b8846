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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::ReadAsset(kReaders, data, size);
  return 0;
}
