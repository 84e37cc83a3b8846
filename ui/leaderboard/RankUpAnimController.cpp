/*
 * Shows the player's own row climbing from an earlier rank to the present one. When the list
 * reports ready, Prepare loads ranks and rows, works out both places and stores a callback, which
 * runs at once or, with manualPlay, on PlayRankUpAnimation. Play then picks ShortMove if the old
 * place fits in the visible rows, otherwise LongMove, which scrolls the list. The steps share one
 * Preparation through a shared_ptr, because it has to outlive Prepare, and delayed steps find the
 * controller again through a Ref.
 */
#include "ui/leaderboard/RankUpAnimController.h"

#include <algorithm>
#include <cmath>

#include "leaderboard/Leaderboard.h"
#include "platform/Log.h"
#include "platform/TweenUI.h"
#include "platform/ui/RectTransform.h"
#include "player/UserData.h"

namespace zelko {
namespace {

// Gives the first row with this rank, or -1: in ranks 4, 5, 5, 7 rank 5 is at 1 and rank 6 gives
// -1.
int IndexOfRank(const std::vector<LeaderboardScore>& rows, int rank) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].rank == rank) return static_cast<int>(i);
  return -1;
}

}  // namespace

void RankUpAnimController::Awake() {
  run_.delayed.Bind(this);
  // Kept inactive until Start has connected to OnReady, so that the list does not report ready
  // before the controller listens.
  if (auto* list = rankUpList.get()) list->gameObject()->SetActive(false);
}

void RankUpAnimController::Start() {
  UILeaderboardRankUpList* list = rankUpList.get();
  if (!list) {
    platform::Log::Error("RankUpAnimController: no rank-up list");
    return;
  }
  list->parameters.SetDragEnable(false);
  platform::Ref<RankUpAnimController> self(this);
  run_.onReady = list->OnReady.Connect([self] {
    if (auto* me = self.get()) me->OnScrollReady();
  });
  list->gameObject()->SetActive(true);
}

void RankUpAnimController::OnEnable() {
  if (auto* list = rankUpList.get()) list->parameters.SetScrollEnable(true);
  if (auto* own = myScore.get()) {
    own->gameObject()->SetActive(false);
    // The long climb starts from this position, because Play places the row only for the short
    // one.
    if (auto* rect = own->rectTransform()) rect->set_anchoredPosition({0, 0});
  }
}

void RankUpAnimController::RemapReferences(const platform::CloneMap& map) {
  rankUpList = map.Map(rankUpList);
  myScore = map.Map(myScore);
  myScoreAnimation = map.Map(myScoreAnimation);
  startSfx = map.Map(startSfx);
  endSfx = map.Map(endSfx);
  scrollEndSfx = map.Map(scrollEndSfx);
  scaleInVfx = map.Map(scaleInVfx);
  scaleOutVfx = map.Map(scaleOutVfx);
  OnStart.Clear();
  OnEnded.Clear();
  OnReadyDone.Clear();
}

void RankUpAnimController::PlayRankUpAnimation() {
  if (!manualPlay || !run_.RankUpAnimationCallback) return;
  // Taken out and cleared before the call, so one preparation plays at most once. A moved-from
  // std::function is not guaranteed to be empty, hence the explicit nullptr.
  auto play = std::move(run_.RankUpAnimationCallback);
  run_.RankUpAnimationCallback = nullptr;
  play();
}

void RankUpAnimController::NotifyOnStart() {
  if (auto* sfx = startSfx.get()) sfx->Play();
  OnStart.Invoke();
}

void RankUpAnimController::NotifyOnEnded() {
  if (auto* sfx = endSfx.get()) sfx->Play();
  OnEnded.Invoke();
}

void RankUpAnimController::NotifyOnScaleIn() {
  if (auto* vfx = scaleInVfx.get()) vfx->Play();
}

void RankUpAnimController::NotifyOnScaleOut() {
  if (auto* vfx = scaleOutVfx.get()) vfx->Play();
}

void RankUpAnimController::EndScroll() {
  if (auto* sfx = scrollEndSfx.get()) sfx->Play();
  RestartOwnRowTweens(animationEndKey);
}

