// The gatcha screens: the spin wheel (a free spin a day, a paid spin and five spins at a discount, its
// points bar with milestone rewards) and the board of lucky boxes, on the shipped gatcha design. Each
// screen puts its kind of offer on when the player's current offer is the other kind (a development
// aid), and has a pill that grants coins to play with; every payment and prize goes through the player
// state's grants.
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/GatchaAsset.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/RewardConsumer.h"
#include "player/UICurrency.h"
#include "player/UserGatcha.h"
#include "ui/screens/UILuckyBoxes.h"
#include "ui/screens/UISpin.h"
#include "ui/screens/UISpinPointProgress.h"
#include "ui/widgets/UIPrice.h"
#include "ui/widgets/UIReward.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;
using platform::TextAnchor;

const platform::Color kDark{0.12f, 0.1f, 0.05f, 1};

// Returns -1 both when the definitions are not there and when no currency has that name.
int32_t CurrencyId(const std::string& name) {
  auto* definitions = zelko::GameDefinitionAsset::Ins();
  const auto found = definitions ? definitions->FindCurrencyByName(name) : nullptr;
  return found ? found->id : -1;
}

// The offer of the kind the screen shows, put on in place of the other kind for this development screen.
void EnsureOffer(bool wheel) {
  auto* gatcha = zelko::UserGatcha::Ins();
  auto* asset = zelko::GatchaAsset::Ins();
  if (!gatcha || !asset) return;
  // An offer of the right kind is kept with whatever the player has done in it; only a missing one
  // is replaced.
  if (wheel ? gatcha->Spin() != nullptr : gatcha->LuckyBoxes() != nullptr) return;
  // Checked before anything is reset, so a design without this kind leaves the player's current
  // offer in place.
  if (wheel ? asset->spins.empty() : asset->luckyBoxes.empty()) {
    platform::Log::Error(std::string("GatchaScreen: the gatcha design has no ") + (wheel ? "wheel" : "lucky boxes"));
    return;
  }
  // Both kinds are cleared first, so the player ends up with exactly one offer.
  gatcha->spin.reset();
  gatcha->luckyBoxes.reset();
  if (wheel) {
    // The player gets a copy of the design's first wheel. The free spins written next therefore
    // land on the player's object and not on the design entry.
    gatcha->spin = std::make_shared<zelko::Spin>(*asset->spins.front());
    gatcha->spin->freeSpin = asset->spins.front()->freePerDay;
    // The end is counted in days from today's date and not from the present moment.
    gatcha->endTime = platform::Calendar::Today().AddDays(asset->spinDuration);
  } else {
    gatcha->luckyBoxes = std::make_shared<zelko::LuckyBoxes>(*asset->luckyBoxes.front());
    gatcha->endTime = platform::Calendar::Today().AddDays(asset->luckyBoxDuration);
  }
  // Saved before the listeners are told, so whatever reacts to the notice finds the new offer
  // already stored.
  gatcha->Save();
  gatcha->Notify();
}

void GrantCoins(int amount) {
  auto bundle = std::make_shared<zelko::RewardDetail>("coins to play with");
  auto piece = std::make_shared<zelko::CurrencyReward>();
  piece->contentId = CurrencyId("Coin");
  // Reward amounts are ranges. Equal ends, such as 1000 to 1000, fix the amount.
  piece->amount = Range(static_cast<float>(amount), static_cast<float>(amount));
  bundle->currencies.push_back(piece);
  // A refused grant is only logged. The function returns normally, and the coins pill still runs
  // its callback.
  if (!zelko::RewardConsumer::ConsumeReward(*bundle)) platform::Log::Error("GatchaScreen: the coins were refused");
}

