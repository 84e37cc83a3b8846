#pragma once
// Popups of the UI flow: a catalogue of popups by name (each made from an object template), a show
// queue that keeps one queued popup on screen at a time, in order, and popups shown at once beside it.
//
// The queue holds the queued popups in order; its first one is the one on screen, from the start of
// its show until the end of its hide. When that one has hidden (or is destroyed) it leaves the queue
// and the next one shows. Every change of the queue raises OnPopupQueueUpdated.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"
#include "platform/ui/FlowElement.h"

namespace platform {

class Canvas;

class UIPopup : public UIFlowElement {
 public:
  UIPopup();

  // The catalogue name it was made under.
  std::string popupName;
  // Hides by itself this long after its show has finished (counted like its animations).
  bool autoHideAfterShow = false;
  float autoHideAfterShowDelay = 3;
  // A hidden popup is done with: it is destroyed.
  bool destroyAfterHide = true;

  // In the queue, waiting or on screen.
  bool addedToQueue() const;

  // A popup still waiting in the queue is taken out of it (and destroyed when destroyAfterHide)
  // without any event; one on screen hides as any element does.
  void Hide(bool instantAction = false) override;

  void Awake() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UIPopup)

 protected:
  bool CanShow() const override { return !ending_.finished; }
  void AfterShown() override;
  void AfterHidden() override;

 private:
  friend class UIPopupManager;
  struct Ending {
    Tween autoHide;
    bool finished = false;  // hidden for good, waiting to be destroyed
  };
  NotCopied<Ending> ending_;
};

class UIPopupManager {
 public:
  // ---- catalogue (kept across engine resets, like the templates it names) ----
  // The popup `popupName` is made from the object template at `templatePath`, whose root carries a UIPopup.
  static void AddToDatabase(const std::string& popupName, const std::string& templatePath);
  // Registers `builder` as the template "UIPopups/<popupName>" and catalogues it.
  static void RegisterTemplate(const std::string& popupName, ObjectTemplates::Builder builder);
  static void RemoveFromDatabase(const std::string& popupName);
  static bool Contains(const std::string& popupName);

  // A new, hidden instance of the popup registered under the name, under the master canvas; nullptr
  // when none is registered (nothing logged: the caller reports it) or its template is unusable (logged).
  static UIPopup* GetPopup(const std::string& popupName);

  // Shows at once, or through the queue with `addToPopupQueue`.
  static void ShowPopup(UIPopup* popup, bool addToPopupQueue, bool instantAction = false);
  // Empties the queue of the popups still waiting (destroying those meant to be destroyed) and hides every
  // popup on screen.
  static void HideAll(bool instantAction = false);

  static int QueueCount();
  static std::vector<UIPopup*> PopupQueue();
  // The queued popup on screen, or nullptr.
  static UIPopup* CurrentQueuePopup();
  static Event<>& OnPopupQueueUpdated();

  // Popups showing, visible or hiding, queued or not, in the order they were made.
  static std::vector<UIPopup*> VisiblePopups();
  // The first popup on screen with this name.
  static UIPopup* GetVisiblePopup(const std::string& popupName);

  // The canvas popups are made under: the one set, else a root object "MasterCanvas" with a Canvas in
  // the loaded scenes, else a new one of that name (an overlay canvas in the active scene).
  static Canvas* masterCanvas();
  static void SetMasterCanvas(Canvas* canvas);

 private:
  friend class UIPopup;
  static void Track(UIPopup* popup);
  static void Forget(UIPopup* popup);
  static void OnHidden(UIPopup* popup);
  static bool Withdraw(UIPopup* popup);
};

}  // namespace platform
