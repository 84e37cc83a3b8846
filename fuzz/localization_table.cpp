// Localisation tables: any text is either taken whole (every language and translation it lists is
// there afterwards) or refused with a reason and nothing of it kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::Localization::Clear();
  std::string why;
  if (platform::Localization::LoadTable(text, &why)) {
    if (!why.empty()) std::abort();
  } else {
    if (why.empty() || !platform::Localization::GetAllLanguages().empty()) std::abort();
  }
  (void)platform::Localization::Translate("TXT_PLAY");
  platform::Localization::Clear();
  return 0;
}
