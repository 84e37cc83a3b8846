#include "ui/screens/QuestProgressDrawer.h"

#include <string>

#include "platform/Application.h"
#include "platform/Connection.h"
#include "platform/Log.h"
#include "platform/ui/FlowDrawer.h"
#include "player/CoreHandler.h"
#include "player/Quest.h"
#include "player/UserQuest.h"

namespace zelko {

namespace {
struct Shared {
  std::vector<std::shared_ptr<Quest>> pendingQuests;
  platform::Connection questUpdated;
};
Shared& S() {
  static Shared s;
  return s;
}

// A quest that has just advanced while still short of its requirement before the change (so the one
// that has just been completed counts, and one already complete does not).
bool Reported(const Quest& quest) {
  const auto detail = quest.GetDetail();
  return detail && !quest.Claimed() && !detail->silent && quest.progress.lastValue < quest.RequireValue();
}

void OnQuestUpdated(const UserQuest::QuestList& quests) {
  std::vector<std::shared_ptr<Quest>> shown;
  for (const auto& quest : quests)
    if (quest && Reported(*quest)) shown.push_back(quest);
  if (!shown.empty()) QuestProgressDrawer::Open(shown);
}
}  // namespace

const std::vector<std::shared_ptr<Quest>>& QuestProgressDrawer::PendingQuests() { return S().pendingQuests; }

void QuestProgressDrawer::Init() {
  if (auto* quests = UserQuest::Ins()) S().questUpdated = quests->onQuestUpdated.Connect(&OnQuestUpdated);
}

void QuestProgressDrawer::Open(const std::vector<std::shared_ptr<Quest>>& quests) {
  auto& pending = S().pendingQuests;
  if (pending.size() >= kCapacity) {
    platform::Log::Warning("PendingQuests reaches capacity (" + std::to_string(kCapacity) +
                           "). Perhaps game does not config Quest Progress Drawer.");
    return;
  }
  pending.insert(pending.end(), quests.begin(), quests.end());
  Open();
}

void QuestProgressDrawer::Open() {
  if (S().pendingQuests.empty()) return;
  auto* drawer = platform::UIDrawer::Get(drawerName);
  if (!drawer) {
    platform::Log::Warning("QuestProgress does not configured!!");
    return;
  }
  if (drawer->isClosed()) drawer->Open();
}

namespace {
const bool kInstalled = [] {
  CoreHandler::services().initQuestProgress = &QuestProgressDrawer::Init;
  platform::Application::AddResetHook([] {
    S().questUpdated.Disconnect();
    S().pendingQuests.clear();
  });
  return true;
}();
}  // namespace

}  // namespace zelko
