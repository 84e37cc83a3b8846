// The tutorial screen: a small shop (a coin gift, a chest that takes three taps, a gem and a bag) and
// the shipped tour over it, which starts a frame after the screen opens while it has not been played:
// a welcome dialog, a focus with a pointing hand on the gift and on the chest, a drag of the hand from
// the gem to the bag, and a closing dialog. A card below starts the tour again and carries the debug
// cheats (end the tour, reset it, add coins) where the profile allows them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "platform/Animator.h"
#include "platform/ObjectTemplate.h"
#include "platform/Application.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "player/UserCurrency.h"
#include "player/UserTutorial.h"
#include "ui/tutorial/TutorialHandler.h"
#include "ui/tutorial/TutorialManager.h"
#include "ui/tutorial/UITutorialDialog.h"
#include "ui/tutorial/UITutorialFocus.h"
#include "ui/tutorial/UITutorialHand.h"
#include "ui/tutorial/UITutorialInstruction.h"
#include "ui/tutorial/UITutorialStepFocus.h"
#include "ui/tutorial/UITutorialTrigger.h"
#include "ui/widgets/CheatButton.h"

namespace content {
namespace {

using platform::Ref;

constexpr const char* kDialogTemplate = "DevTutorialDialog";
constexpr const char* kInstructionTemplate = "DevTutorialInstruction";
// The shipped tour and the steps the screen's targets serve.
constexpr int32_t kTour = 1905120001;
// BuildShop uses these ids twice: to mark a shop button as a step's focus target, or to play the
// bag step's drag, and then to switch off tap to continue for all three steps.
constexpr int32_t kCollectStep = 1905130002;
constexpr int32_t kChestStep = 1905130003;
constexpr int32_t kBagStep = 1905130004;
constexpr int kChestTaps = 3;
// Shared by the dialog, the instruction overlay and the bands around the focus, so the screen is
// dimmed by the same amount in each of them.
const platform::Color kDim{0.02f, 0.03f, 0.1f, 0.72f};

// Hides the dialog it sits in when its button is clicked.
class DialogCloseButton : public platform::Cloneable<DialogCloseButton> {
 public:
  // The callback holds a Ref instead of a bare this and tests it on each click. The dialog is
  // looked up at the click, through the parents, so a cloned button closes the dialog it was
  // cloned into.
  void Start() override {
    if (auto* button = GetComponent<platform::Button>())
      run_.click = button->onClick.Connect([self = Ref<DialogCloseButton>(this)] {
        if (auto* me = self.get())
          if (auto* dialog = me->GetComponentInParent<zelko::UITutorialDialog>()) dialog->Hide();
      });
  }

 private:
  struct Run {
    platform::Connection click;
  };
  // The connection belongs to one button: each instance makes its own in Start.
  platform::NotCopied<Run> run_;
};

// Plays the hand's gestures as its authored animation would: the tap bobs the hand, and the drag starts
// a movement a moment after the last one ended.
class HandMotion : public platform::Cloneable<HandMotion> {
 public:
  Ref<zelko::UITutorialHand> hand;
  // Polls the two animator flags each frame. Unscaled time keeps the hand moving while the game's
  // time scale is zero.
  void Update() override {
    auto* h = hand.get();
    auto* animator = h ? h->animator.get() : nullptr;
    if (!animator) return;
    const double now = platform::Time::unscaledTimeAsDouble();
    if (animator->GetBool(h->dragBoolKey)) {
      // While onStartDrag is set, rest_ is pushed forward to now. Once it is clear, OnDragStart
      // waits until more than 0.4 seconds have gone by: last set at 10.0, the call comes on the
      // first frame after 10.4. Before the first drag rest_ is still 0, so that one starts without
      // the wait.
      if (h->onStartDrag) {
        rest_ = now;
      } else if (now - rest_ > 0.4) {
        h->OnDragStart();
      }
    }
    // A drag wins over a tap when both flags are set, so the hand does not bob while it is being
    // moved.
    const bool tapping = animator->GetBool(h->touchBoolKey) && !animator->GetBool(h->dragBoolKey);
    // The absolute sine gives a dip about every 0.79 seconds, and the scale runs between 1 and
    // 0.88. Without a tap the bob is 0, which also puts the scale back to 1 after the last tap.
    const float bob = tapping ? 0.12f * static_cast<float>(std::abs(std::sin(now * 4))) : 0;
    animator->transform().localScale = platform::Vector3{1 - bob, 1 - bob, 1};
  }

