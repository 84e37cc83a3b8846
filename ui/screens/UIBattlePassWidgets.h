#pragma once
// The battle pass outside its track: the main screen's button (level, EXP bar, a highlight while a
// level reward waits, and the bar played level by level when battle-pass tokens fly into it), the level
// with the EXP still missing, and the season number with the countdown to the next season.
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"

namespace platform {
class Image;
class LocalizationParams;
class Text;
}  // namespace platform

class UIProgress;

namespace zelko {

class CollectStatHandler;
class SoundPlayer;
class UICountDownTime;
class UserArena;

class UIBattlePassButton : public platform::Cloneable<UIBattlePassButton>, public IObserver {
 public:
  platform::Ref<platform::Text> levelText;
  platform::Ref<UIProgress> progress;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::GameObject> highlightNode;
  platform::Ref<SoundPlayer> animSfx;               // optional
  platform::Ref<CollectStatHandler> tokenCollect;  // optional
  bool playingAnim = false;
  int32_t lastEXP = -1;
  int32_t lastLevel = -1;
  int32_t lastRequire = -1;

  static UserArena* Arena();
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void DisplayLastValue();
  void OnCollectStart();
  void OnCollectProccess(int32_t count, float percent);
  void PlayAnim();
  void TweenEXP(int32_t fromEXP, int32_t toEXP, int32_t require, int32_t currentLevel);

  void Start() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void StoreLast();
  void ShowHighlight();
  struct Running {
    platform::Connection arena, collectStart, collectProcess;
    platform::Tween tween;
  };
  platform::NotCopied<Running> run_;
};

class UIBattlePassProgress : public platform::Cloneable<UIBattlePassProgress>, public IObserver {
 public:
  platform::Ref<platform::Text> levelText;    // optional
  platform::Ref<platform::Text> requireText;  // optional
  platform::Ref<UIProgress> progress;         // optional

  static UserArena* Arena();
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;

  // Follows the arena while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Running {
    platform::Connection arena;
    platform::Ref<platform::LocalizationParams> params;
    bool looked = false;
  };
  platform::NotCopied<Running> run_;
};

class UIBattlePassSeason : public platform::Cloneable<UIBattlePassSeason>, public IObserver {
 public:
  platform::Ref<platform::Text> seasonText;  // optional
  platform::Ref<UICountDownTime> countDownTime;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void UpdateUI();

  void Start() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Running {
    platform::Connection arena;
    platform::Ref<platform::LocalizationParams> params;
    bool looked = false;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
