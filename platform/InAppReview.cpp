/*
 * Plays the store's side of an in-app review in two steps that share one Store: a request issues a
 * numbered token, and a launch uses that token up. Each step reads its failure code only after
 * waiting a frame, so a code set during the wait still counts.
 */
#include "platform/InAppReview.h"

#include <set>

#include "platform/Application.h"

namespace platform {
namespace {

struct Store {
  ReviewErrorCode requestFailure = ReviewErrorCode::NoError;
  ReviewErrorCode launchFailure = ReviewErrorCode::NoError;
  int requests = 0;
  int shown = 0;
  int issued = 0;
  std::set<std::string> tokens;
};

Store& State() {
  // Never freed: the reset hook keeps this pointer and overwrites the store in place, so
  // references to it stay valid.
  static Store* state = [] {
    auto* s = new Store();
    Application::AddResetHook([s] { *s = Store(); });
    return s;
  }();
  return *state;
}

std::string Code(ReviewErrorCode code) { return std::to_string(static_cast<int>(code)); }

}  // namespace

Task<Result<PlayReviewInfo>> ReviewManager::RequestReviewFlow() {
  ++State().requests;
  co_await NextFrame();
  Store& s = State();
  if (s.requestFailure != ReviewErrorCode::NoError) co_return Result<PlayReviewInfo>::Fail(Code(s.requestFailure));
  PlayReviewInfo info{"review-" + std::to_string(++s.issued)};
  s.tokens.insert(info.token);
  co_return info;
}

Task<Result<>> ReviewManager::LaunchReviewFlow(PlayReviewInfo info) {
  co_await NextFrame();
  Store& s = State();
  // Tested before the token is erased, so after a forced failure the same info can be launched
  // again. A token already used or unknown gives "2".
  if (s.launchFailure != ReviewErrorCode::NoError) co_return Result<>::Fail(Code(s.launchFailure));
  if (!s.tokens.erase(info.token)) co_return Result<>::Fail(Code(ReviewErrorCode::InvalidRequest));
  ++s.shown;
  co_return Result<>();
}

void ReviewManager::FailRequests(ReviewErrorCode code) { State().requestFailure = code; }
void ReviewManager::FailLaunches(ReviewErrorCode code) { State().launchFailure = code; }
int ReviewManager::Requests() { return State().requests; }
int ReviewManager::CardsShown() { return State().shown; }

}  // namespace platform
