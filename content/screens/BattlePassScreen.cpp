// The battle pass screen: the season with its countdown, the main screen's battle pass button (its bar
// plays level by level as XP tokens fly in), the level with the XP still missing, and the track, one row
// per level with its free and premium reward and the final reward after the last level, on a recycled
// list or on a cell scroller (switchable). XP and the premium pass are the design data's stats; every
// claim goes through the arena, which journals its grants.
#include <memory>
#include <string>

#include "content/ScreenList.h"
#include "content/screens/ProgressKit.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "definitions/ArenaAsset.h"
#include "platform/Log.h"
#include "platform/ui/RectMask2D.h"
#include "player/UserData.h"
#include "ui/screens/BattlePassRows.h"
#include "ui/screens/UIBattlePassTrack.h"
#include "ui/screens/UIBattlePassWidgets.h"
#include "ui/widgets/AnimConfig.h"
#include "ui/widgets/CollectHandler.h"
#include "ui/widgets/UIProgress.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;

// The level row template takes this height, and both the list and the scroller take it as their
// defaultRowSize, so one constant keeps the rows and the row spacing in step. The final row is
// taller and carries kFinalHeight in its own sizeDelta.
constexpr float kRowHeight = 140;
constexpr float kFinalHeight = 190;
constexpr float kWidth = 640;

// Builds a 40 high bar with a centred text over it and returns the UIProgress that drives both.
// The bar starts at 0 percent with an empty text, so it shows no progress until its owner feeds
// it.
UIProgress* ProgressBar(GameObject* parent, float left, float top, float width) {
  auto* holder = GameObject::Create("Progress", parent);
  kit::TopLeft(holder, left, top, {width, 40});
  auto* fill = kit::Bar("Bar", holder, 0, 0, {width, 40});
  auto* bar = holder->AddComponent<UIProgressBar>();
  bar->image = Ref<platform::Image>(fill);
  bar->SetPercent(0);
  auto* progress = holder->AddComponent<UIProgress>();
  progress->progressBar = Ref<UIProgressBar>(bar);
  progress->progressText = Ref<Text>(AddText(Stretch("Text", holder), "", 24, platform::TextAnchor::MiddleCenter,
                                             platform::Color::white()));
  return progress;
}

// ---- season, button and progress ----

