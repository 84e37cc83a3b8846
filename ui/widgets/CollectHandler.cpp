/*
 * Shows collect requests held by the CollectingManager as flying icons. OnNotify and
 * OnQueueUpdated lead through CanPlayCollect to PlayAnim, which asks the manager for a request and
 * passes it to DoPlay. That raises OnStart and starts the layout, whose arrivals come back through
 * onAnimDone to OnAnimDone until the share reaches 1 and OnEnd is raised. The currency, item and
 * stat handlers look up their own kind of request in PlayAnim; currency and stat also move a
 * displayed number with each arrival.
 */
#include "ui/widgets/CollectHandler.h"

#include <cstdio>

#include "core/audio/SoundPlayer.h"
#include "platform/Log.h"
#include "platform/ui/FlowPopup.h"
#include "player/UICurrency.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "ui/widgets/AnimConfig.h"
#include "ui/widgets/UIUserTexts.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;

bool CollectHandler::CanPlayCollect() const {
  CollectingManager* manager = CollectingManager::Ins();
  if (!manager || !manager->AllowCollect()) return false;
  // Unless the manager allows collects over popups, the popup queue must be empty. A refusal here
  // is not final, because OnQueueUpdated asks again whenever the queue changes.
  return manager->AllowPopupCollect() || platform::UIPopupManager::QueueCount() == 0;
}

void CollectHandler::OnNotify(IObservable*, const std::vector<std::string>&) {
  if (CanPlayCollect()) PlayAnim();
}

void CollectHandler::OnQueueUpdated() {
  if (CanPlayCollect()) PlayAnim();
}

void CollectHandler::PlayAnim() {
  CollectingManager* manager = CollectingManager::Ins();
  if (!manager) return;
  if (auto list = manager->Find(type, true)) DoPlay(*list);
}

void CollectHandler::DoPlay(const std::shared_ptr<CollectRequest>& request) {
  // The start sound and OnStart come before the first unit is spawned, so listeners can set
  // themselves up before any arrival.
  BeginPlay();
  PlayCollect(request.get());
}

void CollectHandler::BeginPlay() {
  PlaySound(startSfx);
  OnStart();
}

void CollectHandler::PlaySound(const Ref<SoundPlayer>& sound) {
  if (SoundPlayer* s = sound.get()) s->Play();
}

void CollectHandler::PlayCollect(const CollectRequest* request) {
  if (!request) return;
  AnimConfig* layout = animConfig.get();
  if (!layout) {
    if (!run_.loggedNoLayout)
      platform::Log::Error("CollectHandler: " + gameObject()->name() + " has no flying-icon layout; its collects are not shown");
    run_.loggedNoLayout = true;
    return;
  }
  // The layout holds a single callback, so when several handlers share one layout the one about to
  // play must take it over, or the arrivals would go to another handler.
  ClaimLayout();
  layout->set_Icon(request->icon);
  // A request without a template clears the one left by an earlier request; otherwise its units
  // would be copies of that template instead of its icon.
  layout->set_Prefab(request->prefab.value_or(PrefabRef{}));
  layout->Collect(request->amount);
}

void CollectHandler::OnAnimDone(int32_t count, float percent) {
  PlaySound(collectSfx);
  OnProcess(count, percent);
  // The share is exactly 1 when the last unit lands, as with 4 of 4, so the end is raised by that
  // arrival.
  if (percent >= 1) OnEnd();
}

void CollectHandler::HandleCollectingEnd() { OnEnd(); }

void CollectHandler::ClaimLayout() {
  if (AnimConfig* layout = animConfig.get())
    layout->onAnimDone = [self = Ref<CollectHandler>(this)](int32_t count, float percent) {
      // OnAnimDone is reached through the handler's own type, so the currency and stat versions
      // run from this one callback.
      if (CollectHandler* handler = self.get()) handler->OnAnimDone(count, percent);
    };
}

void CollectHandler::Awake() {
  executer.Bind(this);
  ClaimLayout();
  if (CollectingManager* manager = CollectingManager::Ins()) manager->AddHandler(this);
}

void CollectHandler::OnEnable() {
  // Both connections last only from enable to disable, so a disabled handler starts no collect
  // from a notification.
  run_.queue = platform::UIPopupManager::OnPopupQueueUpdated().Connect([self = Ref<CollectHandler>(this)] {
    if (CollectHandler* handler = self.get()) handler->OnQueueUpdated();
  });
  if (CollectingManager* manager = CollectingManager::Ins()) run_.collecting = manager->Connect(this, type);
}

void CollectHandler::OnDisable() {
  run_.queue.Disconnect();
  run_.collecting.Disconnect();
}

void CollectHandler::Reset() {
  // A layout already chosen is kept; the search, which includes inactive children, only fills an
  // empty reference.
  if (animConfig) return;
  if (auto* object = gameObject())
    if (auto* found = object->GetComponentInChildren<AnimConfig>(true)) animConfig = Ref<AnimConfig>(found);
}

std::shared_ptr<platform::Component> CollectHandler::CloneComponent() const { return platform::CloneByCopy(*this); }

void CollectHandler::RemapReferences(const platform::CloneMap& map) {
  animConfig = map.Map(animConfig);
  startSfx = map.Map(startSfx);
  collectSfx = map.Map(collectSfx);
  // Handlers added in code stay with the original.
  OnStart = platform::Event<>();
  OnEnd = platform::Event<>();
  OnProcess = platform::Event<int32_t, float>();
}

