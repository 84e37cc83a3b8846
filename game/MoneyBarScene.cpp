/*
 * Opens one screen in two ways. Show is timed: it strikes the value after 1 s and asks the game
 * controller to close the screen after 2 s. ShowMoneyBarIngame starts no timer.
 */
#include "game/MoneyBarScene.h"

#include "game/GameController.h"
#include "game/MoneyBar.h"

void MoneyBarScene::FindGameController() {
  // When the object is not found, the reference from an earlier lookup stays.
  if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
}

void MoneyBarScene::Show(MoneyBar* bar, int value) {
  if (auto* back = buttonBack.get()) back->SetActive(false);
  moneyBar = platform::Ref<MoneyBar>(bar);
  // Bar and value are stored because the delayed calls read the members when they fire.
  caseValue = value;
  gameObject()->SetActive(true);
  FindGameController();
  if (GameController* gc = gameController.get()) gc->ShowAd(AdsManager::AdsType::NATIVE_SMALL_MONEYBAR);
  delayed_.Bind(this);
  delayed_.Delay(1.0f, [this] {
    if (MoneyBar* b = moneyBar.get()) b->HideMoneyBar(caseValue);
    // This second wait equals the 1 s MoneyBar takes to switch the struck row's parts off.
    delayed_.Delay(1.0f, [this] {
      if (GameController* gc = gameController.get()) gc->HideMoneyBarScene();
    });
  });
}

void MoneyBarScene::ShowMoneyBarIngame(MoneyBar* bar) {
  if (auto* back = buttonBack.get()) back->SetActive(true);
  moneyBar = platform::Ref<MoneyBar>(bar);
  gameObject()->SetActive(true);
  FindGameController();
  if (GameController* gc = gameController.get()) gc->ShowAd(AdsManager::AdsType::NATIVE_SMALL_MONEYBAR);
}

void MoneyBarScene::HideMoneyBoard() {
  gameObject()->SetActive(false);
  if (GameController* gc = gameController.get()) gc->ShowAd(AdsManager::AdsType::NATIVE_SMALL_INGAME);
}