// The wallet along the top: both counters and the coins pill.
void BuildWallet(GameObject* body, const std::function<void()>& onCoins) {
  // onCoins is for the parts of a screen that do not follow the balance by themselves. It may be
  // empty, which the pill checks before calling it.
  auto* row = GameObject::Create("Wallet", body);
  kit::TopLeft(row, kit::kMargin, 16, {672, 76});
  float left = 0;
  for (const auto& [currency, icon, width] : {std::tuple{"Coin", "coinIcon", 200.0f}, std::tuple{"Cash", "cashIcon", 250.0f}}) {
    auto* box = GameObject::Create(std::string(currency), row);
    kit::TopLeft(box, left, 0, {width, 76});
    AddImage(box, "w_track", {0.07f, 0.09f, 0.22f, 1});
    auto* picture = GameObject::Create("Icon", box);
    kit::TopLeft(picture, 10, 10, {56, 56});
    auto* image = AddImage(picture, icon);
    auto* value = kit::Caption("Value", box, 76, 0, {width - 86, 76}, "", 32, TextAnchor::MiddleLeft, kit::kInk);
    box->SetActive(false);
    auto* counter = box->AddComponent<zelko::UICurrency>();
    counter->currencyId = CurrencyId(currency);
    counter->icon = Ref<platform::Image>(image);
    counter->valueText = Ref<Text>(value);
    box->SetActive(true);
    left += width + 14;
  }
  // The pill takes what the counters leave: 200 + 14 + 250 + 14 = 478, so it is 194 wide. The
  // callback is captured by copy because the pill outlives this call, and it runs after the grant
  // so that a redraw sees the new balance.
  kit::Pill("AddCoins", row, left, 0, {672 - left, 76}, "+1,000 coins", [onCoins] {
    GrantCoins(1000);
    if (onCoins) onCoins();
  });
}

// A price inside a pill: the currency's icon and the amount, dark on gold.
zelko::UIPrice* PillPrice(GameObject* pill, float left) {
  auto* box = GameObject::Create("Price", pill);
  kit::TopLeft(box, left, 0, {150, 80});
  auto* picture = GameObject::Create("Icon", box);
  kit::TopLeft(picture, 0, 20, {40, 40});
  auto* price = box->AddComponent<zelko::UIPrice>();
  price->icon = Ref<platform::Image>(AddImage(picture, ""));
  price->priceText = Ref<Text>(kit::Caption("Amount", box, 46, 0, {104, 80}, "", 30, TextAnchor::MiddleLeft, kDark));
  price->color = kDark;
  // A dark red that can be read on the gold pill. The boxes screen shows its price on the card and
  // uses a light red instead.
  price->cantPayColor = {0.7f, 0.08f, 0.05f, 1};
  return price;
}

// One reward view: the icon over the amount.
zelko::UIRewardDetail* RewardList(GameObject* parent, float size, int fontSize) {
  // The UIRewardDetail goes on the given parent itself and the single reward view on a child.
  // BuildPointsCard relies on this when it fetches the component from the prize object.
  auto* list = parent->AddComponent<zelko::UIRewardDetail>();
  auto* object = GameObject::Create("Reward", parent);
  auto* rect = platform::RectTransform::Of(object);
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_sizeDelta({0, 0});
  auto* view = object->AddComponent<zelko::UIReward>();
  // Both parts sit flush with the parent's edges. A 52 icon has its centre 26 below the top, and
  // an amount in size 26 is 39 high with its centre 19.5 above the bottom.
  auto* picture = Rect("Icon", object, {0.5f, 1}, {0, -size / 2}, {size, size});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  auto* amount = Rect("Amount", object, {0.5f, 0}, {0, fontSize * 0.75f}, {size * 2.6f, fontSize * 1.5f});
  view->amountText = Ref<Text>(AddText(amount, "", fontSize, TextAnchor::MiddleCenter, kit::kInk));
  return list;
}

constexpr float kWheelSize = 500;
// The slot angle, the wedge angle and the wedge's share of the disc all follow from this count. An
// even number keeps the two colours alternating where the last slot meets the first.
constexpr int kSlots = 8;

