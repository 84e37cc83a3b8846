// The in-app navigation screen: three places in a tab bar (a home, a shop with a button, a list of
// rewards) whose listeners answer the game events of the shipped navigation paths, and the buttons
// that start those paths; one path has a step that names no game event and stops there.
#include <memory>
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "platform/UIFlow.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "ui/navigation/BaseNavigationListener.h"
#include "ui/navigation/NavigationScrollHandler.h"
#include "ui/navigation/UINavigationTrigger.h"
#include "ui/widgets/UITab.h"

namespace content {
namespace {

using platform::Ref;

// RegisterPopup() and the "Open a popup" button must use the same name, or the lookup does not
// find the template.
constexpr const char* kPopupName = "NavigationDemoPopup";
// The shipped navigation paths.
constexpr int32_t kOpenShop = 1903120001;
// The target of this path is the row that BuildRewards() singles out with i == 9; moving the
// reward means changing that test as well.
constexpr int32_t kFindReward9 = 1903120002;
constexpr int32_t kBuyGems = 1903120003;
constexpr int32_t kBrokenPath = 1903120004;

// Closes the popup it sits in when its button is clicked.
class PopupCloseButton : public platform::Cloneable<PopupCloseButton> {
 public:
  // Wired in Start() so that every copy of the popup connects its own button. The popup is looked
  // up among the parents at click time, so a copy hides the popup it sits in, not the template.
  void Start() override {
    if (auto* button = GetComponent<platform::Button>())
      run_.click = button->onClick.Connect([self = Ref<PopupCloseButton>(this)] {
        if (auto* me = self.get())
          if (auto* popup = me->GetComponentInParent<platform::UIPopup>()) popup->Hide();
      });
  }

 private:
  struct Run {
    platform::Connection click;
  };
  // Kept out of cloning: a copy starts without a connection and makes its own in Start(), instead
  // of sharing the one of its source.
  platform::NotCopied<Run> run_;
};

// Shows the name of the last game event sent.
class LastGameEventLabel : public platform::Component {
 public:
  // The text is looked up on the same object, so this component belongs on the label itself.
  // Events sent while it is disabled are missed, and the older name stays on show.
  void OnEnable() override {
    heard_ = platform::GameEventMessage::Connect([self = Ref<LastGameEventLabel>(this)](const std::string& name) {
      if (auto* me = self.get())
        if (auto* label = me->GetComponent<platform::Text>()) label->set_text("Last game event: " + name);
    });
  }
  void OnDisable() override { heard_.Disconnect(); }

