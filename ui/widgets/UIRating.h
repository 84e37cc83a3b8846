#pragma once
// A star rating: tapping a star lights the stars up to it; the confirm button raises onRated with the
// rating and, above openStoreStar, first opens the app's store page for a review.
#include <cstdint>
#include <vector>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
}

namespace zelko {

class UIRatingStar : public platform::CopyableComponent {
 public:
  // The rating this star stands for.
  int32_t star = 1;
  // Shown while the star is lit.
  platform::Ref<platform::GameObject> starNode;
  // Raised with `star` on a click of the button on its object.
  platform::Event<int32_t> OnClick;

  void Start() override;
  PLATFORM_CLONE_BY_COPY(UIRatingStar)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class UIRating : public platform::CopyableComponent {
 public:
  int32_t initStar = 4;
  int32_t openStoreStar = 4;
  std::vector<platform::Ref<UIRatingStar>> stars;
  platform::Ref<platform::Button> ratingButton;
  platform::Event<int32_t> onRated;
  int32_t currentRating = 0;

  // Lights every star whose rating is at most `star`.
  void OnStartSelect(int32_t star);
  void DoRate();

  void Start() override;
  void OnDestroy() override { run_.connections.clear(); }
  PLATFORM_CLONE_BY_COPY(UIRating)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    std::vector<platform::Connection> connections;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
