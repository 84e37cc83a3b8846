#pragma once
// The rank-up animation after a game: loads the rows around the player's new rank, sizes the list,
// and plays the player's own row climbing from the old rank to the new one, as a short move among
// the rows shown or as a long scroll of the list. The popup that holds it listens to OnReadyDone and
// OnEnded and, with manualPlay, starts the prepared animation with PlayRankUpAnimation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/SoundPlayer.h"
#include "leaderboard/LeaderboardScore.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/ParticleEffect.h"
#include "platform/Task.h"
#include "platform/ui/TweenSet.h"
#include "ui/leaderboard/UILeaderboardRankUpList.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace zelko {

class RankUpAnimController : public platform::CopyableComponent {
 public:
  static constexpr int kMaxScores = 200;

  std::string leaderboardId;
  LeaderboardTimespan timeSpan = LeaderboardTimespan::AllTime;
  platform::Ref<UILeaderboardRankUpList> rankUpList;
  platform::Ref<UILeaderboardRecord> myScore;
  platform::Ref<platform::TweenSet> myScoreAnimation;
  bool manualPlay = false;
  float startDelay = 1;
  float moveDuration = 1;
  float scrollDuration = 2;
  int maxVisibleRow = 4;
  std::string animationStartKey = "start";
  std::string animationEndKey = "end";
  platform::Ref<SoundPlayer> startSfx, endSfx, scrollEndSfx;
  platform::Ref<platform::ParticleEffect> scaleInVfx, scaleOutVfx;
  bool testModeEnabled = false;
  int fakeRank = 1;
  int offset = 20;

  platform::Event<> OnStart;
  platform::Event<> OnEnded;
  platform::Event<> OnReadyDone;

  // The own row as the client gave it (in test mode a copy with the fake rank).
  const std::shared_ptr<LeaderboardScore>& MyScoreData() const { return run_.myScoreData; }
  bool HaveRankUp() const { return run_.haveRankUp; }
  bool HasPendingAnimation() const { return static_cast<bool>(run_.RankUpAnimationCallback); }

  void PlayRankUpAnimation();
  void NotifyOnStart();
  void NotifyOnEnded();
  void NotifyOnScaleIn();
  void NotifyOnScaleOut();
  static int Invert(int maxVisibleRow, int index) { return maxVisibleRow - 1 - index; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;
  PLATFORM_CLONE_BY_COPY(RankUpAnimController)

 private:
  // What one preparation's later steps share.
  struct Preparation {
    int lastRank = 0;
    int newRank = 0;
    int diff = 0;
    UILeaderboardRankUpList::Rows scores;
    int myScoreIndex = -1;
    int myLastScoreIndex = -1;
    LeaderboardScore myScore;  // the own row, its rank changing while the animation plays
    float rowSize = 0;
    float contentSpace = 0;
    float halfDuration = 0;
    int maxVisibleItemCount = 0;
  };
  using Prep = std::shared_ptr<Preparation>;

  void OnScrollReady();
  static platform::Task<void> Prepare(platform::Ref<RankUpAnimController> self);
  void NothingToShow();
  void Play(const Prep& p);
  void ShortMove(const Prep& p);
  void LongMove(const Prep& p);
  void EndScroll();
  void ShowOwnRow(const Prep& p);
  void RestartOwnRowTweens(const std::string& id);
  float SlotY(const Prep& p, int slotFromBottom) const { return (p->rowSize + p->contentSpace) * slotFromBottom; }

  struct Running {
    std::shared_ptr<LeaderboardScore> myScoreData;
    bool haveRankUp = false;
    platform::Connection onReady;
    std::function<void()> RankUpAnimationCallback;
    platform::DelayedCalls delayed;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
