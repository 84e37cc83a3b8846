// The AdMob bridge's messages, "<method>\n<payload>": every message reads or is dropped without a crash,
// and what is queued runs on the next frame. A paid payload that reads holds a finite value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "monetization/ads/admob/NativeAdmob.h"
#include "platform/Application.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [method, payload] = fuzz_support::SplitName(data, size);
  const std::string text(payload);
  if (const auto value = zelko::ads::NativeAdmob::ParsePaid(text, "native"); value && !std::isfinite(value->ValueMicros()))
    std::abort();
  zelko::ads::NativeAdmob::Receive(std::string(method), text);
  platform::Application::Step(1.0 / 60);
  return 0;
}
