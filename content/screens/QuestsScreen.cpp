// The daily quests screen: the group's quests with their progress, points and rewards and a claim
// button each, the time left until the group refreshes, the point bar with its point rewards (the
// points of a claim fly to the star), and the quest progress drawer that slides in when a quest
// advances. Coins can be collected and spent here to move the spending quest on.
#include <memory>
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/CurrencyBox.h"
#include "content/screens/ScreenKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/QuestAsset.h"
#include "platform/Connection.h"
#include "platform/Log.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Localize.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TweenSet.h"
#include "player/RewardConsumer.h"
#include "player/UserCurrency.h"
#include "ui/quests/UIQuest.h"
#include "ui/quests/UIQuestGroup.h"
#include "ui/quests/UIQuestPointProgress.h"
#include "ui/screens/QuestProgressDrawer.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIReward.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;
using platform::TextAnchor;

const platform::Color kTrack{0.07f, 0.09f, 0.22f, 1};
const platform::Color kRow{0.16f, 0.2f, 0.42f, 1};
const platform::Color kDark{0.12f, 0.1f, 0.05f, 1};
// Serves both as the card's title and as the key DailyGroup looks up in the quest data, so
// rewording the title also changes which group is found.
constexpr const char* kGroupName = "Daily quests";

// A star: the quests' point icon.
platform::Image* Star(GameObject* object, int fontSize) {
  // The disc is what the caller gets back, not the mark on it; BuildQuests hands it to the quest
  // group as its point image.
  auto* image = AddImage(object, "w_dot", kit::kGold);
  AddText(Stretch("Mark", object), "★", fontSize, TextAnchor::MiddleCenter, kDark);
  return image;
}

// A track with a gold fill from the left.
platform::Image* Track(GameObject* parent, const std::string& name, float left, float top, platform::Vector2 size) {
  auto* bar = GameObject::Create(name, parent);
  kit::TopLeft(bar, left, top, size);
  AddImage(bar, "w_track", kTrack);
  // The fill is a direct child of the track, and QuestRow counts on that when it steps from the
  // returned image to its parent.
  auto* fill = AddImage(Stretch("Fill", bar), "w_bar", kit::kGold);
  fill->type = platform::Image::Type::Filled;
  fill->set_fillAmount(0);
  return fill;
}

// One reward: its icon with the amount under it.
void RewardView(GameObject* parent, float width) {
  auto* object = GameObject::Create("Reward", parent);
  kit::TopLeft(object, 0, 0, {width, 76});
  auto* view = object->AddComponent<zelko::UIReward>();
  auto* picture = GameObject::Create("Icon", object);
  // Centres the 40 wide icon: a width of 100 puts it at 30.
  kit::TopLeft(picture, (width - 40) / 2, 0, {40, 40});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  view->amountText =
      Ref<Text>(kit::Caption("Amount", object, 0, 42, {width, 32}, "", 24, TextAnchor::MiddleCenter, kit::kInk));
  view->prefixX = true;
}

// The row template: name, description, progress, points, reward and the claim button.
void QuestRow(GameObject* rows) {
  auto* object = GameObject::Create("Row", rows);
  // Only the size is set, since the column that holds the rows decides where each one goes.
  platform::RectTransform::Of(object)->set_sizeDelta({616, 150});
  AddImage(object, "w_row", kRow);
  auto* row = object->AddComponent<zelko::UIQuest>();
  row->nameText = Ref<Text>(kit::Caption("Name", object, 20, 12, {360, 42}, "", 30, TextAnchor::MiddleLeft, kit::kInk));
  row->descriptionText =
      Ref<Text>(kit::Caption("Description", object, 20, 54, {360, 34}, "", 24, TextAnchor::MiddleLeft, kit::kMuted));
  auto* fill = Track(object, "Bar", 20, 104, {220, 22});
  // Track returns the fill, so this climbs to its parent, the track object, and puts the bar
  // component there while its image stays the fill.
  auto* bar = fill->gameObject()->transform().parent()->gameObject()->AddComponent<UIProgressBar>();
  bar->image = Ref<platform::Image>(fill);
  auto* progress = object->AddComponent<UIProgress>();
  progress->progressBar = Ref<UIProgressBar>(bar);
  progress->progressText =
      Ref<Text>(kit::Caption("Count", object, 250, 96, {140, 38}, "", 24, TextAnchor::MiddleLeft, kit::kInk));
  row->progress = Ref<UIProgress>(progress);

  auto* star = GameObject::Create("Star", object);
  kit::TopLeft(star, 392, 16, {34, 34});
  Star(star, 22);
  row->pointRewardText =
      Ref<Text>(kit::Caption("Points", object, 430, 12, {60, 42}, "", 30, TextAnchor::MiddleLeft, kit::kGold));
  auto* rewards = GameObject::Create("Rewards", object);
  kit::TopLeft(rewards, 392, 62, {100, 76});
  // The reward view has to exist inside the container as the pattern for the quest's rewards; the
  // detail component is added to the container right after.
  RewardView(rewards, 100);
  row->rewardsContainer = Ref<zelko::UIRewardDetail>(rewards->AddComponent<zelko::UIRewardDetail>());

  row->claimButton = Ref<platform::Button>(kit::Pill("Claim", object, 500, 44, {100, 62}, "Claim"));
  // "Done" takes exactly the rectangle of the claim button (500, 44, 100 x 62), so the button has
  // to go once the quest is claimed or the two would lie on top of each other.
  row->hideClaimButtonWhenClaimed = true;
  row->claimedNode = Ref<GameObject>(
      kit::Caption("Done", object, 500, 44, {100, 62}, "<b>Done</b>", 28, TextAnchor::MiddleCenter, kit::kGold)
          ->gameObject());
}

