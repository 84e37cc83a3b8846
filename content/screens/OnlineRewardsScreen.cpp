// The online-time reward screens on the shipped ladder: the main-screen button with the next slot's
// reward and countdown (the day's first ready tap opens the list below, the next one claims), and the
// list of the day's slots with the time until they refresh; a tap on the current slot claims it.
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Localize.h"
#include "player/UserOnlineReward.h"
#include "ui/screens/UIOnlineReward.h"
#include "ui/widgets/UIReward.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;
using platform::TextAnchor;

const platform::Color kDark{0.12f, 0.1f, 0.05f, 1};
const platform::Color kRow{0.19f, 0.24f, 0.48f, 1};

// The button of the main screen; its taps that claim nothing say why on the status line.
class OnlineButton : public zelko::UIOnlineRewardButton {
 public:
  Ref<Text> status;
  void OnNotify(zelko::IObservable* data, const std::vector<std::string>& scopes) override {
    UIOnlineRewardButton::OnNotify(data, scopes);
    if (Text* line = status.get()) line->set_text("Stay in the game to earn rewards.");
  }
  void HandleOnClick() override {
    Text* line = status.get();
    if (!line) return;
    line->set_text(Remaining() > 0 ? "Not yet: the reward is still counting."
                                   : "Today's rewards are below. Tap again to claim.");
  }
};

// The day's list: each slot view is named after its slot ("Slot7001"), for tests and tools.
class NamedSlots : public zelko::UIOnlineRewardController {
 public:
  void OnNotify(zelko::IObservable* data, const std::vector<std::string>& scopes) override {
    UIOnlineRewardController::OnNotify(data, scopes);
    zelko::UserOnlineReward* online = zelko::UserOnlineReward::Ins();
    const auto current = online ? online->CurrentReward() : nullptr;
    for (const auto& ref : onlineRewardContainer.UIList) {
      zelko::UIOnlineReward* view = ref.get();
      if (!view || !view->OnlineReward) continue;
      view->gameObject()->set_name("Slot" + std::to_string(view->OnlineReward->id));
      // Every view is handed the current slot's time; only that slot shows it, as a later slot's own
      // time starts only when the one before it is claimed, and a claimed slot waits for nothing.
      if (view->OnlineReward != current)
        if (zelko::UICountDownTime* countdown = view->countDownTime.get()) countdown->gameObject()->SetActive(false);
    }
  }
  // The button above shows "ready" in the frame its countdown reaches 0; the current row follows in
  // that frame too, instead of showing 00:00 until its countdown's next tick.
  void LateUpdate() override {
    for (const auto& ref : onlineRewardContainer.UIList) {
      zelko::UIOnlineReward* view = ref.get();
      zelko::UICountDownTime* countdown = view ? view->countDownTime.get() : nullptr;
      if (countdown && countdown->gameObject()->activeSelf() && countdown->Seconds() <= 0) view->HandleEndCountdown();
    }
  }
};

// A reward's icon with its amount beside it.
zelko::UIReward* RewardView(GameObject* parent, float left, float top) {
  auto* object = GameObject::Create("Reward", parent);
  kit::TopLeft(object, left, top, {210, 80});
  auto* view = object->AddComponent<zelko::UIReward>();
  auto* picture = GameObject::Create("Icon", object);
  kit::TopLeft(picture, 0, 8, {64, 64});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  view->icon->raycastTarget = false;
  view->amountText = Ref<Text>(kit::Caption("Amount", object, 72, 0, {138, 80}, "", 28, TextAnchor::MiddleLeft, kit::kGold));
  view->prefixX = true;
  return view;
}

// A countdown with a word before it: `word` then the time.
zelko::UICountDownTime* Countdown(GameObject* parent, const std::string& name, float left, float top, float width,
                                  const std::string& word, int size) {
  auto* object = GameObject::Create(name, parent);
  kit::TopLeft(object, left, top, {width, 48});
  kit::Caption("Word", object, 0, 0, {width * 0.45f, 48}, word, size - 4, TextAnchor::MiddleLeft, kit::kMuted);
  auto* time = kit::Caption("Time", object, width * 0.45f, 0, {width * 0.55f, 48}, "", size, TextAnchor::MiddleLeft,
                            kit::kGold);
  object->AddComponent<zelko::TickInterval>();
  auto* countdown = object->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(time);
  return countdown;
}

GameObject* Badge(GameObject* parent, const std::string& name, float left, float top, platform::Vector2 size,
                  const std::string& text, const std::string& sprite, platform::Color back, platform::Color ink) {
  auto* node = GameObject::Create(name, parent);
  kit::TopLeft(node, left, top, size);
  AddImage(node, sprite, back)->raycastTarget = false;
  AddText(Stretch("Label", node), text, 28, TextAnchor::MiddleCenter, ink)->raycastTarget = false;
  return node;
}

