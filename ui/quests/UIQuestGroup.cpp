/*
 * Shows one quest group as a list of quest rows, with a refresh countdown, a point bar and points
 * that fly from a claimed row to the point icon. While enabled it follows the quest store under
 * two scopes: the refresh scope rebuilds the list and the countdown, the group's own scope updates
 * the bar and may reorder the rows. A claim spans two callbacks: the row reports itself to
 * OnQuestClaimed, which remembers it, and the point change that follows starts the flight from
 * that row.
 */
#include "ui/quests/UIQuestGroup.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/audio/SoundPlayer.h"
#include "core/util/PoolSystem.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Quest.h"
#include "player/UserQuest.h"
#include "ui/quests/UIQuestPointProgress.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;

// Adds the component when the object has none, so later calls find that same one.
zelko::TickInterval* UIQuestGroup::TickInterval() {
  auto* tick = GetComponent<zelko::TickInterval>();
  return tick ? tick : gameObject()->AddComponent<zelko::TickInterval>();
}

void UIQuestGroup::OnEnable() {
  // An id of -1 means no group is set: nothing is connected, and OnDisable returns on the same
  // test.
  if (groupId.groupId == -1) return;
  UserQuest* quests = UserQuest::Ins();
  if (!quests) return;
  questGroup_ = quests->FindGroup(groupId.groupId);
  if (!questGroup_) {
    if (!run_.reportedMissing)
      platform::Log::Error("UIQuestGroup: the player has no quest group " + groupId.ToString());
    run_.reportedMissing = true;
  } else {
    // This screen's listener replaces any other.
    questGroup_->onPointUpdated.Clear();
    Ref<UIQuestGroup> self(this);
    run_.points = questGroup_->onPointUpdated.Connect([self](int32_t last, int32_t current) {
      if (UIQuestGroup* screen = self.get()) screen->OnPointUpdated(last, current);
    });
  }
  // OnGroupUpdated sorts the rows that OnGroupRefeshed builds, so the list's handler is connected
  // first.
  run_.refreshed = ConnectHandler(*quests, UserQuest::RefreshScope(groupId.groupId),
                                  [this](BaseUserData* data) { OnGroupRefeshed(data); });
  run_.updated = ConnectHandler(*quests, groupId.ToString(), [this](BaseUserData* data) { OnGroupUpdated(data); });
}

void UIQuestGroup::OnDisable() {
  if (groupId.groupId == -1) return;
  // The point connection is not dropped here and lasts through a disable; OnDestroy ends it.
  run_.refreshed.Disconnect();
  run_.updated.Disconnect();
}

void UIQuestGroup::OnDestroy() {
  run_.refreshed.Disconnect();
  run_.updated.Disconnect();
  run_.points.Disconnect();
}

void UIQuestGroup::OnGroupRefeshed(BaseUserData*) {
  platform::GameObject* container = questContainer.get();
  UserQuest* quests = UserQuest::Ins();
  if (!container || !quests) return;
  listContainer.destroyRedundant = destroyRedundant;
  std::vector<std::shared_ptr<Quest>> list;
  // A group the player does not have lists nothing (logged once, when enabled).
  if (questGroup_) list = quests->FindByGroup(groupId.groupId);
  Ref<UIQuestGroup> self(this);
  // Captured by value, so rows carry the setting as it was at this refresh; a later change reaches
  // them with the next one.
  const bool autoConsume = autoConsumeReward;
  listContainer.SetList(container, list, [self, autoConsume](UIQuest* row) {
    row->set_AutoConsumeReward(autoConsume);
    row->onQuestClaimed = [self](UIQuest* claimed) {
      if (UIQuestGroup* screen = self.get()) screen->OnQuestClaimed(claimed);
    };
  });
  if (UICountDownTime* countdown = refeshTimeText.get()) {
    const bool timed = questGroup_ && questGroup_->IsRefreshOnTime();
    countdown->gameObject()->SetActive(timed);
    if (timed) countdown->StartWithDuration(static_cast<float>(questGroup_->LastSeconds()));
  }
}

void UIQuestGroup::OnGroupUpdated(BaseUserData*) {
  if (!questGroup_) return;
  if (UIQuestPointProgress* bar = pointProgress.get()) {
    bar->SetQuestGroup(questGroup_);
    bar->SetValue(questGroup_->point);
  }
  if (statusSorting) SortByStatus();
}

