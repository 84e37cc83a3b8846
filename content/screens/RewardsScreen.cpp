// The rewards and collecting screen: coin and cash counters whose gains fly in and count up (a burst
// and a drop layout), a reward bundle with info buttons that ask for tooltips, prices the player can
// or cannot pay, and a progress step whose reward node unlocks, is claimed and is marked claimed.
// Every grant goes through the reward consumer, so it is journalled like any other.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/Reward.h"
#include "platform/Log.h"
#include "platform/ui/Layout.h"
#include "player/RewardConsumer.h"
#include "player/UICurrency.h"
#include "ui/widgets/AnimConfig.h"
#include "ui/widgets/CollectHandler.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/UIBaseRewardNode.h"
#include "ui/widgets/UIPrice.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIReward.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;

// Gives -1 both when there is no definitions asset and when it has no currency of that name; the
// callers store the id as it comes, without a check.
int32_t CurrencyId(const std::string& name) {
  auto* definitions = zelko::GameDefinitionAsset::Ins();
  const auto found = definitions ? definitions->FindCurrencyByName(name) : nullptr;
  return found ? found->id : -1;
}

// Equal bounds make a fixed amount and unequal ones a range: 50, 50 leaves useRange false, 10, 20
// sets it. The exact float comparison holds because a fixed amount is passed as the same literal
// twice.
std::shared_ptr<zelko::CurrencyReward> CurrencyPiece(const std::string& name, float min, float max) {
  auto piece = std::make_shared<zelko::CurrencyReward>();
  piece->contentId = CurrencyId(name);
  piece->amount = Range(min, max);
  piece->useRange = min != max;
  return piece;
}

// Each call makes a new RewardDetail, so a bundle that is granted is not the object a view was
// given. The pieces are shared pointers, which keeps them alive after the initializer list is
// gone.
std::shared_ptr<zelko::RewardDetail> Bundle(std::initializer_list<std::shared_ptr<zelko::CurrencyReward>> pieces) {
  auto bundle = std::make_shared<zelko::RewardDetail>("demo");
  bundle->currencies = pieces;
  return bundle;
}

// The consumer reports a refusal through its result; it ends here as a log line, and the caller is
// not told.
void Grant(const std::shared_ptr<zelko::RewardDetail>& bundle) {
  if (!zelko::RewardConsumer::ConsumeReward(*bundle)) platform::Log::Error("RewardsScreen: the grant was refused");
}

// The screen's tooltip answers: set while it is shown, cleared when it goes.
class TooltipAnswer : public platform::Component {
 public:
  // The component is added to the owner only for its OnDestroy, which ties the life of the static
  // hook to that of the owner.
  static void Install(GameObject* owner, Text* line) {
    owner->AddComponent<TooltipAnswer>();
    // The hook is static and can be called when the label is already gone, so it captures a Ref
    // and tests it at each call instead of holding the raw pointer.
    zelko::Tooltip::requestCurrencyTooltip = [label = Ref<Text>(line)](platform::Transform*,
                                                                     std::shared_ptr<zelko::CurrencyDefinition> c) {
      if (Text* shown = label.get())
        shown->set_text("<b>" + c->name + "</b>: a currency of the game, id " + std::to_string(c->id));
    };
  }
  // Without this the static hook would stay set after the card that installed it is destroyed.
  void OnDestroy() override { zelko::Tooltip::requestCurrencyTooltip = nullptr; }
};