void BuildButton(GameObject* body) {
  auto* card = kit::Card("Button", body, 24, 290, "Online reward");
  auto* object = GameObject::Create("OnlineButton", card);
  kit::TopLeft(object, 28, 76, {616, 150});
  object->SetActive(false);
  auto* highlight = GameObject::Create("Highlight", object);
  kit::TopLeft(highlight, -6, -6, {628, 162});
  AddImage(highlight, "w_row", kit::kGold)->raycastTarget = false;
  auto* face = GameObject::Create("Face", object);
  kit::TopLeft(face, 0, 0, {616, 150});
  auto* image = AddImage(face, "w_row", kRow);
  auto* pressed = object->AddComponent<platform::Button>();
  pressed->targetGraphic = Ref<platform::Graphic>(image);
  auto* widget = object->AddComponent<OnlineButton>();
  widget->button = Ref<platform::Button>(pressed);
  widget->highlightNode = Ref<GameObject>(highlight);
  widget->reward = Ref<zelko::UIReward>(RewardView(object, 24, 35));
  widget->countDownTime = Ref<zelko::UICountDownTime>(Countdown(object, "Countdown", 250, 51, 340, "Next in", 34));
  widget->openNode = Ref<GameObject>(Badge(object, "Open", 250, 39, {340, 72}, "Ready! Tap to open", "w_pill",
                                           kit::kGold, kDark));
  widget->claimNode = Ref<GameObject>(Badge(object, "Claim", 250, 39, {340, 72}, "Tap to claim!", "w_pill",
                                            kit::kGold, kDark));
  widget->status = Ref<Text>(kit::Caption("Status", card, 28, 236, {616, 44}, "Stay in the game to earn rewards.", 26,
                                          TextAnchor::MiddleLeft, kit::kMuted));
  object->SetActive(true);
}

// One slot of the list: its reward, its minutes, the countdown of the current slot, and its marks.
void BuildSlot(GameObject* list) {
  auto* row = GameObject::Create("Slot", list);
  kit::TopLeft(row, 0, 0, {616, 116});
  // The row takes the taps; the frame of the current slot is drawn behind its face.
  auto* catcher = AddImage(row, "w_row", {0, 0, 0, 0.001f});
  auto* highlight = GameObject::Create("Highlight", row);
  kit::TopLeft(highlight, -4, -4, {624, 124});
  AddImage(highlight, "w_row", kit::kGold)->raycastTarget = false;
  auto* face = GameObject::Create("Face", row);
  kit::TopLeft(face, 0, 0, {616, 116});
  AddImage(face, "w_row", kRow)->raycastTarget = false;
  // Whether a slot can be claimed shows on its Claim mark, not as a tint of its face.
  auto* pressed = row->AddComponent<platform::Button>();
  pressed->targetGraphic = Ref<platform::Graphic>(catcher);
  auto* view = row->AddComponent<zelko::UIOnlineReward>();
  view->button = Ref<platform::Button>(pressed);
  view->highlightNode = Ref<GameObject>(highlight);
  view->reward = Ref<zelko::UIReward>(RewardView(row, 16, 18));
  auto* minutes = kit::Caption("Minutes", row, 236, 10, {210, 48}, "", 28, TextAnchor::MiddleLeft, kit::kInk);
  minutes->raycastTarget = false;
  minutes->gameObject()->AddComponent<platform::LocalizationParams>();
  minutes->gameObject()->AddComponent<platform::Localize>()->SetTerm("After {[minute]} min");
  view->minuteText = Ref<Text>(minutes);
  view->countDownTime = Ref<zelko::UICountDownTime>(Countdown(row, "Countdown", 236, 58, 210, "next in", 26));
  view->claimNode =
      Ref<GameObject>(Badge(row, "Claim", 452, 26, {148, 64}, "Claim", "w_pill", kit::kGold, kDark));
  view->receivedNode = Ref<GameObject>(
      Badge(row, "Received", 452, 26, {148, 64}, "Claimed", "w_track", {0.07f, 0.09f, 0.22f, 1}, kit::kMuted));
}

void BuildList(GameObject* body) {
  auto* card = kit::Card("List", body, 338, 800, "Today's rewards");
  auto* refresh = Countdown(card, "Refresh", 28, 66, 500, "Refreshes in", 28);
  auto* list = kit::Column("Slots", card, 28, 124, {616, 620}, 10)->gameObject();
  list->SetActive(false);
  BuildSlot(list);
  auto* controller = list->AddComponent<NamedSlots>();
  controller->refreshTime = Ref<zelko::UICountDownTime>(refresh);
  // A tap on the current slot claims it once its time has come; the list counts as opened.
  controller->OnOnlineRewardClicked.Add([](zelko::UIOnlineReward* view) {
    zelko::UserOnlineReward* online = zelko::UserOnlineReward::Ins();
    if (!online || !view || view->OnlineReward != online->CurrentReward()) return;
    const auto slot = view->OnlineReward;
    online->ClaimReward();
    if (slot->Claimed()) online->DisableFirstTime();
  });
  kit::Caption("Hint", card, 28, 752, {616, 40}, "Tap the highlighted reward when it is ready.", 24,
               TextAnchor::MiddleLeft, kit::kMuted);
  list->SetActive(true);
}

const bool registered = ScreenList::Register("onlinerewards", "Online-time rewards", [](GameObject* body) {
  BuildButton(body);
  BuildList(body);
});

}  // namespace
}  // namespace content