void BuildSeason(GameObject* content) {
  // The arena asset has to be loaded before this screen is built, because its stat ids are read
  // directly below.
  const auto* arena = zelko::ArenaAsset::Ins();
  auto* card = kit::Card("Season", content, 24, 330, "Season");
  auto* seasonObject = GameObject::Create("SeasonInfo", card);
  kit::TopLeft(seasonObject, 0, 0, {672, 330});
  // The object is off while its component is added and its references are filled in, and goes on
  // at the end, so the component first wakes fully wired. The builders below follow the same
  // order.
  seasonObject->SetActive(false);
  auto* season = seasonObject->AddComponent<zelko::UIBattlePassSeason>();
  season->seasonText = Ref<Text>(kit::Caption("SeasonText", seasonObject, 200, 14, {200, 48}, "", 32,
                                              platform::TextAnchor::MiddleLeft, kit::kInk));
  auto* clock = GameObject::Create("Countdown", seasonObject);
  kit::TopLeft(clock, 380, 14, {270, 48});
  clock->AddComponent<zelko::TickInterval>();
  auto* countdown = clock->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<Text>(AddText(clock, "", 26, platform::TextAnchor::MiddleRight, kit::kMuted));
  season->countDownTime = Ref<zelko::UICountDownTime>(countdown);
  seasonObject->SetActive(true);

  // The main screen's button: the level in a badge, the EXP bar, a dot while a reward waits.
  auto* buttonObject = GameObject::Create("PassButton", card);
  kit::TopLeft(buttonObject, 28, 76, {200, 236});
  buttonObject->SetActive(false);
  auto* face = GameObject::Create("Face", buttonObject);
  kit::TopLeft(face, 25, 0, {150, 150});
  auto* faceImage = AddImage(face, "w_page", {0.35f, 0.22f, 0.62f, 1});
  kit::Caption("Title", face, 0, 14, {150, 34}, "<b>PASS</b>", 26, platform::TextAnchor::MiddleCenter, kit::kGold);
  auto* pass = buttonObject->AddComponent<zelko::UIBattlePassButton>();
  pass->icon = Ref<platform::Image>(faceImage);
  pass->levelText = Ref<Text>(kit::Caption("Level", face, 0, 46, {150, 90}, "", 64, platform::TextAnchor::MiddleCenter,
                                           kit::kInk));
  pass->progress = Ref<UIProgress>(ProgressBar(buttonObject, 0, 166, 200));
  // The dot overlaps the face's upper right corner: the face spans x 25 to 175, the dot x 150 to
  // 194, and it starts 10 above the face.
  auto* dot = GameObject::Create("Highlight", buttonObject);
  kit::TopLeft(dot, 150, -10, {44, 44});
  AddImage(dot, "w_dot", {0.9f, 0.2f, 0.25f, 1});
  AddText(Stretch("Mark", dot), "<b>!</b>", 28, platform::TextAnchor::MiddleCenter, platform::Color::white());
  pass->highlightNode = Ref<GameObject>(dot);
  // XP tokens fly from the +XP button into the badge.
  auto* fly = GameObject::Create("Fly", card);
  // A 2 by 2 point serves as the start of the flight. The +120 XP pill covers x 260 to 440 from y
  // 250 down, so x 420 lies near the right end of its top edge. If the pill moves, this has to
  // move with it.
  kit::TopLeft(fly, 420, 250, {2, 2});
  auto* layout = fly->AddComponent<zelko::AnimExploseConfig>();
  layout->target = Ref<GameObject>(face);
  layout->bumpTarget = true;
  layout->imageUnitSize = {48, 48};
  // The handler is bound to the same stat that the +120 XP pill raises. It goes on the button
  // object while that is still off, so it wakes together with the pass component that refers to
  // it.
  auto* tokens = buttonObject->AddComponent<zelko::CollectStatHandler>();
  tokens->statId = ::UserStatId{arena->requireStatId};
  tokens->animConfig = Ref<zelko::AnimConfig>(layout);
  pass->tokenCollect = Ref<zelko::CollectStatHandler>(tokens);
  buttonObject->SetActive(true);

  // The level with the XP still missing.
  auto* progressObject = GameObject::Create("PassProgress", card);
  kit::TopLeft(progressObject, 260, 76, {390, 150});
  progressObject->SetActive(false);
  auto* progress = progressObject->AddComponent<zelko::UIBattlePassProgress>();
  kit::Caption("LevelLabel", progressObject, 0, 0, {100, 48}, "Level", 28, platform::TextAnchor::MiddleLeft, kit::kMuted);
  progress->levelText = Ref<Text>(kit::Caption("Level", progressObject, 96, 0, {120, 48}, "", 34,
                                               platform::TextAnchor::MiddleLeft, kit::kGold));
  progress->progress = Ref<UIProgress>(ProgressBar(progressObject, 0, 56, 390));
  progress->requireText = Ref<Text>(kit::Caption("Missing", progressObject, 0, 104, {390, 40}, "", 26,
                                                 platform::TextAnchor::MiddleLeft, kit::kInk));
  progressObject->SetActive(true);

  // The ids are copied out so that the click handlers keep plain numbers and no pointer into the
  // asset.
  const int32_t xp = arena->requireStatId, premium = arena->premiumStatId;
  // The handler only raises the stat and calls no widget, so the bar, the level and the track have
  // to pick up the change from the user data themselves.
  kit::Pill("AddXp", card, 260, 250, {180, 60}, "+120 XP", [xp] { zelko::UserData::AddStat(xp, zelko::StatValue(120)); });
  auto* buy = kit::Pill("Premium", card, 456, 250, {196, 60}, "Premium");
  // The premium stat works as a flag, where 1 means owned. Once it is set the pill has nothing
  // left to do and is disabled. The button is held as a Ref and checked on each click, so the
  // handler does not rely on a raw pointer.
  buy->onClick.Add([premium, self = Ref<platform::Button>(buy)] {
    zelko::UserData::SetStat(premium, zelko::StatValue(1));
    if (platform::Button* b = self.get()) b->set_interactable(false);
  });
  // A player who already owns the pass finds the pill disabled from the start, the same state that
  // a click leaves behind.
  if (zelko::UserData::Stat(premium).AsInt() == 1) buy->set_interactable(false);
}

// ---- the track ----