// Hands the wheel back through made while it is still switched off, because BuildPointsCard has
// yet to give it its progress bar. BuildWheelScreen switches it on.
void BuildWheelCard(GameObject* body, zelko::UISpin*& made) {
  auto* card = kit::Card("WheelCard", body, 108, 706, "Lucky wheel");
  auto* ends = GameObject::Create("Ends", card);
  kit::TopLeft(ends, 352, 14, {292, 48});
  ends->AddComponent<zelko::TickInterval>();
  auto* countdown = ends->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(AddText(ends, "", 26, TextAnchor::MiddleRight, kit::kMuted));

  // The wheel turns under a fixed rim, pointer and hub.
  auto* holder = GameObject::Create("Holder", card);
  kit::TopLeft(holder, (672 - kWheelSize) / 2, 92, {kWheelSize, kWheelSize});
  AddImage(Stretch("Rim", holder), "w_dot", {0.96f, 0.76f, 0.26f, 1});
  // The wheel is 24 smaller than the rim behind it, which leaves a gold ring 12 wide all round.
  auto* wheelObject = Rect("Wheel", holder, kCentre, {0, 0}, {kWheelSize - 24, kWheelSize - 24});
  wheelObject->SetActive(false);
  AddImage(wheelObject, "w_dot", {0.1f, 0.12f, 0.3f, 1});
  auto* wheel = wheelObject->AddComponent<zelko::UISpin>();
  // The wheel turns its own object, so the slots below it turn along. The rim and the hub belong
  // to the holder and the pointer to the card, which is why they stay still.
  wheel->rotator = Ref<GameObject>(wheelObject);
  const platform::Color colours[2] = {{0.78f, 0.2f, 0.18f, 1}, {0.16f, 0.27f, 0.62f, 1}};
  for (int i = 0; i < kSlots; ++i) {
    auto* slot = Rect("Slot" + std::to_string(i + 1), wheelObject, kCentre, {0, 0}, {kWheelSize - 36, kWheelSize - 36});
    // Each slot is as large as the disc's inner area and is turned as a whole about the centre, by
    // 45 degrees per step: the third slot gets 90. Its label, 150 up the slot's own axis, is
    // carried round with it and keeps its top facing outward.
    slot->transform().set_localEulerAngles({0, 0, 360.0f / kSlots * static_cast<float>(i)});
    // A wedge of the disc centred on the slot's upward axis.
    auto* wedge = Stretch("Wedge", slot);
    // The fill covers an eighth of the disc, 45 degrees, from one edge. Turning the wedge by half
    // of that, 22.5 degrees, brings the slot's axis to its middle.
    wedge->transform().set_localEulerAngles({0, 0, 180.0f / kSlots});
    auto* image = AddImage(wedge, "w_dot", colours[i % 2]);
    image->type = platform::Image::Type::Filled;
    image->fillMethod = platform::Image::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->set_fillAmount(1.0f / kSlots);
    auto* label = Rect("Label", slot, kCentre, {0, 150}, {96, 110});
    auto* item = slot->AddComponent<zelko::UISpinItem>();
    item->spinController = Ref<zelko::UISpin>(wheel);
    item->reward = Ref<zelko::UIRewardDetail>(RewardList(label, 52, 26));
  }
  auto* hub = Rect("Hub", holder, kCentre, {0, 0}, {96, 96});
  AddImage(hub, "w_dot", {0.96f, 0.76f, 0.26f, 1});
  AddText(Stretch("Star", hub), "\u2605", 52, TextAnchor::MiddleCenter, kDark);
  auto* pointer = Rect("Pointer", card, kTop, {0, -86}, {72, 72});
  AddText(pointer, "\u25bc", 64, TextAnchor::MiddleCenter, {1, 0.93f, 0.62f, 1});
  wheel->cursor = Ref<GameObject>(pointer);

  // The pill's own label stays empty because two parts share its 300: the word from 20 to 140 and
  // the price from 140 to 290.
  auto* spin = kit::Pill("SpinButton", card, 28, 612, {300, 80}, "");
  kit::Caption("Label", spin->gameObject(), 20, 0, {120, 80}, "<b>Spin</b>", 32, TextAnchor::MiddleLeft, kDark);
  wheel->price = Ref<zelko::UIPrice>(PillPrice(spin->gameObject(), 140));
  wheel->spinButton = Ref<platform::Button>(spin);
  auto* multi = kit::Pill("MultiSpinButton", card, 344, 612, {300, 80}, "");
  // This label starts empty and is given to the wheel as multiSpinText, unlike the fixed word on
  // the single spin button.
  wheel->multiSpinText = Ref<Text>(
      kit::Caption("Label", multi->gameObject(), 20, 0, {120, 80}, "", 32, TextAnchor::MiddleLeft, kDark));
  wheel->multiSpinPrice = Ref<zelko::UIPrice>(PillPrice(multi->gameObject(), 140));
  wheel->multiSpinButton = Ref<platform::Button>(multi);
  wheel->countDownTime = Ref<zelko::UICountDownTime>(countdown);
  // In the buttons' place while the wheel turns.
  auto* turning = kit::Caption("Turning", card, 28, 612, {616, 80}, "<b>Good luck!</b>", 34, TextAnchor::MiddleCenter,
                               kit::kGold);
  turning->gameObject()->SetActive(false);
  const Ref<GameObject> note(turning->gameObject());
  const Ref<zelko::UISpin> self(wheel);
  // The listeners hold Refs and check them on each call, so they do not rely on raw pointers to
  // the note or the wheel.
  wheel->onSpinStart.AddPersistentListener([note] {
    if (GameObject* shown = note.get()) shown->SetActive(true);
  });
  // Within a run of several spins multiSpinCount is not yet 0 when one spin stops, so the note
  // stays up between them. A single spin finds 0 and hides it; the end of a run is handled by the
  // next listener.
  wheel->onSpinStop.AddPersistentListener([note, self](zelko::UISpinItem*) {
    zelko::UISpin* spinning = self.get();
    if (GameObject* shown = note.get(); shown && spinning && spinning->multiSpinCount == 0) shown->SetActive(false);
  });
  wheel->onMultiSpinStop.AddPersistentListener([note] {
    if (GameObject* shown = note.get()) shown->SetActive(false);
  });
  made = wheel;
}

