/*
 * Makes popups from named templates and runs the show queue, with one state shared by all callers.
 * ShowPopup adds an entry and ShowHead starts the first one if it is hidden. After that the popups
 * drive the queue: the end of a hide arrives through AfterHidden and OnHidden, a destruction
 * through OnDestroy and Forget, and both bring on the next popup if the head left. Waiting popups
 * can also leave through Withdraw or HideAll. Handlers run in the middle of these steps, so popups
 * are held by references that are checked before use.
 */
#include "platform/ui/FlowPopup.h"

#include <algorithm>
#include <map>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

struct QueueEntry {
  Ref<UIPopup> popup;
  // Kept from the ShowPopup call until the popup's turn comes.
  bool instant = false;
};

struct PopupState {
  std::map<std::string, std::string> catalogue;
  std::vector<QueueEntry> queue;
  // Woken popups in waking order, queued or not; a queued popup is normally in both lists.
  std::vector<Ref<UIPopup>> live;
  Event<> queueUpdated;
  Ref<Canvas> master;
};

PopupState& State() {
  static PopupState state;
  static const bool hooked = [] {
    Application::AddResetHook([] {
      auto& s = State();
      s.queue.clear();
      s.live.clear();
      s.queueUpdated.Clear();
      s.master.reset();
    });
    return true;
  }();
  (void)hooked;
  return state;
}

// Compares raw pointers, so Forget can ask about a popup that is being destroyed.
bool InQueue(const UIPopup* popup) {
  const auto& q = State().queue;
  return std::any_of(q.begin(), q.end(), [popup](const QueueEntry& e) { return e.popup.raw() == popup; });
}

// Drops entries whose popup is gone; true when any went.
bool PruneQueue() {
  auto& q = State().queue;
  const size_t before = q.size();
  std::erase_if(q, [](const QueueEntry& e) { return !e.popup; });
  return q.size() != before;
}

// The first queued popup goes on screen when it is not there yet.
void ShowHead() {
  PruneQueue();
  auto& q = State().queue;
  if (q.empty()) return;
  // Copied, because Show raises events whose handlers may change the queue and leave a reference
  // into it dangling.
  const QueueEntry head = q.front();
  // A head already on screen is left alone, so this can be called after any change to the queue.
  if (auto* p = head.popup.get(); p && p->isHidden()) p->Show(head.instant);
}

}  // namespace

// ---- UIPopup ----

UIPopup::UIPopup() {
  showAnimation.scaleFrom = {0.8f, 0.8f, 1};
  hideAnimation.scaleFrom = {0.8f, 0.8f, 1};
}

bool UIPopup::addedToQueue() const { return InQueue(this); }

void UIPopup::Awake() {
  UIFlowElement::Awake();
  UIPopupManager::Track(this);
}

void UIPopup::OnDestroy() {
  ending_.autoHide.Kill();
  UIPopupManager::Forget(this);
}

void UIPopup::Hide(bool instantAction) {
  if (IsDestroyed()) return;
  if (isHidden()) {
    // Only a popup that was waiting is destroyed here. One fresh from GetPopup and not queued
    // stays as it is, even with destroyAfterHide set.
    if (UIPopupManager::Withdraw(this) && destroyAfterHide && !ending_.finished) {
      ending_.finished = true;
      Destroy(gameObject());
    }
    return;
  }
  UIFlowElement::Hide(instantAction);
}

void UIPopup::AfterShown() {
  if (!autoHideAfterShow) return;
  // Drops a timer left from an earlier show, so the delay counts from this one.
  ending_.autoHide.Kill();
  Ref<UIPopup> self(this);
  ending_.autoHide = Tweens::DelayedCall(
      autoHideAfterShowDelay,
      [self] {
        // Does nothing if the popup is already hiding or hidden when the timer fires.
        if (auto* s = self.get(); s && s->isVisible()) s->Hide();
      },
      ignoreTimeScale);
}