 private:
  double rest_ = 0;
};

// The highlight frame: gold edges around the focus, as visible as the frame's own (undrawn) image.
class FrameEdges : public platform::Cloneable<FrameEdges> {
 public:
  std::vector<Ref<platform::Image>> edges;
  // Only the alpha is taken over, so the edges keep their gold while they fade: with the frame's
  // image at 0.5, each edge is at 0.5 too. Edges that no longer exist are passed over.
  void LateUpdate() override {
    auto* own = GetComponent<platform::Image>();
    if (!own) return;
    for (const auto& edge : edges)
      if (auto* e = edge.get()) {
        platform::Color colour = e->color();
        colour.a = own->color().a;
        e->set_color(colour);
      }
  }
};

// The tour's state, every frame.
class TourStatus : public platform::Component {
 public:
  void Update() override {
    auto* label = GetComponent<platform::Text>();
    if (!label) return;
    auto* manager = zelko::TutorialManager::Existing();
    const zelko::UserTutorial* progress = zelko::UserTutorial::Ins();
    std::string text;
    // A running tour is tested before a played one, because a tour started again may already be
    // recorded as played. The manager, its current step and the progress can each be null, and the
    // text then falls through to the next case.
    if (manager && manager->IsPlaying(TutorialId(kTour)) && manager->currentStep)
      text = "The tour runs: " + manager->currentStep->name;
    else if (progress && progress->IsTutorialPlayed(kTour)) text = "The tour is played";
    else text = "The tour is not played yet";
    label->set_text(text);
  }
};

// A currency's balance, every frame.
class WalletLabel : public platform::Component {
 public:
  std::string currency;
  void Update() override {
    auto* label = GetComponent<platform::Text>();
    const auto found = zelko::UserCurrency::Get(currency);
    // The cast makes the balance print as a whole number. A currency that is not found shows as 0.
    if (label) label->set_text("Wallet: " + std::to_string(found ? static_cast<long long>(found->Value()) : 0) + " coins");
  }
};

platform::RectTransform* RectOf(platform::GameObject* object) { return platform::RectTransform::Of(object); }

// A rectangle of the parent's top left frame placed by its centre, as focus targets are.
platform::GameObject* Centred(const std::string& name, platform::GameObject* parent, float left, float top,
                              platform::Vector2 size) {
  // The anchor is the parent's top left corner and y grows upwards, so the distance from the top
  // is negated. The gem at left 90, top 350 and size 130 by 130 gets its centre at (155, -415).
  return Rect(name, parent, {0, 1}, {left + size.x / 2, -(top + size.y / 2)}, size);
}

platform::Button* CentredPill(const std::string& name, platform::GameObject* parent, float left, float top,
                              platform::Vector2 size, const std::string& label, std::function<void()> onClick = {}) {
  auto* button = kit::Pill(name, parent, left, top, size, label, std::move(onClick));
  auto* rect = RectOf(button->gameObject());
  // Pivot and position have to change together: moving the pivot alone would shift the pill away
  // from its place. Collect, at left 28 and top 150 with size 300 by 90, ends up with its centre
  // at (178, -195) and covers the same area as before.
  rect->set_pivot({0.5f, 0.5f});
  rect->set_anchoredPosition({left + size.x / 2, -(top + size.y / 2)});
  return button;
}

// The target is switched off while the marker is added and filled, so the marker first becomes
// active with its step id in place. Reset is called after the id is pushed, and the target is left
// active whatever its state was before.
void MarkFor(platform::GameObject* target, int32_t step) {
  target->SetActive(false);
  auto* marker = target->AddComponent<zelko::UITutorialStepFocus>();
  marker->tutorialStepIds.push_back(TutorialStepId(kTour, step));
  marker->Reset();
  target->SetActive(true);
}

// Registers two builders by name. Each one fills the root object it is given and captures nothing,
// so it depends on no object of this screen.
void RegisterTemplates() {
  platform::ObjectTemplates::Register(kDialogTemplate, [](platform::GameObject* root) {
    auto* rect = RectOf(root);
    // Anchors in opposite corners with a zero size delta make the root as large as its parent,
    // whatever the parent's size.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
    AddImage(Stretch("Dim", root), "w_dim", kDim);
    auto* panel = Rect("Panel", root, kCentre, {0, 40}, {620, 440});
    AddImage(panel, "popupPanel", {0.95f, 0.95f, 1, 1});
    auto* dialog = root->AddComponent<zelko::UITutorialDialog>();
    // The texts are created empty and handed to the dialog, which needs both references to show a
    // step's header and content.
    dialog->header = Ref<platform::Text>(AddText(Rect("Header", panel, kTop, {0, -70}, {560, 70}), "", 42,
                                                 platform::TextAnchor::MiddleCenter, {0.55f, 0.1f, 0.1f, 1}));
    dialog->content = Ref<platform::Text>(AddText(Rect("Content", panel, kCentre, {0, 10}, {540, 170}), "", 30,
                                                  platform::TextAnchor::MiddleCenter, {0.2f, 0.2f, 0.3f, 1}));
    auto* next = MakeButton("Next", panel, kBottom, {0, 80}, {240, 84}, "Next", {}, "w_pill");
    next->gameObject()->AddComponent<DialogCloseButton>();
  });
  platform::ObjectTemplates::Register(kInstructionTemplate, [](platform::GameObject* root) {
    auto* rect = RectOf(root);
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
    // The whole screen takes the taps, through a clear image.
    auto* catcher = AddImage(root, "", {0, 0, 0, 0});
    auto* button = root->AddComponent<platform::Button>();
    button->targetGraphic = Ref<platform::Graphic>(catcher);
    auto* view = root->AddComponent<zelko::UITutorialInstruction>();
    auto* overlay = Stretch("Overlay", root);
    // The overlay, the box and the texts are no touch targets, so a tap anywhere lands on the
    // clear catcher behind them and reaches the root's button.
    AddImage(overlay, "w_dim", kDim)->raycastTarget = false;
    view->overlay = Ref<platform::GameObject>(overlay);
    auto* box = Rect("Box", root, kBottom, {0, 150}, {640, 200});
    AddImage(box, "w_tutBox", {0.99f, 0.97f, 0.9f, 1})->raycastTarget = false;
    auto* text = AddText(Rect("Text", box, kCentre, {0, 14}, {580, 140}), "", 30, platform::TextAnchor::MiddleCenter,
                         {0.15f, 0.13f, 0.25f, 1});
    text->raycastTarget = false;
    view->instructionText = Ref<platform::Text>(text);
    auto* hint = Rect("Continue", box, {1, 0}, {-130, 28}, {240, 36});
    AddText(hint, "Tap to continue \u25B8", 22, platform::TextAnchor::MiddleRight, {0.55f, 0.4f, 0.1f, 1})->raycastTarget =
        false;
    view->continueText = Ref<platform::GameObject>(hint);
  });
}

// A dark band on one side of the focus rectangle, as long as the screen is wide or tall.
void Band(const std::string& name, platform::GameObject* focus, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
          platform::Vector2 pivot, platform::Vector2 size) {
  // The anchors lie on an edge of the focus and the pivot on the band's facing edge. With a zero
  // offset the band therefore stays against that edge when the focus moves or changes size, and
  // needs no code of its own for it.
  auto* band = platform::GameObject::Create(name, focus);
  auto* rect = RectOf(band);
  rect->set_anchorMin(anchorMin);
  rect->set_anchorMax(anchorMax);
  rect->set_pivot(pivot);
  rect->set_sizeDelta(size);
  rect->set_anchoredPosition({0, 0});
  AddImage(band, "w_dim", kDim);
}

// The tutorial's own canvas over the screen: the manager with its focus, hand, touch blocker and skip
// button.
zelko::TutorialManager* BuildManager() {
  auto* canvas = MakeCanvas("TutorialCanvas", 20, {ScreenList::kColumnWidth, ScreenList::kColumnHeight}, true);
  auto* root = Stretch("Tutorial", canvas);
  // The root stays off until the end of the function, so the manager becomes active only when its
  // container, focus, hand, skip button and touch lock have been assigned.
  root->SetActive(false);
  auto* manager = root->AddComponent<zelko::TutorialManager>();
  auto* container = Stretch("Container", root);
  manager->container = Ref<platform::GameObject>(container);

  // Touches are blocked during the shrink by a clear image over everything.
  auto* shrinkLock = Stretch("ShrinkLock", container);
  auto* shrinkImage = AddImage(shrinkLock, "", {0, 0, 0, 0});
  // The image starts out letting touches through. The focus receives it as lockTouchMask, the
  // reference by which it can block them.
  shrinkImage->raycastTarget = false;

  auto* focusObject = Rect("Focus", container, kCentre, {0, 0}, {100, 100});
  auto* focus = focusObject->AddComponent<zelko::UITutorialFocus>();
  focus->lockTouchMask = Ref<platform::Image>(shrinkImage);
  // Far larger than the screen, so the bands reach its borders wherever the focus stands. Above
  // and Below are 8000 in both directions and cover the corners; Left and Right take their height
  // from the focus, so a focus of 100 by 100 has 8000 by 100 at each side. The bands do not
  // overlap, which would show as darker strips because their colour is translucent.
  constexpr float kFar = 8000;
  Band("Above", focusObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {kFar, kFar});
  Band("Below", focusObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {kFar, kFar});
  Band("Left", focusObject, {0, 0}, {0, 1}, {1, 0.5f}, {kFar, 0});
  Band("Right", focusObject, {1, 0}, {1, 1}, {0, 0.5f}, {kFar, 0});
  auto* frame = Stretch("Frame", focusObject);
  AddImage(frame, "w_tutFrame")->raycastTarget = false;
  auto* edges = frame->AddComponent<FrameEdges>();
  // Just outside the rectangle, the top and bottom ones across the corners.
  constexpr float kEdge = 6;
  struct Edge {
    const char* name;
    platform::Vector2 anchorMin, anchorMax, pivot, size;
  };
  // Each size is added to the stretch of the anchors. On a frame of 100 by 100 the top edge is 112
  // by 6 and the left one 6 by 100, so the extra 12 fills the corners and no corner is drawn
  // twice.
  const Edge sides[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 0}, {2 * kEdge, kEdge}},
                        {"Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * kEdge, kEdge}},
                        {"LeftEdge", {0, 0}, {0, 1}, {1, 0.5f}, {kEdge, 0}},
                        {"RightEdge", {1, 0}, {1, 1}, {0, 0.5f}, {kEdge, 0}}};
  for (const Edge& side : sides) {
    auto* edge = platform::GameObject::Create(side.name, frame);
    auto* rect = RectOf(edge);
    rect->set_anchorMin(side.anchorMin);
    rect->set_anchorMax(side.anchorMax);
    rect->set_pivot(side.pivot);
    rect->set_sizeDelta(side.size);
    rect->set_anchoredPosition({0, 0});
    auto* image = AddImage(edge, "w_dim", kit::kGold);
    image->raycastTarget = false;
    edges->edges.push_back(Ref<platform::Image>(image));
  }
  focus->unmaskedNode = Ref<platform::GameObject>(frame);
  focusObject->SetActive(false);
  manager->focus = Ref<zelko::UITutorialFocus>(focus);