// A level row's parts, in the row kind R (a cell or a list row's view).
template <class R>
R* LevelRow(GameObject* parent, const std::string& name) {
  // R needs the members lastestUnlockNode, levelText, unlockNode, reward and premiumReward.
  // UIBattlePassLevel and UIBattlePassCell both have them, which gives the two tracks the same
  // face. The row is returned switched on, so a caller that wants a hidden template has to switch
  // it off.
  auto* object = GameObject::Create(name, parent);
  platform::RectTransform::Of(object)->set_sizeDelta({kWidth, kRowHeight});
  object->SetActive(false);
  auto* row = object->AddComponent<R>();
  auto* card = GameObject::Create("Card", object);
  // The card is inset by 8 at the sides and 6 above and below, which makes it 624 by 128 and
  // leaves a gap of 12 between the cards of neighbouring rows.
  kit::TopLeft(card, 8, 6, {kWidth - 16, kRowHeight - 12});
  AddImage(card, "w_row", {0.19f, 0.24f, 0.48f, 1});
  // The frame is the card's first child, so the badge, the texts and the rewards made after it are
  // drawn over it.
  auto* last = GameObject::Create("Latest", card);
  AddImage(Stretch("Frame", last), "w_rowOn", platform::Color::white());
  // Anchors in opposite corners with a zero sizeDelta make the node exactly as large as the card,
  // and it follows if the card's size changes.
  platform::RectTransform::Of(last)->set_anchorMin({0, 0});
  platform::RectTransform::Of(last)->set_anchorMax({1, 1});
  platform::RectTransform::Of(last)->set_sizeDelta({0, 0});
  row->lastestUnlockNode = Ref<GameObject>(last);
  auto* badge = GameObject::Create("Badge", card);
  kit::TopLeft(badge, 18, 24, {90, 90});
  AddImage(badge, "w_dot", {0.07f, 0.09f, 0.22f, 1});
  row->levelText = Ref<Text>(AddText(Stretch("Number", badge), "", 40, platform::TextAnchor::MiddleCenter, kit::kGold));
  auto* done = GameObject::Create("Done", card);
  kit::TopLeft(done, 118, 44, {110, 50});
  AddText(done, "<b>Done</b>", 26, platform::TextAnchor::MiddleLeft, {0.45f, 0.85f, 0.5f, 1});
  row->unlockNode = Ref<GameObject>(done);
  // The rewards take x 234 to 410 and x 424 to 600 of the card. BuildTrack repeats these offsets
  // and the width of 176 for its column headers, so both places have to change together.
  row->reward = Ref<zelko::UIBattlePassReward>(kit::RewardNode<zelko::UIBattlePassReward>("Free", card, 234, 6, {176, 114}));
  row->premiumReward =
      Ref<zelko::UIBattlePassReward>(kit::RewardNode<zelko::UIBattlePassReward>("Premium", card, 424, 6, {176, 114}));
  object->SetActive(true);
  return row;
}

// The final reward, claimed with a button that shows only while it is due.
zelko::UIBattlePassFinalReward* FinalClaim(GameObject* parent, float left, float top) {
  auto* object = GameObject::Create("FinalClaim", parent);
  kit::TopLeft(object, left, top, {200, 60});
  object->SetActive(false);
  auto* node = object->AddComponent<zelko::UIBattlePassFinalReward>();
  node->claimButton = Ref<platform::Button>(kit::Pill("Claim", object, 0, 0, {200, 60}, "Claim"));
  // The pill's own object is the highlight node, so switching the highlight shows or hides the
  // button itself. The component sits on the parent object and stays active while the pill is
  // hidden.
  node->highlightNode = Ref<GameObject>(node->claimButton->gameObject());
  object->SetActive(true);
  return node;
}

// The final row's face: a title, the repeatable reward and the claim.
void FinalFace(GameObject* object, const zelko::ArenaAsset& arena) {
  // Only the title and the hint are made here. The callers add the reward and the claim, because
  // the list and the scroller wire them to different components.
  auto* card = GameObject::Create("Card", object);
  kit::TopLeft(card, 8, 8, {kWidth - 16, kFinalHeight - 16});
  AddImage(card, "w_rowOn", {0.35f, 0.22f, 0.62f, 1});
  kit::Caption("Title", card, 24, 16, {380, 44}, "<b>Final reward</b>", 32, platform::TextAnchor::MiddleLeft, kit::kGold);
  // Without a final level the hint says 0 XP instead of reading through a null. A requireValue of
  // 500 gives "Again every 500 XP".
  const int32_t every = arena.finalLevel ? arena.finalLevel->requireValue : 0;
  kit::Caption("Hint", card, 24, 64, {380, 80}, "Again every " + std::to_string(every) + " XP\nafter the last level", 24,
               platform::TextAnchor::UpperLeft, kit::kInk);
}

