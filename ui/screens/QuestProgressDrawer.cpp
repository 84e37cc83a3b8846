/*
 * Shows quest progress in a drawer, one quest per opening. Updates from the player data are
 * filtered, queued in shared static state, and the drawer is opened if it is closed. OnOpen takes
 * the front quest and sets the bar to its earlier value, OnOpenFinished moves the bar to the
 * present value, and OnClose schedules another opening a frame later while quests remain. Init has
 * to run once the player data exists, or no updates arrive.
 */
#include "ui/screens/QuestProgressDrawer.h"

#include <string>

#include "platform/Application.h"
#include "platform/Connection.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/Localize.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/CoreHandler.h"
#include "player/Quest.h"
#include "player/UserQuest.h"

namespace zelko {

namespace {
struct Shared {
  // The quest taken by the latest opening. It is no longer in pendingQuests, and it stays set
  // after the drawer closes until another replaces it or a reset clears it.
  std::shared_ptr<Quest> currentQuest;
  std::vector<std::shared_ptr<Quest>> pendingQuests;
  // True while a reopening waits for the next frame; Open() then leaves the opening to that wait.
  bool openInNextFrame = false;
  platform::Connection questUpdated;
};
Shared& S() {
  // Built on first use, so code that runs during static initialization can reach it whatever the
  // order of the source files.
  static Shared s;
  return s;
}

// Clears the re-open flag however the frame's wait ends (the drawer gone or hidden meanwhile).
struct ReopenFlag {
  ReopenFlag() { S().openInNextFrame = true; }
  ~ReopenFlag() { S().openInNextFrame = false; }
  // Copying is ruled out because a copy's destructor would clear the flag while the wait is still
  // going on.
  ReopenFlag(const ReopenFlag&) = delete;
  ReopenFlag& operator=(const ReopenFlag&) = delete;
};

// A quest that has just advanced while still short of its requirement before the change (so the one
// that has just been completed counts, and one already complete does not).
bool Reported(const Quest& quest) {
  const auto detail = quest.GetDetail();
  // With a requirement of 10, a step from 7 to 10 is reported because lastValue is 7; once
  // lastValue is 10 the quest is left out. Silent and claimed quests are left out too.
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
const std::shared_ptr<Quest>& QuestProgressDrawer::CurrentQuest() { return S().currentQuest; }
bool QuestProgressDrawer::OpenInNextFrame() { return S().openInNextFrame; }

void QuestProgressDrawer::Init() {
  if (auto* quests = UserQuest::Ins()) S().questUpdated = quests->onQuestUpdated.Connect(&OnQuestUpdated);
}

void QuestProgressDrawer::Open(const std::vector<std::shared_ptr<Quest>>& quests) {
  auto& pending = S().pendingQuests;
  // Each quest finds room or is dropped: a batch never carries the list past its capacity.
  bool dropped = false;
  // Quests join in order and are not merged, so one that is updated twice can be queued twice.
  // With room for two, a batch of three adds the first two and drops the third, with one warning
  // for the batch.
  for (const auto& quest : quests) {
    if (pending.size() >= kCapacity) {
      dropped = true;
      break;
    }
    pending.push_back(quest);
  }
  if (dropped)
    platform::Log::Warning("PendingQuests reaches capacity (" + std::to_string(kCapacity) +
                           "). Perhaps game does not config Quest Progress Drawer.");
  Open();
}

void QuestProgressDrawer::Open() {
  if (S().pendingQuests.empty()) return;
  auto* drawer = platform::UIDrawer::Get(drawerName);
  // Without a configured drawer the queue is kept, so it can fill up over time and lead to the
  // capacity warning.
  if (!drawer) {
    platform::Log::Warning("QuestProgress does not configured!!");
    return;
  }
  // If the drawer is already showing a quest, nothing more is needed: OnClose finds the queued
  // ones and reopens it.
  if (drawer->isClosed() && !S().openInNextFrame) drawer->Open();
}

void QuestProgressDrawer::OnOpen() {
  BaseDrawer::OnOpen();
  auto& pending = S().pendingQuests;
  if (pending.empty()) return;
  // The pointer is copied out before the erase, which destroys the list's own entry.
  auto quest = pending.front();
  pending.erase(pending.begin());
  UpdateUI(std::move(quest));
}

void QuestProgressDrawer::UpdateUI(std::shared_ptr<Quest> quest) {
  S().currentQuest = std::move(quest);
  const auto& current = S().currentQuest;
  const auto detail = current ? current->Detail() : nullptr;
  if (!detail) return;
  if (platform::Localize* title = titleText.get()) title->SetTerm(detail->displayName);
  if (platform::Localize* description = descriptionText.get()) description->SetTerm(detail->description);
  if (platform::ProgressIndicator* bar = progressor.get()) {
    bar->set_minValue(0);
    bar->set_maxValue(static_cast<float>(current->RequireValue()));
    // Starts the bar at the value before the change, so that OnOpenFinished has a step to show,
    // such as 7 to 10 of 10.
    bar->SetValue(static_cast<float>(current->progress.lastValue), true);
  }
}

void QuestProgressDrawer::OnOpenFinished() {
  BaseDrawer::OnOpenFinished();
  const auto& current = S().currentQuest;
  if (platform::ProgressIndicator* bar = progressor.get(); bar && current)
    bar->SetValue(static_cast<float>(current->progress.value));
}

void QuestProgressDrawer::OnClose() {
  BaseDrawer::OnClose();
  S().openInNextFrame = false;
  if (S().pendingQuests.empty()) return;
  // The next quest in a fresh opening, a frame after this one has closed.
  StartCoroutine([]() -> platform::Task<void> {
    ReopenFlag flag;
    co_await platform::NextFrame();
    // Must be cleared before the call below, because Open() does not open the drawer while the
    // flag is set, and ReopenFlag's destructor runs only after that call.
    S().openInNextFrame = false;
    QuestProgressDrawer::Open();
  });
}

// A flag left set by an interrupted wait would keep Open() from opening the drawer again.
void QuestProgressDrawer::OnDisable() { S().openInNextFrame = false; }

void QuestProgressDrawer::RemapReferences(const platform::CloneMap& map) {
  BaseDrawer::RemapReferences(map);
  titleText = map.Map(titleText);
  descriptionText = map.Map(descriptionText);
  progressor = map.Map(progressor);
}

namespace {
// The initializer runs for its side effects at static initialization: it registers Init and a
// reset hook. The hook drops the subscription as well as the queue, so Init has to run again after
// a reset before updates are shown.
const bool kInstalled = [] {
  CoreHandler::services().initQuestProgress = &QuestProgressDrawer::Init;
  platform::Application::AddResetHook([] {
    S().questUpdated.Disconnect();
    S().pendingQuests.clear();
    S().currentQuest.reset();
    S().openInNextFrame = false;
  });
  return true;
}();
}  // namespace

}  // namespace zelko
