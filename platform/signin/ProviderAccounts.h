#pragma once
// What the local sign-in providers (Google Sign-In, Play Games, Game Center, Sign in with Apple,
// Facebook) share: the provider's account on this device, kept in the local Firebase file; the tokens
// they hand out, which the local authentication service redeems to learn whom a credential proves;
// and how a test makes one of their operations fail, refuse or never answer.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "platform/Task.h"

namespace platform::signin {

struct ProviderAccount {
  std::string Id;  // the provider's id of the account
  std::string DisplayName;
  std::string Email;
  std::string PhotoUrl;
};

// How a provider operation answers: as the service would, with a failure, refused (the player
// cancelled or the provider said no), or never.
enum class ProviderAnswer { Normal, Fail, Refuse, Never };

class ProviderAccounts {
 public:
  // The account the provider signs in with on this device: the one a test or tool set, else one made
  // up on first use. Kept across runs.
  static ProviderAccount Device(const std::string& provider);
  static void SetDevice(const std::string& provider, const ProviderAccount& account);

  // A new token proving `account` for `provider`, with `nonce` bound into it. A one-time token (an
  // authorization code) is used up when redeemed.
  static std::string IssueToken(const std::string& provider, const ProviderAccount& account,
                                const std::string& nonce = "", bool oneTime = false);
  struct Claims {
    std::string provider;
    ProviderAccount account;
    std::string nonce;
  };
  // Whom a token issued here proves; none for a token never issued, or a one-time token already used.
  static std::optional<Claims> Redeem(const std::string& token);

  // A provider's own flags on this device (signed in, app authorised), kept across runs.
  static bool Flag(const std::string& provider, const std::string& name);
  static void SetFlag(const std::string& provider, const std::string& name, bool value);

  // Runs a write of a provider's state on this device; a failure is logged and the provider goes on.
  static void Keep(const std::function<void()>& write);

  // A callback a test told never to come: kept, uncalled, until the next engine reset.
  static void Hold(std::function<void()> callback);
  // Runs the callback on the main thread at the next frame, as a provider answers; dropped by a reset.
  static void Later(std::function<void()> callback);
};

// A task that the callback of a provider operation completes: `start` hands the completion source to the
// operation. Only the callback holds the source, so a callback that is dropped unanswered ends the
// waits on the task instead of leaving them parked for ever.
template <class T, class Start>
Task<T> CallbackTask(Start&& start) {
  TaskCompletionSource<T> source;
  std::forward<Start>(start)(source);
  return source.Task();
}

// A task that never completes, as an operation a test told never to answer; it ends at the next reset.
template <class T>
Task<T> NeverAnswered() {
  return CallbackTask<T>([](TaskCompletionSource<T> source) { ProviderAccounts::Hold([source] {}); });
}

// How a provider's operations answer, set by a test; Normal for each until set.
template <class Operation>
class ProviderAnswers {
 public:
  ProviderAnswer Of(Operation operation) const {
    const auto it = answers_.find(operation);
    return it == answers_.end() ? ProviderAnswer::Normal : it->second;
  }
  void Set(Operation operation, ProviderAnswer answer) { answers_[operation] = answer; }

 private:
  std::map<Operation, ProviderAnswer> answers_;
};

// A provider's settings and state of this run, back to their defaults at every Application::Reset.
template <class State>
State& RunState() {
  static auto* state = [] {
    auto* s = new State();
    Application::AddResetHook([s] { *s = State(); });
    return s;
  }();
  return *state;
}

}  // namespace platform::signin
