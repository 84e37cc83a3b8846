/*
 * Signs the device's player in and hands out server auth codes, both through callbacks delivered
 * on the next frame. The calls build on each other: Activate must come before Authenticate can
 * succeed, and a code is issued only once authentication has succeeded. Those two flags last for
 * the run and fall back to false on a reset, while the player's account is kept by
 * ProviderAccounts.
 */
#include "platform/signin/PlayGamesPlatform.h"

namespace platform::signin {
namespace {
struct State {
  std::string webClientId;
  bool activated = false;
  bool authenticated = false;
  ProviderAnswers<PlayGamesPlatform::Operation> answers;
};
State& S() { return RunState<State>(); }
}  // namespace

void PlayGamesPlatform::set_WebClientId(std::string webClientId) { S().webClientId = std::move(webClientId); }
const std::string& PlayGamesPlatform::WebClientId() { return S().webClientId; }
void PlayGamesPlatform::Activate() { S().activated = true; }
bool PlayGamesPlatform::Activated() { return S().activated; }
bool PlayGamesPlatform::IsAuthenticated() { return S().authenticated; }

void PlayGamesPlatform::Authenticate(std::function<void(SignInStatus status)> callback) {
  const auto answer = S().answers.Of(Operation::Authenticate);
  // The callback is moved into an empty lambda, which keeps it alive without ever calling it.
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([callback = std::move(callback)] {});
  ProviderAccounts::Later([answer, callback = std::move(callback)] {
    SignInStatus status = SignInStatus::Success;
    if (answer == ProviderAnswer::Refuse) status = SignInStatus::Canceled;
    // Tested last so that it overrides a refusal: with Refuse set on a platform that was not
    // activated, the status is InternalError, not Canceled.
    if (answer == ProviderAnswer::Fail || !S().activated) status = SignInStatus::InternalError;
    if (status == SignInStatus::Success) S().authenticated = true;
    if (callback) callback(status);
  });
}

void PlayGamesPlatform::RequestServerSideAccess(bool forceRefreshToken, std::function<void(std::string code)> callback) {
  const auto answer = S().answers.Of(Operation::ServerSideAccess);
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([callback = std::move(callback)] {});
  ProviderAccounts::Later([answer, callback = std::move(callback)] {
    std::string code;
    // Authentication and the player are both looked up when the callback runs, not when the code
    // was requested. The callback is called in either case, with an empty code on failure.
    if (answer == ProviderAnswer::Normal && S().authenticated)
      code = ProviderAccounts::IssueToken(kProvider, Player(), "", true);
    if (callback) callback(std::move(code));
  });
}

void PlayGamesPlatform::SetAnswer(Operation operation, ProviderAnswer answer) { S().answers.Set(operation, answer); }
void PlayGamesPlatform::SetPlayer(const ProviderAccount& player) { ProviderAccounts::SetDevice(kProvider, player); }
ProviderAccount PlayGamesPlatform::Player() { return ProviderAccounts::Device(kProvider); }

}  // namespace platform::signin