void RankUpAnimController::RestartOwnRowTweens(const std::string& id) {
  if (auto* set = myScoreAnimation.get()) set->RestartById(id);
}

void RankUpAnimController::OnScrollReady() { Prepare(platform::Ref<RankUpAnimController>(this)).Forget(); }

// The flag is false before OnReadyDone, so a handler can tell this outcome from a prepared climb.
// A handler may destroy the controller, so Prepare returns right after this call.
void RankUpAnimController::NothingToShow() {
  run_.haveRankUp = false;
  if (auto* object = gameObject()) object->SetActive(false);
  OnReadyDone.Invoke();
}

// Not a routine of the controller: a wait on the client goes on while the object is inactive, and
// every step after one checks that the controller still exists.
platform::Task<void> RankUpAnimController::Prepare(platform::Ref<RankUpAnimController> self) {
  RankUpAnimController* me = self.get();
  UILeaderboardRankUpList* list = me->rankUpList.get();
  if (!list) co_return;
  me->run_.haveRankUp = false;
  list->ResetRows(0);
  // Copied out, as both are still needed after waits during which the controller may have gone.
  const std::string id = me->leaderboardId;
  const LeaderboardTimespan span = me->timeSpan;

  auto p = std::make_shared<Preparation>();
  p->lastRank = Leaderboard::GetLastRank(id, span);
  if (p->lastRank == -1) {
    // Without a cached rank the player counts as coming from the last place.
    const std::shared_ptr<LeaderboardData> board = co_await Leaderboard::GetLeaderboardAsync(id, span);
    if (!board || !board->Exist()) {
      platform::Log::Warning("RankUpAnimController: the board " + id + " could not be loaded; no rank-up to show");
      co_return;
    }
    p->lastRank = board->MaxRange();
  }

  std::shared_ptr<LeaderboardScore> mine = co_await Leaderboard::LoadMyScore(id, span);
  if (!(me = self.get())) co_return;
  if (me->testModeEnabled) {
    // A copy: the client's cached own row keeps its true rank.
    auto fake = mine ? std::make_shared<LeaderboardScore>(*mine)
                     : std::make_shared<LeaderboardScore>(UserData::UserId(), UserData::UserName(), 0, "");
    // With fakeRank 10 and offset 20 the climb goes from 30 to 10. An offset below 1 gives no
    // climb, since the old rank has to be the larger number.
    fake->rank = me->fakeRank;
    mine = fake;
    p->lastRank = me->fakeRank + me->offset;
  }
  // Stored before the check, so it is updated even when there is no climb to show.
  me->run_.myScoreData = mine;
  // A row without a rank (below 1) is no place to climb to.
  if (!mine || mine->rank < 1 || mine->rank >= p->lastRank) {
    me->NothingToShow();
    co_return;
  }

  p->newRank = mine->rank;
  p->diff = p->lastRank - p->newRank;
  // The first row asked for is the new place: rank 5 gives 4, rank 1 gives 0. A climb of a single
  // place starts one row earlier if there is one, so from 6 to 5 gives 3.
  const int from = p->newRank - 1 - (p->diff == 1 && p->newRank > 1 ? 1 : 0);
  // Both end places count, hence the + 1, and a short climb still asks for a full view: diff 2
  // with maxVisibleRow 5 gives 5 rows. std::clamp requires maxVisibleRow not to exceed kMaxScores.
  const int count = std::clamp(p->diff + 1, me->maxVisibleRow, kMaxScores);
  const LeaderboardScores loaded = co_await Leaderboard::LoadScores(id, span, from, count);
  if (!(me = self.get()) || !(list = me->rankUpList.get())) co_return;
  p->scores = std::make_shared<std::vector<LeaderboardScore>>();
  // Copied by value, because Play reorders and renumbers the rows and must not change the loaded
  // ones.
  for (const auto& row : loaded)
    if (row) p->scores->push_back(*row);
  const int rows = static_cast<int>(p->scores->size());
  if (rows == 0) {
    me->NothingToShow();
    co_return;
  }

  // The climb is cut to the rows that came. From 300 to 5 diff is 295, but with 100 rows it
  // becomes 99 and the climb starts at 104.
  p->diff = std::min(p->diff, rows - 1);
  p->lastRank = p->newRank + p->diff;
  p->rowSize = list->parameters.defaultRowSize;
  p->contentSpace = list->parameters.spacing;
  // Gaps lie only between rows: 5 visible rows of 80 with spacing 10 need 90 * 5 - 10 = 440.
  if (auto* rect = list->rectTransform())
    rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical,
                                    (p->rowSize + p->contentSpace) * std::min(rows, me->maxVisibleRow) - p->contentSpace);
  // This copy starts with the old rank and is brought to newRank by the moves, while the loaded
  // row keeps its rank.
  p->myScore = *mine;
  p->myScore.rank = p->lastRank;
  if (auto* own = me->myScore.get()) own->SetData(p->myScore);

  p->myScoreIndex = IndexOfRank(*p->scores, p->newRank);
  p->myLastScoreIndex = IndexOfRank(*p->scores, p->lastRank);
  if (p->myScoreIndex == -1 || p->myLastScoreIndex == -1) {
    // The board changed between the calls, or ranks are shared: the climb cannot be placed on the rows.
    platform::Log::Warning("RankUpAnimController: the rows of " + id + " do not hold ranks " +
                           std::to_string(p->newRank) + " and " + std::to_string(p->lastRank) +
                           "; no rank-up to show");
    me->NothingToShow();
    co_return;
  }
  list->HideIndex2 = p->myLastScoreIndex;

  me->run_.haveRankUp = true;
  me->OnReadyDone.Invoke();
  // A handler of OnReadyDone may have destroyed the controller.
  if (!(me = self.get())) co_return;
  me->run_.RankUpAnimationCallback = [self, p] {
    if (auto* c = self.get()) c->Play(p);
  };
  if (!me->manualPlay) {
    auto play = std::move(me->run_.RankUpAnimationCallback);
    me->run_.RankUpAnimationCallback = nullptr;
    play();
  }
}