// Must run while the wheel is still off, since its last step gives the wheel its progress bar. The
// card's top is the wheel card's end plus a gap: 108 + 706 + 16 = 830.
void BuildPointsCard(GameObject* body, zelko::UISpin* wheel) {
  auto* card = kit::Card("PointsCard", body, 830, 330, "Spin points");
  kit::Caption("Hint", card, 250, 14, {394, 48}, "a point for every spin", 24, TextAnchor::MiddleRight, kit::kMuted);
  auto* barObject = GameObject::Create("Points", card);
  kit::TopLeft(barObject, 0, 0, {672, 330});
  auto* bar = barObject->AddComponent<zelko::UISpinPointProgress>();
  auto* track = GameObject::Create("Track", barObject);
  kit::TopLeft(track, 70, 104, {480, 24});
  AddImage(track, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* fill = AddImage(Stretch("Fill", track), "w_bar", kit::kGold);
  fill->type = platform::Image::Type::Filled;
  auto* progressor = barObject->AddComponent<platform::ProgressIndicator>();
  progressor->fill = Ref<platform::Image>(fill);
  progressor->set_value(0);
  bar->progressor = Ref<platform::ProgressIndicator>(progressor);
  // Milestones sit along the track, 120 wide, centred on their share of it.
  auto* milestones = GameObject::Create("Milestones", barObject);
  // The container has no height and lies at 116, the middle of the track that runs from 104 to
  // 128, so children centred in it sit on the bar's midline.
  kit::TopLeft(milestones, 70, 116, {480, 0});
  bar->rewardContainer = Ref<GameObject>(milestones);
  // The parts are placed from the midline: the dot reaches 28 either way, the prize runs from 32
  // to 124 below it, and the state line is centred 152 below.
  auto* view = Rect("Milestone", milestones, kCentre, {0, 0}, {120, 1});
  auto* reward = view->AddComponent<zelko::UISpinPointReward>();
  auto* dot = Rect("Dot", view, kCentre, {0, 0}, {56, 56});
  AddImage(dot, "w_dot", {0.96f, 0.76f, 0.26f, 1});
  reward->pointText = Ref<Text>(AddText(dot, "", 26, TextAnchor::MiddleCenter, kDark));
  auto* prize = Rect("Prize", view, kCentre, {0, -78}, {120, 92});
  RewardList(prize, 44, 24);
  auto* prizeList = prize->GetComponent<zelko::UIRewardDetail>();
  // The lock, the claimed mark and the claim button share one place, so they are readable only
  // when one of them is shown at a time.
  auto* lock = Rect("Locked", view, kCentre, {0, -152}, {120, 44});
  AddText(lock, "Locked", 24, TextAnchor::MiddleCenter, kit::kMuted);
  reward->lockNode = Ref<GameObject>(lock);
  auto* claimed = Rect("Claimed", view, kCentre, {0, -152}, {120, 44});
  AddText(claimed, "<b>Claimed</b>", 24, TextAnchor::MiddleCenter, kit::kGold);
  reward->claimedNode = Ref<GameObject>(claimed);
  auto* claim = MakeButton("Claim", view, kCentre, {0, -152}, {112, 52}, "Claim", {}, "w_pill");
  // The label is looked up by name. If it or its text is not found, the button just keeps its
  // default lettering.
  if (auto* label = claim->gameObject()->transform().Find("Label"))
    if (auto* text = label->gameObject()->GetComponent<Text>()) {
      text->set_fontSize(26);
      text->set_color(kDark);
    }
  reward->canClaimNode = Ref<GameObject>(claim->gameObject());
  reward->button = Ref<platform::Button>(claim);
  reward->reward = Ref<zelko::UIRewardDetail>(prizeList);
  wheel->progress = Ref<zelko::UISpinPointProgress>(bar);
}

// The wheel's prices do not follow the balance: redrawn after the coins pill.
void BuildWheelScreen(GameObject* body) {
  // The offer is put in place first, so that the wheel finds it when it wakes at the end.
  EnsureOffer(true);
  zelko::UISpin* wheel = nullptr;
  BuildWheelCard(body, wheel);
  BuildPointsCard(body, wheel);
  BuildWallet(body, [ref = Ref<zelko::UISpin>(wheel)] {
    if (zelko::UISpin* shown = ref.get()) shown->UpdateUI();
  });
  // The wheel wakes last, after the points card has set its progress and the coins pill has its
  // redraw.
  wheel->gameObject()->SetActive(true);
}

// Three boxes and two gaps fill the grid exactly: 3 * 196 + 2 * 14 = 616, which is also the card's
// 672 less 28 on each side. Changing the size or the spacing means recomputing the grid's width.
constexpr float kBox = 196;

void BuildBoxesScreen(GameObject* body) {
  EnsureOffer(false);
  auto* card = kit::Card("BoxesCard", body, 108, 880, "Lucky boxes");
  auto* ends = GameObject::Create("Ends", card);
  kit::TopLeft(ends, 352, 14, {292, 48});
  ends->AddComponent<zelko::TickInterval>();
  auto* countdown = ends->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(AddText(ends, "", 26, TextAnchor::MiddleRight, kit::kMuted));
  kit::Caption("Hint", card, 28, 70, {300, 56}, "A box opens for", 28, TextAnchor::MiddleLeft, kit::kInk);
  auto* priceBox = GameObject::Create("Price", card);
  kit::TopLeft(priceBox, 250, 70, {200, 56});
  auto* picture = GameObject::Create("Icon", priceBox);
  kit::TopLeft(picture, 0, 8, {40, 40});
  auto* price = priceBox->AddComponent<zelko::UIPrice>();
  price->icon = Ref<platform::Image>(AddImage(picture, ""));
  price->priceText = Ref<Text>(kit::Caption("Amount", priceBox, 48, 0, {152, 56}, "", 30, TextAnchor::MiddleLeft, kit::kGold));
  price->color = kit::kGold;
  price->cantPayColor = {1, 0.45f, 0.4f, 1};

  auto* grid = GameObject::Create("Boxes", card);
  kit::TopLeft(grid, 28, 150, {616, 3 * kBox + 2 * 14});
  // The grid stays off until the controller and the box inside it are wired. The box needs no
  // switch of its own, because its parent keeps it asleep.
  grid->SetActive(false);
  auto* cells = grid->AddComponent<platform::GridLayoutGroup>();
  cells->cellSize = {kBox, kBox};
  cells->spacing = {14, 14};
  cells->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  cells->constraintCount = 3;
  auto* board = grid->AddComponent<zelko::UILuckyBoxesController>();
  // The controller sits on the grid itself, so its box container is its own object and the layout
  // group there arranges whatever boxes it holds.
  board->boxContainer = Ref<GameObject>(grid);
  board->price = Ref<zelko::UIPrice>(price);
  board->countDownTime = Ref<zelko::UICountDownTime>(countdown);
  // The first box is the template of the nine; the others are its copies, in rows of three.
  auto* box = GameObject::Create("Box", grid);
  kit::TopLeft(box, 0, 0, {kBox, kBox});
  auto* view = box->AddComponent<zelko::UILuckyBox>();
  // The button is on the closed face itself, so hiding that face also takes away the press and an
  // opened box cannot be pressed again.
  auto* closed = Stretch("Closed", box);
  auto* press = closed->AddComponent<platform::Button>();
  press->targetGraphic = Ref<platform::Graphic>(AddImage(closed, "w_pill"));
  AddText(Stretch("Mark", closed), "<b>?</b>", 96, TextAnchor::MiddleCenter, {0.54f, 0.35f, 0, 1});
  view->openButton = Ref<platform::Button>(press);
  view->closeNode = Ref<GameObject>(closed);
  // The opened face fills the same area as the closed one, so the two are meant to be shown in
  // turn.
  auto* opened = Stretch("Opened", box);
  AddImage(opened, "w_row", {0.19f, 0.24f, 0.48f, 1});
  auto* prize = Rect("Prize", opened, kCentre, {0, 0}, {120, 140});
  view->reward = Ref<zelko::UIRewardDetail>(RewardList(prize, 72, 28));
  view->openedNode = Ref<GameObject>(opened);
  kit::Caption("Note", card, 28, 776, {616, 84},
               "Every prize is on the board once; the rarer ones hide behind fewer boxes.", 26,
               TextAnchor::MiddleCenter, kit::kMuted);
  // Only the price is redrawn: more coins can change whether it can be paid, and so its colour,
  // but not the boxes.
  BuildWallet(body, [ref = Ref<zelko::UIPrice>(price)] {
    if (zelko::UIPrice* shown = ref.get()) shown->UpdateUI();
  });
  grid->SetActive(true);
}

// Both screens are registered while the program loads. Because of the &&, the second is registered
// only when the first call returned true.
const bool registered = ScreenList::Register("gatcha", "Lucky wheel", BuildWheelScreen) &&
                        ScreenList::Register("luckyboxes", "Lucky boxes", BuildBoxesScreen);

}  // namespace
}  // namespace content
