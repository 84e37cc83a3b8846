/*
 * Answers a local player's sign-in one frame after the request and remembers a success in per-run
 * state that an engine reset clears, while the player's account itself is read and written through
 * ProviderAccounts.
 */
#include "platform/signin/GameCenter.h"

namespace platform::signin {
namespace {
struct State {
  bool supported = false;
  bool authenticated = false;
  ProviderAnswers<GameCenter::Operation> answers;
};
State& S() { return RunState<State>(); }
}  // namespace

void GameCenter::AuthenticateLocalPlayer(std::function<void(bool success)> done) {
  // The answer is fixed at the call, so a later SetAnswer does not alter a pending request;
  // platform support is read only when the callback runs.
  const auto answer = S().answers.Of(Operation::Authenticate);
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([done = std::move(done)] {});
  ProviderAccounts::Later([answer, done = std::move(done)] {
    const bool ok = answer == ProviderAnswer::Normal && S().supported;
    // Only success writes the flag, so a failed second attempt leaves an earlier sign-in standing.
    if (ok) S().authenticated = true;
    if (done) done(ok);
  });
}

bool GameCenter::IsAuthenticated() { return S().authenticated; }
ProviderAccount GameCenter::LocalPlayer() { return ProviderAccounts::Device(kProvider); }
void GameCenter::SetLocalPlayer(const ProviderAccount& player) { ProviderAccounts::SetDevice(kProvider, player); }
void GameCenter::SetPlatformSupported(bool supported) { S().supported = supported; }
bool GameCenter::PlatformSupported() { return S().supported; }
void GameCenter::SetAnswer(Operation operation, ProviderAnswer answer) { S().answers.Set(operation, answer); }
ProviderAnswer GameCenter::Answer(Operation operation) { return S().answers.Of(operation); }

}  // namespace platform::signin
