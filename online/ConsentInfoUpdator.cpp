#include "online/ConsentInfoUpdator.h"

#include <algorithm>
#include <cctype>

#include "platform/Application.h"
#include "platform/MainThread.h"

namespace zelko {

platform::Event<bool>& ConsentInfoUpdator::OnUpdateCompleted() {
  static auto* event = [] {
    auto* e = new platform::Event<bool>();
    platform::Application::AddResetHook([e] { *e = platform::Event<bool>(); });
    return e;
  }();
  return *event;
}

void ConsentInfoUpdator::Awake() { gameObject()->set_name(kObjectName); }

void ConsentInfoUpdator::UpdateConsentInfo() {
  platform::MainThread::Post([self = platform::Ref<ConsentInfoUpdator>(this)] {
    if (self) self->OnConsentInfoUpdated("false");
  });
}

void ConsentInfoUpdator::OnConsentInfoUpdated(const std::string& answer) {
  std::string text = answer;
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  OnUpdateCompleted().Invoke(text == "true");
}

}  // namespace zelko