// The layout's binding of a point reward's button to its claim; a copy of the reward calls its own.
class ClaimOnClick : public platform::CopyableComponent {
 public:
  Ref<platform::Button> button;
  Ref<zelko::UIQuestPointReward> target;
  // Reads the button and the target once, so both must be set before the object wakes. BuildQuests
  // sees to that by keeping the whole card inactive while it is built. Without a button nothing is
  // connected.
  void Awake() override {
    platform::Button* b = button.get();
    if (!b) return;
    const Ref<zelko::UIQuestPointReward> to = target;
    // The handler holds its own copy of the reference and not this component, and looks the reward
    // up at each press, so a press after the reward is gone does nothing.
    run_.press = b->onClick.Connect([to] {
      if (zelko::UIQuestPointReward* reward = to.get()) reward->ClaimReward();
    });
  }
  // Ends the connection with the component, so the button does not keep a handler that outlived
  // its binding.
  void OnDestroy() override { run_.press.Disconnect(); }
  PLATFORM_CLONE_BY_COPY(ClaimOnClick)
  void RemapReferences(const platform::CloneMap& map) override {
    // After a copy both references still name the template's objects; mapping them moves them to
    // the copy's own button and reward. Without this, pressing a copied reward would claim for the
    // template.
    button = map.Map(button);
    target = map.Map(target);
  }

 private:
  struct Run {
    platform::Connection press;
  };
  // The connection belongs to one instance. Keeping it out of the copy lets each copy make its own
  // in Awake, and destroying one does not cut off another.
  platform::NotCopied<Run> run_;
};