 private:
  platform::Connection heard_;
};

// Registers a builder under the popup's name; nothing is shown until the popup is fetched and
// shown by that name.
void RegisterPopup() {
  platform::UIPopupManager::RegisterTemplate(kPopupName, [](platform::GameObject* root) {
    auto* rect = platform::RectTransform::Of(root);
    // Anchors on opposite corners with a zero size delta make the root fill its parent at any
    // size, so the dim image on it covers the whole area behind the panel.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
    auto* popup = root->AddComponent<platform::UIPopup>();
    popup->showAnimation.duration = 0.25f;
    popup->hideAnimation.duration = 0.25f;
    AddImage(root, "w_dim", {0, 0, 0, 0.6f});
    auto* panel = Rect("Panel", root, kCentre, {0, 0}, {600, 420});
    AddImage(panel, "popupPanel", {0.95f, 0.95f, 1, 1});
    AddText(Rect("Title", panel, kTop, {0, -60}, {540, 70}), "<b>A popup</b>", 44, platform::TextAnchor::MiddleCenter,
            platform::Color::black());
    AddText(Rect("Text", panel, kCentre, {0, 10}, {520, 130}),
            "A navigation path hides every\npopup before it goes.", 30, platform::TextAnchor::MiddleCenter,
            {0.2f, 0.2f, 0.3f, 1});
    // The click callback is left empty on purpose: PopupCloseButton does the closing, as it can
    // find the popup it belongs to.
    auto* close = MakeButton("Close", panel, kBottom, {0, 80}, {240, 80}, "Close", {}, "w_pill");
    close->gameObject()->AddComponent<PopupCloseButton>();
  });
}

// Adds a tab label tied to an already built panel. The name serves as object name, caption and end
// of the event, so "Shop" answers "GoToTabShop"; renaming a place breaks paths that send the old
// event. Tabs are 200 wide and start at 0, 208 and 416, which fills the 616 of the bar with gaps
// of 8.
zelko::UITabItem* Place(const std::string& name, platform::GameObject* labels, float left, UITabContent* panel) {
  zelko::UITabItem* item = kit::TabItem(name, labels, left, {200, 76}, name, panel, "w_tab");
  // Opened by the game event "GoToTab" + its name.
  auto* listener = item->gameObject()->AddComponent<NavigationTabItem>();
  listener->tabItem = Ref<zelko::UITabItem>(item);
  listener->Reset();
  return item;
}

// The panel comes before its tab, since Place() needs it to link the two; the shop and the rewards
// follow the same order.
void BuildHome(platform::GameObject* contents, platform::GameObject* labels) {
  auto* panelObject = Stretch("HomePlace", contents);
  auto* panel = panelObject->AddComponent<UITabContent>();
  kit::Caption("Welcome", panelObject, 20, 40, {576, 60}, "<b>Welcome home</b>", 40, platform::TextAnchor::MiddleCenter,
               kit::kGold);
  kit::Caption("Text", panelObject, 20, 130, {576, 240},
               "The paths below travel to the\nother places: they open a tab,\nfind an item in a list and\npress a button for you.",
               30, platform::TextAnchor::MiddleCenter);
  Place("Home", labels, 0, panel);
}

void BuildShop(platform::GameObject* contents, platform::GameObject* labels) {
  auto* panelObject = Stretch("ShopPlace", contents);
  auto* panel = panelObject->AddComponent<UITabContent>();
  auto* gems = kit::Caption("Gems", panelObject, 20, 40, {576, 60}, "Gems: 0", 40, platform::TextAnchor::MiddleCenter,
                            kit::kGold);
  kit::Caption("Offer", panelObject, 20, 120, {576, 80}, "A pouch of 50 gems, free today.", 30,
               platform::TextAnchor::MiddleCenter);
  // Shared because the click handler outlives this function. The count belongs to this build of
  // the screen: it starts at 0 and is not the player's currency.
  auto count = std::make_shared<int>(0);
  // Each press adds 50, by hand or by a navigation path, so two presses show "Gems: 100".
  auto* buy = kit::Pill("BuyGems", panelObject, 168, 230, {280, 90}, "Buy gems", [label = Ref<platform::Text>(gems), count] {
    *count += 50;
    if (auto* l = label.get()) l->set_text("Gems: " + std::to_string(*count));
  });
  // Pressed by the game event "BuyGems".
  auto* listener = buy->gameObject()->AddComponent<NavigationButtonListener>();
  // The event's name equals the name of the pill's object, "BuyGems"; keep the two and the path's
  // step in agreement.
  listener->Reset();
  Place("Shop", labels, 208, panel);
}

void BuildRewards(platform::GameObject* contents, platform::GameObject* labels) {
  auto* panelObject = Stretch("RewardsPlace", contents);
  auto* panel = panelObject->AddComponent<UITabContent>();
  platform::ScrollRect* scroll = nullptr;
  // Twelve rows at a pitch of 86, plus a margin of 10. The last row starts at 10 + 86 * 11 = 956
  // and is 76 high, so it ends at 1032 of 1042. A different number of rows needs this height and
  // the loop bound changed together.
  platform::RectTransform* list = kit::VerticalScroll(panelObject, 12 * 86 + 10, &scroll);
  for (int i = 1; i <= 12; ++i) {
    auto* row = platform::GameObject::Create("Reward" + std::to_string(i), list->gameObject());
    kit::TopLeft(row, 8, 10 + 86.0f * (i - 1), {600, 76});
    AddImage(row, "w_row", i % 2 ? platform::Color(0.16f, 0.2f, 0.42f, 1) : platform::Color(0.19f, 0.24f, 0.48f, 1));
    kit::Caption("Name", row, 24, 12, {300, 52}, "Reward " + std::to_string(i), 30);
    kit::Caption("Prize", row, 320, 12, {256, 52}, std::to_string(100 * i) + " coins", 28,
                 platform::TextAnchor::MiddleRight, kit::kGold);
    if (i == 9) {
      // Covers the row but starts hidden. Its image takes no raycasts, so once shown it does not
      // catch touches meant for the list.
      auto* highlight = Stretch("Found", row);
      AddImage(highlight, "w_rowOn")->raycastTarget = false;
      highlight->SetActive(false);
      // Brought into view by the game event "FocusReward9".
      auto* focus = row->AddComponent<NavigationScrollFocusItem>();
      focus->Reset();
      // Runs when the row is focused and reveals the highlight. Nothing in this screen hides it
      // again, so the row stays marked after the first visit.
      focus->sceneEvent.AddPersistentListener([found = Ref<platform::GameObject>(highlight)](platform::RectTransform*) {
        if (auto* f = found.get()) f->SetActive(true);
      });
    }
  }
  // Sits on the scroll object and is handed both the scroll rect and the content holding the rows,
  // the two things it needs to bring a focus item into view.
  auto* handler = scroll->gameObject()->AddComponent<NavigationScrollHandler>();
  handler->scrollRect = Ref<platform::ScrollRect>(scroll);
  handler->contentContainer = Ref<platform::RectTransform>(list);
  Place("Rewards", labels, 416, panel);
}

void BuildPlaces(platform::GameObject* body) {
  auto* card = kit::Card("Places", body, 24, 640, "Three places");
  const kit::TabBarParts parts = kit::TabBar(card, 28, 72, 616, 550, "Tabs");
  auto* bar = parts.bar;
  auto* cursor = parts.cursor;
  auto* labels = parts.labels;
  auto* contents = parts.contents;
  // A clear backdrop over the whole bar, under its parts.
  auto* catcher = Stretch("Strip", bar);
  AddImage(catcher, "", {0, 0, 0, 0});
  // Stretch() adds the catcher after the existing parts, where it would lie over the labels and
  // take their taps; as first sibling it lies beneath them.
  catcher->transform().SetAsFirstSibling();
  AddImage(contents, "w_track", {0.07f, 0.09f, 0.22f, 1});
  // Clips the panels to this area, so whatever reaches beyond it is not drawn over the rest of the
  // card.
  contents->AddComponent<platform::RectMask2D>();
  BuildHome(contents, labels);
  BuildShop(contents, labels);
  BuildRewards(contents, labels);
  // Added once the labels and panels are in their containers. Both containers are filled in the
  // same order, Home, Shop, Rewards, so a label and its panel share an index.
  auto* tab = bar->AddComponent<zelko::UITab>();
  tab->labelContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(labels));
  tab->contentContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(contents));
  tab->cursor = Ref<platform::RectTransform>(platform::RectTransform::Of(cursor));
}

