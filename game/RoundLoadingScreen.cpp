/*
 * Runs a timed title card. Show picks the picture, plays the entry animation and chains two
 * delayed calls: the exit animation at 3 s and Hide at 4 s. The animation steps share the title
 * image, so leftover tweens are killed before its alpha and scale are set directly.
 */
#include "game/RoundLoadingScreen.h"

#include "game/GameController.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/TweenUI.h"
#include "platform/ui/RectTransform.h"

void RoundLoadingScreen::Show(int index) {
  gameObject()->SetActive(true);
  roundIndex = index;
  if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
  if (GameController* gc = gameController.get()) gc->ShowAd(AdsManager::AdsType::NATIVE_BIG);
  // While startGame is set, the card shows picture 0 whatever the index; the flag is then cleared,
  // so later cards go by index.
  if (startGame) {
    ShowTitle(0);
    startGame = false;
  } else {
    int title = index;
    const bool is24 = gameController && gameController->IsGameMode24Cases();
    // Index 4, or 7 on the 24-case board, takes the second-to-last picture: with ten pictures,
    // that is number 8.
    if (index == (is24 ? 7 : 4)) title = static_cast<int>(titleSprites.size()) - 2;
    ShowTitle(title);
  }
  delayed_.Bind(this);
  // If the card is shown again while still running, its old end and hide calls would otherwise
  // close the new one early.
  delayed_.CancelAll();
  StartAnimation();
  delayed_.Delay(3.0f, [this] {
    EndAnimation();
    delayed_.Delay(1.0f, [this] { Hide(); });
  });
}

void RoundLoadingScreen::ShowTitle(int index) {
  // A title the card does not hold is an authoring slip: the card still runs with the picture it has.
  if (index < 0 || index >= static_cast<int>(titleSprites.size())) {
    platform::Log::Error("RoundLoadingScreen: no title picture at index " + std::to_string(index) + " of " +
                         std::to_string(titleSprites.size()));
    return;
  }
  if (auto* image = titleSprite.get()) image->set_sprite(titleSprites[static_cast<size_t>(index)]);
}

void RoundLoadingScreen::StartAnimation() {
  auto* image = titleSprite.get();
  if (!image) return;
  // Tweens are killed under both the object and the image, or one from an earlier card could go on
  // changing the values set next.
  platform::Tweens::Kill(image->gameObject());
  platform::Tweens::Kill(image);
  image->set_alpha(0);
  auto& t = image->transform();
  t.localScale = platform::Vector3::zero();
  platform::UITweens::Fade(*image, 1, 0.6f).SetDelay(0.4f);
  platform::Ref<platform::GameObject> wave = shockwave;
  platform::Ref<platform::Image> title(image);
  // The title is opaque at 0.4 + 0.6 = 1 s, just as its scale reaches 1.5. It then settles to 1.2,
  // and the shockwave appears at 1.4 s.
  platform::Tweens::Scale(t, 1.5f, 1.0f).OnComplete([title, wave] {
    platform::Image* img = title.get();
    if (!img) return;
    platform::Tweens::Scale(img->transform(), 1.2f, 0.4f).OnComplete([wave] {
      if (auto* w = wave.get()) w->SetActive(true);
    });
  });
}

void RoundLoadingScreen::EndAnimation() {
  if (auto* w = shockwave.get()) w->SetActive(false);
  auto* image = titleSprite.get();
  if (!image) return;
  // Fade and growth both last 1 s in total, the same as the wait before Hide.
  platform::UITweens::Fade(*image, 0, 0.6f).SetDelay(0.4f);
  platform::Tweens::Scale(image->transform(), 3.0f, 1.0f);
}

void RoundLoadingScreen::Hide() {
  gameObject()->SetActive(false);
  auto* image = titleSprite.get();
  if (!image) return;
  // The exit tweens end at about the moment Hide runs, so they are stopped before the image is
  // reset.
  platform::Tweens::Kill(image->gameObject());
  platform::Tweens::Kill(image);
  auto* rect = platform::RectTransform::Of(image->gameObject());
  // Centres the title horizontally and keeps its height.
  rect->set_anchoredPosition({0, rect->anchoredPosition().y});
  image->set_alpha(0);
  image->transform().localScale = platform::Vector3(0.1f, 0.1f, 0.1f);
}
