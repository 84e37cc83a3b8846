/*
 * Runs a money label up to its target: SetMoneyBonus resets the count and picks the step range
 * from the size of the target, and Update adds steps until the target is passed.
 */
#include "game/TextTickCount.h"

#include "game/GameUIManager.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/ui/Text.h"

void TextTickCount::SetMoneyBonus(int money) {
  isCount = true;
  if (auto* text = GetComponent<platform::Text>()) text->set_text(" ");
  eslapedTime = 0;
  currentScore = 0;
  scoreBonus = money;
  // The range grows with the target to keep counts short: 1,000,000 takes 6 to 11 steps, as the
  // sum has to exceed it.
  if (money >= 1000000) {
    minMoneyStep = 100000, maxMoneyStep = 200000;
  } else if (money >= 100000) {
    minMoneyStep = 10000, maxMoneyStep = 20000;
  } else if (money >= 10000) {
    minMoneyStep = 1000, maxMoneyStep = 2000;
  } else if (money > 1000) {
    minMoneyStep = 100, maxMoneyStep = 200;
  } else if (money <= 500) {
    minMoneyStep = 10, maxMoneyStep = 20;
  } else {
    minMoneyStep = 30, maxMoneyStep = 50;
  }
}

void TextTickCount::Update() {
  if (!isCount) return;
  eslapedTime += platform::Time::fixedDeltaTime();
  if (eslapedTime <= delayAnim) return;
  currentScore += platform::Random::Range(minMoneyStep, maxMoneyStep);
  const bool done = currentScore > scoreBonus;
  if (done) {
    currentScore = scoreBonus;
    isCount = false;
  }
  if (auto* text = GetComponent<platform::Text>()) text->set_text(GameUIManager::FormatMoney(currentScore, true));
  // Raised last, so a handler may start a new count.
  if (done) onCountDone.Invoke();
}
