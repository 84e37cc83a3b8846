/*
 * Presents the opening of a case as a chain of delayed steps and then returns control to the game
 * controller. ShowCase fills in number, picture and money, stores the case and whose it is, and
 * starts OpenCase; that leads to CloseCase, whose last step calls the controller. The steps read
 * the stored case and flag when they fire, so both must be set before the chain starts.
 * OpenPersonalCase only prepares the scene with the case still closed and starts no timer.
 */
#include "game/Girl.h"

#include "game/AudioFx.h"
#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/GameController.h"
#include "game/PlayerCaseContainer.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SpriteSheet.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexGradient.h"

namespace {

// Removes blanks at both ends only, not tabs or line breaks; a text of nothing but blanks becomes
// empty.
std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

void SetX(platform::Image* image, float x) {
  if (!image) return;
  auto* rect = platform::RectTransform::Of(image->gameObject());
  rect->set_anchoredPosition({x, rect->anchoredPosition().y});
}

}  // namespace

// Must run before the first case is shown, since it loads the sprite sets and finds the
// components. A controller that is already set is kept; the lookup by object name only fills a
// gap.
void Girl::Init() {
  caseNumnerSprites = platform::SpriteSheet::LoadAll("UI/caseNumber");
  caseNumberText = platform::SpriteSheet::LoadAll("UI/showCaseNumber");
  girl = platform::SpriteSheet::LoadAll("UI/girl");
  if (auto* o = platform::GameObject::Find("AudioFX")) audioFx = o->GetComponent<AudioFx>();
  animator = GetComponent<platform::Animator>();
  if (!gameController)
    if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
}

// The result points into the set, which keeps ownership, so it is valid only while the set holds
// that sprite.
const platform::Sprite* Girl::FindSprite(const std::vector<std::shared_ptr<platform::Sprite>>& set,
                                         const std::string& name) {
  for (const auto& sprite : set)
    if (sprite && Trimmed(sprite->name()) == name) return sprite.get();
  return nullptr;
}

void Girl::ShowSprite(platform::Image* image, const std::vector<std::shared_ptr<platform::Sprite>>& set,
                      const std::string& name, bool sized) {
  if (!image) return;
  const platform::Sprite* sprite = FindSprite(set, name);
  // With no matching sprite the image keeps its earlier picture and size.
  if (!sprite) return;
  image->set_sprite(sprite->name());
  if (sized)
    platform::RectTransform::Of(image->gameObject())->set_sizeDelta({sprite->rect().width, sprite->rect().height});
}

void Girl::ShowRandomPicture() {
  const int picture = platform::Random::Range(1, 4);
  ShowSprite(GetComponent<platform::Image>(), girl, "girl" + std::to_string(picture), false);
}

void Girl::ShowCase(Case* caseSel, bool isPersonalCase) {
  if (!caseSel) return;
  const int number = caseSel->caseNumber;
  platform::Log::Info("Case Number : " + std::to_string(number));
  hasOpenPersonalCase = isPersonalCase;
  // For the player's own case the picture chosen in OpenPersonalCase stays, so she does not change
  // between the two steps.
  if (!isPersonalCase) ShowRandomPicture();
  ShowNumber(number);
  if (animator) animator->SetTrigger("ShowCase");
  if (auto* label = moneyText.get()) {
    label->set_text("$" + caseSel->moneyString);
    // The label is reused from case to case, so the plain branch must undo the special look: it
    // switches the gradient off and sets the colour back to white. The gradient component stays
    // for the next special case.
    if (caseSel->colorSpecial) {
      SetSpecialMoney();
    } else {
      if (auto* gradient = label->GetComponent<platform::VertexGradient>()) gradient->set_enabled(false);
      label->set_color(platform::Color::white());
    }
  }
  currentOpeningCase = platform::Ref<Case>(caseSel);
  if (caseSelectCountImg) caseSelectCountImg->gameObject()->SetActive(false);
  if (casesSelectCountImg) casesSelectCountImg->gameObject()->SetActive(false);
  if (auto* fx = audioFx.get()) fx->PlayOpenCase();
  // Comes last because the delayed steps depend on hasOpenPersonalCase and currentOpeningCase set
  // above.
  OpenCase();
}

// firstNumber holds the units and secondNumber the tens. Case 7 shows "7" at x 0 with the tens
// hidden; case 26 moves the units to x 34, shows "6" there and "2" in the tens image.
void Girl::ShowNumber(int number) {
  if (number < 10) {
    SetX(firstNumber.get(), 0);
    if (secondNumber) secondNumber->gameObject()->SetActive(false);
    ShowSprite(firstNumber.get(), caseNumnerSprites, std::to_string(number), true);
  } else {
    SetX(firstNumber.get(), 34);
    if (secondNumber) secondNumber->gameObject()->SetActive(true);
    ShowSprite(firstNumber.get(), caseNumnerSprites, std::to_string(number % 10), true);
    ShowSprite(secondNumber.get(), caseNumnerSprites, std::to_string(number / 10), true);
  }
  ShowSprite(caseNumberImg.get(), caseNumberText, std::to_string(number), true);
}