// The point reward template: a button (its icon first, its amount second) with the points under it,
// a glow while it can be claimed, a check once claimed and a red dot until then.
void PointRewardView(GameObject* container) {
  auto* object = GameObject::Create("PointReward", container);
  auto* rect = platform::RectTransform::Of(object);
  // Anchored to the container's top left corner with the pivot in the middle of the top edge, so
  // an x position names the centre of the view. At x = 200 the 92 wide view spans 154 to 246,
  // right under that spot of the bar.
  rect->set_anchorMin({0, 1});
  rect->set_anchorMax({0, 1});
  rect->set_pivot({0.5f, 1});
  rect->set_sizeDelta({92, 118});
  auto* view = object->AddComponent<zelko::UIQuestPointReward>();

  // Made first so that it is drawn behind the button. It is 92 x 86 against the button's 84 x 78
  // at an offset of 4, which leaves a gold rim of 4 on each side.
  auto* glow = GameObject::Create("Glow", object);
  kit::TopLeft(glow, 0, 0, {92, 86});
  AddImage(glow, "w_row", kit::kGold);
  view->canClaimNode = Ref<GameObject>(glow);

  auto* buttonObject = GameObject::Create("Button", object);
  kit::TopLeft(buttonObject, 4, 4, {84, 78});
  auto* face = AddImage(buttonObject, "w_row", kTrack);
  auto* button = buttonObject->AddComponent<platform::Button>();
  button->targetGraphic = Ref<platform::Graphic>(face);
  // The icon and then the amount must stay the button's first two children: PointRewardLooks finds
  // them by index, so anything inserted before them would be taken for the icon.
  auto* icon = GameObject::Create("Icon", buttonObject);
  kit::TopLeft(icon, 24, 6, {36, 36});
  AddImage(icon, "");
  kit::Caption("Amount", buttonObject, 0, 44, {84, 30}, "", 22, TextAnchor::MiddleCenter, kit::kInk);
  auto* pulse = buttonObject->AddComponent<platform::TweenSet>();
  platform::AuthoredTween beat;
  // One beat grows the button by 8% in half a second and shrinks it back in the next, and -1
  // repeats it without end. The tween is authored here under its id and not started by this
  // function.
  beat.id = "pulse";
  beat.kind = platform::AuthoredTween::Kind::LocalScale;
  beat.endValue = {1.08f, 1.08f, 1};
  beat.duration = 0.5f;
  beat.loops = -1;
  beat.loopType = platform::LoopType::Yoyo;
  pulse->tweens.push_back(beat);
  view->button = Ref<platform::Button>(button);

  // Covers the button's exact rectangle with a dark tint at 45%, so the icon and amount stay
  // readable through it while the reward is locked.
  auto* lock = GameObject::Create("Lock", object);
  kit::TopLeft(lock, 4, 4, {84, 78});
  AddImage(lock, "w_row", {0.05f, 0.06f, 0.14f, 0.45f});
  view->lockNode = Ref<GameObject>(lock);
  auto* check = GameObject::Create("Check", object);
  kit::TopLeft(check, 62, -6, {32, 32});
  AddImage(check, "w_dot", {0.3f, 0.8f, 0.45f, 1});
  AddText(Stretch("Mark", check), "<b>✓</b>", 22, TextAnchor::MiddleCenter, platform::Color::white());
  view->claimedNode = Ref<GameObject>(check);
  // The red dot sits on the glow: it shows while the reward waits and goes with its claim.
  auto* dot = GameObject::Create("Badge", glow);
  kit::TopLeft(dot, -6, -6, {22, 22});
  AddImage(dot, "w_dot", {0.93f, 0.26f, 0.3f, 1});
  view->notifyObj = Ref<GameObject>(dot);
  view->pointText =
      Ref<Text>(kit::Caption("Points", object, 14, 88, {42, 30}, "", 22, TextAnchor::MiddleRight, kit::kMuted));
  auto* star = GameObject::Create("Star", object);
  kit::TopLeft(star, 60, 92, {22, 22});
  Star(star, 14);
  // Sits on the root of the template, so it is copied together with the button and the reward it
  // ties, and both can be mapped to their copies.
  auto* binding = object->AddComponent<ClaimOnClick>();
  binding->button = Ref<platform::Button>(button);
  binding->target = Ref<zelko::UIQuestPointReward>(view);
}

// The point rewards' amounts and icons, drawn once the bar has made its views: the view itself shows
// only the points.
class PointRewardLooks : public platform::Component {
 public:
  Ref<zelko::UIQuestPointProgress> bar;
  // Waits frame by frame, because the views do not exist when the screen is built; an empty list
  // means trying again in the next frame.
  void Update() override {
    zelko::UIQuestPointProgress* shown = bar.get();
    if (!shown || shown->listContainer.UIList.empty()) return;
    // Switched off before the loop, so the looks are applied in a single pass. An entry skipped
    // below is not tried again.
    set_enabled(false);
    for (const auto& ref : shown->listContainer.UIList) {
      zelko::UIQuestPointReward* view = ref.get();
      if (!view || !view->Reward() || !view->button) continue;
      const auto& reward = view->Reward()->reward;
      // A view has room for one icon and one amount, so the first currency of the reward stands
      // for it; a reward without currencies keeps its empty looks.
      if (!reward || reward->currencies.empty() || !reward->currencies.front()) continue;
      const auto& piece = reward->currencies.front();
      platform::Transform& t = view->button->transform();
      auto* definitions = zelko::GameDefinitionAsset::Ins();
      const auto currency = definitions ? definitions->FindCurrency(piece->contentId) : nullptr;
      // Without a known currency the icon stays empty, but the amount below is still written. The
      // children are addressed by the order PointRewardView made them in.
      if (auto* icon = t.GetChild(0)->gameObject()->GetComponent<platform::Image>(); icon && currency)
        icon->set_sprite(currency->icon.name);
      if (auto* amount = t.GetChild(1)->gameObject()->GetComponent<Text>())
        amount->set_text(piece->amount.min >= 1000 ? std::to_string(static_cast<int>(piece->amount.min / 1000)) + "K"
                                                   : std::to_string(static_cast<int>(piece->amount.min)));
    }
  }
};