// A counter of one currency whose gains fly from `from` with a layout of kind L and count up.
template <class L>
zelko::CollectCurrencyHandler* Counter(GameObject* card, const std::string& name, float left, float width, const std::string& currency,
           const std::string& icon) {
  auto* box = GameObject::Create(name, card);
  kit::TopLeft(box, left, 76, {width, 76});
  AddImage(box, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* picture = GameObject::Create("Icon", box);
  kit::TopLeft(picture, 12, 8, {60, 60});
  auto* image = AddImage(picture, icon);
  auto* value = kit::Caption("Value", box, 86, 0, {width - 100, 76}, "", 34, platform::TextAnchor::MiddleLeft, kit::kInk);
  // The box is off while its components are added and filled, so whatever they do on waking finds
  // the currency id, icon, text and layout already set. Switching it on earlier would wake them
  // with empty fields.
  box->SetActive(false);
  auto* counter = box->AddComponent<zelko::UICurrency>();
  counter->currencyId = CurrencyId(currency);
  counter->icon = Ref<platform::Image>(image);
  counter->valueText = Ref<Text>(value);
  auto* layoutObject = GameObject::Create("Fly", card);
  // The icons start from the middle of the collect button below the counter. For the coins, 28 +
  // 300 / 2 - 1 = 177 and a width of 2 put the centre at 178, that of a pill 300 wide at 28;
  // vertically 206 + 1 = 207 is the middle of a pill 70 tall at 172. Moving the pills means moving
  // this too.
  kit::TopLeft(layoutObject, left + width / 2 - 1, 206, {2, 2});
  auto* layout = layoutObject->AddComponent<L>();
  // The gains fly to the counter's icon, not to its box, so the picture must exist before the
  // layout is set up.
  layout->target = Ref<GameObject>(picture);
  layout->bumpTarget = true;
  layout->imageUnitSize = {56, 56};
  auto* handler = box->AddComponent<zelko::CollectCurrencyHandler>();
  handler->uiCurrency = Ref<zelko::UICurrency>(counter);
  handler->animConfig = Ref<zelko::AnimConfig>(layout);
  box->SetActive(true);
  return handler;
}

// Returns the coin handler alone, because BuildPrices listens to it; the cash handler is used here
// just to reach its layout.
zelko::CollectHandler* BuildCollect(GameObject* content) {
  auto* card = kit::Card("Collect", content, 24, 330, "Collecting");
  auto* coins = Counter<zelko::AnimExploseConfig>(card, "Coins", 28, 300, "Coin", "coinIcon");
  // The handler keeps its layout as the base AnimConfig. The downcast is valid because this very
  // call made Counter with AnimDropConfig; the template argument and the cast must change
  // together.
  auto* drop = static_cast<zelko::AnimDropConfig*>(
      Counter<zelko::AnimDropConfig>(card, "Cash", 352, 292, "Cash", "cashIcon")->animConfig.get());
  drop->expandX = 110;
  drop->paddingX = 20;
  drop->dropY = 40;
  // The press only makes the grant and does not touch the counter or its layout. The bundle is
  // built inside the handler, so each press grants a fresh one.
  kit::Pill("CollectCoins", card, 28, 172, {300, 70}, "Collect 50 coins",
            [] { Grant(Bundle({CurrencyPiece("Coin", 50, 50)})); });
  kit::Pill("CollectCash", card, 352, 172, {292, 70}, "Collect 2,000 cash",
            [] { Grant(Bundle({CurrencyPiece("Cash", 2000, 2000)})); });
  kit::Caption("Hint", card, 28, 256, {616, 56}, "The counters count up as the icons land", 26,
               platform::TextAnchor::MiddleLeft, kit::kMuted);
  return coins;
}

// One reward view: icon, amount, name and an info button in the corner.
zelko::UIReward* RewardView(GameObject* parent, const std::string& name, bool withName = true) {
  auto* object = GameObject::Create(name, parent);
  // The size is given twice, as the rectangle and as the preferred width, and both must stay 190
  // for the row in BuildRewards to add up.
  platform::RectTransform::Of(object)->set_sizeDelta({190, 170});
  object->AddComponent<platform::LayoutElement>()->set_preferredWidth(190);
  AddImage(object, "w_row", {0.19f, 0.24f, 0.48f, 1});
  auto* view = object->AddComponent<zelko::UIReward>();
  auto* picture = GameObject::Create("Icon", object);
  kit::TopLeft(picture, 63, 12, {64, 64});
  view->icon = Ref<platform::Image>(AddImage(picture, ""));
  view->amountText = Ref<Text>(kit::Caption("Amount", object, 0, 80, {190, 40}, "", 30,
                                            platform::TextAnchor::MiddleCenter, kit::kGold));
  // The name starts 120 down, which is below the 116 that BuildProgress leaves the view, so that
  // caller asks for none and nameText stays unset.
  if (withName)
    view->nameText = Ref<Text>(kit::Caption("Name", object, 0, 120, {190, 36}, "", 24,
                                            platform::TextAnchor::MiddleCenter, kit::kInk));
  view->prefixX = true;
  // Pill adds no listener for an empty function; the button is handed to the view instead. It ends
  // at 146 + 36 = 182, 8 from the right edge, the same as from the top.
  view->infoButton = Ref<platform::Button>(kit::Pill("Info", object, 146, 8, {36, 36}, "", {}, "w_dot"));
  AddText(Stretch("Mark", view->infoButton.get()->gameObject()), "<b>i</b>", 24, platform::TextAnchor::MiddleCenter,
          {0.12f, 0.1f, 0.05f, 1});
  return view;
}

void BuildRewards(GameObject* content) {
  auto* card = kit::Card("Rewards", content, 378, 330, "Reward views");
  auto* line = kit::Caption("Tooltip", card, 28, 262, {616, 50}, "Tap i for a tooltip", 26,
                            platform::TextAnchor::MiddleLeft, kit::kMuted);
  auto* bundle = GameObject::Create("Bundle", card);
  kit::TopLeft(bundle, 28, 76, {616, 170});
  auto* row = bundle->AddComponent<platform::HorizontalLayoutGroup>();
  // Three views of 190 and two gaps of 23 make 616, exactly the width of the bundle. The row
  // neither resizes nor stretches its children, so a wider view or gap would run over the card's
  // content.
  row->spacing = 23;
  row->childForceExpandWidth = false;
  row->childControlWidth = false;
  row->childControlHeight = false;
  RewardView(bundle, "Reward");
  // The hooks first, so the info buttons know they can be pressed.
  TooltipAnswer::Install(card, line);
  // This only shows a bundle and grants nothing. The third piece, 10 to 20, is the one with
  // useRange set, so both kinds of amount are on display.
  bundle->AddComponent<zelko::UIRewardDetail>()->SetData(
      Bundle({CurrencyPiece("Coin", 50, 50), CurrencyPiece("Cash", 2000, 2000), CurrencyPiece("Coin", 10, 20)}));
}

// The note hangs on the card rather than in the box, so it has to repeat `left` and the width of
// 196 to stay centred under its price.
zelko::UIPrice* Price(GameObject* card, const std::string& name, float left, int64_t value, const std::string& note) {
  auto* box = GameObject::Create(name, card);
  kit::TopLeft(box, left, 76, {196, 70});
  AddImage(box, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* picture = GameObject::Create("Icon", box);
  kit::TopLeft(picture, 12, 11, {48, 48});
  auto* price = box->AddComponent<zelko::UIPrice>();
  price->icon = Ref<platform::Image>(AddImage(picture, ""));
  price->priceText = Ref<Text>(kit::Caption("Amount", box, 66, 0, {124, 70}, "", 30, platform::TextAnchor::MiddleLeft));
  kit::Caption("Note", card, left, 152, {196, 40}, note, 24, platform::TextAnchor::MiddleCenter, kit::kMuted);
  zelko::PriceConfig config;
  config.currencyId = CurrencyId("Coin");
  config.value = value;
  // SetPrice comes last, when the icon and the text it has to fill are bound.
  price->SetPrice(config);
  return price;
}

// With a null handler the prices are still built and drawn once; they are just not redrawn
// afterwards.
void BuildPrices(GameObject* content, zelko::CollectHandler* coins) {
  auto* card = kit::Card("Prices", content, 732, 220, "Prices");
  auto* free = Price(card, "Free", 28, 0, "free");
  auto* cheap = Price(card, "Cheap", 238, 40, "40 coins");
  auto* dear = Price(card, "Dear", 448, 1250000, "1.25 million");
  // A price does not follow the balance: it is redrawn when the coins have landed.
  if (!coins) return;
  // Only the coin handler is listened to, since Price puts every price in coins. The listener
  // belongs to another card's handler, so it holds Refs and skips a price that is gone.
  coins->OnEnd.Add([p = std::vector<Ref<zelko::UIPrice>>{Ref<zelko::UIPrice>(free), Ref<zelko::UIPrice>(cheap),
                                                         Ref<zelko::UIPrice>(dear)}] {
    for (const auto& price : p)
      if (zelko::UIPrice* shown = price.get()) shown->UpdateUI();
  });
}

// Ten steps; the node's reward opens at the last and pays once.
class StepDemo : public platform::Component {
 public:
  Ref<UIProgress> progress;
  Ref<zelko::UIBaseRewardNode> node;
  // Starting at 3 of 10, seven presses of the button open the reward.
  int64_t done = 3;
  bool claimed = false;

  // At the last step it returns before Show, so further presses neither count past kSteps nor run
  // the bar's animation again.
  void Advance() {
    if (done >= kSteps) return;
    ++done;
    Show(0.3f);
  }
  void Claim() {
    // Guards the payment itself, whatever state the button is in: it needs all ten steps and no
    // earlier claim.
    if (claimed || done < kSteps) return;
    // The flag is set before the grant, so a second Claim, even one raised while the grant runs,
    // pays nothing.
    claimed = true;
    Grant(Bundle({CurrencyPiece("Coin", 100, 100)}));
    Show(0);
  }
  // Derives the whole view from `done` and `claimed`, so it can be called at any time. At 3 steps
  // all three flags are false; at 10 the node is unlocked and can be claimed; after the claim it
  // is unlocked and claimed but can no longer be claimed. Either Ref may still be empty and is
  // then skipped.
  void Show(float duration) {
    if (UIProgress* p = progress.get()) p->SetProgress(done, kSteps, duration);
    if (zelko::UIBaseRewardNode* n = node.get()) {
      n->set_Unlocked(done >= kSteps);
      n->set_CanClaim(done >= kSteps && !claimed);
      n->set_Claimed(claimed);
    }
  }
  // The node's "Locked: reach 10 / 10" caption spells this number out and must be changed with it.
  static constexpr int64_t kSteps = 10;
};

void BuildProgress(GameObject* content) {
  auto* card = kit::Card("Step", content, 976, 380, "A progress step");
  // The component is made first so that the button handlers can refer to it; its own two Refs are
  // filled at the end of this method.
  auto* demo = card->AddComponent<StepDemo>();

  auto* bar = GameObject::Create("Bar", card);
  kit::TopLeft(bar, 28, 80, {440, 44});
  AddImage(bar, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* fill = Stretch("Fill", bar);
  auto* fillImage = AddImage(fill, "w_bar", kit::kGold);
  // A filled image is drawn up to its fill amount, which lets the stretched rectangle stay at full
  // size while the bar grows.
  fillImage->type = platform::Image::Type::Filled;
  auto* percent = Stretch("Percent", bar);
  AddText(percent, "", 26, platform::TextAnchor::MiddleCenter, platform::Color::white());
  auto* barView = bar->AddComponent<UIProgressBar>();
  barView->image = Ref<platform::Image>(fillImage);
  barView->progressText = Ref<Text>(percent->GetComponent<Text>());
  barView->SetPercent(0);
  auto* progress = card->AddComponent<UIProgress>();
  progress->progressBar = Ref<UIProgressBar>(barView);
  progress->progressText =
      Ref<Text>(kit::Caption("Count", card, 484, 80, {160, 44}, "", 30, platform::TextAnchor::MiddleCenter, kit::kInk));
  // Both button handlers share this Ref and test it at each press, so a press after the component
  // has gone does nothing.
  const Ref<StepDemo> self(demo);
  kit::Pill("Advance", card, 28, 140, {200, 64}, "One more", [self] {
    if (StepDemo* d = self.get()) d->Advance();
  });

  auto* nodeObject = GameObject::Create("Node", card);
  kit::TopLeft(nodeObject, 28, 220, {616, 140});
  AddImage(nodeObject, "w_row", {0.15f, 0.19f, 0.4f, 1});
  auto* list = GameObject::Create("Reward", nodeObject);
  kit::TopLeft(list, 12, 12, {190, 116});
  // The amount alone under the icon here.
  auto* reward = RewardView(list, "Piece", false);
  // RewardView makes its view 170 tall; here it is cut to the 116 of the list that holds it.
  platform::RectTransform::Of(reward->gameObject())->set_sizeDelta({190, 116});
  auto* node = nodeObject->AddComponent<zelko::UIBaseRewardNode>();
  node->reward = Ref<zelko::UIRewardDetail>(list->AddComponent<zelko::UIRewardDetail>());
  // The locked, claimed and ready captions lie on the same spot, so at most one may show at a
  // time; the choice is left to the node, from the flags StepDemo::Show sets.
  node->lockedNode = Ref<GameObject>(kit::Caption("Locked", nodeObject, 220, 12, {380, 50}, "Locked: reach 10 / 10",
                                                  26, platform::TextAnchor::MiddleLeft, kit::kMuted)
                                         ->gameObject());
  node->claimedNode = Ref<GameObject>(kit::Caption("Claimed", nodeObject, 220, 12, {380, 50}, "Claimed", 28,
                                                   platform::TextAnchor::MiddleLeft, kit::kGold)
                                          ->gameObject());
  auto* ready = kit::Caption("Ready", nodeObject, 220, 12, {380, 50}, "Ready to claim!", 28,
                             platform::TextAnchor::MiddleLeft, kit::kGold);
  node->claimNode = Ref<GameObject>(ready->gameObject());
  // No click function is given to Pill: the press comes back through the node's onClaimClicked,
  // added below.
  node->claimButton = Ref<platform::Button>(kit::Pill("Claim", nodeObject, 220, 66, {200, 62}, "Claim"));
  node->onClaimClicked.Add([self] {
    if (StepDemo* d = self.get()) d->Claim();
  });
  // This is the bundle on display, while StepDemo::Claim builds its own for the grant. Both must
  // say 100 coins, or the player is paid something other than what is shown.
  node->SetReward(Bundle({CurrencyPiece("Coin", 100, 100)}));
  demo->progress = Ref<UIProgress>(progress);
  demo->node = Ref<zelko::UIBaseRewardNode>(node);
  // Has to follow the two assignments above, since Show skips empty Refs; it takes the bar from 0
  // to 3 of 10 with no duration.
  demo->Show(0);
}

const bool registered = ScreenList::Register("rewards", "Rewards and collecting", [](GameObject* body) {
  // The height is the sum of the stacked cards: the last starts at 976 and is 380 tall, and with a
  // margin of 24 that gives 1380. A taller card means moving the tops of those below it and this
  // number.
  platform::RectTransform* content = kit::VerticalScroll(body, 1380);
  // Built first because the price card needs the coin handler it returns.
  zelko::CollectHandler* coins = BuildCollect(content->gameObject());
  BuildRewards(content->gameObject());
  BuildPrices(content->gameObject(), coins);
  BuildProgress(content->gameObject());
});

}  // namespace
}  // namespace content
