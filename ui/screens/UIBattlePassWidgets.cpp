/*
 * Shows the player's arena level, experience and season in three widgets, which redraw when the
 * arena notifies them. The progress and season widgets write the current values at once. The
 * button remembers what it last showed, holds that while collected tokens are on their way, and
 * then runs the bar up to the new state. That run is a chain of tweens, one for each level passed,
 * where each completion starts the next until the arena's level is reached. StoreLast ends the
 * chain and makes the current values the next starting point.
 */
#include "ui/screens/UIBattlePassWidgets.h"

#include <algorithm>
#include <string>

#include "core/audio/SoundPlayer.h"
#include "core/util/StringExt.h"
#include "core/util/UICountDownTime.h"
#include "definitions/ArenaAsset.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"
#include "player/UserArena.h"
#include "ui/widgets/CollectHandler.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIProgress.h"

namespace zelko {

using platform::Ref;

namespace {

// The lookup runs once, and a missing component is remembered too. A null label does not count as
// a look, so a later call with a label still searches.
platform::LocalizationParams* ParamsOf(platform::Text* label, platform::Ref<platform::LocalizationParams>& kept, bool& looked) {
  if (!looked && label) {
    looked = true;
    kept = Ref<platform::LocalizationParams>(label->GetComponent<platform::LocalizationParams>());
  }
  return kept.get();
}

}  // namespace

// ---- button ----

UserArena* UIBattlePassButton::Arena() { return UserArena::Ins(); }

// Clears playingAnim even without an arena, so every path that ends an animation can go through
// here.
void UIBattlePassButton::StoreLast() {
  if (const UserArena* arena = Arena()) {
    lastEXP = arena->EXP();
    lastLevel = arena->Level();
    lastRequire = arena->Require();
  }
  playingAnim = false;
}

void UIBattlePassButton::ShowHighlight() {
  const UserArena* arena = Arena();
  if (platform::GameObject* node = highlightNode.get()) node->SetActive(arena && arena->HaveRewardCanClaim());
}

void UIBattlePassButton::Start() {
  // The callbacks hold a Ref and check it on each call, so one arriving after the button is gone
  // does nothing.
  const Ref<UIBattlePassButton> self(this);
  if (CollectStatHandler* handler = tokenCollect.get()) {
    run_.collectStart = handler->OnStart.Connect([self] {
      if (UIBattlePassButton* me = self.get()) me->OnCollectStart();
    });
    run_.collectProcess = handler->OnProcess.Connect([self](int32_t count, float percent) {
      if (UIBattlePassButton* me = self.get()) me->OnCollectProccess(count, percent);
    });
  }
  if (UserArena* arena = Arena()) run_.arena = ConnectObserver(*arena, this, {});
  playingAnim = false;
}

void UIBattlePassButton::OnDisable() {
  // Clearing playingAnim through StoreLast matters as much as storing: the killed chain would
  // otherwise leave the flag set, and PlayAnim would refuse to start again.
  if (Arena()) StoreLast();
  // A chain that was running stops with the button: the next one starts from what is stored.
  run_.tween.Kill();
}

void UIBattlePassButton::OnNotify(IObservable*, const std::vector<std::string>&) {
  const UserArena* arena = Arena();
  if (!arena) return;
  ShowHighlight();
  // With nothing stored yet (-1) there is no old state to animate from, and without a token
  // handler nothing would start the animation, so the new values are shown directly.
  if (lastLevel == -1 || !tokenCollect) {
    StoreLast();
    if (platform::Text* label = levelText.get()) label->set_text(std::to_string(arena->Level()));
    if (UIProgress* bar = progress.get()) bar->SetProgress(arena->EXP(), arena->Require(), 0);
    return;
  }
  // The bar keeps what it showed until the tokens land.
  if (!playingAnim) DisplayLastValue();
}

void UIBattlePassButton::DisplayLastValue() {
  if (platform::Text* label = levelText.get()) label->set_text(std::to_string(lastLevel));
  if (UIProgress* bar = progress.get()) bar->SetProgress(lastEXP, lastRequire, 0);
}

void UIBattlePassButton::OnCollectStart() {
  // While a chain runs the bar belongs to it; writing the stored values would throw it back.
  if (!playingAnim) DisplayLastValue();
}

void UIBattlePassButton::OnCollectProccess(int32_t count, float) {
  // A single count starts the chain, so the other process calls of a collection do not.
  if (count == 1) PlayAnim();
}

void UIBattlePassButton::PlayAnim() {
  const UserArena* arena = Arena();
  // An inactive button does not animate; OnDisable has already stored the values it will continue
  // from.
  if (playingAnim || !arena || !gameObject() || !gameObject()->activeInHierarchy()) return;
  playingAnim = true;
  // If a level was passed, the bar first fills up the old one. From level 3 at 80 of 100 to level
  // 5 with 30, the segments are 80 to 100, then 0 to the full requirement of level 4, then 0 to 30
  // on level 5.
  const int32_t target = lastLevel < arena->Level() ? lastRequire : arena->EXP();
  TweenEXP(lastEXP, target, lastRequire, lastLevel);
}

// Runs one segment of one second on currentLevel, with require as the bar's maximum.
void UIBattlePassButton::TweenEXP(int32_t fromEXP, int32_t toEXP, int32_t require, int32_t currentLevel) {
  if (SoundPlayer* sound = animSfx.get()) sound->Play();
  const Ref<UIBattlePassButton> self(this);
  // Shared by the getter and the setter, which both outlive this call.
  auto shown = std::make_shared<int>(fromEXP);
  // Each segment replaces run_.tween, so OnDisable can kill whichever one is running.
  run_.tween = platform::Tweens::ToInt([shown] { return *shown; },
                                       [self, shown, require](int value) {
                                         *shown = value;
                                         if (UIBattlePassButton* me = self.get())
                                           if (UIProgress* bar = me->progress.get()) bar->SetProgress(value, require, 0);
                                       },
                                       toEXP, 1.0f)
                   .SetTarget(this)
                   .OnComplete([self, currentLevel] {
                     UIBattlePassButton* me = self.get();
                     // The arena is read afresh at each completion: a level gained while the bar
                     // moves adds another segment.
                     const UserArena* arena = Arena();
                     if (!me || !arena) return;
                     if (currentLevel >= arena->Level()) {
                       me->StoreLast();
                       return;
                     }
                     const int32_t next = currentLevel + 1;
                     const ArenaAsset& asset = *ArenaAsset::Ins();
                     auto definition = asset.FindLevel(next);
                     // Beyond the listed levels the final level supplies the requirement.
                     if (!definition && next >= asset.MaxLevel()) definition = asset.finalLevel;
                     if (!definition) {
                       platform::Log::Error("UIBattlePassButton: there is no battle pass level " + std::to_string(next));
                       // Storing comes first: it clears playingAnim and takes over the current
                       // values, so the OnNotify call below draws the present state instead of
                       // leaving the bar half way.
                       me->StoreLast();
                       me->OnNotify(nullptr, {});
                       return;
                     }
                     if (platform::Text* label = me->levelText.get()) label->set_text(std::to_string(arena->Level()));
                     // Levels still to be passed fill completely; the last one stops at the
                     // player's experience.
                     const int32_t target = next < arena->Level() ? definition->requireValue : arena->EXP();
                     me->TweenEXP(0, target, definition->requireValue, next);
                   });
}

// The references go through the clone map so that a copied button drives its own parts. A new Ref
// member needs a line here as well.
void UIBattlePassButton::RemapReferences(const platform::CloneMap& map) {
  levelText = map.Map(levelText);
  progress = map.Map(progress);
  icon = map.Map(icon);
  highlightNode = map.Map(highlightNode);
  animSfx = map.Map(animSfx);
  tokenCollect = map.Map(tokenCollect);
}

// ---- progress ----

UserArena* UIBattlePassProgress::Arena() { return UserArena::Ins(); }

// The arena notifies once a gain of its require stat is applied: the widget never shows the level
// from before it.
void UIBattlePassProgress::OnEnable() {
  if (UserArena* arena = Arena()) run_.arena = ConnectObserver(*arena, this, {});
}

// Pairs with the connection made in OnEnable, so a hidden widget receives no notifications.
void UIBattlePassProgress::OnDisable() { run_.arena.Disconnect(); }

void UIBattlePassProgress::OnNotify(IObservable*, const std::vector<std::string>&) {
  const UserArena* arena = Arena();
  if (!arena) return;
  const int32_t require = arena->Require();
  const int32_t exp = arena->EXP();
  if (platform::Text* label = levelText.get()) label->set_text(std::to_string(arena->Level()));
  if (UIProgress* bar = progress.get()) bar->SetProgress(exp, require, 0);
  platform::Text* label = requireText.get();
  if (!label) return;
  // Never below zero: experience 70 of 100 leaves 30, and 130 of 100 leaves 0.
  const int32_t missing = std::max(0, require - exp);
  // With a localization component only the number is handed over and the wording stays with the
  // localized text; otherwise the asset's description is formatted here.
  if (platform::LocalizationParams* params = ParamsOf(label, run_.params, run_.looked))
    params->SetParameterValue("progress", std::to_string(missing));
  else
    label->set_text(StringExt::Format(ArenaAsset::Ins()->requireDescription, missing));
}

void UIBattlePassProgress::RemapReferences(const platform::CloneMap& map) {
  levelText = map.Map(levelText);
  requireText = map.Map(requireText);
  progress = map.Map(progress);
}

// ---- season ----

void UIBattlePassSeason::Start() {
  if (UserArena* arena = UserArena::Ins()) run_.arena = ConnectObserver(*arena, this, {});
}

// The arena is connected once in Start, so each enable redraws by itself to catch up.
void UIBattlePassSeason::OnEnable() { UpdateUI(); }

void UIBattlePassSeason::OnNotify(IObservable*, const std::vector<std::string>&) { UpdateUI(); }

void UIBattlePassSeason::UpdateUI() {
  const UserArena* arena = UserArena::Ins();
  if (!arena) return;
  // Restarted from the arena's remaining seconds at each update, so the countdown does not
  // continue from an old value after the widget was hidden.
  if (UICountDownTime* countdown = countDownTime.get())
    countdown->StartWithDuration(static_cast<float>(arena->LastSeconds()));
  platform::Text* label = seasonText.get();
  if (platform::LocalizationParams* params = ParamsOf(label, run_.params, run_.looked))
    params->SetParameterValue("season", std::to_string(arena->season));
  else if (label)
    label->set_text("Season " + std::to_string(arena->season));
}

void UIBattlePassSeason::RemapReferences(const platform::CloneMap& map) {
  seasonText = map.Map(seasonText);
  countDownTime = map.Map(countDownTime);
}

}  // namespace zelko