zelko::UIQuestGroup* BuildQuests(GameObject* content, int32_t groupId) {
  auto* card = kit::Card("Quests", content, 24, 770, kGroupName);
  // Everything below is wired while the card is inactive, so components such as the quest group
  // and ClaimOnClick wake with their references set. It is activated again as the last step.
  card->SetActive(false);
  auto* screen = card->AddComponent<zelko::UIQuestGroup>();
  screen->groupId = groupId;
  screen->statusSorting = true;

  // The time left until new quests.
  kit::Caption("RefreshLabel", card, 300, 14, {200, 48}, "New quests in", 24, TextAnchor::MiddleRight, kit::kMuted);
  auto* timer = GameObject::Create("Refresh", card);
  kit::TopLeft(timer, 508, 14, {140, 48});
  AddText(timer, "", 28, TextAnchor::MiddleLeft, kit::kInk);
  timer->AddComponent<zelko::TickInterval>();
  auto* countdown = timer->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(timer->GetComponent<Text>());
  screen->refeshTimeText = Ref<zelko::UICountDownTime>(countdown);

  // The point bar.
  auto* starObject = GameObject::Create("PointIcon", card);
  kit::TopLeft(starObject, 28, 82, {60, 60});
  screen->pointImage = Ref<platform::Image>(Star(starObject, 36));
  // Starts at the card's own corner, so the positions of its children read as card coordinates and
  // line up with the point star, which hangs on the card itself.
  auto* barObject = GameObject::Create("PointBar", card);
  kit::TopLeft(barObject, 0, 0, {672, 260});
  auto* bar = barObject->AddComponent<zelko::UIQuestPointProgress>();
  bar->progressText =
      Ref<Text>(kit::Caption("Total", barObject, 96, 82, {100, 60}, "", 32, TextAnchor::MiddleLeft, kit::kGold));
  auto* fill = Track(barObject, "Track", 200, 100, {400, 24});
  auto* indicator = fill->gameObject()->AddComponent<platform::ProgressIndicator>();
  indicator->fill = Ref<platform::Image>(fill);
  bar->progressor = Ref<platform::ProgressIndicator>(indicator);
  // Has the left edge (200) and the width (400) of the track above, so a distance along the
  // container equals the same distance along the bar.
  auto* rewards = GameObject::Create("Rewards", barObject);
  kit::TopLeft(rewards, 200, 132, {400, 118});
  PointRewardView(rewards);
  bar->rewardContainer = Ref<GameObject>(rewards);
  screen->pointProgress = Ref<zelko::UIQuestPointProgress>(bar);
  // Placed on the card and not in the rewards container, where it would sit among the views that
  // are being made.
  card->AddComponent<PointRewardLooks>()->bar = Ref<zelko::UIQuestPointProgress>(bar);

  // 480 holds three rows of 150 with two gaps of 12 (474), and the column ends at 750 of the
  // card's 770.
  auto* column = kit::Column("Rows", card, 28, 270, {616, 480}, 12);
  auto* rows = column->gameObject();
  // The rows keep the width of 616 that QuestRow gives them instead of being stretched by the
  // column.
  column->childControlWidth = false;
  column->childForceExpandWidth = false;
  QuestRow(rows);
  screen->questContainer = Ref<GameObject>(rows);
  // The points fly over the rows.
  starObject->transform().SetAsLastSibling();
  card->SetActive(true);
  return screen;
}