void RankUpAnimController::Play(const Prep& p) {
  UILeaderboardRankUpList* list = rankUpList.get();
  UILeaderboardRecord* own = myScore.get();
  if (!list || !own) return;
  own->gameObject()->SetActive(true);
  const int rows = static_cast<int>(p->scores->size());
  platform::Ref<RankUpAnimController> self(this);
  if (p->myLastScoreIndex < maxVisibleRow) {
    auto& scores = *p->scores;
    // Puts the own row back at its old place. Ranks 3 (own), 4, 5 with an old rank of 5 become 4,
    // 5, own, and the loop below renumbers the first two to 3 and 4. The insert index is valid, as
    // it is at most the size left after the erase.
    scores.erase(scores.begin() + p->myScoreIndex);
    scores.insert(scores.begin() + p->myLastScoreIndex, p->myScore);
    // The rows passed show their ranks from before the climb.
    for (int k = p->myScoreIndex; k < p->myLastScoreIndex; ++k)
      scores[static_cast<size_t>(k)].rank = p->newRank + (k - p->myScoreIndex);
    list->HideIndex1 = -1;
    list->parameters.SetScrollEnable(false);
    list->SetScores(p->scores, rows);
    list->ScrollTo(p->myLastScoreIndex);
    // Read after SetScores and ScrollTo, so that it counts the holders for these rows. The slot
    // given to SlotY counts up from the last visible row: with 5 visible, index 4 is slot 0 and
    // index 0 is slot 4.
    p->maxVisibleItemCount = std::min(list->VisibleHolderCount(), rows);
    if (auto* rect = own->rectTransform())
      rect->set_anchoredPosition({0, SlotY(p, p->maxVisibleItemCount - 1 - p->myLastScoreIndex)});
    p->halfDuration = moveDuration * 0.5f;
    run_.delayed.DelayRealtime(startDelay, [self, p] {
      if (auto* c = self.get()) c->ShortMove(p);
    });
  } else {
    // The rows keep their loaded order here, as the climb comes from scrolling the list and not
    // from moving single rows.
    list->HideIndex1 = p->myScoreIndex;
    list->parameters.SetScrollEnable(true);
    list->SetScores(p->scores, rows);
    list->ScrollTo(p->myLastScoreIndex);
    run_.delayed.DelayRealtime(startDelay, [self, p] {
      if (auto* c = self.get()) c->LongMove(p);
    });
  }
}