// Returns the list switched off, so that TrackDemo::Show decides which track wakes. The row shell
// and the two faces hang under the view and not under the content.
zelko::UIBattlePassList* BuildList(GameObject* parent, float top, float height) {
  const auto& arena = *zelko::ArenaAsset::Ins();
  auto* view = GameObject::Create("RecycledList", parent);
  kit::TopLeft(view, 16, top, {kWidth, height});
  // The image is fully transparent and is there for its raycastTarget: it gives the view a surface
  // that catches touches in the gaps between the rows.
  AddImage(view, "", {0, 0, 0, 0})->raycastTarget = true;
  view->AddComponent<platform::RectMask2D>();
  view->SetActive(false);
  auto* content = GameObject::Create("Content", view);
  auto* list = view->AddComponent<zelko::UIBattlePassList>();
  list->content = Ref<platform::RectTransform>(platform::RectTransform::Of(content));
  list->parameters.defaultRowSize = kRowHeight;
  // The row template is an empty shell of the standard size. The faces are LevelView and
  // FinalView, which the list receives separately.
  auto* row = GameObject::Create("Row", view);
  platform::RectTransform::Of(row)->set_sizeDelta({kWidth, kRowHeight});
  list->parameters.rowTemplate = Ref<GameObject>(row);
  auto* level = LevelRow<zelko::UIBattlePassLevel>(view, "LevelView");
  // LevelRow hands its row back switched on. Left that way, the face would appear in the view by
  // itself as soon as the list is shown.
  level->gameObject()->SetActive(false);
  list->battlePassLevel = Ref<zelko::UIBattlePassLevel>(level);
  auto* finalObject = GameObject::Create("FinalView", view);
  auto* finalRect = platform::RectTransform::Of(finalObject);
  finalRect->set_sizeDelta({kWidth, kFinalHeight});
  FinalFace(finalObject, arena);
  finalObject->SetActive(false);
  auto* final = finalObject->AddComponent<zelko::UIBattlePassFinalReward>();
  auto* rewardList = GameObject::Create("Reward", finalObject);
  // These offsets count from the final object, not from its card. The scroller's version hangs its
  // parts inside the card, which is inset by 8, so its 412 comes to the same 420 from the left.
  kit::TopLeft(rewardList, 420, 24, {200, 70});
  auto* piece = GameObject::Create("Piece", rewardList);
  kit::TopLeft(piece, 0, 0, {200, 70});
  auto* view_ = piece->AddComponent<zelko::UIReward>();
  auto* icon = GameObject::Create("Icon", piece);
  kit::TopLeft(icon, 14, 13, {44, 44});
  view_->icon = Ref<platform::Image>(AddImage(icon, ""));
  view_->amountText = Ref<Text>(kit::Caption("Amount", piece, 66, 0, {130, 70}, "", 30, platform::TextAnchor::MiddleLeft));
  view_->prefixX = true;
  final->reward = Ref<zelko::UIRewardDetail>(rewardList->AddComponent<zelko::UIRewardDetail>());
  final->claimButton = Ref<platform::Button>(kit::Pill("Claim", finalObject, 420, 108, {200, 60}, "Claim"));
  final->highlightNode = Ref<GameObject>(final->claimButton->gameObject());
  list->finalReward = Ref<zelko::UIBattlePassFinalReward>(final);
  return list;
}

// Mirrors BuildList for the cell scroller and also returns it switched off. Here the component on
// each template is itself a cell, so no separate row shell is needed.
zelko::UIBattlePassScroller* BuildScroller(GameObject* parent, float top, float height) {
  const auto& arena = *zelko::ArenaAsset::Ins();
  auto* view = GameObject::Create("CellScroller", parent);
  kit::TopLeft(view, 16, top, {kWidth, height});
  AddImage(view, "", {0, 0, 0, 0})->raycastTarget = true;
  view->AddComponent<platform::RectMask2D>();
  view->SetActive(false);
  auto* content = GameObject::Create("Content", view);
  auto* scroller = view->AddComponent<zelko::UIBattlePassScroller>();
  scroller->content = Ref<platform::RectTransform>(platform::RectTransform::Of(content));
  scroller->settings.defaultRowSize = kRowHeight;
  auto* cell = LevelRow<zelko::UIBattlePassCell>(view, "LevelCell");
  // The identifier names the kind of cell, "level" here and "final" below. The two must stay
  // different, so that one kind is not taken for the other.
  cell->cellIdentifier = "level";
  cell->gameObject()->SetActive(false);
  scroller->cellPrefab = Ref<zelko::UIBattlePassCell>(cell);
  auto* finalObject = GameObject::Create("FinalCell", view);
  platform::RectTransform::Of(finalObject)->set_sizeDelta({kWidth, kFinalHeight});
  FinalFace(finalObject, arena);
  finalObject->SetActive(false);
  auto* final = finalObject->AddComponent<zelko::UIBattlePassFinalCell>();
  final->cellIdentifier = "final";
  // The card is found by the name that FinalFace gives it, here and again for the claim below.
  // Renaming it there would break both lookups.
  final->reward = Ref<zelko::UIBattlePassReward>(
      kit::RewardNode<zelko::UIBattlePassReward>("Reward", finalObject->transform().Find("Card")->gameObject(), 412, 8, {200, 100}));
  // The cell shows the reward; the claim is a final reward node of its own.
  final->reward->claimButton->gameObject()->SetActive(false);
  // With the references emptied, the reward has nothing left with which to bring its button or
  // state marks back. The button is reached through claimButton, so it has to be hidden before
  // that reference is cleared.
  final->reward->claimButton = {};
  final->reward->claimNode = {};
  final->reward->lockedNode = {};
  final->reward->claimedNode = {};
  auto* claim = FinalClaim(finalObject->transform().Find("Card")->gameObject(), 412, 112);
  // The same pill object is already the claim node's highlight, so the cell and the claim node
  // both switch one object and have to agree on when the reward is due.
  final->highlightNode = Ref<GameObject>(claim->claimButton->gameObject());
  scroller->finalCell = Ref<zelko::UIBattlePassFinalCell>(final);
  return scroller;
}

