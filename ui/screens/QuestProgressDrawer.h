#pragma once
// The drawer that shows quest progress as it is made.
namespace zelko {

class QuestProgressDrawer {
 public:
  // Opens the drawer when quest-progress entries are queued; nothing while the queue is empty.
  static void Open();
};

}  // namespace zelko