void RankUpAnimController::ShowOwnRow(const Prep& p) {
  if (auto* own = myScore.get()) own->SetData(p->myScore);
}

// Moves the passed rows down and the own row up over the same duration. k is both holder and row
// index, which fits only while the first holder shows the first row.
void RankUpAnimController::ShortMove(const Prep& p) {
  UILeaderboardRankUpList* list = rankUpList.get();
  UILeaderboardRecord* own = myScore.get();
  if (!list || !own) return;
  platform::Ref<RankUpAnimController> self(this);
  const auto& holders = list->VisibleHolders();
  for (int k = 0; k < p->maxVisibleItemCount && k < static_cast<int>(holders.size()); ++k) {
    // With a new place of 0 and an old one of 2, rows 0 and 1 are moved.
    if (k < p->myScoreIndex || k >= p->myLastScoreIndex) continue;
    LeaderboardViewHolder* holder = holders[static_cast<size_t>(k)].get();
    platform::RectTransform* rect = holder->root();
    if (!rect) continue;
    // One slot down: where the list places the row after it.
    const float target = -list->RowStart(k + 1) - p->rowSize * (1 - rect->pivot().y);
    // With RowStart(k + 1) at 90, rowSize 80 and a vertical pivot of 0.5, the target is -90 - 40 =
    // -130.
    platform::UITweens::AnchorPosY(*rect, target, moveDuration);
    LeaderboardScore passed = (*p->scores)[static_cast<size_t>(k)];
    platform::Ref<platform::RectTransform> row(rect);
    run_.delayed.DelayRealtime(p->halfDuration, [self, row, passed]() mutable {
      // DoChange: the passed row drops one place.
      if (!self.get() || !row) return;
      ++passed.rank;
      if (auto* view = row->GetComponent<UILeaderboardRecord>()) view->SetData(passed);
    });
  }
  if (auto* rect = own->rectTransform())
    platform::UITweens::AnchorPosY(*rect, SlotY(p, p->maxVisibleItemCount - 1 - p->myScoreIndex), moveDuration);
  RestartOwnRowTweens(animationStartKey);
  run_.delayed.DelayRealtime(p->halfDuration, [self, p] {
    if (auto* c = self.get()) {
      // Uses the same delay as the passed rows, so that the ranks change together half way through
      // the move.
      p->myScore.rank = p->newRank;
      c->ShowOwnRow(p);
    }
  });
  run_.delayed.DelayRealtime(moveDuration, [self] {
    if (auto* c = self.get()) c->RestartOwnRowTweens(c->animationEndKey);
  });
}

void RankUpAnimController::LongMove(const Prep& p) {
  UILeaderboardRankUpList* list = rankUpList.get();
  UILeaderboardRecord* own = myScore.get();
  if (!list || !own) return;
  NotifyOnStart();
  platform::Ref<RankUpAnimController> self(this);
  // The shown rank follows the scroll. With newRank 5 and diff 99, t = 0 gives 104, t = 0.5 gives
  // 5 + 50 = 55, since 49.5 rounds to the even 50, and t = 1 gives 5.
  list->SmoothScrollTo(0, scrollDuration, 0.5f, 0.5f, [self, p](float t) {
    RankUpAnimController* c = self.get();
    if (!c) return false;
    // Rounded in single precision, halves to even.
    p->myScore.rank = p->newRank + static_cast<int>(std::nearbyint((1.0f - t) * static_cast<float>(p->diff)));
    c->ShowOwnRow(p);
    if (t >= 1) {
      // Tied to the end of the scroll, so the closing tweens wait for scrollDuration and not for
      // moveDuration.
      c->EndScroll();
      return false;
    }
    return true;
  });
  // This is the slot of the first row in a full view, the same that ShortMove uses for index 0.
  if (auto* rect = own->rectTransform())
    platform::UITweens::AnchorPosY(*rect, SlotY(p, maxVisibleRow - 1), moveDuration);
  RestartOwnRowTweens(animationStartKey);
}

}  // namespace zelko