class TrackDemo : public platform::Component {
 public:
  Ref<zelko::UIBattlePassList> list;
  Ref<zelko::UIBattlePassScroller> scroller;
  Ref<platform::Button> listChip, scrollerChip;

  // Sets both tracks on every call, so one is on and the other off whatever was shown before. A
  // view whose Ref is empty is skipped.
  void Show(bool useList) {
    if (auto* l = list.get()) l->gameObject()->SetActive(useList);
    if (auto* s = scroller.get()) s->gameObject()->SetActive(!useList);
    kit::MarkChosen(listChip.get(), useList);
    kit::MarkChosen(scrollerChip.get(), !useList);
  }
};

void BuildTrack(GameObject* content) {
  // The season card starts at 24 and is 330 high; another gap of 24 gives the 378 here.
  auto* card = kit::Card("Track", content, 378, 768, "Battle pass");
  auto* demo = card->AddComponent<TrackDemo>();
  const Ref<TrackDemo> self(demo);
  demo->listChip = Ref<platform::Button>(kit::Pill("ListChip", card, 28, 72, {220, 56}, "Recycled list", [self] {
    if (TrackDemo* d = self.get()) d->Show(true);
  }, "w_chipOn"));
  demo->scrollerChip = Ref<platform::Button>(kit::Pill("ScrollerChip", card, 260, 72, {220, 56}, "Cell scroller", [self] {
    if (TrackDemo* d = self.get()) d->Show(false);
  }, "w_chipOn"));
  kit::Caption("LevelHeader", card, 16 + 18, 136, {90, 36}, "Level", 26, platform::TextAnchor::MiddleCenter, kit::kMuted);
  // The header's left edge adds up the view's 16, the row card's inset of 8 and the column's 234.
  // That is 258, so the text is centred over the free rewards.
  kit::Caption("FreeHeader", card, 16 + 8 + 234, 136, {176, 36}, "Free", 26, platform::TextAnchor::MiddleCenter, kit::kMuted);
  kit::Caption("PremiumHeader", card, 16 + 8 + 424, 136, {176, 36}, "Premium", 26, platform::TextAnchor::MiddleCenter,
               kit::kGold);
  // The view gets the 576 left between the headers and a margin of 16 at the bottom: four rows of
  // 140 and the first 16 of a fifth.
  constexpr float top = 176, height = 768 - 176 - 16;
  demo->list = Ref<zelko::UIBattlePassList>(BuildList(card, top, height));
  demo->scroller = Ref<zelko::UIBattlePassScroller>(BuildScroller(card, top, height));
  // Comes last, when both tracks are wired. It wakes the recycled list, while the scroller sleeps
  // until its chip is pressed.
  demo->Show(true);
}

// Initialising this constant registers the screen while the program loads; the lambda is its
// builder.
const bool registered = ScreenList::Register("battlepass", "Battle pass", [](GameObject* body) {
  // Missing levels are only logged, and the screen is still built.
  if (zelko::ArenaAsset::Ins()->levels.empty()) platform::Log::Error("BattlePassScreen: the design data has no battle pass levels");
  // The scrolled height follows from the cards: the track ends at 378 + 768 = 1146, and a margin
  // of 24 makes 1170.
  platform::RectTransform* content = kit::VerticalScroll(body, 1170);
  BuildSeason(content->gameObject());
  BuildTrack(content->gameObject());
});

}  // namespace
}  // namespace content