// The pill gets no click callback of its own: the trigger receives the button together with the id
// of the path to start.
void Trigger(platform::GameObject* card, const std::string& name, float left, float top, const std::string& label,
             int32_t navigation) {
  auto* button = kit::Pill(name, card, left, top, {300, 80}, label);
  auto* trigger = button->gameObject()->AddComponent<UINavigationTrigger>();
  trigger->navigationId.id = navigation;
  trigger->navigationButton = Ref<platform::Button>(button);
}

// The card starts 24 below the places card, which ends at 24 + 640 = 664. Its two columns of 300
// start at 28 and 344, leaving a gap of 16.
void BuildPaths(platform::GameObject* body) {
  auto* card = kit::Card("Paths", body, 688, 458, "Navigation paths");
  Trigger(card, "OpenShop", 28, 76, "Open the shop", kOpenShop);
  Trigger(card, "FindReward", 344, 76, "Find reward 9", kFindReward9);
  Trigger(card, "BuyGemsPath", 28, 172, "Buy gems", kBuyGems);
  Trigger(card, "BrokenPath", 344, 172, "A broken path", kBrokenPath);
  // If no popup comes back for the name, the click does nothing.
  kit::Pill("OpenPopup", card, 186, 276, {300, 80}, "Open a popup", [] {
    if (auto* popup = platform::UIPopupManager::GetPopup(kPopupName)) platform::UIPopupManager::ShowPopup(popup, false);
  });
  auto* last = kit::Caption("LastEvent", card, 28, 376, {616, 50}, "Last game event: none yet", 26,
                            platform::TextAnchor::MiddleCenter, kit::kMuted);
  // Must go on the caption's own object, where LastGameEventLabel looks for its text; the first
  // event heard replaces "none yet".
  last->gameObject()->AddComponent<LastGameEventLabel>();
}

// The popup template and the listeners are set up before the buttons that rely on them, so no path
// can be started before its targets exist.
const bool registered = ScreenList::Register("navigation", "In-app navigation", [](platform::GameObject* body) {
  RegisterPopup();
  BuildPlaces(body);
  BuildPaths(body);
});

}  // namespace
}  // namespace content
