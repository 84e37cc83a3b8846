#pragma once
// Asks the store for its in-app review card; when the card can not be launched the app's store page
// opens instead. A refused request ends the review quietly.
#include <memory>

#include "core/util/Singleton.h"
#include "platform/InAppReview.h"
#include "platform/Task.h"

namespace zelko {

class GameRating : public SingletonMono<GameRating> {
 public:
  // Starts the review on the singleton; returns at once.
  static void Show();

 private:
  platform::Task<void> ReviewRoutine();
  // Made at the first review and kept.
  std::shared_ptr<platform::ReviewManager> _reviewManager;
};

}  // namespace zelko