void UIQuestGroup::SortByStatus() {
  // -1: waiting to be claimed; 0: in progress; 1: claimed.
  const auto status = [](const Quest& q) { return q.CanClaim() ? (q.Claimed() ? 1 : -1) : 0; };
  // A requirement of 0 would divide by zero, so it counts as ratio 0 and sorts behind quests of
  // the same status that have progress.
  const auto ratio = [](const Quest& q) {
    const int64_t required = q.RequireValue();
    return required != 0 ? static_cast<float>(q.progress.value) / static_cast<float>(required) : 0.0f;
  };
  auto& rows = listContainer.UIList;
  // There may be more rows than quests, and only those in use are sorted: with 5 rows and 3
  // quests, rows 3 and 4 stay where they are.
  const size_t shown = std::min(rows.size(), listContainer.List().size());
  // Stable, so rows with equal status and ratio do not swap places from one update to the next.
  // Quests in progress at 2 of 10 and 8 of 10 plus one waiting to be claimed come out as the
  // waiting one, then 0.8, then 0.2.
  std::stable_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown), [&](const auto& a, const auto& b) {
    const UIQuest* left = a.get();
    const UIQuest* right = b.get();
    // Rows without a quest go last. Two of them compare as equal, which the strict ordering needed
    // by std::stable_sort demands.
    if (!left || !left->Quest() || !right || !right->Quest()) return left && left->Quest() && !(right && right->Quest());
    const int sa = status(*left->Quest());
    const int sb = status(*right->Quest());
    if (sa != sb) return sa < sb;
    return ratio(*left->Quest()) > ratio(*right->Quest());
  });
  // Sorting the vector moves nothing in the scene; the sibling index carries the new order over to
  // the objects.
  for (size_t i = 0; i < shown; ++i)
    if (UIQuest* row = rows[i].get()) row->transform().SetSiblingIndex(static_cast<int>(i));
}

void UIQuestGroup::OnQuestClaimed(UIQuest* uiQuest) {
  onQuestClaimed(uiQuest);
  // Kept as the starting place for OnPointUpdated. The row calls this before it claims, so the
  // reference is set by the time the points change.
  questClaimed = Ref<UIQuest>(uiQuest);
}

void UIQuestGroup::OnPointUpdated(int lastPoint, int currentPoint) {
  const int n = currentPoint - lastPoint;
  platform::Image* icon = pointImage.get();
  UIQuest* row = questClaimed.get();
  platform::Text* from = row ? row->pointRewardText.get() : nullptr;
  // Points that fall or stay the same, such as a change from 30 to 0, start no flight. Neither
  // does a gain when the claimed row is gone or has no point label.
  if (n <= 0 || !pointProgress || !icon || !from) return;
  const platform::Vector3 destination = icon->transform().position();
  const platform::Vector3 start = from->transform().position();
  const platform::Vector3 scale = icon->transform().localScale * 0.5f;
  float delay = 0;
  // One object flies for each point gained: from 20 to 23, three objects start after 0, 1 and 2
  // times kPointStagger, and each takes kPointFlySeconds.
  for (int i = 0; i < n; ++i) {
    platform::GameObject* point = PoolSystem::RequireObject(icon->gameObject());
    if (!point) return;
    point->transform().SetParent(&transform(), true);
    // Scale and position are set on every use, because a pooled object may still have those of its
    // last flight.
    point->transform().localScale = scale;
    if (auto* rect = point->GetComponent<platform::RectTransform>()) rect->set_position(start);
    else point->transform().set_position(start);
    point->SetActive(true);
    Ref<UIQuestGroup> self(this);
    platform::Tweens::Move(point->transform(), destination, kPointFlySeconds)
        .SetDelay(delay)
        .OnComplete([self, flown = Ref<platform::GameObject>(point)] {
          // Point and screen are checked separately, since either may be gone when the tween ends.
          if (platform::GameObject* object = flown.get()) object->SetActive(false);
          UIQuestGroup* screen = self.get();
          SoundPlayer* sfx = screen ? screen->pointSfx.get() : nullptr;
          if (sfx && sfx->isActiveAndEnabled()) sfx->Play();
        });
    delay += kPointStagger;
  }
}

void UIQuestGroup::RemapReferences(const platform::CloneMap& map) {
  questContainer = map.Map(questContainer);
  refeshTimeText = map.Map(refeshTimeText);
  pointProgress = map.Map(pointProgress);
  pointImage = map.Map(pointImage);
  pointSfx = map.Map(pointSfx);
  questClaimed = map.Map(questClaimed);
  // The list holds references of its own, which have to be mapped as well.
  listContainer.RemapReferences(map);
}

}  // namespace zelko
