#pragma once
// The quests of one quest group: one row per quest in the player data's order (or by status), the time
// left until the group refreshes, the group's point bar, and the points a claim gives flying from the
// claimed row to the point icon.
#include <memory>

#include "core/ui/UIListContainer.h"
#include "core/util/Ids.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "ui/quests/UIQuest.h"

namespace platform {
class Image;
}

namespace zelko {

class BaseUserData;
class QuestGroup;
class SoundPlayer;
class TickInterval;
class UICountDownTime;
class UIQuestPointProgress;

class UIQuestGroup : public platform::Cloneable<UIQuestGroup> {
 public:
  static constexpr float kPointFlySeconds = 0.6f;
  static constexpr float kPointStagger = 0.1f;

  QuestGroupId groupId{-1};
  platform::Ref<platform::GameObject> questContainer;
  platform::Ref<UICountDownTime> refeshTimeText;       // optional
  bool statusSorting = false;
  bool autoConsumeReward = true;
  platform::Ref<UIQuestPointProgress> pointProgress;   // optional
  // Where flying points go, and what they are copies of.
  platform::Ref<platform::Image> pointImage;           // optional
  platform::Ref<SoundPlayer> pointSfx;                 // optional
  bool destroyRedundant = false;
  // The row claimed last.
  platform::Ref<UIQuest> questClaimed;
  UIListContainer<std::shared_ptr<Quest>, UIQuest> listContainer;
  platform::Event<UIQuest*> onQuestClaimed;

  // The tick timer on this object, added when missing.
  zelko::TickInterval* TickInterval();
  const std::shared_ptr<zelko::QuestGroup>& QuestGroup() const { return questGroup_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual void OnGroupRefeshed(BaseUserData* obj);
  virtual void OnGroupUpdated(BaseUserData* obj);
  virtual void OnQuestClaimed(UIQuest* uiQuest);
  virtual void OnPointUpdated(int lastPoint, int currentPoint);

  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void SortByStatus();

  std::shared_ptr<zelko::QuestGroup> questGroup_;
  struct Run {
    platform::Connection refreshed;
    platform::Connection updated;
    // Kept while disabled; ends with the screen.
    platform::Connection points;
    bool reportedMissing = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
