/*
 * Asks the Java side for ad consent and raises the outcome as one shared event. A request arms a
 * real-time timer before it calls Java; then either the Java message, moved to the main thread, or
 * the timer raises the event. Awake has to register for messages before a request is made, or the
 * answer finds no receiver.
 */
#include "online/ConsentInfoUpdator.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/util/AndroidUtil.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/NativeMessages.h"

namespace zelko {
namespace {

// "true" or "false" in any letter case, white space around allowed; nothing for anything else.
std::optional<bool> ParseBool(const std::string& text) {
  // A zero character counts as white space too. The parameter is unsigned char because isspace is
  // undefined for negative values.
  const auto space = [](unsigned char c) { return std::isspace(c) || c == '\0'; };
  auto begin = std::find_if_not(text.begin(), text.end(), space);
  // The backward search stops at begin, so a text of nothing but spaces gives an empty word, and
  // thus no value.
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), space).base();
  std::string word(begin, end);
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

}  // namespace

platform::Event<bool>& ConsentInfoUpdator::OnUpdateCompleted() {
  // The event is allocated once and not freed, so references to it stay valid; a reset replaces
  // its content in place and drops the subscribed handlers.
  static auto* event = [] {
    auto* e = new platform::Event<bool>();
    e->Add([](bool) {});
    platform::Application::AddResetHook([e] {
      *e = platform::Event<bool>();
      e->Add([](bool) {});
    });
    return e;
  }();
  return *event;
}

void ConsentInfoUpdator::Awake() {
  SingletonMono::Awake();
  gameObject()->set_name(kObjectName);
  // Messages come on the Java side's thread; they are taken on the main thread.
  messages_ = platform::NativeMessages::Register(
      kObjectName, [self = platform::Ref<ConsentInfoUpdator>(this)](const std::string& method, const std::string& text) {
        // The lambda owns copies of both texts because it runs after this callback has returned.
        // The component may be gone by then, hence the null check.
        platform::MainThread::Post([self, method, text] {
          ConsentInfoUpdator* consent = self.get();
          if (consent && !consent->OnJavaMessage(method, text))
            platform::Log::Warning("ConsentInfoUpdator: no message " + method);
        });
      });
}

void ConsentInfoUpdator::Start() {
  SingletonMono::Start();
  gameObject()->set_name(kObjectName);
}

void ConsentInfoUpdator::UpdateConsentInfo() {
  // Armed first: whatever the Java side does, an answer comes.
  timeOut_.Cancel();
  // With the earlier timer cancelled, a repeated request gets a full new waiting time.
  calls_.Bind(this);
  timeOut_ = calls_.DelayRealtime(static_cast<float>(kAnswerTimeOut), [this] { OnTimedOut(); });
  AndroidUtil::CallJavaStaticMethod(androidClassName, "UpdateConsentInfo", {});
}

void ConsentInfoUpdator::OnTimedOut() {
  platform::Log::Warning(std::string("ConsentInfoUpdator: no answer from ") + androidClassName + " within " +
                         std::to_string(static_cast<int>(kAnswerTimeOut)) + " s; ads run without consent");
  // A Java answer that comes after this still raises the event again, so handlers must bear a
  // second call.
  OnUpdateCompleted().Invoke(false);
}

void ConsentInfoUpdator::OnCompleted(const std::string& result) {
  timeOut_.Cancel();
  const auto answer = ParseBool(result);
  if (!answer)
    platform::Log::Warning("ConsentInfoUpdator: the answer \"" + result + "\" is neither true nor false; counted as false");
  OnUpdateCompleted().Invoke(answer.value_or(false));
}

bool ConsentInfoUpdator::OnJavaMessage(const std::string& method, const std::string& text) {
  if (method != "OnCompleted") return false;
  OnCompleted(text);
  return true;
}

}  // namespace zelko