void Girl::SetSpecialMoney() {
  auto* label = moneyText.get();
  if (!label) return;
  auto* gradient = label->GetComponent<platform::VertexGradient>();
  // Added on first use and then reused, so repeated special cases do not pile up gradients.
  if (!gradient) gradient = label->gameObject()->AddComponent<platform::VertexGradient>();
  gradient->topLeft = {1.0f, 232 / 255.0f, 0, 1};
  gradient->topRight = {254 / 255.0f, 1.0f, 0, 1};
  gradient->bottomLeft = {1.0f, 187 / 255.0f, 0, 1};
  gradient->bottomRight = {1.0f, 39 / 255.0f, 0, 1};
  gradient->set_enabled(true);
}

// Gives the timer to schedule on, after making sure that its owner is active. Every step asks for
// it anew, because the controller's state may have changed since the last one.
platform::DelayedCalls& Girl::Sequence() {
  // Timed on the game's controller, so hiding the presenter mid-way does not lose the hand-back.
  Component* owner = gameController.get();
  // Without a controller active in the hierarchy the presenter itself has to carry the timer.
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) owner = this;
  if (sequence_.owner() != owner) sequence_.Bind(owner);
  return sequence_;
}

// Counted from this call, the sound and the opening hand come at 1 s, the closing hand at 3 s, the
// HideCase trigger at 5 s and the hand-back at 7 s. Each step holds a Ref and checks it first, so
// a presenter that is gone by then ends the chain.
void Girl::OpenCase() {
  platform::Ref<Girl> self(this);
  Sequence().Delay(1.0f, [self] {
    Girl* girl = self.get();
    if (!girl) return;
    GameController* gc = girl->gameController.get();
    if (AudioFx* fx = girl->audioFx.get()) {
      if (girl->hasOpenPersonalCase) {
        // For the player's own case the sound compares the winnings with the last offer: less is
        // bad, equal or more is good. With no controller to ask, the good sound plays.
        if (gc && gc->WinningMoney() < gc->LastOffer())
          fx->OpenBadCase();
        else
          fx->OpenGoodCase();
      } else if (Case* c = girl->currentOpeningCase.get()) {
        fx->PlayCallMoney(c->caseValue);
      }
    }
    if (auto* hand = girl->caseInHand.get()) hand->SetTrigger("OpenCase");
    girl->Sequence().Delay(2.0f, [self] {
      if (Girl* g = self.get()) g->CloseCase();
    });
  });
}

// Also reached directly through Hide, in which case the hand-back comes 4 s after the call,
// without the opening steps.
void Girl::CloseCase() {
  if (auto* hand = caseInHand.get()) hand->SetTrigger("CloseCase");
  platform::Ref<Girl> self(this);
  Sequence().Delay(2.0f, [self] {
    Girl* girl = self.get();
    if (!girl) return;
    if (girl->animator) girl->animator->SetTrigger("HideCase");
    girl->Sequence().Delay(2.0f, [self] {
      Girl* g = self.get();
      if (!g) return;
      GameController* gc = g->gameController.get();
      // Copied before the reset, since the choice of screen below still needs it; the flag is
      // already down when the controller takes over and perhaps starts another case.
      const bool own = g->hasOpenPersonalCase;
      g->hasOpenPersonalCase = false;
      if (!gc) return;
      if (own)
        gc->ShowWinningPopupScene();
      else
        gc->ShowMoneyBarScene();
    });
  });
}

// Does nothing at all without a controller, because the scene, the banker and the player's case
// are all reached through it.
void Girl::OpenPersonalCase() {
  GameController* gc = gameController.get();
  if (!gc) return;
  if (auto* banker = gc->bankOfferScene.get()) banker->gameObject()->SetActive(false);
  if (auto* scene = gc->openCaseScene.get()) scene->SetActive(true);
  gameObject()->SetActive(true);
  gc->ShowAd(AdsManager::AdsType::NATIVE_SMALL_OPENCASE);
  if (auto* holder = gc->playerCaseContainer.get()) holder->ShowFirstType();
  // She holds the player's own case now, still closed: not the case opened last, nor its money.
  if (Case* own = gc->personalCase.get()) ShowNumber(own->caseNumber);
  if (auto* label = moneyText.get()) label->set_text("");
  currentOpeningCase = gc->personalCase;
  ShowRandomPicture();
  if (animator) animator->SetTrigger("OpenCase");
}

// Exactly 1 uses the singular image and every other count the plural one; the other image is
// hidden so that the two never show together. ShowCase hides both again.
void Girl::SetRoundSelectCount(int countSelectCase) {
  platform::Image* shown = nullptr;
  if (countSelectCase == 1) {
    if (casesSelectCountImg) casesSelectCountImg->gameObject()->SetActive(false);
    if (caseSelectCountImg) caseSelectCountImg->gameObject()->SetActive(true);
    shown = caseSelectCountImg.get();
  } else {
    if (caseSelectCountImg) caseSelectCountImg->gameObject()->SetActive(false);
    if (casesSelectCountImg) casesSelectCountImg->gameObject()->SetActive(true);
    shown = casesSelectCountImg.get();
  }
  ShowSprite(shown, caseNumberText, std::to_string(countSelectCase), true);
  GameController* gc = gameController.get();
  if (AudioFx* fx = audioFx.get()) {
    if (gc && gc->IsGameMode24Cases())
      fx->PlayOpen24CaseRound();
    else
      fx->PlayOpenCaseRound();
  }
}
