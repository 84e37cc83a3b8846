#pragma once
// The drawer that shows quest progress as it is made: the quests the player data reports as advanced
// wait in a shared list and are shown one per opening of the drawer named "QuestProgress": the quest's
// name and description, and a bar that moves from the old progress to the new one.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/ui/BaseDrawer.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Localize;
class ProgressIndicator;
}  // namespace platform

namespace zelko {

class Quest;

class QuestProgressDrawer : public platform::Cloneable<QuestProgressDrawer, BaseDrawer> {
 public:
  static constexpr const char* drawerName = "QuestProgress";
  static constexpr size_t kCapacity = 10;

  platform::Ref<platform::Localize> titleText;              // optional
  platform::Ref<platform::Localize> descriptionText;        // optional
  platform::Ref<platform::ProgressIndicator> progressor;    // optional

  // Hooks the quests' update event; called once by the core handler's Init.
  static void Init();
  // Queues the quests, oldest first, and opens the drawer; once the list is full, the rest are dropped
  // with a warning.
  static void Open(const std::vector<std::shared_ptr<Quest>>& quests);
  // Opens the drawer when quests wait and it is closed; nothing while the list is empty.
  static void Open();

  // Oldest first.
  static const std::vector<std::shared_ptr<Quest>>& PendingQuests();
  // The quest shown now.
  static const std::shared_ptr<Quest>& CurrentQuest();
  static bool OpenInNextFrame();

  void OnOpen() override;
  void OnOpenFinished() override;
  void OnClose() override;
  virtual void UpdateUI(std::shared_ptr<Quest> quest);

  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace zelko
