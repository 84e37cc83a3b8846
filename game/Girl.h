#pragma once
// The presenter of the case-opening scene: shows the case being opened with its number and the money
// inside, runs the open and close animations with their cues, and hands back to the game: to the
// money board after an ordinary case, to the winning popup after the player's own case. The sequences
// count on the game's clock, so the hand-back comes even when the presenter is hidden mid-way.
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AudioFx;
class Case;
class GameController;

class Girl : public platform::Component {
 public:
  platform::Ref<platform::Image> firstNumber;
  platform::Ref<platform::Image> secondNumber;
  platform::Ref<platform::Image> caseNumberImg;
  platform::Ref<platform::Text> moneyText;
  platform::Ref<platform::Image> casesSelectCountImg;
  platform::Ref<platform::Image> caseSelectCountImg;
  platform::Ref<platform::Animator> caseInHand;
  std::vector<std::shared_ptr<platform::Sprite>> caseNumnerSprites;
  std::vector<std::shared_ptr<platform::Sprite>> caseNumberText;
  std::vector<std::shared_ptr<platform::Sprite>> girl;
  platform::Ref<AudioFx> audioFx;
  platform::Ref<Case> currentOpeningCase;
  platform::Ref<platform::Animator> animator;
  platform::Ref<GameController> gameController;
  bool hasOpenPersonalCase = false;

  void Init();
  void ShowCase(Case* caseSel, bool isPersonalCase);
  void OpenPersonalCase();
  void SetRoundSelectCount(int countSelectCase);
  void SetSpecialMoney();
  void OpenCase();
  void CloseCase();
  void Hide() { CloseCase(); }

 private:
  // The case number in digits on the case and as the caption above her (case numbers below 10: one digit).
  void ShowNumber(int number);
  // The first sprite of the set named `name` (blanks around the sprite's name ignored); none when none.
  static const platform::Sprite* FindSprite(const std::vector<std::shared_ptr<platform::Sprite>>& set,
                                            const std::string& name);
  // Shows the named sprite of the set on the image; with `sized` the image takes the sprite's size.
  static void ShowSprite(platform::Image* image, const std::vector<std::shared_ptr<platform::Sprite>>& set,
                         const std::string& name, bool sized);
  void ShowRandomPicture();
  // The timer of the open and close sequences.
  platform::DelayedCalls& Sequence();

  platform::DelayedCalls sequence_;
};