  auto* handObject = Rect("Hand", container, kCentre, {0, 0}, {120, 120});
  // The finger's tip points at the target.
  RectOf(handObject)->set_pivot({0.42f, 0.92f});
  auto* hand = handObject->AddComponent<zelko::UITutorialHand>();
  // The animator sits on a child, so the scaling in HandMotion does not touch the hand object
  // itself, whose own transform carries its position.
  auto* gesture = Stretch("Gesture", handObject);
  AddImage(gesture, "w_tutHand")->raycastTarget = false;
  hand->animator = Ref<platform::Animator>(gesture->AddComponent<platform::Animator>());
  handObject->AddComponent<HandMotion>()->hand = Ref<zelko::UITutorialHand>(hand);
  handObject->SetActive(false);
  manager->hand = Ref<zelko::UITutorialHand>(hand);

  // Below the screen's title bar, at the right.
  auto* skip = MakeButton("Skip", container, {1, 1}, {-100, -ScreenList::kTitleHeight - 46}, {160, 64}, "Skip", {},
                          "w_pill");
  skip->gameObject()->SetActive(false);
  manager->skipButton = Ref<platform::Button>(skip);
  // Created last in the container, so when it is switched on it lies over the focus, the hand and
  // the skip button.
  auto* lock = Stretch("LockTouch", container);
  AddImage(lock, "", {0, 0, 0, 0});
  lock->SetActive(false);
  manager->lockTouchMask = Ref<platform::GameObject>(lock);
  root->SetActive(true);
  return manager;
}

void BuildShop(platform::GameObject* body) {
  auto* card = kit::Card("Shop", body, 24, 590, "A small shop");
  auto* coins = kit::Caption("Coins", card, 28, 70, {616, 60}, "Coins: 0", 40, platform::TextAnchor::MiddleCenter,
                             kit::kGold);
  // The count is held through a shared pointer because the click handler may be copied, and the
  // copies must add to the same number. It starts at 0 for each build of the shop and changes only
  // this caption, not the player's currency.
  auto count = std::make_shared<int>(0);
  auto* collect = CentredPill("Collect", card, 28, 150, {300, 90}, "Collect 50", [label = Ref<platform::Text>(coins), count] {
    *count += 50;
    if (auto* l = label.get()) l->set_text("Coins: " + std::to_string(*count));
  });
  MarkFor(collect->gameObject(), kCollectStep);

  auto* chest = kit::Caption("Chest", card, 28, 256, {616, 44}, "The chest is locked: three taps open it.", 26,
                             platform::TextAnchor::MiddleCenter, kit::kMuted);
  auto taps = std::make_shared<int>(0);
  auto* open = CentredPill("Open", card, 344, 150, {300, 90}, "Open the chest", [label = Ref<platform::Text>(chest), taps] {
    auto* l = label.get();
    // A tap is not counted once the caption is gone. Otherwise the first tap leaves 3 - 1 = 2 more
    // taps, the second 1 more tap without the s, and the third opens the chest. Later taps keep
    // the open text, since the test is at least three.
    if (!l) return;
    *taps += 1;
    if (*taps >= kChestTaps) l->set_text("The chest is open: 20 gems inside!");
    else l->set_text("The chest is locked: " + std::to_string(kChestTaps - *taps) + " more tap" +
                     (kChestTaps - *taps == 1 ? "" : "s") + ".");
  });
  MarkFor(open->gameObject(), kChestStep);

  AddImage(Centred("Gem", card, 90, 350, {130, 130}), "w_tutGem");
  kit::Caption("GemName", card, 55, 490, {200, 44}, "A gem", 26, platform::TextAnchor::MiddleCenter, kit::kMuted);
  kit::Caption("Arrow", card, 250, 380, {172, 70}, "\u2192", 60, platform::TextAnchor::MiddleCenter, kit::kMuted);
  AddImage(Centred("Bag", card, 452, 340, {150, 150}), "w_tutBag");
  kit::Caption("BagName", card, 427, 490, {200, 44}, "Your bag", 26, platform::TextAnchor::MiddleCenter, kit::kMuted);

  // The bag step shows the hand carrying the gem to the bag.
  auto* handlers = platform::GameObject::Create("TourHandlers", card);
  // Off while the listeners are added, so the handler becomes active with its steps complete.
  handlers->SetActive(false);
  auto* handler = handlers->AddComponent<zelko::TutorialHandler>();
  handler->Add(TutorialStepId(kTour, kBagStep))
      .onEnter.AddPersistentListener([gem = Ref<platform::GameObject>(card->transform().Find("Gem")->gameObject()),
                                      bag = Ref<platform::GameObject>(card->transform().Find("Bag")->gameObject())](
                                         zelko::TutorialStep*) {
        auto* manager = zelko::TutorialManager::Existing();
        if (!manager || !gem || !bag) return;
        // The positions are read when the step is entered, not when the shop is built, so they fit
        // the layout of that moment. Both objects have their pivot in the centre, so the hand goes
        // from centre to centre. No camera is passed, so world positions count as screen points.
        const auto from = platform::RectTransformUtility::WorldToScreenPoint(nullptr, RectOf(gem.get())->position());
        const auto to = platform::RectTransformUtility::WorldToScreenPoint(nullptr, RectOf(bag.get())->position());
        manager->PlayHandDrag(from, to, 1.2f);
      });
  // Those steps go on by their button or their timer, not by a tap on the text.
  for (int32_t step : {kCollectStep, kChestStep, kBagStep})
    handler->Add(TutorialStepId(kTour, step)).onEnter.AddPersistentListener([](zelko::TutorialStep*) {
      if (auto* manager = zelko::TutorialManager::Existing()) manager->ShowInstructionTapToContinue(false);
    });
  handlers->SetActive(true);
}

// The trigger must exist before this card is built, since the start button keeps a Ref to it. The
// button tests that Ref on each click and does nothing once the trigger is gone.
void BuildTourCard(platform::GameObject* body, zelko::UITutorialTrigger* trigger) {
  auto* card = kit::Card("Tour", body, 638, 500, "The tour");
  kit::Caption("Status", card, 28, 66, {616, 50}, "", 28, platform::TextAnchor::MiddleCenter)
      ->gameObject()
      ->AddComponent<TourStatus>();
  kit::Pill("StartTour", card, 28, 126, {300, 80}, "Start the tour", [t = Ref<zelko::UITutorialTrigger>(trigger)] {
    if (auto* me = t.get()) me->TriggerUpdate();
  });
  auto* end = kit::Pill("EndTour", card, 344, 126, {300, 80}, "End it (debug)");
  end->gameObject()->AddComponent<zelko::CheatSkipButton>();

  // Resetting a tutorial: choose it in the list, then reset it.
  auto* reset = platform::GameObject::Create("ResetCheat", card);
  kit::TopLeft(reset, 28, 222, {616, 180});
  // Kept off until the dropdown and the reset button are built and assigned to the cheat
  // component.
  reset->SetActive(false);
  auto* choice = kit::Pill("Choice", reset, 0, 0, {300, 80}, "", {}, "w_row");
  choice->GetComponent<platform::Image>()->set_color({0.19f, 0.24f, 0.48f, 1});
  auto* caption = AddText(Stretch("Caption", choice->gameObject()), "", 26, platform::TextAnchor::MiddleCenter, kit::kInk);
  auto* dropdown = choice->gameObject()->AddComponent<platform::Dropdown>();
  dropdown->captionText = Ref<platform::Text>(caption);
  auto* list = platform::GameObject::Create("List", choice->gameObject());
  // The list opens just below the choice: its height of 80 and a gap of 4 give 84.
  kit::TopLeft(list, 0, 84, {300, 90});
  AddImage(list, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* item = kit::Pill("Item", list, 6, 6, {288, 70}, "", {}, "w_row");
  AddText(Stretch("Label", item->gameObject()), "", 26, platform::TextAnchor::MiddleCenter, kit::kInk);
  // This row serves only as the dropdown's template, so it is hidden and the blank original does
  // not appear in the list.
  item->gameObject()->SetActive(false);
  list->SetActive(false);
  dropdown->list = Ref<platform::GameObject>(list);
  dropdown->itemTemplate = Ref<platform::Button>(item);
  auto* replay = kit::Pill("Reset", reset, 316, 0, {300, 80}, "Reset (debug)");
  auto* cheat = reset->AddComponent<zelko::CheatTutorial>();
  cheat->dropdown = Ref<platform::Dropdown>(dropdown);
  cheat->replayButton = Ref<platform::Button>(replay);
  reset->SetActive(true);

  auto* wallet = kit::Caption("Wallet", card, 28, 318, {300, 80}, "", 26, platform::TextAnchor::MiddleCenter, kit::kGold);
  // The currency can be set after the label is added, because the label reads it anew on every
  // Update. The add button below is switched off first instead, so its component has the currency
  // name before it becomes active.
  wallet->gameObject()->AddComponent<WalletLabel>()->currency = "Coin";
  auto* add = kit::Pill("AddCoins", card, 344, 318, {300, 80}, "+100000 (debug)");
  add->gameObject()->SetActive(false);
  add->gameObject()->AddComponent<zelko::CheatCurrencyBtn>()->currencyName = "Coin";
  add->gameObject()->SetActive(true);

  kit::Caption("Note", card, 28, 420, {616, 50}, "Debug buttons show where the profile allows cheats.", 22,
               platform::TextAnchor::MiddleCenter, kit::kMuted);
  auto* show = card->AddComponent<kit::ShowCheats>();
  // The names must match children of the card, as the result of Find is used unchecked. ResetCheat
  // stands for the dropdown and its reset button together. The component sits on the card, outside
  // the objects it governs.
  for (const char* name : {"EndTour", "ResetCheat", "AddCoins"})
    show->cheats.push_back(Ref<platform::GameObject>(card->transform().Find(name)->gameObject()));
}

// The order matters: the templates and the manager come first, then the shop with its targets and
// handlers, and the trigger is made before the card that refers to it. The trigger's object is
// switched on last, because it acts on its own start and must find everything else in place.
const bool registered = ScreenList::Register("tutorial", "A guided tour", [](platform::GameObject* body) {
  RegisterTemplates();
  BuildManager();
  BuildShop(body);
  auto* triggerObject = platform::GameObject::Create("TourTrigger", body);
  triggerObject->SetActive(false);
  auto* trigger = triggerObject->AddComponent<zelko::UITutorialTrigger>();
  trigger->activeOnStart = true;
  trigger->tutorialId = TutorialId(kTour);
  BuildTourCard(body, trigger);
  triggerObject->SetActive(true);
});

}  // namespace
}  // namespace content