void UIPopup::AfterHidden() {
  ending_.autoHide.Kill();
  ending_.autoHide = {};
  Ref<UIPopup> self(this);
  // The queue moves on before this popup is destroyed, so the Forget that follows its destruction
  // finds no entry and does not advance the queue again. Handlers run here too, hence the check
  // after it.
  UIPopupManager::OnHidden(this);
  if (!self) return;
  if (destroyAfterHide && !ending_.finished) {
    // Set before Destroy, so CanShow refuses a show from here on and the popup is not destroyed
    // twice.
    ending_.finished = true;
    Destroy(gameObject());
  }
}

// ---- UIPopupManager ----

void UIPopupManager::AddToDatabase(const std::string& popupName, const std::string& templatePath) {
  if (popupName.empty() || templatePath.empty()) {
    Log::Error("UIPopupManager: a popup needs a name and a template path");
    return;
  }
  // A name already in the catalogue gets the new path; popups already made are not touched.
  State().catalogue[popupName] = templatePath;
}

void UIPopupManager::RegisterTemplate(const std::string& popupName, ObjectTemplates::Builder builder) {
  if (popupName.empty() || !builder) {
    Log::Error("UIPopupManager: a popup template needs a name and a builder");
    return;
  }
  const std::string path = "UIPopups/" + popupName;
  ObjectTemplates::Register(path, std::move(builder));
  AddToDatabase(popupName, path);
}

void UIPopupManager::RemoveFromDatabase(const std::string& popupName) { State().catalogue.erase(popupName); }

bool UIPopupManager::Contains(const std::string& popupName) { return State().catalogue.count(popupName) > 0; }

UIPopup* UIPopupManager::GetPopup(const std::string& popupName) {
  auto& s = State();
  auto it = s.catalogue.find(popupName);
  if (it == s.catalogue.end()) return nullptr;
  GameObject* original = ObjectTemplates::Load(it->second);
  if (!original) {
    Log::Error("UIPopupManager: popup '" + popupName + "' names the template '" + it->second +
               "', which is not registered or failed to build");
    return nullptr;
  }
  auto* model = original->GetComponent<UIPopup>();
  if (!model) {
    Log::Error("UIPopupManager: the template of popup '" + popupName + "' has no UIPopup on its root");
    return nullptr;
  }
  Canvas* canvas = masterCanvas();
  if (!canvas) return nullptr;
  // The template itself stays unshown; each call makes a separate copy.
  UIPopup* popup = Instantiate(model, canvas->gameObject());
  if (!popup) return nullptr;
  popup->popupName = popupName;
  return popup;
}

void UIPopupManager::ShowPopup(UIPopup* popup, bool addToPopupQueue, bool instantAction) {
  if (!IsAlive(popup)) {
    Log::Error("UIPopupManager: cannot show a missing or destroyed popup");
    return;
  }
  if (!addToPopupQueue) {
    popup->Show(instantAction);
    return;
  }
  if (InQueue(popup)) {
    Log::Warning("UIPopupManager: popup '" + popup->popupName + "' is already in the queue");
    return;
  }
  State().queue.push_back({Ref<UIPopup>(popup), instantAction});
  // Runs before the update event, so handlers see a new head already on its way in. With A on
  // screen, adding B changes nothing on screen and B waits.
  ShowHead();
  State().queueUpdated.Invoke();
}

void UIPopupManager::HideAll(bool instantAction) {
  auto& s = State();
  // The waiting ones go first, so hiding the one on screen brings no next one.
  std::vector<Ref<UIPopup>> withdrawn;
  for (const auto& e : s.queue)
    if (auto* p = e.popup.get(); p && p->isHidden()) withdrawn.push_back(e.popup);
  if (!withdrawn.empty()) {
    // Leaves the entries of popups on screen; those go through OnHidden once their hide ends.
    std::erase_if(s.queue, [](const QueueEntry& e) { return !e.popup || e.popup->isHidden(); });
    s.queueUpdated.Invoke();
    for (auto& ref : withdrawn)
      if (auto* p = ref.get(); p && p->destroyAfterHide && !p->ending_.finished) {
        p->ending_.finished = true;
        Destroy(p->gameObject());
      }
  }
  // A copy, because handlers run by Hide may wake or destroy popups and so change the list.
  const auto live = s.live;
  for (const auto& ref : live)
    if (auto* p = ref.get(); p && p->isOnScreen()) p->Hide(instantAction);
}

