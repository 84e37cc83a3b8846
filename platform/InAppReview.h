#pragma once
// The store's in-app review, headless: a review manager asks the store for a review card and then
// launches it. Each step answers on a later frame, with an error code when the store refuses (no
// store on the device, a card shown too recently, a failed launch); a launched card is recorded as
// shown. A test makes either step fail. Everything starts over at Application::Reset.
#include <string>

#include "platform/Result.h"
#include "platform/Task.h"

namespace platform {

enum class ReviewErrorCode { NoError = 0, PlayStoreNotFound = 1, InvalidRequest = 2, ErrorRequestingFlow = 3, ErrorLaunchingFlow = 4 };

// What the store hands back to launch its card with.
struct PlayReviewInfo {
  std::string token;
};

class ReviewManager {
 public:
  // The card to show, or the store's error code in decimal digits.
  Task<Result<PlayReviewInfo>> RequestReviewFlow();
  // Shows the card; the player's answer is never told. An error for info this store did not hand out.
  Task<Result<>> LaunchReviewFlow(PlayReviewInfo info);

  // ---- the store, for tests and tools ----
  // The next requests (or launches) fail with the code; NoError makes them work again.
  static void FailRequests(ReviewErrorCode code);
  static void FailLaunches(ReviewErrorCode code);
  static int Requests();
  // Cards shown so far.
  static int CardsShown();
};

}  // namespace platform
