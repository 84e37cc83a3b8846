#pragma once
// The drawer that shows quest progress as it is made: the quests the player data reports as advanced
// wait in a shared list and are shown one per opening of the drawer named "QuestProgress".
#include <cstddef>
#include <memory>
#include <vector>

namespace zelko {

class Quest;

class QuestProgressDrawer {
 public:
  static constexpr const char* drawerName = "QuestProgress";
  static constexpr size_t kCapacity = 10;

  // Hooks the quests' update event; called once by the core handler's Init.
  static void Init();
  // Queues the quests and opens the drawer; drops them with a warning once the list is full.
  static void Open(const std::vector<std::shared_ptr<Quest>>& quests);
  // Opens the drawer when quests wait and it is closed; nothing while the list is empty.
  static void Open();

  // Oldest first.
  static const std::vector<std::shared_ptr<Quest>>& PendingQuests();
};

}  // namespace zelko