// Coins to spend on the spending quest.
void BuildWallet(GameObject* content) {
  auto* card = kit::Card("Wallet", content, 818, 200, "Coins");
  kit::CurrencyBox("Balance", card, 28, 76, 200, "Coin", "coinIcon");
  kit::Pill("Collect", card, 244, 76, {196, 70}, "Get 100", [] {
    auto bundle = std::make_shared<zelko::RewardDetail>("coins");
    auto piece = std::make_shared<zelko::CurrencyReward>();
    piece->contentId = kit::CurrencyIdNamed("Coin");
    // Lower and upper end are the same, so the grant is exactly 100 as the button promises.
    piece->amount = Range(100, 100);
    bundle->currencies.push_back(piece);
    // The grant goes through the reward consumer and not straight to the balance. A refusal is
    // logged and the player sees no change.
    if (!zelko::RewardConsumer::ConsumeReward(*bundle)) platform::Log::Error("QuestsScreen: the grant was refused");
  });
  kit::Pill("Spend", card, 456, 76, {188, 70}, "Spend 25", [] {
    const auto coins = zelko::UserCurrency::Get(kit::CurrencyIdNamed("Coin"));
    // The balance is checked first, so spending cannot take it below zero: 25 coins go down to 0,
    // while 24 are left alone. An unknown currency does nothing either.
    if (coins && coins->Value() >= 25) coins->AddValue(-25);
  });
  kit::Caption("Hint", card, 28, 152, {616, 40}, "Spending coins moves Big spender on", 24, TextAnchor::MiddleLeft,
               kit::kMuted);
}

// The drawer that reports a quest's progress, over the top of the screen.
void BuildDrawer(GameObject* body) {
  auto* object = Rect("QuestProgressDrawer", body, kTop, {0, -100}, {640, 170});
  // Inactive until the drawer has its name, texts and progress bar, for the same reason as the
  // quests card.
  object->SetActive(false);
  AddImage(object, "w_card", {0.2f, 0.16f, 0.4f, 0.98f});
  auto* flow = object->AddComponent<platform::UIDrawer>();
  // Taken from the drawer class itself, so the name the drawer is registered under and the one its
  // class uses cannot drift apart.
  flow->drawerName = zelko::QuestProgressDrawer::drawerName;
  flow->showAnimation.duration = 0.35f;
  flow->showAnimation.moveFrom = {0, 260};
  flow->hideAnimation.duration = 0.35f;
  // The same offset as for showing, so the drawer leaves the way it came in.
  flow->hideAnimation.moveFrom = {0, 260};
  auto* drawer = object->AddComponent<zelko::QuestProgressDrawer>();
  auto* star = GameObject::Create("Star", object);
  kit::TopLeft(star, 24, 24, {56, 56});
  Star(star, 34);
  auto* title = kit::Caption("Title", object, 96, 18, {520, 44}, "", 30, TextAnchor::MiddleLeft, kit::kGold);
  auto* description = kit::Caption("Description", object, 96, 62, {520, 36}, "", 24, TextAnchor::MiddleLeft, kit::kInk);
  drawer->titleText = Ref<platform::Localize>(title->gameObject()->AddComponent<platform::Localize>());
  drawer->descriptionText = Ref<platform::Localize>(description->gameObject()->AddComponent<platform::Localize>());
  auto* fill = Track(object, "Bar", 96, 114, {520, 26});
  // The indicator sits on the fill object and drives that same image; the duration below makes the
  // bar move to a new value over 0.6 seconds instead of jumping.
  auto* indicator = fill->gameObject()->AddComponent<platform::ProgressIndicator>();
  indicator->fill = Ref<platform::Image>(fill);
  indicator->animationDuration = 0.6f;
  drawer->progressor = Ref<platform::ProgressIndicator>(indicator);
  object->SetActive(true);
}

// Finds the group by its name, skipping null entries and taking the first match. With no asset or
// no match it logs an error and returns -1, which the caller passes on as the group id, so the
// rest of the screen is still built.
int32_t DailyGroup() {
  auto* asset = zelko::QuestAsset::Ins();
  if (asset)
    for (const auto& group : asset->Groups())
      if (group && group->name == kGroupName) return group->id;
  platform::Log::Error(std::string("QuestsScreen: the design data has no quest group \"") + kGroupName + "\"");
  return -1;
}

const bool registered = ScreenList::Register("quests", "Daily quests",
                                             [](GameObject* body) {
  // The scrolled height is the sum of the cards and their margins: 24 + 770 + 24 + 200 + 24 =
  // 1042. Changing either card's height changes this number, and the wallet's top of 818 as well.
  platform::RectTransform* content = kit::VerticalScroll(body, 1042);
  BuildQuests(content->gameObject(), DailyGroup());
  BuildWallet(content->gameObject());
  // Goes on the body and not in the scrolled content, so it stays put while the quests scroll, and
  // comes last so that it is drawn over them. It must be built before the call to open it below.
  BuildDrawer(body);
  // Quests that advanced before the screen was there (the day's login) are shown now.
  zelko::QuestProgressDrawer::Open();
});

}  // namespace
}  // namespace content