// ---- currency ----

void CollectCurrencyHandler::OnEnable() {
  // The counter learns of the handler before the base connects, as a waiting request may play
  // during that call. OnDisable undoes the two steps in reverse order.
  if (UICurrency* counter = uiCurrency.get()) counter->set_CollectHandlerListening(true);
  CollectHandler::OnEnable();
}

void CollectCurrencyHandler::OnDisable() {
  CollectHandler::OnDisable();
  if (UICurrency* counter = uiCurrency.get()) counter->set_CollectHandlerListening(false);
}

void CollectCurrencyHandler::PlayAnim() {
  UICurrency* counter = uiCurrency.get();
  CollectingManager* manager = CollectingManager::Ins();
  if (!counter || !manager) return;
  auto request = manager->FindCurrency(counter->currencyId.id, true);
  if (!request) return;
  // The counter is set to its last value before any icon flies, so the arrivals have a starting
  // point to count up from.
  counter->ShowLastValue();
  DoPlay(request);
}

void CollectCurrencyHandler::OnAnimDone(int32_t count, float percent) {
  // This version does not call the base one, so it plays the sound and raises the end itself.
  PlaySound(collectSfx);
  if (UICurrency* counter = uiCurrency.get()) {
    counter->ShowLastValueWithPercent(percent);
    if (auto currency = counter->Currency()) currency->set_NewValueChanged(false);
  }
  if (UserCurrency* wallet = UserCurrency::Ins()) wallet->dirty = true;
  if (percent >= 1) OnEnd();
}

void CollectCurrencyHandler::RemapReferences(const platform::CloneMap& map) {
  CollectHandler::RemapReferences(map);
  uiCurrency = map.Map(uiCurrency);
}

// ---- item ----

void CollectItemHandler::PlayAnim() {
  CollectingManager* manager = CollectingManager::Ins();
  if (!manager) return;
  auto found = manager->FindItems(itemType.id, true);
  // The lookup can give no result or an empty one; both leave the handler idle, without a start
  // sound or event.
  if (found && !found->empty()) DoPlay(*found);
}

// ---- stat ----

void CollectStatHandler::OnEnable() {
  // The stat is known before the base enable plays what waited.
  if (UIUserStat* text = uiUserStat.get(); text && text->stat.id != -1) statId = text->stat;
  CollectHandler::OnEnable();
  if (statId.id == -1) return;
  // Reading the baseline at each enable means that changes made while the handler was disabled are
  // not taken for gains.
  currentValue = lastValue = UserData::Stat(statId.id).AsInt();
  if (UserData* profile = UserData::Ins())
    watch_.stat = ConnectHandler(*profile, statId.ToString(), [self = Ref<CollectStatHandler>(this)](BaseUserData*) {
      if (CollectStatHandler* handler = self.get()) handler->OnStatChanged();
    });
}

void CollectStatHandler::OnDisable() {
  CollectHandler::OnDisable();
  watch_.stat.Disconnect();
}

void CollectStatHandler::OnStatChanged() {
  const int32_t now = UserData::Stat(statId.id).AsInt();
  // Going from 10 to 15 gives lastValue 10, diff 5 and currentValue 15. A drop to 12 then gives
  // diff -3 and stops below, but the baseline has already moved, so the next rise is measured from
  // 12.
  lastValue = currentValue;
  diff = now - currentValue;
  currentValue = now;
  if (diff <= 0) return;
  AnimConfig* layout = animConfig.get();
  if (!layout || !layout->isActiveAndEnabled()) return;
  CollectingManager* manager = CollectingManager::Ins();
  if (!manager || manager->FindStat(statId.id, false)) return;
  // One request a frame: a second rise before the first is queued is left out, as one already pending is.
  if (watch_.queueing.IsPending()) return;
  // The text goes back to the value before the gain, so the number rises with the icons and not
  // ahead of them.
  if (UIUserStat* text = uiUserStat.get()) text->UpdateText(std::to_string(lastValue));
  // A frame later, with the gain as it is then.
  watch_.queueing = executer.DelayFrames(1, [self = Ref<CollectStatHandler>(this)] {
    CollectStatHandler* handler = self.get();
    CollectingManager* queue = CollectingManager::Ins();
    if (handler && queue) queue->AddRequest(std::make_shared<CollectStat>(handler->statId.id, handler->diff), true);
  });
}

void CollectStatHandler::PlayAnim() {
  CollectingManager* manager = CollectingManager::Ins();
  if (!manager || statId.id == -1) return;
  if (auto request = manager->FindStat(statId.id, true)) DoPlay(request);
}

void CollectStatHandler::OnAnimDone(int32_t count, float percent) {
  CollectHandler::OnAnimDone(count, percent);
  UIUserStat* text = uiUserStat.get();
  if (!text) return;
  // General format, up to 7 significant digits: 12, 12.5, 11.66667.
  char shown[32];
  // The value runs from lastValue to lastValue + diff. With 10, a gain of 5 and 4 units, the
  // arrivals show 11.25, 12.5, 13.75 and 15.
  std::snprintf(shown, sizeof shown, "%.7G",
                static_cast<double>(static_cast<float>(diff) * percent + static_cast<float>(lastValue)));
  text->UpdateText(shown);
}

void CollectStatHandler::RemapReferences(const platform::CloneMap& map) {
  CollectHandler::RemapReferences(map);
  uiUserStat = map.Map(uiUserStat);
}

}  // namespace zelko
