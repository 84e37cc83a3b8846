#pragma once
// The banker's screen: after each round the phone rings, an offer for the personal case is computed
// from the money still in play and counted up, the two previous offers are shown, and the player
// answers once: Deal ends the game with the offer, No Deal goes on to the next round or, after the
// last offer, to the reveal of the personal case.
#include <array>

#include "platform/Animator.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class AudioFx;
class CaseManager;
class DealTimer;
class GameController;
class Popup;
class TextTickCount;

class BankOfferScene : public platform::Component {
 public:
  int currentOffer = 0;
  int currentRound = 0;
  std::array<int, 7> offer{-1, -1, -1, -1, -1, -1, -1};
  platform::Ref<GameController> gameController;
  bool noDealAcepted = false;
  platform::Ref<platform::Button> dealButton;
  platform::Ref<platform::Button> noDealButton;
  platform::Ref<CaseManager> caseManager;
  platform::Ref<AudioFx> audioFx;
  platform::Ref<platform::GameObject> phone;
  platform::Ref<platform::GameObject> phoneRingEffect;
  platform::Ref<platform::GameObject> answerBtns;
  platform::Ref<platform::Text> offerText;
  platform::Ref<platform::GameObject> bankOfferMoney;
  platform::Ref<platform::GameObject> BankMoney;
  platform::Ref<platform::GameObject> topOffer;
  platform::Ref<platform::Text> topOfferText;
  platform::Ref<platform::GameObject> botOffer;
  platform::Ref<platform::Text> botOfferText;
  platform::Ref<DealTimer> dealTimer;
  platform::Ref<Popup> popup;
  float waitTimeOpenPersonal = 4;

  bool NoDealAcepted() const { return noDealAcepted; }
  void set_NoDealAcepted(bool v) { noDealAcepted = v; }
  // An offer is on screen and has not been answered.
  bool OfferOpen() const { return offerOpen_; }

  void Awake() override;
  void Start() override;

  void PhoneRing(int round);
  void Deal();
  void NoDeal();
  void ResetBanker();
  void NotDoEverything() {}

 private:
  void FindGameController();
  void MakeOffer();
  void OnCountDone();
  void ShowAnswer();
  void ShowModeMoneyBar();
  void LockAnswers();
  // The part both answers share; false when no offer stands open to answer.
  bool Answer(bool deal);
  void OpenPersonalCasePopup();

  bool offerOpen_ = false;
  platform::DelayedCalls delayed_;
  platform::Connection countDone_;
  platform::Connection timeOut_;
  platform::Connection dealClick_;
  platform::Connection noDealClick_;
};