int UIPopupManager::QueueCount() {
  PruneQueue();
  return static_cast<int>(State().queue.size());
}

std::vector<UIPopup*> UIPopupManager::PopupQueue() {
  std::vector<UIPopup*> out;
  for (const auto& e : State().queue)
    if (auto* p = e.popup.get()) out.push_back(p);
  return out;
}

UIPopup* UIPopupManager::CurrentQueuePopup() {
  PruneQueue();
  const auto& q = State().queue;
  if (q.empty()) return nullptr;
  auto* head = q.front().popup.get();
  // Also null when the head is queued but still hidden, as when CanShow refused it.
  return head && head->isOnScreen() ? head : nullptr;
}

Event<>& UIPopupManager::OnPopupQueueUpdated() { return State().queueUpdated; }

std::vector<UIPopup*> UIPopupManager::VisiblePopups() {
  std::vector<UIPopup*> out;
  for (const auto& ref : State().live)
    if (auto* p = ref.get(); p && p->isOnScreen()) out.push_back(p);
  return out;
}

UIPopup* UIPopupManager::GetVisiblePopup(const std::string& popupName) {
  for (auto* p : VisiblePopups())
    if (p->popupName == popupName) return p;
  return nullptr;
}

Canvas* UIPopupManager::masterCanvas() {
  auto& s = State();
  if (auto* c = s.master.get()) return c;
  if (auto* found = GameObject::Find("MasterCanvas"))
    if (auto* c = found->GetComponent<Canvas>()) {
      s.master = Ref<Canvas>(c);
      return c;
    }
  auto* object = GameObject::Create("MasterCanvas");
  RectTransform::Of(object);
  auto* c = object->AddComponent<Canvas>();
  s.master = Ref<Canvas>(c);
  return c;
}

void UIPopupManager::SetMasterCanvas(Canvas* canvas) { State().master = Ref<Canvas>(canvas); }

void UIPopupManager::Track(UIPopup* popup) {
  auto& live = State().live;
  std::erase_if(live, [](const Ref<UIPopup>& r) { return !r; });
  live.push_back(Ref<UIPopup>(popup));
}

void UIPopupManager::Forget(UIPopup* popup) {
  auto& s = State();
  std::erase_if(s.live, [popup](const Ref<UIPopup>& r) { return !r || r.raw() == popup; });
  if (!InQueue(popup)) return;
  // Read before the erase, which would put another entry in front; the InQueue check ensures there
  // is a front.
  const bool wasHead = s.queue.front().popup.raw() == popup;
  std::erase_if(s.queue, [popup](const QueueEntry& e) { return e.popup.raw() == popup; });
  // With A, B and C queued, destroying A shows B, while destroying B leaves A on screen.
  if (wasHead) ShowHead();
  s.queueUpdated.Invoke();
}

void UIPopupManager::OnHidden(UIPopup* popup) {
  auto& s = State();
  if (!InQueue(popup)) return;
  const bool wasHead = s.queue.front().popup.raw() == popup;
  std::erase_if(s.queue, [popup](const QueueEntry& e) { return e.popup.raw() == popup; });
  // The hidden popup must be out of the queue by now, or ShowHead would show it again.
  if (wasHead) ShowHead();
  s.queueUpdated.Invoke();
}

// The result tells Hide whether the popup was waiting, which decides whether it may be destroyed.
bool UIPopupManager::Withdraw(UIPopup* popup) {
  auto& s = State();
  if (!InQueue(popup)) return false;
  std::erase_if(s.queue, [popup](const QueueEntry& e) { return e.popup.raw() == popup; });
  s.queueUpdated.Invoke();
  return true;
}

}  // namespace platform
