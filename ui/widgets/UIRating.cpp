/*
 * Turns taps on separate star objects into one rating. A star forwards its button's click as its
 * own number; UIRating listens to its stars and lights them again through OnStartSelect, and
 * DoRate hands over the stored rating.
 */
#include "ui/widgets/UIRating.h"

#include "online/PlatformServices.h"
#include "platform/ui/Button.h"

namespace zelko {

void UIRatingStar::Start() {
  if (auto* button = GetComponent<platform::Button>())
    run_.click = button->onClick.Connect([self = platform::Ref<UIRatingStar>(this)] {
      if (UIRatingStar* s = self.get()) s->OnClick.Invoke(s->star);
    });
}

void UIRatingStar::RemapReferences(const platform::CloneMap& map) {
  starNode = map.Map(starNode);
  OnClick.Clear();
}

void UIRating::Start() {
  run_.connections.clear();
  const platform::Ref<UIRating> self(this);
  for (const auto& s : stars)
    if (UIRatingStar* star = s.get())
      run_.connections.push_back(star->OnClick.Connect([self](int32_t rating) {
        if (UIRating* r = self.get()) r->OnStartSelect(rating);
      }));
  if (platform::Button* confirm = ratingButton.get())
    run_.connections.push_back(confirm->onClick.Connect([self] {
      if (UIRating* r = self.get()) r->DoRate();
    }));
  // Goes the same way as a tap, so currentRating matches the lit stars before any click.
  OnStartSelect(initStar);
}

void UIRating::OnStartSelect(int32_t star) {
  for (const auto& s : stars)
    if (UIRatingStar* item = s.get())
      if (platform::GameObject* node = item->starNode.get()) node->SetActive(item->star <= star);
  currentRating = star;
}

void UIRating::DoRate() {
  // The limit itself does not count: with openStoreStar at 4, a rating of 5 opens the store page
  // and 4 does not.
  if (currentRating > openStoreStar) ApplicationExt::OpenStoreReview();
  onRated.Invoke(currentRating);
}

void UIRating::RemapReferences(const platform::CloneMap& map) {
  for (auto& s : stars) s = map.Map(s);
  ratingButton = map.Map(ratingButton);
  onRated.Clear();
}

}  // namespace zelko
